#pragma once
// Runs battles without a window, as fast as the machine allows, and reports what happened.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

// `nomansland battle SCENARIO.json... [--json] [--events FILE] [--prefs FILE] [--jobs N]`.
struct BattleOptions {
    std::vector<std::string> scenarios;
    int jobs = 1;
    bool json = false;
    // Both name one battle's files, so they take a single scenario.
    std::string eventsFile, prefsFile;
};

// Reads and checks every scenario before any battle runs, runs them and prints one report each,
// in the order given. Returns the exit status: 0, 2 when a scenario or the options are refused, 1
// when a battle's events or stored settings could not be written.
int RunBattleFiles(const BattleOptions& options);

}  // namespace app
