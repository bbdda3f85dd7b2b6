#include "app/battle_runner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/parallel_battles.h"
#include "engine/animator.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "game/ai/ai_spawner.h"
#include "game/battle/battle_record.h"
#include "game/battle/direction_rule.h"
#include "game/battle/game_variables.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/battle/trench.h"
#include "game/battle/trench_lock.h"
#include "game/command/player_click.h"
#include "game/setup/selected_buttons.h"
#include "game/sound/audio.h"
#include "game/sound/clip_lengths.h"
#include "game/stats/strength_record.h"
#include "scenes/battle_field.h"
#include "scenes/level_scenes.h"
#include "scenes/tank_template.h"
#include "scenes/trench_template.h"
#include "scenes/unit_templates.h"

namespace app {
namespace {

using nlohmann::json;

// Units of a squad stand this far apart, one behind the other.
constexpr float kSquadSpacing = 0.5f;
// The runner's battles are freeplay battles as far as the game can tell.
constexpr const char* kRunnerScene = "FreeplayLevelTemplate";

double Round(double v, double perUnit = 1e4) {
    return std::round(v * perUnit) / perUnit;
}

json UnitReport(engine::Scene& scene) {
    json units = json::array();
    for (engine::GameObject* o : scene.Objects()) {
        if (o->IsBeingRemoved()) continue;
        if (auto* tank = o->GetComponent<game::Tank>()) {
            const engine::Vec3 p = o->Position();
            units.push_back({{"name", o->Name()},
                             {"class", "Tank"},
                             {"tag", tank->tag},
                             {"x", Round(p.x)},
                             {"y", Round(p.y)},
                             {"alive", !tank->isDead},
                             {"health", tank->health}});
            continue;
        }
        auto* soldier = o->GetComponent<game::Soldier>();
        if (!soldier) continue;
        const engine::Vec3 p = o->Position();
        units.push_back({{"name", o->Name()},
                         {"class", game::SoldierClassName(soldier->soldierClass)},
                         {"tag", o->Tag()},
                         {"x", Round(p.x)},
                         {"y", Round(p.y)},
                         {"alive", !soldier->isDead},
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
        case game::SoldierSide::None:
            break;
    }
    return "None";
}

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

game::Trench* FindTrench(const game::GameVariables* gv, int id) {
    if (!gv) return nullptr;
    for (const auto& handle : gv->Trenches()) {
        if (game::Trench* t = handle.Get(); t && t->trenchID == id) return t;
    }
    return nullptr;
}

void RunAction(engine::Scene& scene, const game::GameVariables* gv, const ScenarioAction& a) {
    if (a.kind == ScenarioAction::Kind::Tap) {
        game::PlaceClickMarker(scene, {a.x, a.y});
        return;
    }
    game::Trench* trench = FindTrench(gv, a.trench);
    engine::GameObject* icon = trench ? trench->trenchLock.Get() : nullptr;
    if (auto* lock = icon ? icon->GetComponent<game::TrenchLock>() : nullptr) lock->ChangeLock();
}

// Plays the scenario's actions: each runs at the end of the first frame that reaches its time (a
// tap's marker then overlaps in the next frame), in the runner and in the window alike.
class ScenarioDirector : public engine::Component {
  public:
    explicit ScenarioDirector(std::vector<ScenarioAction> actions) : actions(std::move(actions)) {}

    void LateUpdate() override {
        while (next < actions.size() && actions[next].at <= engine::Time::GameTime() + 1e-9) {
            RunAction(GetScene(), game::GameVariables::Find(GetScene()), actions[next++]);
        }
    }

  private:
    std::vector<ScenarioAction> actions;
    std::size_t next = 0;
};

// The selection record the menus would leave behind for a battle set up by a startup.
void CreateChoices(engine::Scene& scene, const Scenario& s) {
    engine::GameObject& o = scene.CreateObject(std::string(game::tags::kButtonSelection));
    o.SetTag(std::string(game::tags::kButtonSelection));
    auto& record = o.AddComponent<game::SelectedButtons>();
    const ScenarioFreeplay c = s.freeplay.value_or(ScenarioFreeplay{});
    record.selectedFlag = c.selectedFlag;
    record.selectedWeather = c.selectedWeather;
    record.selectedSize = c.selectedSize;
    record.selectedDirection = s.direction.value_or(c.selectedDirection);
    record.selectedDifficulty = c.selectedDifficulty;
    record.activeNormalButtons = c.activeNormalButtons;
    record.activeSpecialButtons = c.activeSpecialButtons;
}

game::FreePlaySide ComputerUnitLook(engine::Scene& scene) {
    engine::GameObject* o = scene.FindWithTag(game::tags::kButtonSelection);
    const auto* selection = o ? o->GetComponent<game::SelectedButtons>() : nullptr;
    return game::ComputerSide(scene, selection).value_or(game::ComputerLook());
}

void CreateUnits(engine::Scene& scene, const Scenario& s) {
    for (const ScenarioUnit& u : s.units) {
        game::SoldierClassEnum c = game::SoldierClassEnum::Riflemen;
        game::ParseSoldierClass(u.className, c);
        const auto owner = u.player ? game::UnitOwner::Player : game::UnitOwner::Computer;
        // The computer's units look as its spawner dresses them.
        const auto look = u.player ? game::PlayerLook() : ComputerUnitLook(scene);
        // A squad lines up behind its first man, away from where its side walks.
        const bool walksLeft = game::DecideMovesLeft(scene, !u.player, !u.player);
        for (int i = 0; i < u.count; ++i) {
            const float behind = (walksLeft ? 1.0f : -1.0f) * kSquadSpacing * static_cast<float>(i);
            if (u.className == "Tank") {
                game::Tank& tank = game::CreateTank(scene, owner, look, {u.x + behind, u.y, 0});
                tank.invincible = u.invincible;
                continue;
            }
            game::Soldier& soldier =
                game::CreateSoldier(scene, c, owner, look, {u.x + behind, u.y, 0});
            soldier.invincible = u.invincible;
        }
    }
}

void BuildScenarioSceneBody(engine::Scene& scene, const Scenario& s) {
    if (s.HasStartup()) {
        CreateChoices(scene, s);
        game::LevelSceneOptions options;
        options.level = s.level;
        options.shouldStartAI = s.opponent;
        game::BuildLevelScene(scene, options);
        CreateUnits(scene, s);
        return;
    }
    game::BattleField field = game::BuildBattleField(scene, s.width);
    // As a battle's startup does: the distant battle rumbles from the first frame.
    if (auto* audio = field.audio->GetComponent<game::Audio>()) audio->PlayAmbientBattle();
    if (s.direction) game::CreateSelectionRecord(scene, *s.direction);
    game::CreateTrenches(scene, s.trenches);
    CreateUnits(scene, s);
}
}  // namespace

std::string ScenarioSceneName(const Scenario& s) {
    return s.campaignLevel ? game::kCampaignScene : kRunnerScene;
}

void BuildScenarioScene(engine::Scene& scene, const Scenario& s) {
    BuildScenarioSceneBody(scene, s);
    scene.CreateObject("ScenarioDirector").AddComponent<ScenarioDirector>(s.actions);
}

Battle::Battle(Scenario s, engine::KeyValueStore& store, EventSink sink)
    : scenario(std::move(s)), prefs(store), runtime(std::make_unique<engine::Runtime>()) {
    engine::World& world = runtime->GetWorld();
    engine::World::Scope scope(world);
    world.UseStore(&prefs);
    ApplyScenarioPrefs(scenario, prefs);
    if (scenario.campaignLevel) prefs.SetInt("CurrentLevelID", *scenario.campaignLevel);
    world.random.Seed(scenario.seed);
    game::UseSynthClipLengths();
    if (sink) game::BattleRecord::onEvent.Subscribe(std::move(sink));
    const std::string sceneName = ScenarioSceneName(scenario);
    runtime->RegisterScene(sceneName,
                           [this](engine::Scene& scene) { BuildScenarioScene(scene, scenario); });
    runtime->LoadScene(sceneName);
    maxFrames = static_cast<long long>(std::ceil(scenario.until * 60.0)) + 1;
}

Battle::~Battle() = default;

bool Battle::Done() {
    if (!runtime) return true;
    engine::World::Scope scope(runtime->GetWorld());
    return frames >= maxFrames || runtime->GetWorld().clock.GameTime() + 1e-9 >= scenario.until ||
           game::GameVariables::isGameOver;
}

void Battle::Step() {
    if (Done()) return;
    runtime->Step();
    ++frames;
}

json Battle::Report() {
    json report;
    if (!runtime) return report;
    {
        engine::World::Scope scope(runtime->GetWorld());
        engine::Scene& scene = *runtime->ActiveScene();
        game::GameVariables* gv = game::GameVariables::Find(scene);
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
    }
    // What the scene writes as it is torn down belongs in the stored settings reported.
    runtime.reset();
    report["prefs"] = prefs.ToJson();
    return report;
}

json RunBattle(const Scenario& s, engine::KeyValueStore& prefs, const EventSink& sink) {
    Battle battle(s, prefs, sink);
    while (!battle.Done()) battle.Step();
    return battle.Report();
}

namespace {

void PrintTextReport(const json& report) {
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
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (reports.size() > 1)
            std::cout << (i ? "\n" : "") << "scenario: " << o.scenarios[i] << "\n";
        PrintTextReport(reports[i]);
    }
}

}  // namespace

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
        scenarios.push_back(std::move(*scenario));
    }

    std::ofstream events;
    EventSink sink;
    if (!o.eventsFile.empty()) {
        events.open(o.eventsFile, std::ios::trunc);
        if (!events) {
            std::cerr << "battle: cannot write " << o.eventsFile << "\n";
            return 2;
        }
        sink = [&events](const json& e) { events << e.dump() << "\n"; };
    }
    // Opened before the battle quiets the log, so a settings file moved aside says so.
    std::optional<engine::KeyValueStore> prefsFile;
    if (!o.prefsFile.empty()) prefsFile = engine::KeyValueStore::OpenFile(o.prefsFile);
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);

    // Each battle in its own world, up to --jobs of them at once; a store of its own for each
    // unless --prefs names the one battle's file.
    std::vector<BattleJob> jobs;
    for (Scenario& scenario : scenarios) {
        jobs.push_back({std::move(scenario), prefsFile ? &*prefsFile : nullptr, sink});
    }
    const std::vector<json> reports = RunBattles(std::move(jobs), o.jobs);

    int status = 0;
    if (prefsFile && !prefsFile->Save()) {
        std::cerr << "battle: the stored settings could not be written to " << o.prefsFile << "\n";
        status = 1;
    }
    if (events.is_open()) {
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
