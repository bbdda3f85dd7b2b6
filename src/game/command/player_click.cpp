/*
 * Turns taps on the battlefield into orders at world points. Update drops touches that are too
 * long or lie over the interface and passes the rest to TouchOrder, which runs Order at once or
 * queues the point. Order offers the point to a trench lock first and otherwise moves the reusable
 * markers there. Those markers rest at a parking point, to which a repeating timer returns them.
 */
#include "game/command/player_click.h"

#include "engine/box_volume.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/battle/battle_types.h"
#include "game/battle/trench_lock.h"

namespace game {

// A marker from PlaceClickMarker lasts until its first update. The two reusable markers do not
// carry this component, since PlayerClick keeps moving the same objects.
void ClickMarker::Update() {
    GetScene().Destroy(Owner());
}

engine::GameObject& PlaceClickMarker(engine::Scene& scene, engine::Vec2 point) {
    engine::GameObject& marker = scene.CreateObject("PlayerClick");
    marker.SetTag(std::string(tags::kPlayerClick));
    marker.SetPosition({point.x, point.y, 0});
    marker.AddComponent<engine::BoxVolume>(kPlayerClick.markerSize, engine::Vec2{0, 0});
    marker.AddComponent<ClickMarker>();
    return marker;
}

engine::GameObject& CreatePlayerClickMarker(engine::Scene& scene) {
    engine::GameObject& marker = scene.CreateObject("PlayerClick");
    marker.SetTag(std::string(tags::kPlayerClick));
    marker.SetPosition(kPlayerClick.parkingPoint);
    marker.AddComponent<engine::BoxVolume>(kPlayerClick.markerSize, engine::Vec2{0, 0});
    return marker;
}

engine::GameObject& CreateAbilityClickMarker(engine::Scene& scene) {
    engine::GameObject& marker = scene.CreateObject("PlayerClickAbility");
    marker.SetTag(std::string(kPlayerClickAbilityTag));
    marker.SetPosition(kPlayerClick.parkingPoint);
    // A point: one tap delivers exactly one target.
    auto& box =
        marker.AddComponent<engine::BoxVolume>(engine::Vec2{0.05f, 0.05f}, engine::Vec2{0, 0});
    // Layer and mask are both set here, while the other click markers keep the volume's defaults.
    box.layer = kAbilityAimLayer;
    box.mask = kAbilityAimLayer;
    return marker;
}

// Takes the first active lock in scene order within reach, not the nearest, and changes that one
// alone. Squared distances save a root: with a radius of 1, a press 0.6 off on both axes gives
// 0.72 and counts.
TrenchLock* PressLockAt(engine::Scene& scene, engine::Vec2 point) {
    for (engine::GameObject* o : scene.Objects()) {
        auto* lock = o->GetComponent<TrenchLock>();
        if (!lock || !lock->IsActiveAndEnabled()) continue;
        const engine::Vec3 at = o->Position();
        const float dx = at.x - point.x, dy = at.y - point.y;
        if (dx * dx + dy * dy <= kPlayerClick.lockPressRadius * kPlayerClick.lockPressRadius) {
            lock->ChangeLock();
            return lock;
        }
    }
    return nullptr;
}

void PlayerClick::PlaceMarker(engine::Vec2 point) {
    touchPosition = point;
    ++placements;
    if (engine::GameObject* marker = playerClick.Get()) marker->SetPosition({point.x, point.y, 0});
    if (onPlace) onPlace(point);
    // The overlay's tap marker carries one target at a time: until the overlay has taken it (at
    // the next volume pass) or it has been parked, a later tap does not move it, so a strike lands
    // where it was confirmed.
    engine::GameObject* aim = abilityClick.Get();
    // An exact comparison, so parking has to write this same constant; a marker left slightly off
    // it would not be moved by later taps.
    if (aim && aim->Position() == kPlayerClick.parkingPoint)
        aim->SetPosition({point.x, point.y, 0});
}

bool PlayerClick::OverUi(engine::Vec2 screenPoint) const {
    const engine::Camera& camera = World().input.camera;
    const engine::ReferenceFit fit =
        engine::ReferenceFit::Of(camera.screenWidth, camera.screenHeight);
    // The interface is tested in reference coordinates, so the pixel position is converted first.
    // The engine:: prefix is needed because the member of the same name hides the free function.
    return engine::OverUi(GetScene(), fit.ToReference(screenPoint));
}

void PlayerClick::Order(engine::Vec2 screenPoint) {
    const engine::Vec2 world = World().input.camera.ScreenToWorld(screenPoint);
    TrenchLock* lock = locksTakePresses ? PressLockAt(GetScene(), world) : nullptr;
    if (!lock) PlaceMarker(world);
    // Reported in both cases; a null lock tells the listener that the markers were placed.
    if (onOrder) onOrder(screenPoint, world, lock);
}

void PlayerClick::TouchOrder(engine::Vec2 screenPoint) {
    if (deferOrders) {
        // Queued as a screen point, so its place in the world depends on the camera at the time it
        // is converted.
        deferredOrders.push_back(screenPoint);
    } else {
        Order(screenPoint);
    }
}

void PlayerClick::Update() {
    const float dt = World().clock.DeltaTime();
    // The parking runs on its own rhythm, so a placed marker stays at most about goBackSeconds.
    timerGoBack += dt;
    // Parking runs before the touches are read, so a marker placed by this frame's tap is not sent
    // back at once, and a parked ability marker can take that tap.
    if (timerGoBack >= kPlayerClick.goBackSeconds) {
        for (engine::GameObject* marker : {playerClick.Get(), abilityClick.Get()}) {
            if (marker) marker->SetPosition(kPlayerClick.parkingPoint);
        }
        timerGoBack = 0;
    }
    const engine::Touch* first = World().input.GetTouch(0);
    // The timer is cleared while no touch exists, and frames in the Began or Moved phase add to
    // it; the Ended frame still sees the touch's total.
    if (!first) {
        timer = 0;
    } else if (first->phase == engine::TouchPhase::Began ||
               first->phase == engine::TouchPhase::Moved) {
        timer += dt;
    }
    if (pointerPressOrders && World().input.primaryPressed && first && !OverUi(first->position)) {
        TouchOrder(first->position);
    }
    // Touches with two or more fingers give no tap order. An empty screen leaves here too, so the
    // pointer is not null below.
    if (World().input.TouchCount() != 1) return;
    if (first->phase != engine::TouchPhase::Ended) return;
    if (timer < kPlayerClick.tapSeconds && !OverUi(first->position)) TouchOrder(first->position);
}

}  // namespace game
