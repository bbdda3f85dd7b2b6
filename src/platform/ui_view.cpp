#include "platform/ui_view.h"

#include <algorithm>

namespace platform {

UiView UiView::Fit(int windowWidth, int windowHeight) {
    UiView v;
    const float w = static_cast<float>(std::max(1, windowWidth));
    const float h = static_cast<float>(std::max(1, windowHeight));
    v.scale = std::min(w / engine::kReferenceWidth, h / engine::kReferenceHeight);
    v.offsetX = (w - engine::kReferenceWidth * v.scale) / 2;
    v.offsetY = (h - engine::kReferenceHeight * v.scale) / 2;
    return v;
}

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
