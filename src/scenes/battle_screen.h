#pragma once
// The battle screen of a battle against the computer: the unit and special buttons along the
// bottom edge, the two ability buttons, the pause button and menu with the rain and opponent
// switches, the ability overlay with its instructions, the too-high notice, the rain, and the
// player's touch orders and camera. Battle startups choose which buttons show and their loading
// times through ShowBattleButtons and ButtonHandler's fields.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene.h"
#include "engine/ui.h"
#include "game/battle/battle_types.h"
#include "game/command/battle_button_values.h"
#include "scenes/battle_field.h"

namespace game {

class ButtonHandler;
class PlayerClick;

struct BattleScreenOptions {
    // The player's spawn box (the left one unless the player attacks to the left).
    engine::GameObject* spawnBox = nullptr;
    float fieldWidth = 15;
    FreePlaySide look = FreePlaySide::Germans;
    bool raining = false;
    std::function<void()> restart;
    std::function<void()> leave;
    // A campaign battle's way on to the next level, offered on the victory screen.
    std::function<void()> next;
};

struct BattleScreen {
    engine::Canvas* hud = nullptr;
    engine::Canvas* pauseMenu = nullptr;
    engine::GameObject* overlay = nullptr;
    PlayerClick* playerClick = nullptr;
    ButtonHandler* pauseButton = nullptr;
    std::vector<ButtonHandler*> buttons;  // unit, special and ability buttons
};

BattleScreen BuildBattleScreen(engine::Scene& scene, BattleField& field,
                               const BattleScreenOptions& options);

// Keeps the camera's scrolling limits on the field's edges as a source reports them (a battle's
// startup sizes the field before the first frame); nullopt leaves them as they are.
void FollowFieldEdges(engine::Scene& scene,
                      std::function<std::optional<std::pair<float, float>>()> edges);

// Shows exactly the listed unit and special buttons (by name; abilities are specials here) and
// lays the shown ones out along the edge, hiding the rest.
void ShowBattleButtons(engine::Scene& scene, const std::vector<std::string>& shown);

}  // namespace game
