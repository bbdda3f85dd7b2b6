/*
 * Takes scenarios from files to printed reports. RunBattleFiles checks the options and each
 * scenario, opens the output files, hands one job per scenario to RunBattles and prints what comes
 * back. RunBattle is the loop for one battle: it builds a Battle, steps it until Done and asks for
 * the Report, while a multiplayer scenario goes to RunNetworkedBattle instead. The game keeps
 * state in statics such as isGameOver, so Battle enters a World::Scope before it touches them.
 */
#include "app/battle_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/networked_scenario.h"
#include "app/parallel_battles.h"
#include "engine/animator.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/ai/ai_levels.h"
#include "game/ai/ai_spawner.h"
#include "game/battle/battle_record.h"
#include "game/battle/game_variables.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/battle/trench.h"
#include "game/command/button_handler.h"
#include "game/command/game_speed.h"
#include "game/command/plane_touch_line.h"
#include "game/command/player_click.h"
#include "game/command/swipe_move.h"
#include "game/menus/player_pref_names.h"
#include "game/setup/selected_buttons.h"
#include "game/setup/startup.h"
#include "game/sound/audio.h"
#include "game/sound/clip_lengths.h"
#include "game/stats/strength_record.h"

namespace app {
namespace {

using nlohmann::json;

// Rounds to 1/perUnit: the default keeps four decimals, so 12.345678 becomes 123457 / 10000 =
// 12.3457, and 1e3 keeps three.
double Round(double v, double perUnit = 1e4) {
    return std::round(v * perUnit) / perUnit;
}

// An object is tried as a tank first and then skipped, so it is listed once even if it also has a
// soldier component. The two kinds differ in their fields: a tank gives its health, a soldier its
// animation state, which is empty without an animator.
json UnitReport(engine::Scene& scene) {
    json units = json::array();
    for (engine::GameObject* o : scene.Objects()) {
        if (o->IsBeingRemoved()) continue;
        if (auto* tank = o->GetComponent<game::Tank>()) {
            const engine::Vec3 p = o->Position();
            units.push_back({{"name", o->Name()},
                             {"class", "Tank"},
                             {"tag", tank->SideTag()},
                             {"x", Round(p.x)},
                             {"y", Round(p.y)},
                             {"alive", !tank->HasDied()},
                             {"health", tank->Health()}});
            continue;
        }
        auto* soldier = o->GetComponent<game::Soldier>();
        if (!soldier) continue;
        const engine::Vec3 p = o->Position();
        units.push_back({{"name", o->Name()},
                         {"class", game::SoldierClassName(soldier->SoldierClassProp())},
                         {"tag", o->Tag()},
                         {"x", Round(p.x)},
                         {"y", Round(p.y)},
                         {"alive", !soldier->HasDied()},
                         {"state", soldier->Anim() ? soldier->Anim()->CurrentStateName() : ""}});
    }
    return units;
}

const char* SideName(game::SoldierSide side) {
    switch (side) {
        case game::SoldierSide::German:
            return "German";
        case game::SoldierSide::British:
            return "British";
        // None leaves the switch for the shared return, which also covers a value outside the
        // enum.
        case game::SoldierSide::None:
            break;
    }
    return "None";
}

// Without game variables the list is empty rather than missing, and a handle that no longer yields
// a trench is passed over.
json TrenchReport(const game::GameVariables* gv) {
    json trenches = json::array();
    if (!gv) return trenches;
    for (const auto& handle : gv->Trenches()) {
        const game::Trench* t = handle.Get();
        if (!t) continue;
        trenches.push_back({{"id", t->trenchID},
                            {"x", Round(t->Owner().Position().x)},
                            {"side", SideName(t->currentSide)},
                            {"count", t->soldierCount},
                            {"locked", t->isTrenchLocked}});
    }
    return trenches;
}

}  // namespace

json ButtonReport(engine::Scene& scene) {
    json buttons = json::array();
    for (engine::GameObject* o : scene.Objects()) {
        if (o->IsBeingRemoved()) continue;
        auto* h = o->GetComponent<game::ButtonHandler>();
        auto* b = o->GetComponent<engine::UiButton>();
        // Only an object with both components and a loading bar counts as a battle button. A
        // hidden one is still listed, with shown false.
        if (!h || !b || !h->loadingBar) continue;
        buttons.push_back({{"name", o->Name()},
                           {"shown", o->ActiveInHierarchy()},
                           {"pressable", b->IsPressable()},
                           {"fill", Round(h->loadingBar->fillAmount, 1e3)}});
    }
    return buttons;
}

// The store is kept by reference and also handed to the world, so it must outlive the Battle. The
// steps below run in a fixed order: store, settings, seed and event sink are in place before
// LoadScene, so that the scene is built with them.
Battle::Battle(Scenario s, engine::KeyValueStore& store, EventSink sink)
    : scenario(std::move(s)), prefs(store), session("battle") {
    engine::Runtime* runtime = &session.GetRuntime();
    engine::World& world = runtime->GetWorld();
    engine::World::Scope scope(world);
    world.UseStore(&prefs);
    ApplyScenarioPrefs(scenario, prefs);
    // Set after the scenario's settings, so the campaign level wins over a stored level among
    // them.
    if (scenario.campaignLevel)
        prefs.Set(game::PlayerPrefNames::CurrentLevelID, *scenario.campaignLevel);
    world.random.Seed(scenario.seed);
    game::UseSynthClipLengths();
    if (sink) game::BattleRecord::onEvent.Subscribe(std::move(sink));
    const std::string sceneName = ScenarioSceneName(scenario);
    // The builder holds this and reads the member scenario, so the Battle must stay where it is;
    // the header forbids copying it.
    runtime->RegisterScene(sceneName,
                           [this](engine::Scene& scene) { BuildScenarioScene(scene, scenario); });
    runtime->LoadScene(sceneName);
    // Sixty frames to a second of game time and one to spare: until 10 gives 601. The limit ends a
    // battle whose clock runs slow or stands still, which the time test in Done would never stop.
    maxFrames = static_cast<long long>(std::ceil(scenario.until * 60.0)) + 1;
    // A recorded battle's frames under the pause menu come on top of its game time.
    for (const ScenarioAction& a : scenario.actions) {
        // An action without a recorded frame says nothing about paused frames and leaves the limit
        // alone.
        if (!a.frame) continue;
        const double after = std::max(0.0, scenario.until - a.at);
        // From the action's frame the rest of the battle still needs its full length. With until
        // 20 and an action at 12 s on frame 900, the limit is 900 + 480 + 1 = 1381 instead of
        // 1201.
        maxFrames =
            std::max(maxFrames, *a.frame + static_cast<long long>(std::ceil(after * 60.0)) + 1);
    }
}

Battle::~Battle() = default;

bool Battle::Done() {
    // Tested first, because the lines below need the session's world.
    if (!session.Alive()) return true;
    engine::World::Scope scope(session.GetWorld());
    // The small margin accepts a clock that, summed from frame steps, lands just under until;
    // without it the battle would run one frame more.
    return frames >= maxFrames || session.GetWorld().clock.GameTime() + 1e-9 >= scenario.until ||
           game::GameVariables::isGameOver;
}

void Battle::Step() {
    // Makes a surplus call harmless, and keeps frames equal to the frames really run.
    if (Done()) return;
    session.Step();
    ++frames;
}

json Battle::Report() {
    json report;
    // With the session already ended there is no scene to read, and the caller gets a null value,
    // not an empty object.
    if (!session.Alive()) return report;
    {
        // This block closes before session.End below, so the scope and the pointers into the scene
        // are gone by the time the scene is torn down.
        engine::Runtime* runtime = &session.GetRuntime();
        engine::World::Scope scope(runtime->GetWorld());
        engine::Scene& scene = *runtime->ActiveScene();
        game::GameVariables* gv = game::GameVariables::Find(scene);
        // Set first so that the key is present in an undecided battle too, where it stays null.
        report["winner"] = nullptr;
        if (gv && gv->winner == game::BattleWinner::Player) report["winner"] = "player";
        if (gv && gv->winner == game::BattleWinner::Computer) report["winner"] = "computer";
        report["time"] = Round(runtime->GetWorld().clock.GameTime(), 1e3);
        report["frames"] = frames;
        report["soldiersCreated"] = gv ? gv->soldiersCreated : 0;
        report["soldiersDead"] = gv ? gv->soldiersDead : 0;
        report["units"] = UnitReport(scene);
        report["trenches"] = TrenchReport(gv);
        // Units alive per side, every second from the start and once at the end.
        if (const auto* strength = game::StrengthRecord::Find(scene)) {
            report["strength"] = {{"german", strength->german}, {"british", strength->british}};
        }
        if (scenario.screen) report["buttons"] = ButtonReport(scene);
    }
    // What the scene writes as it is torn down belongs in the stored settings reported.
    session.End();
    report["prefs"] = prefs.ToJson();
    return report;
}

json RunBattle(const Scenario& s, engine::KeyValueStore& prefs, const EventSink& sink) {
    // A networked battle's devices keep their own settings, each in its own world.
    if (s.multiplayer) return RunNetworkedBattle(s, sink);
    Battle battle(s, prefs, sink);
    while (!battle.Done()) battle.Step();
    return battle.Report();
}

namespace {

void PrintTextReport(const json& report) {
    // A host key marks the report of a networked battle, which has a result and a frame count for
    // each device and no single winner.
    if (report.contains("host")) {
        for (const char* device : {"host", "client"}) {
            std::cout << device << ": " << report[device]["result"].get<std::string>() << " ("
                      << report[device]["frames"] << " frames)\n";
        }
        return;
    }
    std::cout << "winner: "
              << (report["winner"].is_null() ? "none" : report["winner"].get<std::string>())
              << "\ntime: " << report["time"] << " s (" << report["frames"] << " frames)\n"
              << "soldiers created: " << report["soldiersCreated"]
              << ", dead: " << report["soldiersDead"] << "\n";
}

void PrintReports(const BattleOptions& o, const std::vector<json>& reports) {
    if (o.json) {
        // One scenario keeps the plain report object; several make an array in the given order.
        const json out = reports.size() == 1 ? reports[0] : json(reports);
        std::cout << out.dump(2) << "\n";
        return;
    }
    // Reports are matched to scenario paths by index, so they must arrive in the order of
    // o.scenarios.
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (reports.size() > 1)
            std::cout << (i ? "\n" : "") << "scenario: " << o.scenarios[i] << "\n";
        PrintTextReport(reports[i]);
    }
}

}  // namespace

