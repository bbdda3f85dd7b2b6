/*
 * Builds the strike marker from line renderers and keeps it under the pointer while artillery is
 * the chosen ability. CreateStrikeAimBand returns the marker hidden; LateUpdate decides each frame
 * whether it shows and moves it only then. Shown and MarkedX read the band object itself, so there
 * is no second state to keep in step.
 */
#include "game/effects/strike_aim.h"

#include "engine/input.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/command/ability_overlay.h"

namespace game {
namespace {

constexpr engine::Color kBandColour{0.86f, 0.2f, 0.12f, 0.55f};
constexpr engine::Color kEdgeColour{0.95f, 0.3f, 0.2f, 0.9f};
// Over the soldiers and the trenches' fronts, under the screen's controls.
constexpr int kBandOrder = 30;

void AddLine(engine::Scene& scene, engine::GameObject& parent, engine::Vec3 from, engine::Vec3 to,
             float width, engine::Color colour) {
    engine::GameObject& o = scene.CreateObject("Line", &parent);
    auto& line = o.AddComponent<engine::LineRenderer>();
    // The ends are relative to the band, so moving the band carries its lines along.
    line.useWorldSpace = false;
    line.start = from;
    line.end = to;
    line.width = width;
    line.color = colour;
    line.order = kBandOrder;
}

}  // namespace

// For a halfWidth of 2.5 the ground line runs from -2.5 to 2.5, with a short post at each end and
// a taller one, crossed at 0.65, at 0.
engine::GameObject& CreateStrikeAimBand(engine::Scene& scene, float halfWidth) {
    engine::GameObject& band = scene.CreateObject("StrikeAimBand");
    AddLine(scene, band, {-halfWidth, 0, 0}, {halfWidth, 0, 0}, 0.16f, kBandColour);
    for (const float x : {-halfWidth, halfWidth})
        AddLine(scene, band, {x, -0.15f, 0}, {x, 0.45f, 0}, 0.06f, kEdgeColour);
    AddLine(scene, band, {0, -0.15f, 0}, {0, 0.9f, 0}, 0.06f, kEdgeColour);
    AddLine(scene, band, {-0.25f, 0.65f, 0}, {0.25f, 0.65f, 0}, 0.06f, kEdgeColour);
    band.SetActive(false);
    return band;
}

bool StrikeAim::Shown() const {
    const engine::GameObject* b = band.Get();
    return b && b->ActiveSelf();
}

// While the band is hidden this is the last x it was given; without a band it is 0.
float StrikeAim::MarkedX() const {
    const engine::GameObject* b = band.Get();
    return b ? b->Position().x : 0;
}

void StrikeAim::LateUpdate() {
    engine::GameObject* b = band.Get();
    if (!b) return;
    const AbilityOverlay* o = overlay.Get();
    bool show = o && o->Owner().ActiveSelf() && o->chosenAbility == Abilitys::Artillery &&
                World().input.pointerSeen;
    // A finger is only somewhere while it touches; a mouse is always over some point.
    if (show && !World().input.usesMouse) show = World().input.TouchCount() > 0;
    const engine::Vec2 screen = World().input.pointerPosition;
    if (show) {
        const engine::Camera& camera = World().input.camera;
        const engine::ReferenceFit fit =
            engine::ReferenceFit::Of(camera.screenWidth, camera.screenHeight);
        // The controls are tested in reference units, while ScreenToWorld below takes the raw
        // screen point, so the two must not be swapped.
        show = !engine::OverUi(GetScene(), fit.ToReference(screen));
    }
    if (b->ActiveSelf() != show) b->SetActive(show);
    if (!show) return;
    const engine::Vec2 world = World().input.camera.ScreenToWorld(screen);
    // The strike falls on the ground line below the clicked point, wherever it is clicked.
    b->SetPosition({world.x, groundY, 0});
}

}  // namespace game
