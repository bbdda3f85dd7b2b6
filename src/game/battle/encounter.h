#pragma once
// A soldier's combat, on its child "Range": collects the enemies inside the range volume, puts the
// soldier into a firing posture, aims, fires by class and ends the fight when no enemy is left.
#include <vector>

#include "engine/box_volume.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "game/battle/unit_stats.h"

namespace game {

class Soldier;

class Encounter : public engine::Component {
  public:
    engine::Handle<Soldier> soldier;
    std::vector<engine::Handle<engine::BoxVolume>> enemys;
    int randomAttack = 0;
    float timePassed = 0;
    float aimTime = 0;
    int randomSoldier = 0;
    engine::Handle<engine::BoxVolume> enemySoldier;
    RiflemenStats riflemenStats;
    MarksmanStats marksmanStats;
    MachinegunnerStats machinegunnerStats;
    GrenadierStats grenadierStats;
    AssaultStats assaultStats;
    float riflemenAccuracy = 0;
    float marksmanAccuracy = 0;
    float machinegunnerAccuracy = 0;
    float grenadierAccuracy = 0;
    float assaultAccuracy = 0;
    float boostedAccuracy = 1.15f;
    float boostedAccuracyMalus = 0.85f;
    float machinegunnerShootInterval = 0.1f;
    float assaultShootInterval = 0.12f;
    bool isInShootingLoop = false;
    bool isShooting = false;
    bool isCrouchedShot = false;
    engine::Vec3 lastEnemyPosition;
    engine::ObjectHandle marker;
    engine::Template Tracer;
    engine::Template Marker;
    bool isOnline = false;

    // Enemy volumes still in the list (removed ones dropped).
    int EnemyCount() const;
    bool HasEnemies() const { return EnemyCount() > 0; }

    void Start() override;
    void Update() override;
    void OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) override;
    void OnOverlapEnd(engine::BoxVolume& self, engine::BoxVolume& other) override;
};

}  // namespace game
