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
// greyed. With `next` set (a campaign battle) the victory screen also offers the next level; the
// last level's win shows the campaign-won screen instead, which has no next.
struct EndScreenActions {
    std::function<void()> restart;
    std::function<void()> leave;
    std::function<void()> next;
};

inline constexpr const char* kNextLevelButton = "NextLevel";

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
