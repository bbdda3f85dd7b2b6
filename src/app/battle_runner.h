#pragma once
// Runs battles without a window, as fast as the machine allows, and reports what happened.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/runner_names.h"
#include "app/session.h"
#include "engine/key_value_store.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "scenes/scenario_scene.h"

namespace app {

using EventSink = std::function<void(const nlohmann::json&)>;

// The battle's scene as the scenes build it, by the runner's names.
using game::BeginBattle;
using game::BuildScenarioScene;
using game::RegisterBattleScene;
using game::RunDueActions;
using game::RunScenarioAction;
using game::ScenarioFrame;
using game::ScenarioHooks;
using game::ScenarioSceneName;

// The battle screen's buttons: name, shown, pressable and the fill of the loading bar.
nlohmann::json ButtonReport(engine::Scene& scene);

// One scenario's battle in a runtime of its own, with the given store as its stored settings and
// its events going to sink when set. Battles share nothing, so several can be stepped in turn on
// one thread or each on its own thread; each reports what it would report alone.
class Battle {
  public:
    Battle(Scenario scenario, engine::KeyValueStore& prefs, EventSink sink = nullptr);
    ~Battle();
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    // The battle has ended, or reached the scenario's time or frame limit.
    bool Done();
    // Runs one frame; nothing once done.
    void Step();
    // Ends the battle (the scene is torn down) and reports it; call once.
    nlohmann::json Report();

    long long Frames() const { return frames; }
    engine::Runtime& GetRuntime() { return session.GetRuntime(); }
    Session& GetSession() { return session; }

  private:
    Scenario scenario;
    engine::KeyValueStore& prefs;
    Session session;
    long long maxFrames = 0;
    long long frames = 0;
};

// Runs the scenario to its end in a Battle.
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
