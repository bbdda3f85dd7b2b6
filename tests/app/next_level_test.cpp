// The victory screen of a campaign battle leads straight into the next level's battle.
#include <gtest/gtest.h>

#include <string>

#include "app/battle_runner.h"
#include "app/menu_battles.h"
#include "engine/clock.h"
#include "engine/key_value_store.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "game/battle/game_variables.h"
#include "game/command/battle_buttons.h"
#include "game/menus/player_pref_names.h"
#include "game/setup/startup.h"
#include "scenes/end_screens.h"
#include "scenes/level_scenes.h"
#include "scenes/menu_scenes.h"

namespace app {
namespace {

// Plays campaign and freeplay battles through the menu scenes to their end screens and checks
// which buttons are offered there. SetUp fills an in-memory store and registers the menus and the
// battles on one runtime; a test then stores a level number, calls Start, ends the battle with End
// and looks at the screen through ShownButton. The level number has to be stored before Start,
// because the battle's startup takes its level from the store. The static game-over flag is shared
// by all battles and has to be cleared between them.
class NextLevelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::KeyValueStore::SetCurrent(&store);
        runtime.GetWorld().UseStore(&store);
        store.Set(game::PlayerPrefNames::AcceptedPolicy, 1);
        store.Set(game::PlayerPrefNames::HasStartedBefore, 1);
        store.Set(game::PlayerPrefNames::HasStartedCampaign, 1);
        game::RegisterMenuScenes(runtime, {});
        ScenarioError error;
        // The result is dereferenced unchecked, so this text has to stay valid. 86400 seconds is
        // the longest battle a scenario accepts, which keeps the time limit from ending a battle
        // before End does.
        base =
            *ParseScenario(R"({"seed": 4, "until": 86400, "screen": true, "freeplay": {}})", error);
        // As the window wires it.
        hooks.next = [this] { game::TransitionTo(*runtime.ActiveScene(), game::kCampaignScene); };
        RegisterMenuBattles(runtime, base, hooks);
    }
    // Both the current store and the game-over flag outlive the fixture, so they are reset here.
    // Otherwise the pointer would refer to a destroyed member and the next test would begin with a
    // finished battle.
    void TearDown() override {
        engine::KeyValueStore::SetCurrent(nullptr);
        game::GameVariables::isGameOver = false;
    }

    engine::Scene& Scene() { return *runtime.ActiveScene(); }
    // Starts the battle of that scene and lets it run a moment.
    void Start(const char* scene) {
        runtime.LoadScene(scene);
        // The predicate is never true, so the run goes on to its limit of 30.
        runtime.RunUntil([] { return false; }, 30);
    }
    // The battle ends: won by the player, or lost.
    void End(bool won) {
        // GameOver is told whether the player lost, hence the negation: End(true) passes false and
        // leads to the win screen.
        game::GameVariables::Find(Scene())->GameOver(!won);
        runtime.Step();
    }
    // The button of that name on the end screen shown, or nullptr.
    engine::UiButton* ShownButton(const std::string& name) {
        engine::GameObject* o = Scene().Find(name);
        auto* b = o ? o->GetComponent<engine::UiButton>() : nullptr;
        return b && b->IsActiveAndEnabled() ? b : nullptr;
    }
    game::BattleStartup* Startup() { return Scene().FindComponent<game::BattleStartup>(); }

    // Declared before the runtime that uses it, so it is destroyed after it.
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    Scenario base;
    ScenarioHooks hooks;
};

TEST_F(NextLevelTest, AWonCampaignLevelOffersTheNextAndItsPressPlaysIt) {
    store.Set(game::PlayerPrefNames::CurrentLevelID, 3);
    Start(game::kCampaignScene);
    ASSERT_EQ(Startup()->currentLevel.Id, 3);
    End(true);
    EXPECT_EQ(game::GameVariables::Find(Scene())->ShownScreen(), std::string("win"));
    engine::UiButton* next = ShownButton(game::kNextLevelButton);
    ASSERT_NE(next, nullptr) << "the victory screen offers the next level";
    EXPECT_TRUE(next->IsPressable());
    ASSERT_TRUE(ShownButton("Restart") && ShownButton("Menu")) << "beside the other two";

    ASSERT_TRUE(engine::PressAt(
        Scene(), next->Owner().GetComponent<engine::RectTransform>()->Rect().Center()));
    // The won battle's startup is already prepared, so the cleared game-over flag is what tells
    // the new battle from the old one. Startup may be null while scenes change.
    runtime.RunUntil(
        [&] {
            const game::BattleStartup* s = Startup();
            return s && s->prepared && !game::GameVariables::isGameOver;
        },
        120);
    EXPECT_EQ(runtime.ActiveSceneName(), game::kCampaignScene);
    ASSERT_NE(Startup(), nullptr);
    EXPECT_EQ(Startup()->currentLevel.Id, 4) << "the level after the one won";
    EXPECT_FALSE(game::GameVariables::isGameOver);
    EXPECT_EQ(engine::Time::Speed(), 1) << "the new battle runs";
}

TEST_F(NextLevelTest, NoNextLevelAfterADefeatTheLastLevelOrAFreeplayBattle) {
    // Lost: the level is played again, from the defeat screen's restart.
    store.Set(game::PlayerPrefNames::CurrentLevelID, 7);
    Start(game::kCampaignScene);
    End(false);
    EXPECT_EQ(game::GameVariables::Find(Scene())->ShownScreen(), std::string("loose"));
    EXPECT_EQ(ShownButton(game::kNextLevelButton), nullptr);
    EXPECT_EQ(store.Get(game::PlayerPrefNames::CurrentLevelID), 7);

    // The last level won: the campaign-won screen, with no level after it.
    game::GameVariables::isGameOver = false;
    // 26 is the last campaign level.
    store.Set(game::PlayerPrefNames::CurrentLevelID, 26);
    Start(game::kCampaignScene);
    ASSERT_EQ(Startup()->currentLevel.Id, 26);
    End(true);
    EXPECT_EQ(game::GameVariables::Find(Scene())->ShownScreen(), std::string("campaignWin"));
    EXPECT_EQ(ShownButton(game::kNextLevelButton), nullptr);

    // Freeplay has no levels.
    game::GameVariables::isGameOver = false;
    Start(game::kFreeplayScene);
    End(true);
    EXPECT_EQ(game::GameVariables::Find(Scene())->ShownScreen(), std::string("win"));
    // Stricter than ShownButton, which also gives nullptr for a button that exists but is
    // inactive.
    EXPECT_EQ(game::FindObjectAnyState(Scene(), game::kNextLevelButton), nullptr);
}

}  // namespace
}  // namespace app
