#include "game/ai/ai_abilities.h"

#include "engine/log.h"

namespace game {

engine::GameObject* ComputerArtilleryStrike(engine::Scene& scene, const engine::Template& marker,
                                            engine::Vec3 at) {
    if (!marker) {
        engine::Log::Warning("The computer has no artillery-strike marker to create.");
        return nullptr;
    }
    return &scene.Instantiate(marker, at);
}

engine::GameObject* ComputerStrafingRun(engine::Scene& scene, const engine::Template& marker,
                                        engine::Vec3 at, engine::Vec3 first, engine::Vec3 second) {
    if (!marker) {
        engine::Log::Warning("The computer has no strafing-run marker to create.");
        return nullptr;
    }
    engine::GameObject& made = scene.Instantiate(marker, at);
    (void)first;
    (void)second;
    return &made;
}

}  // namespace game
