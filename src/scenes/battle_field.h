#pragma once
// The battlefield every battle scene shares: the world object tagged "Game" with its managers, the
// edge markers, spawn boxes, mortar zones and end zones sized for a field of half-width W.
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/scene.h"

namespace game {

struct BattleFieldValues {
    // Height of the ground line the edge markers stand on.
    float markerHeight = -14.0f;
    // Spawn boxes are two units wide: room for a squad to appear without stacking.
    float spawnBoxWidth = 2.0f;
    // End zones are as wide as the spawn boxes, so a unit that clears the edge meets one at once.
    float endZoneWidth = 2.0f;
    // Mortar zones are two units wide, just inside each edge.
    float mortarZoneWidth = 2.0f;
    // Every edge volume is tall enough to catch anything on the ground strip.
    float volumeHeight = 6.0f;
    // Spawn boxes are a thin band around the ground line: units appear on it a little before or
    // behind each other, and mortar shells aimed at a trench land within it.
    float spawnBoxHeight = 0.5f;
};
inline constexpr BattleFieldValues kBattleField{};

inline constexpr float kTrenchHeight = -13.9f;

struct BattleField {
    engine::GameObject* game = nullptr;
    engine::GameObject* leftBoundMarker = nullptr;
    engine::GameObject* rightBoundMarker = nullptr;
    engine::GameObject* soldierSpawnLeft = nullptr;
    engine::GameObject* soldierSpawnRight = nullptr;
    engine::GameObject* endLeftTrigger = nullptr;
    engine::GameObject* endRightTrigger = nullptr;
    engine::GameObject* mortarTriggerLeft = nullptr;
    engine::GameObject* mortarTriggerRight = nullptr;
    // The battle's sound: effects and the background loops the startup begins.
    engine::GameObject* audio = nullptr;
};

// Creates the world object (with its end screens), the battle's sound and the edge volumes of a
// field whose edges stand at -width and width.
BattleField BuildBattleField(engine::Scene& scene, float width);
// Moves the edge volumes to a new width.
void SizeBattleField(BattleField& field, float width);
// The selection record that carries the attack direction (tag "ButtonSelection").
engine::GameObject& CreateSelectionRecord(engine::Scene& scene, const std::string& direction);

}  // namespace game
