/*
 * Presses battle-screen buttons by name and checks what follows: units made, recharge bars, button
 * faces, the game clock and the nation each unit shows. The fixture loads the scene and steps one
 * frame before a test body starts. What must be known while loading (sceneName, flag, beforeLoad)
 * is therefore set in a derived constructor, whereas a handler's loadingTime or template is
 * changed in the body, ahead of the press. Run turns seconds into whole frames at 60 a second, so
 * the timings keep a few frames clear of the instant they check.
 */
#include "game/command/button_handler.h"

#include <gtest/gtest.h>

#include "engine/box_volume.h"
#include "engine/log.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "tests/game/command_fixture.h"

namespace game {
namespace {

using testing::CommandFixture;

// Keeps just the tagged objects that have a Soldier component. The result holds bare pointers into
// the scene, so fetch it again after frames in which soldiers may have been removed.
std::vector<Soldier*> PlayerSoldiers(engine::Scene& scene) {
    std::vector<Soldier*> out;
    for (engine::GameObject* o : scene.FindAllWithTag(tags::kGermanSoldier)) {
        if (auto* s = o->GetComponent<Soldier>()) out.push_back(s);
    }
    return out;
}

class ButtonHandlerTest : public CommandFixture {};

TEST_F(ButtonHandlerTest, OnePressMakesFourUnitsInTheSpawnBoxAndGreysEveryOrdinaryButton) {
    Handler("CreateRiflemenOn").SoldierSpawnCount = 4;  // the default
    ASSERT_TRUE(Press("CreateRiflemenOn").accepted);
    const std::vector<Soldier*> made = PlayerSoldiers(Scene());
    ASSERT_EQ(made.size(), 4u);
    const engine::Box box = field.soldierSpawnLeft->GetComponent<engine::BoxVolume>()->WorldBox();
    for (Soldier* s : made) {
        const engine::Vec3 p = s->Owner().Position();
        EXPECT_TRUE(box.Contains(p.XY())) << p.x << ", " << p.y;
        EXPECT_FLOAT_EQ(p.z, p.y) << "depth follows height";
        EXPECT_TRUE(s->IsPlayerControlled());
        EXPECT_FALSE(s->IsAIControlled());
    }
    // The ordinary buttons share one recharge. Their bars read exactly 0 because no frame has run
    // since the press.
    for (const std::string& name : NormalButtonNames()) {
        EXPECT_FALSE(Pressable(name.c_str())) << name << " recharges with the others";
        EXPECT_FLOAT_EQ(Handler(name.c_str()).loadingBar->fillAmount, 0);
    }
    for (const char* special : {"CreateTankOn", "CreateGrenadierOn", "AbilityArtilleryOn"})
        EXPECT_TRUE(Pressable(special)) << special << " keeps its own state";
    // A different ordinary button is tried here, so the refusal comes from the shared recharge and
    // not from repeating the same press.
    const PressResult again = Press("CreateMarksmanOn");
    EXPECT_FALSE(again.accepted);
    EXPECT_EQ(again.reason, "recharging");
}

TEST_F(ButtonHandlerTest, TheLitFaceFadesInHalfASecondBeforeTheLoadingTimeIsUp) {
    ButtonHandler& tank = Handler("CreateTankOn");
    tank.loadingTime = 3;
    ASSERT_TRUE(Press("CreateTankOn").accepted);
    EXPECT_EQ(tank.imageButtonOn->color.a, 0);
    EXPECT_EQ(tank.imageButtonOff->color.a, 1) << "the greyed face shows while recharging";
    Run(2.4);
    EXPECT_FALSE(tank.isFadingButtonIn);
    EXPECT_NEAR(tank.loadingBar->fillAmount, 0.8f, 0.02f);
    Run(0.2);
    EXPECT_TRUE(tank.isFadingButtonIn);
    EXPECT_GT(tank.imageButtonOn->color.a, 0);
    EXPECT_FALSE(Pressable("CreateTankOn"));
    Run(0.45);
    EXPECT_TRUE(Pressable("CreateTankOn")) << "pressable at about the loading time";
    EXPECT_EQ(tank.imageButtonOn->color.a, 1);
    EXPECT_EQ(tank.imageButtonOff->color.a, 0);
    EXPECT_EQ(tank.loadingBar->fillAmount, 0);
}

// Even with nothing to load, the half-second fade must run. One frame plus 0.45 seconds is 28
// frames, just short of the 30 in half a second; another 0.1 brings it to 34, past the end.
TEST_F(ButtonHandlerTest, ALoadingTimeOfNothingFillsAtOnceAndIsPressableAfterTheFade) {
    ButtonHandler& b = Handler("CreateGrenadierOn");
    b.loadingTime = 0;
    ASSERT_TRUE(Press("CreateGrenadierOn").accepted);
    Frame();
    EXPECT_FALSE(b.isLoadingLoadingBar) << "the bar is full in the first frame";
    Run(0.45);
    EXPECT_FALSE(Pressable("CreateGrenadierOn"));
    Run(0.1);
    EXPECT_TRUE(Pressable("CreateGrenadierOn"));
}

TEST_F(ButtonHandlerTest, AMortarButtonHoldsWhileTwoPlayerMortarsLive) {
    ButtonHandler& mortar = Handler("CreateMortarOn");
    mortar.loadingTime = 2;
    // None on the field: it recharges normally.
    ASSERT_TRUE(Press("CreateMortarOn").accepted);
    EXPECT_FALSE(mortar.stopLoading);
    Run(2.1);
    ASSERT_TRUE(Pressable("CreateMortarOn"));
    // Two of them now (the one just made and a second).
    CreateSoldier(Scene(), SoldierClassEnum::Mortar, UnitOwner::Player, FreePlaySide::Germans,
                  {-10, kTrenchHeight, 0});
    ASSERT_TRUE(Press("CreateMortarOn").accepted);
    // The hold is decided in the press itself, before another frame runs.
    EXPECT_TRUE(mortar.stopLoading);
    const float fill = mortar.loadingBar->fillAmount;
    // Three seconds is longer than the loading time of 2, so without the hold the button would be
    // pressable by now.
    Run(3);
    EXPECT_FALSE(Pressable("CreateMortarOn"));
    EXPECT_EQ(mortar.loadingBar->fillAmount, fill) << "the bar stands still";
    std::vector<Soldier*> mortars;
    for (Soldier* s : PlayerSoldiers(Scene()))
        if (s->SoldierClassProp() == SoldierClassEnum::Mortar) mortars.push_back(s);
    ASSERT_GE(mortars.size(), 2u);
    Soldier::Kill(*mortars.front());
    // One frame is enough for the button to notice the death; the 2.1 seconds then cover the
    // loading time of 2.
    Frame();
    EXPECT_FALSE(mortar.stopLoading) << "a dead mortar soldier lifts the hold";
    Run(2.1);
    EXPECT_TRUE(Pressable("CreateMortarOn"));
}

TEST_F(ButtonHandlerTest, PauseFreezesTheGameAndRestoresExactlyThePressableStates) {
    // Five seconds of loading keep the ordinary buttons greyed when the pause comes one second in,
    // while the special ones are still lit, so the saved states are a mix.
    Handler("CreateRiflemenOn").loadingTime = 5;
    ASSERT_TRUE(Press("CreateRiflemenOn").accepted);
    Run(1);
    const float fill = Handler("CreateRiflemenOn").loadingBar->fillAmount;
    const double time = engine::Time::GameTime();
    std::vector<std::pair<std::string, bool>> before;
    for (ButtonHandler* b : screen.buttons)
        before.emplace_back(b->Owner().Name(), b->Button()->interactable);

    ASSERT_TRUE(Press("PauseButton").accepted);
    EXPECT_EQ(engine::Time::Speed(), 0);
    EXPECT_TRUE(screen.pauseMenu->IsShown());
    for (ButtonHandler* b : screen.buttons) EXPECT_FALSE(b->Button()->interactable);
    EXPECT_EQ(Press("CreateTankOn").reason, "paused");
    Run(2);
    EXPECT_EQ(engine::Time::GameTime(), time) << "the clock stands still";
    EXPECT_EQ(Handler("CreateRiflemenOn").loadingBar->fillAmount, fill);
    // Nothing behind the menu looks pressable: the lit buttons wear the greyed look.
    for (ButtonHandler* b : screen.buttons)
        EXPECT_TRUE(b->Button()->greyWhenDisabled) << b->Owner().Name();

    ASSERT_TRUE(Press("Resume").accepted);
    EXPECT_EQ(engine::Time::Speed(), 1);
    EXPECT_FALSE(screen.pauseMenu->IsShown());
    for (std::size_t i = 0; i < screen.buttons.size(); ++i)
        EXPECT_EQ(screen.buttons[i]->Button()->interactable, before[i].second) << before[i].first;
    // The saved states belong to the class, not to one button, and must be empty once the menu has
    // closed.
    EXPECT_TRUE(ButtonHandler::buttonsInteractable->empty());
    Run(0.05);
    for (ButtonHandler* b : screen.buttons)
        EXPECT_FALSE(b->Button()->greyWhenDisabled) << "its own recharge look again";
}

TEST_F(ButtonHandlerTest, PressesAfterTheEndOfTheBattleAreIgnored) {
    Gv().GameOver(false);
    const std::size_t before = PlayerSoldiers(Scene()).size();
    EXPECT_EQ(Press("CreateRiflemenOn").reason, "gameOver");
    // Calls the handlers directly, without going through Press, so each has to refuse by itself
    // once the game is over.
    Handler("CreateRiflemenOn").CreateGermanToRight();
    Handler("AbilityArtilleryOn").InitiateAbilityOverlay();
    EXPECT_EQ(PlayerSoldiers(Scene()).size(), before);
    EXPECT_FALSE(screen.overlay->ActiveSelf());
}

// Escape on an end screen opens and closes the pause menu; the battle stays over.
TEST_F(ButtonHandlerTest, ClosingThePauseMenuAfterTheEndLeavesTheClockStopped) {
    ASSERT_TRUE(Press("CreateRiflemenOn").accepted);
    Run(0.5);
    Gv().GameOver(false);
    const double time = engine::Time::GameTime();
    std::vector<float> xs;
    for (Soldier* s : PlayerSoldiers(Scene())) xs.push_back(s->Owner().Position().x);

    ASSERT_TRUE(Press("PauseButton").accepted);
    ASSERT_TRUE(Press("Resume").accepted);
    EXPECT_FALSE(screen.pauseMenu->IsShown());
    // An ordinary resume sets the speed back to 1. After the end of the battle it must stay 0, or
    // the frames run below would move the soldiers again.
    EXPECT_EQ(engine::Time::Speed(), 0);
    Run(2);
    EXPECT_EQ(engine::Time::GameTime(), time) << "the game clock stays stopped";
    const std::vector<Soldier*> after = PlayerSoldiers(Scene());
    ASSERT_EQ(after.size(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(after[i]->Owner().Position().x, xs[i]);
    // A click on an ability button (the window's hit test) is refused as after the end.
    engine::UiButton* artillery = Handler("AbilityArtilleryOn").Button();
    ASSERT_NE(artillery, nullptr);
    // Forced on so that the refusal comes from the end of the battle and not from a greyed button.
    artillery->interactable = true;
    EXPECT_EQ(PressButton(*artillery).reason, "gameOver");
    EXPECT_FALSE(screen.overlay->ActiveSelf());
}

TEST_F(ButtonHandlerTest, RainAndOpponentSwitchesToggleTheirObjects) {
    engine::GameObject* rain = FindObjectAnyState(Scene(), "Rain");
    ASSERT_FALSE(rain->ActiveSelf());
    ASSERT_TRUE(Press("PauseButton").accepted);
    ASSERT_TRUE(Press("SwitchWeather").accepted);
    EXPECT_TRUE(rain->ActiveSelf());
    EXPECT_TRUE(FindObjectAnyState(Scene(), "WaterDroplets")->ActiveSelf());
    auto* ai = field.game->GetComponent<AI>();
    ASSERT_TRUE(Press("SwitchAI").accepted);
    EXPECT_FALSE(ai->Enabled());
    ASSERT_TRUE(Press("SwitchAI").accepted);
    EXPECT_TRUE(ai->Enabled());
}

// A null template must be tolerated: the press is accepted, no unit appears, and the shared
// recharge starts all the same, as seen on a button other than the one pressed.
TEST_F(ButtonHandlerTest, AButtonWithoutATemplateMakesNothingButStillRecharges) {
    Handler("CreateRiflemenOn").GermanSoldierPrefabToRight = nullptr;
    ASSERT_TRUE(Press("CreateRiflemenOn").accepted);
    EXPECT_TRUE(PlayerSoldiers(Scene()).empty());
    EXPECT_FALSE(Pressable("CreateOfficerOn"));
}

// The nation a player's unit shows: the campaign's stored side, or the freeplay flag.
struct SideCase {
    const char* scene;
    int storedSide;  // -1: none stored
    // Empty keeps the flag that the selection record was created with.
    const char* flag;
    FreePlaySide expected;
};

void PrintTo(const SideCase& c, std::ostream* os) {
    *os << c.scene << " Side=" << c.storedSide << " flag=" << c.flag;
}

class SideRuleTest : public CommandFixture, public ::testing::WithParamInterface<SideCase> {
  protected:
    SideRuleTest() {
        // GoogleTest sets the parameter before it builds the fixture, so GetParam works in this
        // constructor.
        const SideCase& c = GetParam();
        sceneName = c.scene;
        flag = c.flag;
        // A side of 0 is written like any other; a negative one leaves the key absent. The lambda
        // runs in SetUp, just before the scene loads.
        if (c.storedSide >= 0) beforeLoad = [this, c] { store.SetInt("Side", c.storedSide); };
    }
};

TEST_P(SideRuleTest, UnitsShowTheChosenNation) {
    ASSERT_TRUE(Press("CreateRiflemenOn").accepted);
    ASSERT_TRUE(Press("CreateTankOn").accepted);
    for (Soldier* s : PlayerSoldiers(Scene())) {
        EXPECT_EQ(s->FreePlaySideProp(), GetParam().expected);
        EXPECT_EQ(s->Owner().Tag(), tags::kGermanSoldier) << "whichever nation it shows";
    }
    // Without this flag the loop below would also pass on a scene that holds no tank.
    bool sawTank = false;
    for (engine::GameObject* o : Scene().Objects()) {
        if (auto* t = o->GetComponent<Tank>()) {
            sawTank = true;
            EXPECT_EQ(t->FreePlaySideProp(), GetParam().expected);
            EXPECT_FALSE(t->IsAIControlled());
        }
    }
    EXPECT_TRUE(sawTank);
}

// In the campaign scene the stored side decides: 1 gives British, 0 or nothing gives Germans, and
// the third case expects Germans although its flag is the British one. The freeplay cases expect
// the nation of their flag.
INSTANTIATE_TEST_SUITE_P(
    Sides, SideRuleTest,
    ::testing::Values(SideCase{"CampaignLevelTemplate", 1, "", FreePlaySide::British},
                      SideCase{"CampaignLevelTemplate", -1, "", FreePlaySide::Germans},
                      SideCase{"CampaignLevelTemplate", 0, "BritishFlagOff", FreePlaySide::Germans},
                      SideCase{"FreeplayLevelTemplate", -1, "GermanFlagOff", FreePlaySide::Germans},
                      SideCase{"FreeplayLevelTemplate", 1, "BritishFlagOff",
                               FreePlaySide::British}));

class CampaignUpgradeTest : public CommandFixture {
  protected:
    CampaignUpgradeTest() {
        sceneName = "CampaignLevelTemplate";
        // Stored before the scene loads, so the lowered times are already in place when the test
        // body starts.
        beforeLoad = [this] { store.SetInt("Soldier", 1); };
    }
};

TEST_F(CampaignUpgradeTest, TheSoldierUpgradeTakesASecondOffEveryLoadingTime) {
    for (const BattleButtonValues& v : BattleButtons()) {
        EXPECT_FLOAT_EQ(Handler(v.name).loadingTime, v.loadingTime - 1) << v.name;
    }
}

}  // namespace
}  // namespace game
