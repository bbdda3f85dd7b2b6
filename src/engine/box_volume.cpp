/*
 * Gives an object a box in world space and keeps it registered with the scene's volumes between
 * OnEnable and OnDisable, with id 0 meaning unregistered.
 */
#include "engine/box_volume.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/scene.h"

namespace engine {

namespace {
Box Around(Vec3 centre, Vec2 size) {
    // Taking absolute sizes keeps min below max: centre x 5 with width -4 still spans 3 to 7.
    const float hw = std::fabs(size.x) * 0.5f, hh = std::fabs(size.y) * 0.5f;
    return {centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh};
}
}  // namespace

Box BoxVolume::WorldBox() const {
    return Around(Owner().TransformPoint({offset.x, offset.y, 0}), size);
}

bool BoxVolume::WorldBoxIfActive(Box& box, uint64_t& rootId) const {
    Vec3 centre{offset.x, offset.y, 0};
    const GameObject* root = Owner().TransformPointIfActive(centre);
    if (!root) return false;
    box = Around(centre, size);
    rootId = root->Id();
    return true;
}

void BoxVolume::Awake() {}

void BoxVolume::OnEnable() {
    if (volumeId == 0) lastVolumeId = volumeId = GetScene().Volumes().Register(*this);
}

void BoxVolume::OnDisable() {
    if (volumeId != 0) {
        GetScene().Volumes().Unregister(volumeId);
        volumeId = 0;
    }
}

void BoxVolume::OnRemoved() {
    // After an earlier OnDisable the id is already 0 and this does nothing.
    OnDisable();
}

bool RotatedBox::Contains(Vec2 p) const {
    // Turning the point back by the box's angle allows a plain half-size test: at 90 degrees, (0,
    // 1.5) from the centre becomes (1.5, 0), inside a 4 by 2 box.
    const float r = -degrees * 3.14159265358979f / 180.0f;
    const float dx = p.x - center.x, dy = p.y - center.y;
    const float lx = dx * std::cos(r) - dy * std::sin(r);
    const float ly = dx * std::sin(r) + dy * std::cos(r);
    return std::fabs(lx) <= size.x * 0.5f && std::fabs(ly) <= size.y * 0.5f;
}

}  // namespace engine
