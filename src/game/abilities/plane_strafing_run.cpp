/*
 * Flies an aircraft along a planned line and drops shots on points chosen beforehand. PlanRun
 * builds a turned zone, places the aircraft, draws the shot points inside the zone and announces
 * the run; it reads direction and side, so both must be set first. Update then moves the aircraft
 * and uses up the sorted points, and Fire creates an impact and a tracer for each. The impacts,
 * tracers and propeller are components of their own that set themselves up in Start, and the timed
 * objects are removed after fixed lifetimes.
 */
#include "game/abilities/plane_strafing_run.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/world.h"
#include "game/abilities/ability_plane_marker.h"
#include "game/battle/battle_types.h"
#include "game/battle/device_role.h"
#include "game/battle/object_kind.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/sound/audio.h"

namespace game {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Rotates v counter-clockwise in the x-y plane and leaves z alone: (1, 0) turned by 90 degrees
// becomes (0, 1).
engine::Vec3 Turn(engine::Vec3 v, float degrees) {
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

engine::RotatedBox StrafingZone::Box() const {
    return {Owner().Position().XY(), size, Owner().Rotation()};
}

void PlaneStrafingRun::PlanRun(engine::Vec3 p0, engine::Vec3 p1, float rotation) {
    engine::Scene& scene = GetScene();
    const engine::Vec3 c = (p0 + p1) * 0.5f;
    engine::GameObject* zone = stravingRunZone ? &scene.Instantiate(stravingRunZone, c)
                                               : &scene.CreateObject("StravingRunZone");
    zone->SetPosition(c);
    zoneGameobject = zone->GetHandle();
    engine::GameObject* helper = stravingRunZoneHelper
                                     ? &scene.Instantiate(stravingRunZoneHelper, c)
                                     : &scene.CreateObject("StravingRunZoneHelper");
    helper->SetParent(zone, true);
    // The helper sits half a unit left of the centre and is a child of the zone, so turning the
    // zone swings it onto the line. Its position must therefore be read after the rotation is set.
    helper->SetPosition({c.x - 0.5f, c.y, c.z});
    helper->SetName("StravingRunZoneHelper");
    if (auto* s = helper->GetComponent<engine::SpriteRenderer>()) s->color = {1, 0, 0, 1};
    scene.Destroy(*helper, kHelperLifetime);
    zone->SetLocalRotation(rotation);
    const engine::Vec3 h = helper->Position();
    // h - c is half a unit long and points to the left end. With the default multiplier of 5 the
    // aircraft starts 2.5 units from the centre, on the right for StrafeFromRight and on the left
    // otherwise.
    const engine::Vec3 start = direction == Direction::StrafeFromRight
                                   ? c - (h - c) * distanceMultiplier
                                   : c + (h - c) * distanceMultiplier;
    Owner().SetPosition(start);
    startPosition = start;
    Owner().SetLocalRotation(zone->Rotation());
    auto* zoneBox = zone->GetComponent<StrafingZone>();
    if (!zoneBox) zoneBox = &zone->AddComponent<StrafingZone>();
    zoneBox->size = {stravingRunSizeX, stravingRunSizeY};
    scene.Destroy(*zone, kZoneLifetime);

    shotPositions.clear();
    // A centre at or above the top of the band leaves the list empty: the aircraft still flies and
    // is announced, but fires nothing.
    if (c.y < kShotBandHigh) {
        const engine::RotatedBox box = zoneBox->Box();
        // A zone that does not reach the band cannot supply every shot: it fires what it found.
        int wanted = shotCount;
        // Points are drawn evenly over the band and kept only if they fall inside the turned box.
        // The limit ends the loop when the two barely overlap: 30 shots allow 6000 draws.
        for (long draws = 0; wanted > 0 && draws < static_cast<long>(shotCount) * kDrawsPerShot;
             ++draws) {
            const float x = World().random.Range(c.x - kShotSpreadX, c.x + kShotSpreadX);
            const float y = World().random.Range(kShotBandLow, kShotBandHigh);
            if (!box.Contains({x, y})) continue;
            shotPositions.push_back({x, y, 0});
            --wanted;
        }
        // Update relies on this order: a run from the right takes points from the back (largest
        // x), one from the left from the front (smallest x).
        std::stable_sort(shotPositions.begin(), shotPositions.end(),
                         [](const engine::Vec3& a, const engine::Vec3& b) { return a.x < b.x; });
    }
    // Comes last because the event carries the start position and the finished list of impacts.
    Announce(p0, p1);
}

void PlaneStrafingRun::Announce(engine::Vec3 p0, engine::Vec3 p1) {
    call.which = BattleAbility::StrafingRun;
    call.at = p0;
    call.to = p1;
    call.start = startPosition;
    call.fromRight = direction == Direction::StrafeFromRight;
    call.impacts = shotPositions;
    BattleEvent e;
    e.kind = BattleEventKind::AbilityCalled;
    e.side = side;
    e.unit = &Owner();
    // The event points at the member call, not at a local, so the data lives as long as this
    // component.
    e.ability = &call;
    BattleEvents::Of(World()).Raise(e);
}

void PlaneStrafingRun::Start() {
    if (direction == Direction::StrafeFromRight) {
        // The picture (the shadow and the aircraft above it) faces the way it flies.
        if (auto* s = Owner().GetComponent<engine::SpriteRenderer>()) s->flipX = true;
        for (engine::GameObject* child : Owner().Children()) {
            if (auto* s = child->GetComponent<engine::SpriteRenderer>()) s->flipX = true;
        }
    }
    GetScene().Destroy(Owner(), kLifetime);
    if (engine::GameObject* marker = GetScene().FindWithTag(kAbilityPlaneMarkerTag)) {
        planeMarker = marker->GetHandle();
        GetScene().Destroy(*marker, kMarkerLifetime);
    }
}

void PlaneStrafingRun::Update() {
    const float dt = World().clock.DeltaTime();
    const float along = direction == Direction::StrafeFromRight ? -1.0f : 1.0f;
    // Movement follows the aircraft's own rotation. From the right a positive angle with a
    // negative step leads left and down; from the left a negative angle leads right and down, so
    // both descend towards the lower point.
    Owner().Translate(Turn({along * speed * dt, 0, 0}, Owner().Rotation()));
    if (angleBool) {
        // The zone is removed after 10 seconds and the aircraft after 15, so the handle can come
        // back empty; the last rotation then stays.
        if (engine::GameObject* zone = zoneGameobject.Get())
            Owner().SetLocalRotation(zone->Rotation());
    }
    // No time passes while the game clock stands still, and no shot may leave then.
    if (shotPositions.empty() || dt <= 0) return;
    const float x = Owner().Position().x;
    if (direction == Direction::StrafeFromRight) {
        const engine::Vec3 q = shotPositions.back();
        // Range is measured along x alone, and at most one point is used per update, so several
        // points in range are fired on successive updates.
        if (distancePlaneShoots > x - q.x) {
            shotPositions.pop_back();
            Fire(q);
        }
    } else {
        const engine::Vec3 q = shotPositions.front();
        if (distancePlaneShoots > q.x - x) {
            shotPositions.erase(shotPositions.begin());
            Fire(q);
        }
    }
}

void PlaneStrafingRun::Fire(engine::Vec3 q) {
    engine::Scene& scene = GetScene();
    ++shotsFired;
    if (airplaneShot) scene.Instantiate(airplaneShot, q);
    if (tracer) {
        engine::GameObject& t = scene.Instantiate(tracer, q);
        if (auto* streak = t.GetComponent<TracerPlane>()) {
            // The streak starts at the aircraft's x but at a fixed height, not at the aircraft's
            // own y.
            streak->startVector = {Owner().Position().x, startPositionTracer, 0};
            streak->endVector = {q.x, q.y, 0};
        }
    }
}

void RotateRotor::Start() {
    if (rotationSpeed == 0) rotationSpeed = 30;
    const PlaneStrafingRun* plane = Owner().GetComponentInParent<PlaneStrafingRun>();
    // Flipping a picture does not move its child objects, so the propeller's offset is mirrored
    // here to stay at the nose of a flipped aircraft.
    if (plane && plane->direction == Direction::StrafeFromRight) {
        engine::Vec3 p = Owner().LocalPosition();
        p.x = -p.x;
        Owner().SetLocalPosition(p);
    }
}

// The scale is the absolute cosine of the angle, 0.5 at 60 degrees, and is held at 0.15 or more so
// the picture never vanishes edge-on. The angle grows per update, not per second: a speed of 20
// completes a turn in 18 updates.
void RotateRotor::Update() {
    // A turn about the propeller's own long axis shows as its picture narrowing and widening.
    if (auto* s = Owner().GetComponent<engine::SpriteRenderer>())
        s->scale.y = std::max(0.15f, std::fabs(std::cos(angle * kDegToRad)));
    angle += static_cast<float>(rotationSpeed);
    if (angle >= 360) angle = 0;
}

void PlaneShot::Start() {
    smoke = World().random.Range(0, 3);
    if (auto* s = Owner().GetComponent<engine::SpriteRenderer>())
        s->picture = "SmokePuff/" + std::to_string(smoke + 1) + "/0";
    isOnline = IsNetworkedScene(GetScene().Name());
    // False in an offline battle too, so isKilling means something only together with isOnline.
    // OnOverlapBegin skips the hit just for a networked device that is not the host.
    isKilling = isOnline && DeviceRoleOf(*this) == DeviceRole::Host;
    GetScene().Destroy(Owner(), kLifetime);
    PlaySound();
}

void PlaneShot::PlaySound() {
    const int clip = World().random.Range(1, 3);
    if (Audio* a = Owner().GetComponentInChildren<Audio>())
        a->PlaySound(clip == 1 ? "missedShot_1" : "explosionGrenade_2");
}

void PlaneShot::OnOverlapBegin(engine::BoxVolume&, engine::BoxVolume& other) {
    if (isOnline && !isKilling) return;
    engine::GameObject& o = other.Owner();
    if (!IsSoldierTag(o.Tag())) return;
    // A hull passes the soldier tag test as well, so it must be handled before the soldier branch.
    // The health belongs to the Tank on the hull's parent.
    if (IsTankHull(o)) {
        engine::GameObject* parent = o.Parent();
        if (Tank* tank = parent ? parent->GetComponent<Tank>() : nullptr)
            tank->RemoveHealth(kTankDamage);
        return;
    }
    if (Soldier* s = o.GetComponent<Soldier>()) Soldier::Kill(*s);
}

void TracerPlane::Start() {
    // The two fractions never cross, so the streak covers between 20 and 60 percent of the line:
    // 0.3 and 0.7 draw the middle 40 percent.
    const float a = World().random.Range(0.2f, 0.4f);
    const float b = World().random.Range(0.6f, 0.8f);
    if (auto* line = Owner().GetComponent<engine::LineRenderer>()) {
        line->useWorldSpace = true;
        line->start = startVector + (endVector - startVector) * a;
        line->end = startVector + (endVector - startVector) * b;
        line->order = 10;
    }
    GetScene().Destroy(Owner(), kLifetime);
}

}  // namespace game
