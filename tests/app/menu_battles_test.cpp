// The battles the menus start are the ones the player chose on the option pages.
#include "app/menu_battles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/battle_runner.h"
#include "engine/key_value_store.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "game/menus/player_pref_names.h"
#include "game/menus/scene_transitions.h"
#include "game/setup/selected_buttons.h"
#include "game/setup/startup.h"
#include "scenes/level_scenes.h"
#include "scenes/menu_scenes.h"

namespace app {
namespace {

using Names = std::vector<std::string>;

// Runs the menu scenes and the battles they start in one runtime, over one in-memory store that
// the test can fill before it loads a scene. Tests walk the pages with Press and Await, then look
// at the battle through Startup.
class MenuBattlesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The current store is a static pointer shared by the whole process, and the world is
        // given the same store, so menus, battle and test all see the same values.
        engine::KeyValueStore::SetCurrent(&store);
        runtime.GetWorld().UseStore(&store);
        store.Set(game::PlayerPrefNames::AcceptedPolicy, 1);
        store.Set(game::PlayerPrefNames::HasStartedBefore, 1);
        game::RegisterMenuScenes(runtime, {});
        ScenarioError error;
        // The freeplay selection is left empty, so the choices seen in a battle come from the
        // pages or the store. The limit of 86400 s, a whole day, keeps the battle from running out
        // of time during a test.
        base =
            *ParseScenario(R"({"seed": 4, "until": 86400, "screen": true, "freeplay": {}})", error);
        RegisterMenuBattles(runtime, base, {});
    }
    // Runs before the members are destroyed, so the static pointer never outlives the store it
    // points to.
    void TearDown() override { engine::KeyValueStore::SetCurrent(nullptr); }

    engine::GameObject* Find(const std::string& name) { return runtime.ActiveScene()->Find(name); }
    // Presses the point at the middle of the object's rectangle instead of calling its handler,
    // then steps once so the press takes effect before the next one. A failed ASSERT leaves only
    // this helper; the test body carries on.
    void Press(const std::string& name) {
        engine::GameObject* o = Find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(engine::PressAt(*runtime.ActiveScene(),
                                    o->GetComponent<engine::RectTransform>()->Rect().Center()))
            << name;
        runtime.Step();
    }
    // The limit of 120 ends the wait when the scene never comes, and the check after it reports
    // that. The extra step lets the new scene run once before its buttons are pressed.
    void Await(const std::string& name) {
        runtime.RunUntil([&] { return runtime.ActiveSceneName() == name; }, 120);
        ASSERT_EQ(runtime.ActiveSceneName(), name);
        runtime.Step();
    }
    game::BattleStartup* Startup() {
        return runtime.ActiveScene()->FindComponent<game::BattleStartup>();
    }

    // Declaration order matters: members are destroyed in reverse, so the scope goes before the
    // runtime whose world it holds, and the store goes last, after the world that points to it.
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    Scenario base;
};

TEST_F(MenuBattlesTest, TheFreeplayBattleIsTheOneChosenOnThePages) {
    runtime.LoadScene(game::kFreeplayFlagScene);
    runtime.Step();
    Press("BritishFlagOff");
    Press("NextButton");
    Await(game::kFreeplayFieldScene);
    Press("WeatherRainOff");
    Press("SizeMediumOff");
    Press("AttackDirectionRightOff");
    Press("NextButton");
    Await(game::kFreeplayUnitsScene);
    Press("DifficultyHardOff");
    Press("CreateMarksmanOn");
    Press("CreateRiflemenOn");
    Press("NextButton");
    Await(game::kFreeplaySpecialsScene);
    Press("CreateTankOn");
    Press("AbilityArtilleryOn");
    Press("NextButton");
    Await(game::kFreeplayScene);

    game::BattleStartup* s = Startup();
    // Startup gives null in a scene without the component, so the pointer is tested before the
    // flag, and a failure stops the test before anything is read through it.
    ASSERT_TRUE(s && s->prepared);
    const game::LevelClass::Level& level = s->currentLevel;
    // Expected values are looked up under the same button names the test pressed, so changing the
    // figures for a size or difficulty does not break this test.
    EXPECT_EQ(level.LevelWidth, game::FreeplayStartup::GetWidth("SizeMediumOff"));
    EXPECT_EQ(level.TrenchPositionsX, game::FreeplayStartup::GetTrenchPositions("SizeMediumOff"));
    EXPECT_TRUE(level.IsRaining);
    EXPECT_EQ(level.AiUnitsNormalTimerAdditions,
              game::FreeplayStartup::GetTimerAdditions("DifficultyHardOff"));
    EXPECT_EQ(level.PlayerUnitsNormal, (std::vector<int>{1, 0, 1, 0}));
    // The order is the battle's own, not that of the presses: marksmen were pressed before
    // riflemen and the tank before the artillery.
    EXPECT_EQ(s->shownButtons, (Names{"CreateRiflemenOn", "CreateMarksmanOn", "AbilityArtilleryOn",
                                      "CreateTankOn"}));
    // The selection has to be present in the battle's own scene, not just on the pages where it
    // was made.
    const game::SelectedButtons* r = game::FindSelectedButtons(*runtime.ActiveScene());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->selectedFlag, "BritishFlagOff");
    EXPECT_EQ(r->selectedDirection, "AttackDirectionRightOff");
}

