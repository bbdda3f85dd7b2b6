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

// What the window adds to a scenario's battle: its end-screen and pause-menu buttons, and a look at
// each action as it runs (the recorder).
struct ScenarioHooks {
    std::function<void()> restart;
    std::function<void()> leave;
};

// Builds the scenario's battle into a scene: the field, trenches, units, the battle screen, the
// hand-set opponent and the player of its actions. The runner and `play` share it.
void BuildScenarioScene(engine::Scene& scene, const Scenario& scenario,
                        const ScenarioHooks& hooks = {});
// Runs the scenario's actions whose time has come; called between two frames (after one frame's
// step, before the next one's input), in the runner and in the window alike.
void RunDueActions(engine::Scene& scene);
// Runs one action now, as the runner does at its time.
void RunScenarioAction(engine::Scene& scene, const ScenarioAction& action);
// The battle screen's buttons: name, shown, pressable and the fill of the loading bar.
nlohmann::json ButtonReport(engine::Scene& scene);

// Runs the scenario with the given store as the stored settings; events go to sink when set.
nlohmann::json RunBattle(const Scenario& scenario, engine::KeyValueStore& prefs,
                         const EventSink& sink = nullptr);

// `nomansland battle SCENARIO.json [--json] [--events FILE] [--prefs FILE]`; returns the exit
// status (2 for a scenario that is refused).
int BattleCommand(int argc, char** argv);

}  // namespace app
