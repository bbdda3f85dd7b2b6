/*
 * Runs the tracer, shell and strafing-run effects from synchronized variables. A tracer copies its
 * values to a line, shifts it each frame and is removed after a short wait. The marker collects
 * two points, waits, and then the host's command works out the line and calls SpawnPlane, which
 * starts the flight from the marker's own points.
 */
#include "game/multiplayer/effects_multiplayer.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sequence.h"
#include "engine/sprite.h"
#include "game/multiplayer/multiplayer_spawner.h"
#include "game/multiplayer/peers.h"
#include "net/network_manager.h"

namespace game::mp {

namespace {
constexpr float kNudge = 0.05f;
constexpr double kLaunchDelay = 0.5;

float SideNudge() {
    return engine::Random::Range(0, 3) == 1 ? kNudge : -kNudge;
}
}  // namespace

// The synchronized points are read only here; Update then moves the line's own ends, so sp and ep
// keep their first values.
void TracerMultiplayer::Start() {
    if (auto* line = Owner().GetComponent<engine::LineRenderer>()) {
        line->start = sp.Get();
        line->end = ep.Get();
        line->order = orderInLayer.Get();
    }
    StartSequence(RemoveAfter(kLifetimeSeconds));
}

void TracerMultiplayer::Update() {
    const engine::Vec3 d = vectorDirection.Get();
    if (d.SqrMagnitude() < 1e-10f) return;
    if (auto* line = Owner().GetComponent<engine::LineRenderer>()) {
        // Per frame, as the one-device tracer moves.
        const engine::Vec3 step = d * tracerMovementMultiplier.Get();
        line->start = line->start + step;
        line->end = line->end + step;
    }
}

engine::Sequence TracerMultiplayer::RemoveAfter(double seconds) {
    co_await engine::Wait(static_cast<float>(seconds));
    // Spawned objects go through the layer on the host; a client's copy follows the despawn.
    if (IsServer() && Manager()) {
        Manager()->Despawn(Owner());
    } else if (!IsClient()) {
        // Reached only without a client role, so a client's copy is never destroyed locally ahead
        // of the host.
        GetScene().Destroy(Owner());
    }
}

// The command accepts any client, so the sender test is what keeps the landing point with the
// host's device.
void MortarShotMultiplayer::OnChangePosition(net::PeerId sender, engine::Vec3 pos) {
    if (!FromHostDevice(sender)) return LogRefused("ChangePosition", sender, "host's shells");
    if (!OnField(pos)) return LogRefused("ChangePosition", sender, "off the field");
    endPosition = pos;
}

void AbilityPlaneMarkerMultiplayer::AddPosition(engine::Vec3 p) {
    std::vector<engine::Vec3> points = positions.Get();
    points.push_back(p);
    positions = points;
    // Testing for exactly two means a third point does not schedule another attack.
    if (points.size() == 2 && IsServer()) StartSequence(AttackAfter(kLaunchDelay));
}

engine::Sequence AbilityPlaneMarkerMultiplayer::AttackAfter(double seconds) {
    co_await engine::Wait(static_cast<float>(seconds));
    StartAttack();
}

// A list without exactly two points comes back unchanged, so callers check the size. Points (3, 1)
// and (3, 5) share x, so the first moves to 3.05 or 2.95; then the swap puts (3, 5) first. Two
// points at (3, 2) differ in both axes after the first nudge, with the raised one already on top.
std::vector<engine::Vec3> PreparedPlaneLine(std::vector<engine::Vec3> points) {
    if (points.size() != 2) return points;
    engine::Vec3& p0 = points[0];
    engine::Vec3& p1 = points[1];
    if ((p0 - p1).SqrMagnitude() < 1e-10f) {
        p0.x += SideNudge();
        p0.y += kNudge;
    }
    if (p0.x == p1.x) p0.x += SideNudge();
    if (p0.y == p1.y) p0.y += kNudge;
    if (p0.y < p1.y) std::swap(p0, p1);
    return points;
}

void AbilityPlaneMarkerMultiplayer::OnStartAttack(net::PeerId sender) {
    if (!FromHostDevice(sender)) return LogRefused("StartAttack", sender, "host's run");
    const std::vector<engine::Vec3> line = PreparedPlaneLine(positions.Get());
    if (line.size() != 2) return;
    // The corrections stay on the host: the list sent with the marker is not replaced.
    directionVector = line[1] - line[0];
    // The run begins two line lengths before the first point: from (0, 4) to (1, 0) the direction
    // is (1, -4) and the start (-2, 12).
    startPosition = line[0] - directionVector.Get() * 2;
    SpawnPlane();
}

void AbilityPlaneMarkerMultiplayer::OnSpawnPlane() {
    std::vector<engine::Vec3> line = positions.Get();
    if (line.size() != 2) return;
    // Repeats only the ordering, without nudges, on a local copy; points of equal height keep
    // their order.
    if (line[1].y > line[0].y) std::reverse(line.begin(), line.end());
    directionVector = line[1] - line[0];
    if (flyRun) flyRun(line[0], line[1]);
}

}  // namespace game::mp
