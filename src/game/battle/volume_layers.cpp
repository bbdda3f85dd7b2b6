/*
 * Assigns box volumes a layer and a mask from a soldier's side, so that sensors look for the
 * bodies of one side and bodies look for zones and sensors. The two tag lookups mirror each other,
 * and the Make functions build on them.
 */
#include "game/battle/volume_layers.h"

#include "engine/box_volume.h"
#include "engine/game_object.h"
#include "game/battle/battle_types.h"

namespace game {

uint32_t BodyLayerOf(std::string_view tag) {
    if (tag == tags::kGermanSoldier) return kGermanBodyLayer;
    if (tag == tags::kBritishSoldier) return kBritishBodyLayer;
    return kZoneLayer;
}

uint32_t EnemyBodyLayerOf(std::string_view tag) {
    if (tag == tags::kGermanSoldier) return kBritishBodyLayer;
    if (tag == tags::kBritishSoldier) return kGermanBodyLayer;
    // A tag of neither side treats both sides as enemies.
    return kGermanBodyLayer | kBritishBodyLayer;
}

void MakeBody(engine::BoxVolume& body, std::string_view tag) {
    body.layer = BodyLayerOf(tag);
    // The mask leaves out both body layers, so bodies do not look for each other.
    body.mask = kZoneLayer | kSensorLayer;
}

void MakeEnemySensor(engine::BoxVolume& sensor, std::string_view tag) {
    sensor.layer = kSensorLayer;
    sensor.mask = EnemyBodyLayerOf(tag);
}

void MakeEnemyReach(engine::BoxVolume& range, std::string_view tag) {
    MakeEnemySensor(range, tag);
    range.reach = true;
}

void MakeFriendSensor(engine::BoxVolume& sensor, std::string_view tag) {
    sensor.layer = kSensorLayer;
    sensor.mask = BodyLayerOf(tag);
}

bool IsOnField(const engine::BoxVolume* body) {
    // The null test must come first, as the later ones read the body.
    return body && !body->IsRemoved() && !body->Owner().IsBeingRemoved() &&
           body->Owner().ActiveInHierarchy();
}

}  // namespace game
