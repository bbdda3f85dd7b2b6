#pragma once
// The computer's way to the two abilities: it creates the very markers the player's overlay
// creates, the artillery strike at a point and the strafing run given its two end points.
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/scene.h"

namespace game {

// Creates an artillery-strike marker at a point; the marker runs the strike by itself.
engine::GameObject* ComputerArtilleryStrike(engine::Scene& scene, const engine::Template& marker,
                                            engine::Vec3 at);
// Creates a strafing-run marker at a point and hands it the line's two end points in order.
engine::GameObject* ComputerStrafingRun(engine::Scene& scene, const engine::Template& marker,
                                        engine::Vec3 at, engine::Vec3 first, engine::Vec3 second);

}  // namespace game