// A refusal returns 2 before any battle starts. Once the battles have run, a failed write only
// sets the status to 1, so the reports are still printed.
int RunBattleFiles(const BattleOptions& o) {
    if (o.scenarios.size() > 1 && (!o.eventsFile.empty() || !o.prefsFile.empty())) {
        std::cerr << "battle: --events and --prefs take a single scenario, not "
                  << o.scenarios.size() << "\n";
        return 2;
    }
    std::vector<Scenario> scenarios;
    for (const std::string& path : o.scenarios) {
        ScenarioError error;
        auto scenario = ReadScenarioFile(path, error);
        if (!scenario) {
            std::cerr << "battle: " << path << ": " << error.message << "\n";
            return 2;
        }
        if (scenario->multiplayer && !o.prefsFile.empty()) {
            std::cerr << "battle: " << path
                      << ": --prefs does not apply to a networked battle (each device keeps its "
                         "own settings in memory)\n";
            return 2;
        }
        scenarios.push_back(std::move(*scenario));
    }

    std::ofstream events;
    EventSink sink;
    if (!o.eventsFile.empty()) {
        // Opened ahead of the battles so that a path that cannot be written is refused at once. An
        // existing file is emptied here.
        events.open(o.eventsFile, std::ios::trunc);
        if (!events) {
            std::cerr << "battle: cannot write " << o.eventsFile << "\n";
            return 2;
        }
        // One compact JSON object a line. The stream is captured by reference, which holds because
        // RunBattles returns before events goes away, and the check at the top leaves a single
        // scenario to write to it.
        sink = [&events](const json& e) { events << e.dump() << "\n"; };
    }
    // Opened before the battle quiets the log, so a settings file moved aside says so.
    std::optional<engine::KeyValueStore> prefsFile;
    if (!o.prefsFile.empty()) prefsFile = engine::KeyValueStore::OpenFile(o.prefsFile);
    // A file that is there but cannot be read would only fail the save after the battle.
    if (prefsFile && !prefsFile->ReadProblem().empty()) {
        std::cerr << "battle: " << o.prefsFile << ": " << prefsFile->ReadProblem() << "\n";
        return 2;
    }
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);

    // Each battle in its own world, up to --jobs of them at once; a store of its own for each
    // unless --prefs names the one battle's file.
    std::vector<BattleJob> jobs;
    for (Scenario& scenario : scenarios) {
        // The pointer refers to the local prefsFile, which outlives the jobs; as --prefs allows
        // one scenario, no two battles share that store. The scenarios are moved from here, so
        // later messages use the paths in o.scenarios.
        jobs.push_back({std::move(scenario), prefsFile ? &*prefsFile : nullptr, sink});
    }
    const std::vector<json> reports = RunBattles(std::move(jobs), o.jobs);

    int status = 0;
    if (prefsFile && !prefsFile->Save()) {
        std::cerr << "battle: the stored settings could not be written to " << o.prefsFile << "\n";
        status = 1;
    }
    if (events.is_open()) {
        // Closing flushes what is still buffered, so a full disk may show only now; that is why
        // the stream is tested after the close.
        events.close();
        if (!events) {
            std::cerr << "battle: the events could not be written to " << o.eventsFile << "\n";
            status = 1;
        }
    }
    PrintReports(o, reports);
    return status;
}

}  // namespace app
