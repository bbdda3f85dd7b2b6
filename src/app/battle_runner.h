#pragma once
// Runs one battle without a window, as fast as the machine allows, and reports what happened.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/scenario.h"
#include "engine/key_value_store.h"
#include "engine/scene.h"

namespace app {

using EventSink = std::function<void(const nlohmann::json&)>;

// Builds the scenario's battle into a scene: the field, trenches, units and the player of its
// actions. The runner and `play --scenario` share it.
void BuildScenarioScene(engine::Scene& scene, const Scenario& scenario);

// Runs the scenario with the given store as the stored settings; events go to sink when set.
nlohmann::json RunBattle(const Scenario& scenario, engine::KeyValueStore& prefs,
                         const EventSink& sink = nullptr);

// `nomansland battle SCENARIO.json [--json] [--events FILE] [--prefs FILE]`; returns the exit
// status (2 for a scenario that is refused).
int BattleCommand(int argc, char** argv);

}  // namespace app
