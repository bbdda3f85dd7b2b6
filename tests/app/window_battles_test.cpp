// The battles the window fights, stepped here as its frame loop steps them: started from the
// menus or the command line, restarted, recorded, and replayed by the runner to the same end.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/battle_recorder.h"
#include "app/battle_runner.h"
#include "app/menu_battles.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/key_value_store.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "game/battle/battle_record.h"
#include "game/battle/game_variables.h"
#include "game/command/battle_buttons.h"
#include "game/menus/player_pref_names.h"
#include "scenes/level_scenes.h"
#include "scenes/menu_scenes.h"
#include "tests/app/runner_test_helpers.h"

namespace app {
namespace {

using nlohmann::json;
using runner_test::Parse;

// The window's world: one runtime for every scene, its store, the events of its battles and the
// recorder that hears of each battle as it is built.
class WindowBattles : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::KeyValueStore::SetCurrent(&store);
        runtime.GetWorld().UseStore(&store);
        store.Set(game::PlayerPrefNames::AcceptedPolicy, 1);
        store.Set(game::PlayerPrefNames::HasStartedBefore, 1);
        engine::World::Scope scope(runtime.GetWorld());
        game::BattleRecord::onEvent.Subscribe([this](const json& e) { events.push_back(e); });
        hooks.restart = [this] { restartAsked = true; };
        hooks.started = [this](const Scenario& s) {
            current = s;
            recorder.Started(s, &store);
        };
    }
    void TearDown() override {
        engine::KeyValueStore::SetCurrent(nullptr);
        game::GameVariables::isGameOver = false;
    }

    engine::Scene& Scene() { return *runtime.ActiveScene(); }
    // One frame of the window's loop: the hand's input, the step, then the actions due.
    void Frame() {
        engine::World::Scope scope(runtime.GetWorld());
        engine::Input::BeginFrame(engine::Time::RealTime());
        runtime.Step();
        RunDueActions(Scene());
    }
    void Frames(long n) {
        for (long i = 0; i < n; ++i) Frame();
    }
    // The player acts between two frames, as the window's clicks do: recorded, then done.
    void Act(ScenarioAction a) {
        engine::World::Scope scope(runtime.GetWorld());
        recorder.Add(Scene(), a);
        RunScenarioAction(Scene(), a);
    }
    void Press(const std::string& button) {
        ScenarioAction a;
        a.kind = ScenarioAction::Kind::Press;
        a.button = button;
        Act(a);
    }
    void Do(ScenarioAction::Kind kind) {
        ScenarioAction a;
        a.kind = kind;
        Act(a);
    }
    void Tap(float x) {
        ScenarioAction a;
        a.x = x;
        Act(a);
    }
    // A menu control pressed where it is shown, as a click on it does.
    void Click(const std::string& name) {
        engine::World::Scope scope(runtime.GetWorld());
        engine::GameObject* o = Scene().Find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(
            engine::PressAt(Scene(), o->GetComponent<engine::RectTransform>()->Rect().Center()))
            << name;
        Frame();
    }
    void Await(const std::string& scene) {
        for (int i = 0; i < 120 && runtime.ActiveSceneName() != scene; ++i) Frame();
        ASSERT_EQ(runtime.ActiveSceneName(), scene);
        Frame();  // its controls have started
    }
    // A short fight, paused every few seconds (soldiers fight on both sides of many pauses, and
    // a fight under the pause menu still picks its targets): units made, taps on the field, the
    // weather switched and a tap landed while paused.
    void Fight() {
        Frames(30);
        for (int round = 0; round < 12; ++round) {
            Press("CreateRiflemenOn");
            Frames(240);
            if (round % 3 == 1) Tap(-6);
            Frames(60);
            Do(ScenarioAction::Kind::Pause);
            Frames(40);  // the frames under the pause menu are part of the battle
            if (round == 2) Press("SwitchWeather");
            if (round % 4 == 3) Tap(-6);
            Frames(5);
            Do(ScenarioAction::Kind::Resume);
        }
        Frames(600);
    }
    // How the window's battle stands, in the words of the runner's report.
    json Standing() {
        engine::World::Scope scope(runtime.GetWorld());
        game::GameVariables* gv = game::GameVariables::Find(Scene());
        json r = {{"winner", nullptr},
                  {"time", std::round(engine::Time::GameTime() * 1e3) / 1e3},
                  {"soldiersCreated", gv ? gv->soldiersCreated : -1},
                  {"soldiersDead", gv ? gv->soldiersDead : -1}};
        if (gv && gv->winner == game::BattleWinner::Player) r["winner"] = "player";
        if (gv && gv->winner == game::BattleWinner::Computer) r["winner"] = "computer";
        return r;
    }
    // The runner's replay of the record, in the same words, with its events.
    json Replay(std::vector<json>* replayed = nullptr) {
        engine::World::Scope scope(runtime.GetWorld());
        const std::optional<Scenario> recorded = recorder.Recorded(engine::Time::GameTime());
        EXPECT_TRUE(recorded.has_value());
        if (!recorded) return {};
        // Through the record's own text, as `nomansland battle RECORD` reads it.
        const Scenario s = Parse(ScenarioToJson(*recorded).dump());
        const json report = runner_test::RunScenario(s, replayed);
        return {{"winner", report["winner"]},
                {"time", report["time"]},
                {"soldiersCreated", report["soldiersCreated"]},
                {"soldiersDead", report["soldiersDead"]}};
    }
    // The events of the battle now fought, without its setup's (the trenches, the startup).
    static std::vector<json> Fought(const std::vector<json>& all) {
        std::vector<json> out;
        for (const json& e : all) {
            if (e["t"].get<double>() > 0) out.push_back(e);
        }
        return out;
    }