TEST_F(MenuBattlesTest, TheCampaignBattleIsTheStoredLevelWithTheChosenSpecials) {
    store.Set(game::PlayerPrefNames::HasStartedCampaign, 1);
    // The level comes from the store alone, as the base scenario names none; the walk can
    // therefore begin at the specials page.
    store.Set(game::PlayerPrefNames::CurrentLevelID, 8);
    runtime.LoadScene(game::kCampaignSpecialsScene);
    runtime.Step();
    Press("CreateAssaultOn");
    Press("CreateGrenadierOn");
    Press("FightButton");
    Await(game::kCampaignScene);
    game::BattleStartup* s = Startup();
    ASSERT_TRUE(s && s->prepared);
    EXPECT_EQ(s->currentLevel.Id, 8);
    const Names& shown = s->shownButtons;
    EXPECT_NE(std::find(shown.begin(), shown.end(), "CreateAssaultOn"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "CreateGrenadierOn"), shown.end());
    // The tank was not chosen, so its absence shows that the battle does not simply offer every
    // special.
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "CreateTankOn"), shown.end());
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(CampaignSpecialsScenario, ACampaignLevelTakesTheChosenSpecialsIntoBattle) {
    ScenarioError error;
    const auto s = ParseScenario(
        R"({"campaignLevel": 8, "campaignSpecials": ["CreateTankOn", "AbilityArtilleryOn"],
            "screen": true, "until": 1})",
        error);
    ASSERT_TRUE(s.has_value()) << error.message;
    // The chosen specials are kept in the freeplay selection even for a campaign level. The writer
    // must therefore put them back under "campaignSpecials" and leave "freeplay" out. The list
    // also comes back in a fixed order: tank then artillery was given, artillery then tank is
    // held.
    ASSERT_TRUE(s->freeplay.has_value());
    EXPECT_EQ(s->freeplay->activeSpecialButtons, (Names{"AbilityArtilleryOn", "CreateTankOn"}));
    // Written back as it was given.
    const nlohmann::json j = ScenarioToJson(*s);
    EXPECT_EQ(j.at("campaignSpecials"), nlohmann::json({"AbilityArtilleryOn", "CreateTankOn"}));
    EXPECT_FALSE(j.contains("freeplay"));
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    const nlohmann::json report = RunBattle(*s, store, nullptr);
    // Stays false when the report has no tank button at all, so a missing button fails like a
    // hidden one.
    bool tankShown = false;
    for (const auto& b : report.at("buttons")) {
        if (b.at("name") == "CreateTankOn") tankShown = b.at("shown").get<bool>();
    }
    EXPECT_TRUE(tankShown);
}

TEST(CampaignSpecialsScenario, RefusesWhatTheSelectionCannotHold) {
    // The cases are specials without a campaign level, a name that is not among the specials, a
    // single string in place of a list, and three specials where two is the limit.
    for (
        const auto& [text, message] :
        {std::pair{R"({"campaignSpecials": ["CreateTankOn"]})", "needs \"campaignLevel\""},
         std::pair{R"({"campaignLevel": 3, "campaignSpecials": ["CreateCavalryOn"]})",
                   "CreateCavalryOn"},
         std::pair{R"({"campaignLevel": 3, "campaignSpecials": "CreateTankOn"})", "a list"},
         std::pair{
             R"({"campaignLevel": 3, "campaignSpecials": ["CreateTankOn", "AbilityPlaneOn", "CreateMortarOn"]})",
             "at most 2"}}) {
        ScenarioError error;
        EXPECT_FALSE(ParseScenario(text, error).has_value()) << text;
        EXPECT_NE(error.message.find(message), std::string::npos) << text << ": " << error.message;
    }
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The nation every unit-button icon of the player's battle screen shows.
std::set<std::string> IconNations(engine::Scene& scene) {
    // A set, so many icons of one nation count once, while a mix of nations or no unit icons at
    // all fails the comparison with a single name.
    std::set<std::string> nations;
    for (engine::GameObject* o : scene.Objects()) {
        const auto* image = o->GetComponent<engine::UiImage>();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (!image || image->picture.rfind("Icon/", 0) != 0) continue;
        // Unit icons are "Icon/<nation>/<class>"; the abilities' icons have no nation.
        const std::string rest = image->picture.substr(5);
        // With the five characters of "Icon/" gone, a picture under "Icon/German/" leaves
        // "German/" and more, and the part before the slash is kept.
        if (rest.find('/') != std::string::npos) nations.insert(rest.substr(0, rest.find('/')));
    }
    return nations;
}

// The campaign's stored side dresses a campaign battle; in freeplay the chosen flag decides and
// the stored side plays no part.
TEST(PlayerLookOnTheScreen, TheIconsShowTheNationTheBattleGivesThePlayer) {
    struct Case {
        const char* scenario;
        int storedSide;
        const char* nation;
    };
    // The freeplay cases store the side that would give the other nation in a campaign: side 1
    // means British there, yet the German flag wins.
    for (const Case c : {
             Case{R"({"freeplay": {"selectedFlag": "GermanFlagOff"}})", 1, "German"},
             Case{R"({"freeplay": {"selectedFlag": "BritishFlagOff"}})", 0, "British"},
             Case{R"({"campaignLevel": 3})", 1, "British"},
             Case{R"({"campaignLevel": 3})", 0, "German"},
         }) {
        SCOPED_TRACE(std::string(c.scenario) + " side " + std::to_string(c.storedSide));
        ScenarioError error;
        nlohmann::json j = nlohmann::json::parse(c.scenario);
        j["screen"] = true;
        j["until"] = 1;
        const auto s = ParseScenario(j.dump(), error);
        ASSERT_TRUE(s.has_value()) << error.message;
        engine::KeyValueStore store = engine::KeyValueStore::InMemory();
        // The side is stored before the battle is built on this store, so it is in place whenever
        // the battle reads it.
        store.SetInt("Side", c.storedSide);
        Battle battle(*s, store);
        battle.Step();
        engine::Scene* scene = battle.GetRuntime().ActiveScene();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(IconNations(*scene), std::set<std::string>{c.nation});
    }
}

}  // namespace
}  // namespace app
