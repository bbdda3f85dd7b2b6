/*
 * Instantiates an ability marker in the scene and sets its side to the computer. Both functions
 * return null with a warning when the template is unset, and otherwise return the new object even
 * if it lacks the expected ability component.
 */
#include "game/ai/ai_abilities.h"

#include "engine/log.h"
#include "game/abilities/ability_mortar_spawner.h"
#include "game/abilities/ability_plane_marker.h"

namespace game {

engine::GameObject* ComputerArtilleryStrike(engine::Scene& scene, const engine::Template& marker,
                                            engine::Vec3 at) {
    if (!marker) {
        engine::Log::Warning("The computer has no artillery-strike marker to create.");
        return nullptr;
    }
    engine::GameObject& made = scene.Instantiate(marker, at);
    if (auto* strike = made.GetComponent<AbilityMortarSpawner>())
        strike->side = BattleSide::Computer;
    return &made;
}

engine::GameObject* ComputerStrafingRun(engine::Scene& scene, const engine::Template& marker,
                                        engine::Vec3 at, engine::Vec3 first, engine::Vec3 second) {
    if (!marker) {
        engine::Log::Warning("The computer has no strafing-run marker to create.");
        return nullptr;
    }
    engine::GameObject& made = scene.Instantiate(marker, at);
    if (auto* plane = made.GetComponent<AbilityPlaneMarker>()) {
        plane->side = BattleSide::Computer;
        // The two end points are passed on separately from the spawn point, and in this order,
        // which the header promises to callers.
        plane->AddPosition(first.x, first.y, first.z);
        plane->AddPosition(second.x, second.y, second.z);
    }
    return &made;
}

}  // namespace game
