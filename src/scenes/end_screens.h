#pragma once
// The victory, defeat and campaign-complete screens of a battle: three hidden screen layers, each
// with its title, its created / dead lines and its two buttons, wired into the battle's
// GameVariables.
#include <functional>

#include "engine/scene.h"
#include "engine/ui.h"

namespace game {

class GameVariables;

// What the end screens' buttons do: play the battle again, leave to the menu. Unset buttons stay
// greyed.
struct EndScreenActions {
    std::function<void()> restart;
    std::function<void()> leave;
};

struct EndScreens {
    engine::Canvas* win = nullptr;
    engine::Canvas* loose = nullptr;
    engine::Canvas* campaignWin = nullptr;
};

// The labels of the created / dead lines; GameOver appends the numbers.
inline constexpr const char* kCreatedLabel = "Soldiers created: ";
inline constexpr const char* kDeadLabel = "Soldiers dead: ";

// Builds the three layers, hidden, and hands them and their lines to gameVariables.
EndScreens BuildEndScreens(engine::Scene& scene, GameVariables& gameVariables,
                           const EndScreenActions& actions = {});

}  // namespace game
