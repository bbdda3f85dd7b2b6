#pragma once
// The abilities' templates: the artillery strike's marker and shell, the strafing run's marker,
// aircraft, shot, tracer and zone, and the marks of its aiming. The player's overlay and the
// computer opponent make their strikes and runs from the same templates.
#include "engine/game_object.h"
#include "engine/scene.h"
#include "game/battle/battle_types.h"

namespace game {

struct AbilityTemplateValues {
    // Five shells over two seconds: a trench under fire for long enough that the player sees the
    // salvo walk across it, and short enough to come before the enemy can leave.
    int artilleryShells = 5;
    int artilleryFirstDrop = 1;
    int artilleryLastDrop = 3;
    // A trench is about three units wide; the salvo covers it and a little either side.
    float artillerySpreadX = 1.5f;
    float shellFallSeconds = 1;
    // A shot's smoke puff: about a soldier's width, low on the ground.
    float shotSizeX = 0.3f, shotSizeY = 0.5f;
    // The aircraft is drawn this far above its shadow on the line: low over the trenches, inside
    // the view's sky.
    float aircraftHeight = 3.0f;
    // A quick tap while aiming cancels when it is shorter than this.
    float cancelTimeTouch = 0.3f;
};
inline constexpr AbilityTemplateValues kAbilityTemplate{};

// The strike marker at a point of the ground line; its salvo starts at once.
engine::GameObject& CreateArtilleryStrike(engine::Scene& scene, engine::Vec3 target);
// The strafing-run marker (it waits for its two points).
engine::GameObject& CreateStrafingRunMarker(engine::Scene& scene, engine::Vec3 position);
// A run along the line between two points, as a marker given both ends (too high a line only
// brings the notice). look chooses the aircraft's nation.
engine::GameObject& LaunchStrafingRun(engine::Scene& scene, engine::Vec3 from, engine::Vec3 to,
                                      FreePlaySide look);

// The parts of a run.
engine::Template AircraftTemplate(FreePlaySide look);
engine::GameObject& CreateArtilleryShell(engine::Scene& scene, engine::Vec3 position);
engine::GameObject& CreatePlaneShot(engine::Scene& scene, engine::Vec3 position);
engine::GameObject& CreateTracerPlane(engine::Scene& scene, engine::Vec3 position);
engine::GameObject& CreateStrafingZone(engine::Scene& scene, engine::Vec3 position);
engine::GameObject& CreateStrafingZoneHelper(engine::Scene& scene, engine::Vec3 position);
// The aiming's line ends and its arrow.
engine::GameObject& CreateAimMark(engine::Scene& scene, engine::Vec3 position);
engine::GameObject& CreateAimArrow(engine::Scene& scene, engine::Vec3 position);

}  // namespace game
