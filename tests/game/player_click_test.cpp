/*
 * Feeds pointer and key events into engine::Input inside fixture frames and checks what they turn
 * into: an order, seen as the click marker leaving its parking point and the soldiers leaving
 * their trench, or a scrolled camera. The marker parks itself again within about 0.05 s, so the
 * tests read it straight after the frame that ends the touch, while the soldiers are read after a
 * further wait. Two tests near the end need no battle screen and call the camera helper and the
 * clamp directly.
 */
#include "game/command/player_click.h"

#include <gtest/gtest.h>

#include "engine/box_volume.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "game/command/swipe_move.h"
#include "scenes/trench_template.h"
#include "tests/game/command_fixture.h"

namespace game {
namespace {

using testing::CommandFixture;

class PlayerClickTest : public CommandFixture {
  protected:
    PlayerClick& Click() { return *screen.playerClick; }
    // The inner playerClick is the marker object that the outer component moves about. Resting at
    // kPlayerClick.parkingPoint, it shows that no order is being given.
    engine::Vec3 Marker() { return Click().playerClick->Position(); }
    // Three riflemen in a trench at x, ready to climb out.
    std::vector<Soldier*> HeldTrench(float x) {
        CreateTrenches(Scene(), {x});
        std::vector<Soldier*> squad;
        for (int i = 0; i < 3; ++i) {
            // For x = -4 they start at -6, -6.5 and -7, outside the trench, and have the five
            // seconds below to walk in and settle.
            squad.push_back(&CreateSoldier(Scene(), SoldierClassEnum::Riflemen, UnitOwner::Player,
                                           FreePlaySide::Germans,
                                           {x - 2 - 0.5f * i, kTrenchHeight, 0}));
        }
        Run(5);
        // Checked here because the tests that expect no order end by finding the squad still in
        // its trench, which would prove nothing if it could not leave.
        for (Soldier* s : squad) EXPECT_TRUE(s->IsInTrench() && s->CanLeaveTrench());
        return squad;
    }
};

TEST_F(PlayerClickTest, AQuickTapSendsTheTrenchForwardAndTheMarkerGoesBackToItsParking) {
    std::vector<Soldier*> squad = HeldTrench(-4);
    Tap({-4, kTrenchHeight});
    EXPECT_FLOAT_EQ(Marker().x, -4) << "placed at the tapped point";
    EXPECT_FLOAT_EQ(Click().touchPosition.x, -4);
    Run(0.05);
    EXPECT_EQ(Marker(), kPlayerClick.parkingPoint) << "back within about 0.05 s";
    Run(0.1);
    for (Soldier* s : squad) EXPECT_FALSE(s->IsInTrench());
}

TEST_F(PlayerClickTest, ATapOnAUnitButtonMakesUnitsButGivesNoOrder) {
    std::vector<Soldier*> squad = HeldTrench(-4);
    const engine::Vec2 button = FindButtonHandler(Scene(), "CreateRiflemenOn")
                                    ->Owner()
                                    .GetComponent<engine::RectTransform>()
                                    ->Rect()
                                    .Center();
    EXPECT_TRUE(Click().OverUi(button));
    // The touch and the button press fall in one frame, so the click handler and the button both
    // see the same click.
    Frame([&] {
        engine::Input::PointerDown(1, button, 0);
        engine::Input::PointerUp(1, button, 0);
        engine::PressAt(Scene(), button);
    });
    EXPECT_EQ(Marker(), kPlayerClick.parkingPoint);
    Run(0.5);
    for (Soldier* s : squad) EXPECT_TRUE(s->IsInTrench());
    // The three held soldiers count too, so 7 means that the button made at least four.
    EXPECT_GE(Scene().FindAllWithTag(tags::kGermanSoldier).size(), 7u);
}

TEST_F(PlayerClickTest, ASwipeOrTwoFingersGiveNoOrder) {
    std::vector<Soldier*> squad = HeldTrench(-4);
    const engine::Vec2 at = ScreenOf({-4, kTrenchHeight});
    Frame([&] { engine::Input::PointerDown(1, at, 0); });
    Frame([&] { engine::Input::PointerMove(1, at + engine::Vec2{1, 0}); });
    Frame([&] { engine::Input::PointerUp(1, at + engine::Vec2{1, 0}, 0); });
    EXPECT_EQ(Marker(), kPlayerClick.parkingPoint) << "however short, a moving touch is a swipe";
    Frame([&] {
        engine::Input::PointerDown(1, at, 0);
        engine::Input::PointerDown(2, at + engine::Vec2{40, 0}, 0);
    });
    Frame([&] {
        engine::Input::PointerUp(1, at, 0);
        engine::Input::PointerUp(2, at + engine::Vec2{40, 0}, 0);
    });
    EXPECT_EQ(Marker(), kPlayerClick.parkingPoint);
    // An obeyed tap empties the trench within about 0.15 s, so half a second is long enough for a
    // late order to show.
    Run(0.5);
    for (Soldier* s : squad) EXPECT_TRUE(s->IsInTrench());
}

TEST_F(PlayerClickTest, ATouchRestingOnTheScreenStillTaps) {
    const engine::Vec2 at = ScreenOf({3, kTrenchHeight});
    Frame([&] { engine::Input::PointerDown(1, at, 0); });
    Run(0.5);  // stationary
    Frame([&] { engine::Input::PointerUp(1, at, 0); });
    EXPECT_FLOAT_EQ(Marker().x, 3);
}

class CameraTest : public CommandFixture {
  protected:
    // Set in the constructor so that the width is in place before CommandFixture::SetUp runs.
    CameraTest() { width = 10; }
    void SetUp() override {
        CommandFixture::SetUp();
        engine::Camera& c = engine::Input::MainCamera();
        c.screenWidth = 800;
        c.screenHeight = 800;
        c.halfHeight = 4;  // a view 8 units wide
        c.position.x = 0;
    }
    // Spreads the movement over twenty frames of pixels / 20 each, so -100 becomes twenty steps of
    // -5, with the press and the release in frames of their own.
    void Drag(float pixels) {
        Frame([] { engine::Input::PointerDown(1, {400, 400}, 0); });
        for (int i = 0; i < 20; ++i) {
            Frame([pixels, i] {
                engine::Input::PointerMove(1, {400 + pixels * (i + 1) / 20, 400});
            });
        }
        Frame([pixels] { engine::Input::PointerUp(1, {400 + pixels, 400}, 0); });
    }
};

TEST_F(CameraTest, DraggingStaysWithinTheFieldLessHalfTheView) {
    // At 0.015 units a pixel this asks for 75 units to the right. The field ends at 10 and half
    // the view is 4, so the camera stops at 6.
    Drag(-5000);
    EXPECT_FLOAT_EQ(engine::Input::MainCamera().position.x, 6);
    Drag(5000);
    EXPECT_FLOAT_EQ(engine::Input::MainCamera().position.x, -6);
    Drag(-100);
    EXPECT_NEAR(engine::Input::MainCamera().position.x, -6 + 100 * 0.015f, 1e-4)
        << "the view follows the finger";
}

TEST_F(CameraTest, AnUnsetScrollingSpeedBecomesTheDefaultAndIsStored) {
    EXPECT_FLOAT_EQ(field.game->GetComponent<SwipeMove>()->speed, 0.015f);
    EXPECT_TRUE(store.HasKey("ScrollingSpeed"));
    EXPECT_FLOAT_EQ(store.GetFloat("ScrollingSpeed"), 0.015f);
}

TEST_F(CameraTest, NoDraggingWhilePausedOrAimingTheStrafingRun) {
    ASSERT_TRUE(Press("PauseButton").accepted);
    // If dragging were allowed, this would move the view by 300 * 0.015 = 4.5 units.
    Drag(-300);
    EXPECT_FLOAT_EQ(engine::Input::MainCamera().position.x, 0);
    ASSERT_TRUE(Press("Resume").accepted);
    ASSERT_TRUE(Press("AbilityPlaneOn").accepted);
    Drag(-300);
    EXPECT_FLOAT_EQ(engine::Input::MainCamera().position.x, 0);
}

TEST_F(CameraTest, TheKeysScrollEachFixedStepAndClamp) {
    Frame([] { engine::Input::SetKey("D", true); });
    Run(1);
    // The frame that sets the key scrolls as well: one step and the 60 of Run(1) give 61 * 0.05 =
    // 3.05. Two more seconds would reach 9.05, past the limit of 6.
    EXPECT_NEAR(engine::Input::MainCamera().position.x, 61 * 0.05f, 1e-3);
    Run(2);
    EXPECT_FLOAT_EQ(engine::Input::MainCamera().position.x, 6);
}

TEST(CameraHelper2DTest, APhoneHeldSidewaysGetsAPixelScaleOfFour) {
    engine::Camera camera;
    camera.screenWidth = 2340;
    camera.screenHeight = 1080;
    engine::Scene scene("Test");
    auto& helper = scene.CreateObject("Camera").AddComponent<CameraHelper2D>();
    helper.camera = &camera;
    helper.Move({0.3f, 0, 0});
    EXPECT_FLOAT_EQ(helper.pixelScale, 4);
    // 1080 pixels at 128 a unit are 8.4375 units, and half of that is 4.21875.
    EXPECT_FLOAT_EQ(camera.halfHeight, 4.21875f);
    // Snapped to whole screen pixels (128 a unit).
    EXPECT_FLOAT_EQ(camera.position.x, std::nearbyint(0.3f * 128) / 128);
    // 0.3 * 128 = 38.4 rounds to 38, so the camera stands at 0.296875 while the helper still
    // reports the unrounded 0.3.
    EXPECT_EQ(helper.GetCameraPos().x, 0.3f);
}

TEST(CameraClampTest, AFieldNarrowerThanTheViewHoldsAtItsLeftEdgeUnlessRightOfIt) {
    engine::Camera camera;
    camera.screenWidth = camera.screenHeight = 100;
    camera.halfHeight = 5;  // w = 5
    camera.position.x = -3;
    // With half a view of 5 the limits cross: -2 + 5 = 3 on the left and 2 - 5 = -3 on the right.
    // The left limit wins for a camera at -3, and one beyond 3, such as 4, falls to the right
    // limit.
    camera.ClampX(-2, 2);
    EXPECT_FLOAT_EQ(camera.position.x, 3);
    camera.position.x = 4;
    camera.ClampX(-2, 2);
    EXPECT_FLOAT_EQ(camera.position.x, -3);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

class PointerPressTest : public testing::CommandFixture {};

TEST_F(PointerPressTest, ADeviceThatTurnsTouchesIntoPressesOrdersAtThePress) {
    PlayerClick& click = *screen.playerClick;
    click.pointerPressOrders = true;
    const engine::Vec2 at = ScreenOf({5, kTrenchHeight});
    Frame([&] { engine::Input::PointerDown(1, at, 0); });
    EXPECT_FLOAT_EQ(click.playerClick->Position().x, 5) << "placed as the pointer goes down";
    Frame([&] { engine::Input::PointerUp(1, at, 0); });
    // Gives the marker time to park, or the check after the second press would still see the first
    // order's position.
    Run(0.1);
    ASSERT_EQ(click.playerClick->Position(), kPlayerClick.parkingPoint);
    // A press over a control orders nothing.
    const engine::Vec2 button = FindButtonHandler(Scene(), "CreateTankOn")
                                    ->Owner()
                                    .GetComponent<engine::RectTransform>()
                                    ->Rect()
                                    .Center();
    // No release is sent: with pointerPressOrders set, the press is the moment at which an order
    // would be given.
    Frame([&] { engine::Input::PointerDown(2, button, 0); });
    EXPECT_EQ(click.playerClick->Position(), kPlayerClick.parkingPoint);
}

}  // namespace
}  // namespace game
