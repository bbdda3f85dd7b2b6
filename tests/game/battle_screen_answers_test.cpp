// What the battle screen shows back to the player's hand: every trench order answers, the
// artillery aim shows where its salvo falls, the hints speak of the hand in use, and a press on a
// recharging button is refused where it can be seen.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/sprite.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "game/command/ability_overlay.h"
#include "game/command/player_click.h"
#include "game/effects/order_answer.h"
#include "game/effects/refused_press.h"
#include "game/effects/soldier_message.h"
#include "game/effects/strike_aim.h"
#include "game/effects/trench_look.h"
#include "scenes/trench_template.h"
#include "tests/game/command_fixture.h"

namespace game {
namespace {

class BattleScreenAnswersTest : public testing::CommandFixture {
  protected:
    OrderAnswer& Answer() { return *Scene().FindComponent<OrderAnswer>(); }
    engine::GameObject& Mark() { return *Answer().orderMark.Get(); }
    engine::TextRenderer& Saying() { return *Answer().message.Get(); }
    AbilityOverlay& Overlay() { return *screen.overlay->GetComponent<AbilityOverlay>(); }
    std::vector<Soldier*> Squad(float trenchX, int count) {
        std::vector<Soldier*> squad;
        for (int i = 0; i < count; ++i) {
            squad.push_back(&CreateSoldier(Scene(), SoldierClassEnum::Riflemen, UnitOwner::Player,
                                           FreePlaySide::Germans,
                                           {trenchX - 2 - 0.5f * i, kTrenchHeight, 0}));
        }
        return squad;
    }
    // A press at a screen point held for some frames and moved along, as a drag from it.
    void DragFrom(engine::Vec2 at, float pixels) {
        Frame([at] { engine::Input::PointerDown(1, at, engine::Time::RealTime()); });
        for (int i = 1; i <= 10; ++i)
            Frame([at, pixels, i] {
                engine::Input::PointerMove(1, at + engine::Vec2{pixels * i / 10, 0});
            });
        Frame([at, pixels] {
            engine::Input::PointerUp(1, at + engine::Vec2{pixels, 0}, engine::Time::RealTime());
        });
    }
    engine::Vec2 ButtonCentre(const char* name) {
        return Handler(name).Owner().GetComponent<engine::RectTransform>()->Rect().Center();
    }
};

TEST_F(BattleScreenAnswersTest, AClickThatSendsMenOnShowsTheOrderMark) {
    CreateTrenches(Scene(), {-4});
    std::vector<Soldier*> squad = Squad(-4, 3);
    Run(5);
    for (Soldier* s : squad) ASSERT_TRUE(s->IsInTrench());
    Tap({-4.2f, kTrenchHeight});
    EXPECT_EQ(Answer().lastOutcome, OrderOutcome::Sent);
    EXPECT_TRUE(Mark().ActiveSelf());
    EXPECT_NEAR(Mark().Position().x, -4.2f, 1e-4);
    EXPECT_FALSE(Saying().Owner().ActiveSelf());
    Run(OrderAnswer::kShowSeconds);
    EXPECT_FALSE(Mark().ActiveSelf()) << "a moment, then gone";
    for (Soldier* s : squad) EXPECT_FALSE(s->IsInTrench());
}

// The window and the runner place an order between two frames; the marker's own rhythm may park
// it again before the frame's answer looks: every such order is answered once, in each phase of
// that rhythm.
TEST_F(BattleScreenAnswersTest, AnOrderPlacedBetweenTwoFramesIsAnsweredOnce) {
    CreateTrenches(Scene(), {-4});
    Squad(-4, 2);
    Run(5);
    PlayerClick* click = Scene().FindComponent<PlayerClick>();
    ASSERT_NE(click, nullptr);
    for (int phase = 0; phase < 3; ++phase) {
        const int before = Answer().answers;
        click->PlaceMarker({9, kTrenchHeight});  // the empty field beyond the trench
        Frame();
        EXPECT_EQ(Answer().answers, before + 1) << "phase " << phase;
        EXPECT_EQ(Answer().lastOutcome, OrderOutcome::Nobody);
        Frame();
        EXPECT_EQ(Answer().answers, before + 1) << "answered once, phase " << phase;
        Run(1.0 / 60 * (phase + 1));
    }
}

// The men are drawn spread along the trench; a click on any of them where he is drawn still
// reaches him where the battle has him.
TEST_F(BattleScreenAnswersTest, AClickOnAManWhereHeIsDrawnSendsHim) {
    CreateTrenches(Scene(), {-4});
    std::vector<Soldier*> squad = Squad(-4, 4);
    Run(5);
    Soldier* farthest = squad.front();
    for (Soldier* s : squad) {
        ASSERT_TRUE(s->IsInTrench());
        if (std::fabs(TrenchSpread::DrawnOffset(*s)) >
            std::fabs(TrenchSpread::DrawnOffset(*farthest)))
            farthest = s;
    }
    ASSERT_GT(std::fabs(TrenchSpread::DrawnOffset(*farthest)), 0.3f);
    Tap({farthest->Owner().Position().x + TrenchSpread::DrawnOffset(*farthest), kTrenchHeight});
    EXPECT_EQ(Answer().lastOutcome, OrderOutcome::Sent);
    Run(0.2);
    EXPECT_FALSE(farthest->IsInTrench());
}

// A click that moved nobody used to give no sign at all.
TEST_F(BattleScreenAnswersTest, AClickWhereNoManOfOursStandsInATrenchSaysSo) {
    CreateTrenches(Scene(), {-4});
    const int before = Answer().answers;
    Tap({2, kTrenchHeight});  // the open field
    EXPECT_EQ(Answer().answers, before + 1);
    EXPECT_EQ(Answer().lastOutcome, OrderOutcome::Nobody);
    EXPECT_TRUE(Saying().Owner().ActiveSelf());
    EXPECT_EQ(Saying().text, OrderAnswer::kNobodyToSend);
    EXPECT_FALSE(Mark().ActiveSelf());
    const float y = Saying().Owner().Position().y;
    Run(0.3);
    EXPECT_GT(Saying().Owner().Position().y, y) << "floating up";
    EXPECT_GT(Saying().color.a, 0.5f);
    Run(OrderAnswer::kShowSeconds);
    EXPECT_FALSE(Saying().Owner().ActiveSelf());
}

TEST_F(BattleScreenAnswersTest, AClickOnMenWhoAllFightShowsOneReadableInCombat) {
    CreateTrenches(Scene(), {-4});
    std::vector<Soldier*> squad = Squad(-4, 3);
    Run(5);
    Soldier& enemy = CreateSoldier(Scene(), SoldierClassEnum::Riflemen, UnitOwner::Computer,
                                   FreePlaySide::British, {-0.5f, kTrenchHeight, 0});
    enemy.SetCanMove(false);
    enemy.SetInvincible(true);
    Run(1.5);
    for (Soldier* s : squad) ASSERT_TRUE(s->IsInTrench() && s->IsAttacking());
    Tap({-4.2f, kTrenchHeight});
    EXPECT_EQ(Answer().lastOutcome, OrderOutcome::Fighting);
    EXPECT_FALSE(Mark().ActiveSelf()) << "nobody was sent";
    Run(0.3);
    int shown = 0;
    for (engine::GameObject* o : Scene().Objects()) {
        auto* m = o->GetComponent<SoldierMessage>();
        if (!m || !m->Shown()) continue;
        shown += 1;
        EXPECT_FLOAT_EQ(m->Text.Get()->GetComponent<engine::TextRenderer>()->color.a, 1)
            << "still readable a third of a second on";
    }
    EXPECT_EQ(shown, 1) << "the men's labels on one spot show as one";
    for (Soldier* s : squad) EXPECT_TRUE(s->IsInTrench());
}

TEST_F(BattleScreenAnswersTest, ClicksThatAimAnAbilityAreNoOrderToAnswer) {
    ASSERT_TRUE(Press("AbilityArtilleryOn").accepted);
    Frame();
    const int before = Answer().answers;
    Tap({3, -12});
    Run(0.2);
    EXPECT_EQ(Answer().answers, before);
}

// The strike was aimed blind: nothing showed where the salvo would fall.
TEST_F(BattleScreenAnswersTest, TheArtilleryAimShowsWhereTheSalvoFallsUnderTheMouse) {
    StrikeAim& aim = *Scene().FindComponent<StrikeAim>();
    engine::Input::SetUsesMouse(true);
    Frame([] { engine::Input::PointerHover(ScreenOf({3, -11})); });
    EXPECT_FALSE(aim.Shown()) << "nothing aimed yet";
    ASSERT_TRUE(Press("AbilityArtilleryOn").accepted);
    Frame([] { engine::Input::PointerHover(ScreenOf({3, -11})); });
    ASSERT_TRUE(aim.Shown());
    EXPECT_NEAR(aim.MarkedX(), 3, 1e-3);
    EXPECT_LT(aim.band->Position().y, kTrenchHeight) << "on the ground, below the pointer";
    EXPECT_FLOAT_EQ(aim.halfWidth, 2.5f) << "the spread of 1.5 and a shell's blast of 1 each side";
    Frame([] { engine::Input::PointerHover(ScreenOf({-2, -12})); });
    EXPECT_NEAR(aim.MarkedX(), -2, 1e-3) << "following the pointer";
    Frame([this] { engine::Input::PointerHover(ButtonCentre("CreateTankOn")); });
    EXPECT_FALSE(aim.Shown()) << "over the buttons a click aims nothing";
    Frame([] { engine::Input::PointerHover(ScreenOf({1, -12})); });
    Tap({1, -12});
    Frame();
    EXPECT_FALSE(aim.Shown()) << "gone with the overlay once the strike is called";
}

TEST_F(BattleScreenAnswersTest, WithFingersTheAimShowsOnlyWhileAFingerRests) {
    StrikeAim& aim = *Scene().FindComponent<StrikeAim>();
    ASSERT_TRUE(Press("AbilityArtilleryOn").accepted);
    Frame();
    EXPECT_FALSE(aim.Shown());
    Frame([] { engine::Input::PointerDown(1, ScreenOf({5, -12}), engine::Time::RealTime()); });
    EXPECT_TRUE(aim.Shown());
    EXPECT_NEAR(aim.MarkedX(), 5, 1e-3);
}

// The strafing hint spoke of two fingers and taps to a player with a mouse.
TEST_F(BattleScreenAnswersTest, TheHintsAreWordedForTheHandInUse) {
    struct Case {
        bool mouse;
        const char* button;
        const char* text;
    };
    const Case cases[] = {
        {true, "AbilityArtilleryOn", kArtilleryMouseInstructions},
        {true, "AbilityPlaneOn", kStrafingRunMouseInstructions},
        {false, "AbilityArtilleryOn", kArtilleryInstructions},
        {false, "AbilityPlaneOn", kStrafingRunInstructions},
    };
    for (const Case& c : cases) {
        engine::Input::SetUsesMouse(c.mouse);
        ASSERT_TRUE(Press(c.button).accepted);
        Frame();
        const std::string shown = Overlay().instructionText->text;
        EXPECT_EQ(shown, c.text);
        EXPECT_EQ(shown.find(c.mouse ? "Tap" : "Click"), std::string::npos) << shown;
        EXPECT_EQ(shown.find(c.mouse ? "two fingers" : "mouse"), std::string::npos) << shown;
        ASSERT_TRUE(Press(c.button).accepted);  // closes it again
        Frame();
    }
    // Putting the mouse down mid-aim rewords the hint.
    engine::Input::SetUsesMouse(false);
    ASSERT_TRUE(Press("AbilityArtilleryOn").accepted);
    Frame();
    engine::Input::SetUsesMouse(true);
    Frame();
    EXPECT_EQ(Overlay().instructionText->text, kArtilleryMouseInstructions);
}

// A press on the aircraft during the shared recharge said nothing and the drag after it panned the
// camera.
TEST_F(BattleScreenAnswersTest, APressOnARechargingAbilityIsRefusedVisiblyAndStartsNoPan) {
    ASSERT_TRUE(Press("AbilityArtilleryOn").accepted);
    Frame();
    Tap({2, -12});
    Frame();
    ASSERT_FALSE(Pressable("AbilityPlaneOn")) << "both abilities recharge";
    RefusedPress& refused = *Scene().FindComponent<RefusedPress>();
    const float cameraX = engine::Input::MainCamera().position.x;
    DragFrom(ButtonCentre("AbilityPlaneOn"), -300);
    EXPECT_EQ(refused.LastRefused(), &Handler("AbilityPlaneOn"));
    engine::GameObject* text = refused.text->Owner().GetHandle().Get();
    EXPECT_TRUE(text->ActiveSelf());
    EXPECT_EQ(refused.text->text, RefusedPress::kAbilityRecharging);
    EXPECT_FLOAT_EQ(engine::Input::MainCamera().position.x, cameraX) << "no pan";
    EXPECT_FALSE(screen.overlay->ActiveSelf()) << "and no aiming";
    Run(RefusedPress::kTextSeconds);
    EXPECT_FALSE(text->ActiveSelf());
    EXPECT_FALSE(refused.Shaking());
    EXPECT_FLOAT_EQ(
        Handler("AbilityPlaneOn").Owner().GetComponent<engine::RectTransform>()->position.x, 0)
        << "back in its place";
    // A drag on the field still pans.
    DragFrom(ScreenOf({0, -11}), -300);
    EXPECT_NE(engine::Input::MainCamera().position.x, cameraX);
}

}  // namespace
}  // namespace game
