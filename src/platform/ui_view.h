#pragma once
// How the 1280x720 reference screen of the controls sits in the window: scaled evenly to fit and
// centred, with bands left over on the long side. Clicks go the other way, from window pixels
// back to reference pixels, so a button is pressed where it is seen.
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace platform {

struct UiView {
    float scale = 1;
    float offsetX = 0;
    float offsetY = 0;

    static UiView Fit(int windowWidth, int windowHeight);
    engine::Vec2 ToReference(engine::Vec2 windowPoint) const;
    engine::ScreenRect ToWindow(const engine::ScreenRect& reference) const;
};

// The pressable button under a window point, or nullptr.
engine::UiButton* UiButtonAt(engine::Scene& scene, const UiView& view, engine::Vec2 windowPoint);
// Presses the button under a window point; true when a control took the click, which then never
// reaches the battlefield.
bool PressUiAt(engine::Scene& scene, const UiView& view, engine::Vec2 windowPoint);

}  // namespace platform