    // Event for event; the objects' ids aside, which in the window count the menus' objects
    // kept into the battle too.
    static void ExpectSameEvents(std::vector<json> replayed, std::vector<json> window) {
        for (auto* list : {&replayed, &window}) {
            for (json& e : *list) {
                for (const char* id : {"id", "shooterId", "targetId"}) e.erase(id);
            }
        }
        EXPECT_EQ(replayed.size(), window.size());
        for (std::size_t i = 0; i < replayed.size() && i < window.size(); ++i) {
            if (replayed[i] != window[i]) {
                ADD_FAILURE() << "event " << i << " replayed " << replayed[i].dump() << "\nplayed "
                              << window[i].dump();
                return;
            }
        }
    }

    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    BattleRecorder recorder{"unused"};
    ScenarioHooks hooks;
    std::optional<Scenario> current;
    bool restartAsked = false;
    std::vector<json> events;
};

TEST_F(WindowBattles, AFreeplayBattleFromTheOptionPagesReplaysAsPlayed) {
    ScenarioError error;
    RegisterMenuBattles(runtime,
                        *ParseScenario(R"({"until": 86400, "screen": true,
        "freeplay": {}})",
                                       error),
                        hooks);
    game::RegisterMenuScenes(runtime, {});
    runtime.LoadScene(game::kFreeplayFlagScene);
    Frames(20);  // time and draws on the menus are no part of the battle
    Click("BritishFlagOff");
    Click("NextButton");
    Await(game::kFreeplayFieldScene);
    Click("SizeMediumOff");
    Click("NextButton");
    Await(game::kFreeplayUnitsScene);
    Click("DifficultyHardOff");
    // The option pages' toggles bear the battle buttons' names; they are not battle presses.
    Click("CreateRiflemenOn");
    Click("CreateMarksmanOn");
    Click("NextButton");
    Await(game::kFreeplaySpecialsScene);
    Click("CreateTankOn");
    Click("NextButton");
    Await(game::kFreeplayScene);
    ASSERT_TRUE(current.has_value());
    ASSERT_TRUE(current->freeplay.has_value());
    EXPECT_EQ(current->freeplay->selectedFlag, "BritishFlagOff");
    EXPECT_EQ(current->freeplay->selectedSize, "SizeMediumOff");
    EXPECT_EQ(current->freeplay->selectedDifficulty, "DifficultyHardOff");
    EXPECT_LT(engine::Time::GameTime(), 0.02) << "the battle's clock starts with it";
    Fight();
    Press("CreateTankOn");
    Frames(1200);

    const json played = Standing();
    ASSERT_GT(played["soldiersCreated"].get<int>(), 8);
    const std::vector<json> window = Fought(events);
    std::vector<json> replayed;
    EXPECT_EQ(Replay(&replayed), played);
    ExpectSameEvents(Fought(replayed), window);
    for (const ScenarioAction& a : recorder.Actions()) EXPECT_GT(a.at, 0) << "battle time only";
}

