#pragma once
// The trench template and the battle startup's trench generation: "Trench_0", "Trench_1", ... on
// the ground line, numbered in list order.
#include <vector>

#include "engine/game_object.h"
#include "engine/scene.h"

namespace game {

class Trench;

struct TrenchTemplateValues {
    // The trench art is about 1.6 wide. A soldier stops the moment its body touches the trigger
    // volume, so a volume half the art's width keeps a stopping soldier's whole body (0.4 wide)
    // inside the near half of the trench, whichever side it comes from.
    engine::Vec2 volumeSize{0.8f, 2.0f};
    float artWidth = 1.6f;
    // The counter floats over the parapet, the lock icon above the counter.
    engine::Vec3 counterOffset{0, 0.75f, 0};
    engine::Vec3 lockOffset{0, 1.45f, 0};
};
inline constexpr TrenchTemplateValues kTrenchTemplate{};

// Builds one trench at a position (usable as an engine::Template): the root carries the trench
// art, its child "TrenchVolume" the trigger volume tagged "Trench" with the Trench, its child
// "Counter" the counter text and its child "Lock" the (hidden) lock icon with its TrenchLock.
engine::GameObject& CreateTrench(engine::Scene& scene, engine::Vec3 position);

// The Trench of a trench object (on it or its children).
Trench* TrenchOf(engine::GameObject& trenchObject);

// Creates a trench at each x in list order at the trench height, named "Trench_" + its number,
// with trenchID = that number.
std::vector<engine::GameObject*> CreateTrenches(engine::Scene& scene, const std::vector<float>& xs);

}  // namespace game
