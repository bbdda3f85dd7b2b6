#include "game/command/player_click.h"

#include "engine/box_volume.h"
#include "game/battle/battle_types.h"
#include "game/battle/trench_lock.h"

namespace game {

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

void PlayerClick::PlaceMarker(engine::Vec2 point) {
    touchPosition = point;
    playerClick = PlaceClickMarker(GetScene(), point).GetHandle();
}

bool PressLockAt(engine::Scene& scene, engine::Vec2 point) {
    for (engine::GameObject* o : scene.Objects()) {
        auto* lock = o->GetComponent<TrenchLock>();
        if (!lock || !lock->IsActiveAndEnabled()) continue;
        const engine::Vec3 at = o->Position();
        const float dx = at.x - point.x, dy = at.y - point.y;
        if (dx * dx + dy * dy <= kPlayerClick.lockPressRadius * kPlayerClick.lockPressRadius) {
            lock->ChangeLock();
            return true;
        }
    }
    return false;
}

}  // namespace game