TEST_F(WindowBattles, ACampaignBattleFromTheMapReplaysWithItsStoredSettings) {
    store.Set(game::PlayerPrefNames::HasStartedCampaign, 1);
    store.Set(game::PlayerPrefNames::CurrentLevelID, 4);
    store.SetInt("Side", 1);
    store.SetInt("CampaignDifficulty", 1);
    store.SetInt("Soldier", 1);  // bought: a second off every recharge
    store.SetInt("Rifle", 1);
    ScenarioError error;
    RegisterMenuBattles(runtime,
                        *ParseScenario(R"({"until": 86400, "screen": true,
        "freeplay": {}})",
                                       error),
                        hooks);
    game::RegisterMenuScenes(runtime, {});
    runtime.LoadScene(game::kCampaignMapScene);
    Frames(45);
    Click("AttackButton");
    Await(game::kCampaignScene);
    ASSERT_TRUE(current && current->campaignLevel);
    EXPECT_EQ(*current->campaignLevel, 4);
    Fight();
    Frames(1500);

    const json played = Standing();
    const std::vector<json> window = Fought(events);
    std::vector<json> replayed;
    EXPECT_EQ(Replay(&replayed), played);
    ExpectSameEvents(Fought(replayed), window);
    const std::optional<Scenario> recorded = recorder.Recorded(std::nullopt);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->prefs["Side"], 1);
    EXPECT_EQ(recorded->prefs["Soldier"], 1);
}

// A battle left at its end: the option pages' toggles, named as the battle's buttons, still press.
TEST_F(WindowBattles, AfterAFinishedBattleTheOptionPagesTogglesStillPress) {
    game::RegisterMenuScenes(runtime, {});
    runtime.LoadScene(game::kFreeplayUnitsScene);
    Frame();
    engine::World::Scope scope(runtime.GetWorld());
    game::GameVariables::isGameOver = true;
    engine::GameObject* toggle = Scene().Find("CreateRiflemenOn");
    ASSERT_NE(toggle, nullptr);
    auto* button = toggle->GetComponent<engine::UiButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(game::PressButton(*button).accepted);
}

// Nothing of the battle before carries into a restarted one: its groups' numbers, its objects'
// ids, its clock and draws are those of a fresh start.
TEST_F(WindowBattles, ARestartedBattleIsTheBattleAFreshStartGives) {
    const Scenario s = Parse(R"({"seed": 11, "until": 86400, "player": "bot",
        "freeplay": {"selectedSize": "SizeMediumOff", "selectedDifficulty": "DifficultyHardOff",
                     "activeNormalButtons": ["CreateRiflemenOn", "CreateMachinegunnerOn"]}})");
    RegisterBattleScene(runtime, s, hooks);
    runtime.LoadScene(ScenarioSceneName(s));
    Frames(60 * 60);
    {
        engine::World::Scope scope(runtime.GetWorld());
        ASSERT_TRUE(game::PressBattleButton(Scene(), "PauseButton").accepted);
        ASSERT_TRUE(game::PressBattleButton(Scene(), "PauseRestart").accepted);
    }
    ASSERT_TRUE(restartAsked);
    events.clear();
    RestartBattle(runtime, *current, false);
    const long frames = 60 * 60;
    Frames(frames);
    const std::vector<json> restarted = events;
    ASSERT_FALSE(runner_test::OfType(restarted, "aiGroup").empty()) << "the opponent made groups";

    std::vector<json> fresh;
    auto freshStore = engine::KeyValueStore::InMemory();
    Battle battle(s, freshStore, [&fresh](const json& e) { fresh.push_back(e); });
    for (long i = 0; i < frames; ++i) battle.Step();
    ASSERT_EQ(restarted.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i)
        ASSERT_EQ(restarted[i], fresh[i]) << "event " << i;
}

}  // namespace
}  // namespace app
