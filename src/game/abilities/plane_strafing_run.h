#pragma once
// The aircraft of a strafing run: it works out its shot points when it is created, flies along
// the line and fires at each point as it comes within range. Also its propeller, its shots and
// their tracer streaks, and the zone the shots fall in.
#include <vector>

#include "engine/box_volume.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "game/battle/battle_event_list.h"

namespace game {

enum class Direction { StrafeFromLeft = 0, StrafeFromRight = 1 };

// The strafing zone: a box turned like the line, for the point-inside test of the shot points.
class StrafingZone : public engine::Component {
  public:
    engine::Vec2 size{5, 1};
    engine::RotatedBox Box() const;
};

class PlaneStrafingRun : public engine::Component {
  public:
    PlaneStrafingRun() { RunOnGameTime(); }

    // Shot points lie in this band of heights (the ground strip).
    static constexpr float kShotBandLow = -15.3f;
    static constexpr float kShotBandHigh = -12.7f;
    // Shot points are drawn this far either side of the zone's centre.
    static constexpr float kShotSpreadX = 3;
    // Draws per wanted shot before a zone that cannot supply its shots gives up: a zone wholly
    // inside the band accepts about one draw in three, so this never cuts a normal run short.
    static constexpr int kDrawsPerShot = 200;
    static constexpr double kLifetime = 15;
    static constexpr double kMarkerLifetime = 1;
    static constexpr double kZoneLifetime = 10;
    static constexpr double kHelperLifetime = 5;

    float speed = 5;
    int shotCount = 30;
    float distancePlaneShoots = 8;
    float stravingRunSizeX = 5, stravingRunSizeY = 1;
    float distanceMultiplier = 5;
    float startPositionTracer = -8;
    Direction direction = Direction::StrafeFromLeft;
    bool angleBool = true;
    std::vector<engine::Vec3> shotPositions;
    engine::ObjectHandle zoneGameobject;
    engine::ObjectHandle planeMarker;
    engine::Template airplaneShot, tracer, stravingRunZone, stravingRunZoneHelper;
    // Where the run began and the shots fired so far.
    engine::Vec3 startPosition;
    int shotsFired = 0;
    // Whose run it is (the marker passes on its own).
    BattleSide side = BattleSide::Player;

    // Plans the run along the line from the upper point p0 to the lower point p1, turned by
    // rotation degrees.
    void PlanRun(engine::Vec3 p0, engine::Vec3 p1, float rotation);

    void Start() override;
    void Update() override;

  private:
    void Fire(engine::Vec3 q);
    // Tells the battle of the run planned (the statistics count it, the record writes it).
    void Announce(engine::Vec3 p0, engine::Vec3 p1);
    AbilityCall call;
};

// The propeller: turns about its own axis (drawn as a squash of its picture).
class RotateRotor : public engine::Component {
  public:
    int rotationSpeed = 20;
    float angle = 0;
    void Start() override;
    void Update() override;
};

// One shot's impact: a smoke puff that kills the soldier it touches (of either side) and takes
// health from a tank.
class PlaneShot : public engine::Component {
  public:
    static constexpr float kTankDamage = 8;
    static constexpr double kLifetime = 0.3;
    bool isOnline = false;
    bool isKilling = true;
    int smoke = 0;  // which of the three puffs

    void PlaySound();
    void Start() override;
    void OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) override;
};

// A shot's tracer: a short stretch of the line from the aircraft's guns to the impact.
class TracerPlane : public engine::Component {
  public:
    static constexpr double kLifetime = 0.05;
    engine::Vec3 startVector, endVector;
    void Start() override;
};

}  // namespace game
