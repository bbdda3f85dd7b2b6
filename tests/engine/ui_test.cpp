/*
 * Places rectangles, presses points and sets slider values on a scene that is never stepped, since
 * all of these take effect at once. The expected numbers rest on a 1280 by 720 screen and on
 * positions that give a rectangle's centre.
 */
#include "engine/ui.h"

#include <gtest/gtest.h>

#include "engine/scene.h"

namespace engine {
namespace {

struct UiFixture : ::testing::Test {
    Scene scene{"Menu"};
    GameObject& Button(GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
                       int& presses, int order = 0) {
        GameObject& o = scene.CreateObject(name, &parent);
        o.AddComponent<RectTransform>(anchor, pos, size).order = order;
        // The handler holds a reference to the caller's counter, which must be alive for any later
        // press.
        o.AddComponent<UiButton>([&presses] { ++presses; });
        return o;
    }
};

TEST_F(UiFixture, RectsFollowTheirParentsAnchor) {
    GameObject& layer = scene.CreateObject("Layer");
    layer.AddComponent<Canvas>();
    GameObject& panel = scene.CreateObject("Panel", &layer);
    panel.AddComponent<RectTransform>(Vec2{1, 1}, Vec2{-100, -50}, Vec2{200, 100});
    GameObject& child = scene.CreateObject("Child", &panel);
    auto& r = child.AddComponent<RectTransform>(Vec2{0, 0}, Vec2{10, 10}, Vec2{20, 20});
    const ScreenRect panelRect = panel.GetComponent<RectTransform>()->Rect();
    // The anchor puts the panel's centre at 1280 - 100 = 1180 and 720 - 50 = 670, and half its
    // size brings the corner to 1080, 620. The child is anchored to that corner: centre 1090, 630,
    // less 10 each way, is the same corner again.
    EXPECT_FLOAT_EQ(panelRect.x, 1080);
    EXPECT_FLOAT_EQ(panelRect.y, 620);
    const ScreenRect rect = r.Rect();
    EXPECT_FLOAT_EQ(rect.x, 1080);
    EXPECT_FLOAT_EQ(rect.y, 620);
    EXPECT_TRUE(rect.Contains({1090, 630}));
    EXPECT_FALSE(rect.Contains({1101, 630}));
}

TEST_F(UiFixture, HitTestFindsTheTopmostPressableButton) {
    int low = 0, high = 0, top = 0;
    GameObject& layer = scene.CreateObject("Layer");
    layer.AddComponent<Canvas>();
    // "High" is added first but drawn over "Low" by its order.
    GameObject& highButton = Button(layer, "High", {0.5f, 0.5f}, {0, 0}, {100, 100}, high, 2);
    Button(layer, "Low", {0.5f, 0.5f}, {0, 0}, {100, 100}, low, 1);
    GameObject& overlay = scene.CreateObject("Overlay");
    overlay.AddComponent<Canvas>().sortOrder = 5;
    Button(overlay, "Top", {0.5f, 0.5f}, {0, 0}, {10, 10}, top);

    // All three buttons cover the screen's centre, so each press shows which one wins once the
    // last winner is out of play.
    EXPECT_TRUE(PressAt(scene, {640, 360}));
    EXPECT_EQ(top, 1) << "the higher layer is on top";
    overlay.GetComponent<Canvas>()->Hide();
    EXPECT_TRUE(PressAt(scene, {640, 360}));
    EXPECT_EQ(high, 1);
    highButton.GetComponent<UiButton>()->interactable = false;
    EXPECT_TRUE(PressAt(scene, {640, 360}));
    EXPECT_EQ(low, 1) << "a greyed button lets the touch through";
    EXPECT_FALSE(PressAt(scene, {10, 10}));
    EXPECT_EQ(low + high + top, 3);
}

TEST_F(UiFixture, SliderKeepsItsValueBetweenZeroAndOne) {
    GameObject& o = scene.CreateObject("Slider");
    auto& slider = o.AddComponent<UiSlider>();
    // -1 lies outside the slider's range, so a callback that never ran would show.
    float seen = -1;
    slider.onValueChanged = [&seen](float v) { seen = v; };
    slider.SetValue(1.4f);
    EXPECT_EQ(slider.value, 1);
    EXPECT_EQ(seen, 1);
    slider.SetValue(-0.2f);
    EXPECT_EQ(seen, 0);
}

}  // namespace
}  // namespace engine
