#pragma once
// Runs battles without a window, as fast as the machine allows, and reports what happened.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/scenario.h"
#include "app/session.h"
#include "engine/key_value_store.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace app {

using EventSink = std::function<void(const nlohmann::json&)>;

// What the window adds to a scenario's battle: its end-screen and pause-menu buttons, and a look at
// each action as it runs (the recorder).
struct ScenarioHooks {
    std::function<void()> restart;
    std::function<void()> leave;
    // Told of the battle each time its scene is built (a first start, a restart).
    std::function<void(const Scenario&)> started;
    // The campaign's next level (the one the won battle stored), from its victory screen.
    std::function<void()> next;
};

// Builds the scenario's battle into a scene: the field, trenches, units, the battle screen, the
// hand-set opponent and the player of its actions. The runner and `play` share it.
void BuildScenarioScene(engine::Scene& scene, const Scenario& scenario,
                        const ScenarioHooks& hooks = {});
// Runs the scenario's actions whose time has come; called between two frames (after one frame's
// step, before the next one's input), in the runner and in the window alike.
void RunDueActions(engine::Scene& scene);
// Makes the world ready for a battle of this seed as a fresh run is: game time from 0 at normal
// speed and the generator seeded. The window calls it before each battle it builds (a first
// start, one from the menus, a restart), so each is the battle the runner replays.
void BeginBattle(engine::World& world, uint64_t seed);
// Registers the scenario's battle under its scene name as the window plays it: every build (the
// first, each restart) begins the battle afresh.
void RegisterBattleScene(engine::Runtime& runtime, const Scenario& scenario,
                         const ScenarioHooks& hooks);
// Frames the scenario's battle has stepped since its scene was built (0 before the first).
long long ScenarioFrame(engine::Scene& scene);
// Runs one action now, as the runner does at its time.
void RunScenarioAction(engine::Scene& scene, const ScenarioAction& action);
// The battle screen's buttons: name, shown, pressable and the fill of the loading bar.
nlohmann::json ButtonReport(engine::Scene& scene);
// The scene a scenario's battle is fought in: "CampaignLevelTemplate" for a campaign level, else
// "FreeplayLevelTemplate".
std::string ScenarioSceneName(const Scenario& scenario);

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
