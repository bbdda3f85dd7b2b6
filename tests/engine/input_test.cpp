/*
 * Feeds pointer events to the static Input and reads back its touches, to check the option that
 * turns one dragging pointer into two touches. BeginFrame separates the steps, so phases and ended
 * touches are judged frame by frame.
 */
#include "engine/input.h"

#include <gtest/gtest.h>

#include "engine/world.h"

namespace engine {
namespace {

class DragAnchorTest : public ::testing::Test {
  protected:
    World world;
    World::Scope scope{world};
};

TEST_F(DragAnchorTest, ADragLaysASecondFingerAtItsStartWhileAskedTo) {
    Input::SetDragMakesSecondFinger(true);
    Input::BeginFrame(0);
    Input::PointerDown(1, {100, 200}, 0);
    Input::PointerMove(1, {103, 200});
    EXPECT_EQ(Input::TouchCount(), 1) << "within the tap slop it is still one finger";
    Input::BeginFrame(0);
    // The pointer is now 60 across and 10 down from its start, well past the slop.
    Input::PointerMove(1, {160, 210});
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1)->id, Input::kDragAnchorId);
    EXPECT_EQ(Input::GetTouch(1)->position, (Vec2{100, 200}));
    EXPECT_EQ(Input::GetTouch(0)->position, (Vec2{160, 210}));
    Input::BeginFrame(0);
    Input::PointerUp(1, {170, 210}, 0);
    EXPECT_EQ(Input::GetTouch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1)->phase, TouchPhase::Ended) << "the anchor lifts with the pointer";
    EXPECT_FALSE(Input::Tapped());
    Input::BeginFrame(0);
    EXPECT_EQ(Input::TouchCount(), 0);
}

// Never sets the option, so it must not carry over from the test above.
TEST_F(DragAnchorTest, WithoutItADragStaysOneFinger) {
    Input::BeginFrame(0);
    Input::PointerDown(1, {100, 200}, 0);
    Input::PointerMove(1, {200, 200});
    EXPECT_EQ(Input::TouchCount(), 1);
}

}  // namespace
}  // namespace engine
