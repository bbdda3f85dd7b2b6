// A refused press says why, over the button pressed.
#include <gtest/gtest.h>

#include "game/battle/soldier.h"
#include "game/effects/refused_press.h"
#include "scenes/trench_template.h"
#include "tests/game/command_fixture.h"

namespace game {
namespace {

class RefusedPressReasonTest : public testing::CommandFixture {
  protected:
    RefusedPress& Refused() { return *Scene().FindComponent<RefusedPress>(); }
    engine::RectTransform& RectOf(const char* name) {
        return *FindObjectAnyState(Scene(), name)->GetComponent<engine::RectTransform>();
    }
    // A click on the button, as the player's finger or mouse gives it.
    void Click(const char* name) {
        const engine::Vec2 at =
            Handler(name).Owner().GetComponent<engine::RectTransform>()->Rect().Center();
        Frame([at] {
            engine::Input::PointerDown(1, at, engine::Time::RealTime());
            engine::Input::PointerUp(1, at, engine::Time::RealTime());
        });
    }
};

TEST_F(RefusedPressReasonTest, EachRefusalSaysWhyOverItsOwnButton) {
    // Two of the player's mortar teams already out: the mortar button holds.
    for (float x : {-10.0f, -9.0f})
        CreateSoldier(Scene(), SoldierClassEnum::Mortar, UnitOwner::Player, FreePlaySide::Germans,
                      {x, kTrenchHeight, 0});
    ASSERT_TRUE(Press("CreateRiflemenOn").accepted);
    ASSERT_TRUE(Press("CreateMortarOn").accepted);
    ASSERT_TRUE(Press("AbilityArtilleryOn").accepted);
    Frame();
    Tap({2, -12});  // the strike: both abilities recharge
    Frame();
    ASSERT_TRUE(Handler("CreateMortarOn").stopLoading);

    struct Case {
        const char* button;
        const char* says;
    };
    for (const Case& c : {Case{"CreateMarksmanOn", RefusedPress::kRecharging},
                          Case{"CreateMortarOn", RefusedPress::kMortarsFull},
                          Case{"AbilityPlaneOn", RefusedPress::kAbilityRecharging},
                          Case{"CreateRiflemenOn", RefusedPress::kRecharging}}) {
        Click(c.button);
        EXPECT_EQ(Refused().LastRefused(), &Handler(c.button)) << c.button;
        ASSERT_TRUE(Refused().text->Owner().ActiveSelf()) << c.button;
        EXPECT_EQ(Refused().text->text, c.says) << c.button;
        // Over the button pressed, whole inside the window.
        const engine::ScreenRect text =
            Refused().text->Owner().GetComponent<engine::RectTransform>()->Rect();
        const engine::ScreenRect button = RectOf(c.button).Rect();
        EXPECT_LT(text.y, button.y) << c.button << ": above it";
        EXPECT_GE(text.x, 0) << c.button;
        EXPECT_LE(text.x + text.width, engine::kReferenceWidth) << c.button;
        EXPECT_LE(text.x, button.x + button.width) << c.button;
        EXPECT_GE(text.x + text.width, button.x) << c.button << ": over its slot";
        Run(RefusedPress::kTextSeconds);
    }
}

// A quick click (down and up in one frame) on a ready button presses it: that same click is no
// refused press of the recharge it starts.
TEST_F(RefusedPressReasonTest, TheClickThatPressesAReadyButtonIsNotRefused) {
    Frame();
    ASSERT_TRUE(Press("CreateRiflemenOn").accepted);  // the window presses before the step
    Click("CreateRiflemenOn");
    EXPECT_EQ(Refused().LastRefused(), nullptr);
    EXPECT_FALSE(Refused().text->Owner().ActiveSelf());
    Click("CreateRiflemenOn");  // the next click is refused
    EXPECT_EQ(Refused().LastRefused(), &Handler("CreateRiflemenOn"));
}

}  // namespace
}  // namespace game
