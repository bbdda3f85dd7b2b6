#pragma once
// The headless runner's scenario format and built-in player, as the app names them: the scenes
// define them, since they build the scenario's battle.
#include "scenes/bot_player.h"
#include "scenes/scenario.h"

namespace app {

using game::ApplyScenarioPrefs;
using game::BotPlayer;
using game::kMostScenarioBytes;
using game::ParseScenario;
using game::ReadScenarioFile;
using game::Scenario;
using game::ScenarioAction;
using game::ScenarioError;
using game::ScenarioFreeplay;
using game::ScenarioToJson;
using game::ScenarioUnit;

}  // namespace app
