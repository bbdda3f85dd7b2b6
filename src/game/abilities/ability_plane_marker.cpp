/*
 * Turns two ground points into a strafing run. The second point decides by the mean height of the
 * pair: a low line starts a delayed launch, any other is recorded as refused and brings up the
 * notice if the scene has one. The launch orders the ends upper first, creates the aircraft and
 * gives it direction, side and line.
 */
#include "game/abilities/ability_plane_marker.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/abilities/plane_strafing_run.h"
#include "game/abilities/plane_too_high.h"
#include "game/battle/battle_record.h"

namespace game {
namespace {
constexpr float kNudge = 0.05f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

float SideNudge(engine::RandomGenerator& random) {
    return random.Range(0, 3) == 1 ? kNudge : -kNudge;
}
}  // namespace

void AbilityPlaneMarker::AddPosition(float x, float y, float z) {
    positions.push_back({x, y, z});
    // Only the second point triggers anything; later ones are stored without effect. Ends at -12
    // and -14 average -13, below -12.7, so that line flies although one end lies higher.
    if (positions.size() != 2) return;
    if ((positions[0].y + positions[1].y) / 2 < kLowEnough) {
        StartSequence(Attack());
        return;
    }
    if (BattleRecord::Listening()) {
        BattleRecord::Report("ability", {{"which", "strafe"},
                                         {"from", {BattleRecord::Coord(x), BattleRecord::Coord(y)}},
                                         {"tooHigh", true},
                                         {"shots", 0}});
    }
    if (auto* notice = GetScene().FindComponent<PlaneTooHigh>()) notice->StartFading();
}

engine::Sequence AbilityPlaneMarker::Attack() {
    co_await engine::Wait(kLaunchDelay);
    engine::Vec3 p0 = positions[0], p1 = positions[1];
    if ((p0 - p1).SqrMagnitude() < 1e-10f) {
        p0.x += SideNudge(World().random);
        p0.y += kNudge;
    }
    if (p0.x == p1.x) p0.x += SideNudge(World().random);
    // On a level line the first end is raised, so it counts as the upper one and the aircraft
    // comes from its side.
    if (p0.y == p1.y) p0.y += kNudge;
    if (p0.y < p1.y) std::swap(p0, p1);
    if (!planeShadow) co_return;
    engine::GameObject& plane = GetScene().Instantiate(planeShadow, {0, 0, 0});
    auto* run = plane.GetComponent<PlaneStrafingRun>();
    if (!run) co_return;
    // The aircraft comes from the side of the upper point and flies towards the lower one,
    // wherever on the field the line lies (the nudges above leave the two x apart).
    float rotation = 0;
    if (p0.x > p1.x) {
        run->direction = Direction::StrafeFromRight;
        const engine::Vec3 d = p0 - p1;
        // d points to the right in both branches, so the angle stays between -90 and 90 degrees:
        // (2, 1) gives about 26.6.
        rotation = std::atan2(d.y, d.x) * kRadToDeg;
    } else {
        run->direction = Direction::StrafeFromLeft;
        const engine::Vec3 d = p1 - p0;
        rotation = std::atan2(d.y, d.x) * kRadToDeg;
    }
    plane.SetLocalRotation(rotation);
    run->side = side;
    run->PlanRun(p0, p1, rotation);
}

}  // namespace game
