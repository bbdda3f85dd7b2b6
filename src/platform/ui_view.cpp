/*
 * Maps points and rectangles between the window and the reference screen, and sends clicks through
 * that mapping to the buttons.
 */
#include "platform/ui_view.h"

#include <algorithm>

namespace platform {

UiView UiView::Fit(int windowWidth, int windowHeight) {
    const engine::ReferenceFit fit = engine::ReferenceFit::Of(windowWidth, windowHeight);
    return {fit.scale, fit.offsetX, fit.offsetY};
}

// The inverse of ToWindow, so scale must not be 0. With scale 1.5 and offsetY 60, window y 420
// becomes reference y 240.
engine::Vec2 UiView::ToReference(engine::Vec2 p) const {
    return {(p.x - offsetX) / scale, (p.y - offsetY) / scale};
}

engine::ScreenRect UiView::ToWindow(const engine::ScreenRect& r) const {
    return {offsetX + r.x * scale, offsetY + r.y * scale, r.width * scale, r.height * scale};
}

engine::UiButton* UiButtonAt(engine::Scene& scene, const UiView& view, engine::Vec2 windowPoint) {
    return engine::HitTest(scene, view.ToReference(windowPoint));
}

bool PressUiAt(engine::Scene& scene, const UiView& view, engine::Vec2 windowPoint) {
    engine::UiButton* button = UiButtonAt(scene, view, windowPoint);
    if (!button) return false;
    button->Press();
    return true;
}

}  // namespace platform
