#pragma once
// Which volumes pair with which. Only pairs someone reacts to are worth finding: a crowd of one
// side stacked in a trench must not fill the frame with pairs of friends seeing friends.
//   zones (trenches, edges, mortar zones, the order marker, blasts) meet everything;
//   bodies (a soldier's box, a tank's hull) meet zones and sensors, never other bodies;
//   sensors (range volumes, boost areas) look for the bodies of one side only.
#include <cstdint>
#include <string_view>

namespace engine {
class BoxVolume;
}

namespace game {

inline constexpr uint32_t kZoneLayer = 1;  // the engine's default layer
inline constexpr uint32_t kGermanBodyLayer = 2;
inline constexpr uint32_t kBritishBodyLayer = 4;
inline constexpr uint32_t kSensorLayer = 8;

// The body layer of a side's tag ("German Soldier" / "British Soldier").
uint32_t BodyLayerOf(std::string_view tag);
// The body layer of the other side.
uint32_t EnemyBodyLayerOf(std::string_view tag);

void MakeBody(engine::BoxVolume& body, std::string_view tag);
// A sensor that looks for the bodies of the side's enemies (a range volume).
void MakeEnemySensor(engine::BoxVolume& sensor, std::string_view tag);
// A soldier's range: an enemy sensor that counts the enemies inside it instead of pairing with each
// one (a melee puts hundreds in reach).
void MakeEnemyReach(engine::BoxVolume& range, std::string_view tag);
// A sensor that looks for the bodies of the side's own units (an officer's boost area).
void MakeFriendSensor(engine::BoxVolume& sensor, std::string_view tag);

// A body still on the field: not removed, not about to go and not hidden (the hull of a burnt-out
// tank). What a sensor has listed but is not on the field is no target any more.
bool IsOnField(const engine::BoxVolume* body);

}  // namespace game
