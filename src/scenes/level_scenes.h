#pragma once
// The two battle scenes against the computer: "CampaignLevelTemplate" (its Startup reads the
// current level from the level file) and "FreeplayLevelTemplate" (its FreeplayStartup builds the
// level from the selection record). Both hold the generic field, the computer opponent's objects
// and the startup that turns them into one battle before the first frame.
#include <optional>

#include "engine/scene.h"
#include "game/setup/level_class.h"
#include "scenes/battle_field.h"

namespace game {

class BattleStartup;

inline constexpr const char* kCampaignScene = "CampaignLevelTemplate";
inline constexpr const char* kFreeplayScene = "FreeplayLevelTemplate";

struct LevelSceneOptions {
    // A level record to fight instead of the freeplay choices (freeplay scene only).
    std::optional<LevelClass::Level> level;
    bool shouldStartAI = true;
};

struct LevelScene {
    BattleField field;
    BattleStartup* startup = nullptr;
};

// Builds the battle scene of that name ("CampaignLevelTemplate" or "FreeplayLevelTemplate").
LevelScene BuildLevelScene(engine::Scene& scene, const LevelSceneOptions& options = {});

// The computer opponent's objects: assessment, buttons, generator, spawner with the computer's
// unit templates, state machine, tactics and groups.
engine::GameObject& BuildComputerOpponent(engine::Scene& scene, const BattleField& field);

}  // namespace game
