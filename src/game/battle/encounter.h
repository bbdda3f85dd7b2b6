#pragma once
// A soldier's combat, on its child "Range": the enemies inside the range volume (a reach volume:
// the volume system counts them and picks the n-th), puts the soldier into a firing posture when
// the first comes, aims, fires by class and ends the fight when the last has left.
#include <functional>
#include <vector>

#include "engine/box_volume.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/sequence.h"
#include "game/battle/unit_stats.h"

namespace engine {
class Animator;
}

namespace game {

class Soldier;

// The weapons a soldier fires from its range volume; each has its accuracy and damage to a tank.
enum class ShotWeapon { Rifle, Marksman, Grenadier, Burst };

// What a shot's accuracy depends on in the one it is aimed at.
struct ShotTarget {
    bool isTank = false;
    bool inTrenchPosition = false;  // standing or crouched in a trench: in cover
    bool boosted = false;
};

class Encounter : public engine::Component {
  public:
    Encounter() { RunOnGameTime(); }

    static constexpr float kLyingBoxOffsetY = -0.2f;
    static constexpr float kRangeBoxHeight = 20;
    static constexpr double kCrouchedShotSeconds = 0.4;
    static constexpr float kCoverFactor = 0.9f;
    static constexpr float kBoostedAccuracy = 1.15f;
    static constexpr float kBoostedAccuracyMalus = 0.85f;

    // What every frame reads of an encounter comes first, on the component's first cache lines.
    engine::Handle<Soldier> soldier;
    engine::Handle<engine::Animator> anim;

  private:
    mutable engine::Handle<engine::BoxVolume> range;
    // The leave mark of the volume system at the last clean.
    uint64_t cleanedAt = 0;

  public:
    bool isShooting = false;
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
    float boostedAccuracy = kBoostedAccuracy;
    float boostedAccuracyMalus = kBoostedAccuracyMalus;
    float machinegunnerShootInterval = 0.1f;
    float assaultShootInterval = 0.12f;
    bool isInShootingLoop = false;
    bool isCrouchedShot = false;
    engine::Vec3 lastEnemyPosition;
    engine::ObjectHandle marker;
    // The tracer and smoke-puff templates; the plain ones are used when a template sets none.
    engine::Template Tracer;
    engine::Template Marker;
    bool isOnline = false;
    // Networked battles: the host's shots are drawn on both devices through the spawner (the
    // networked unit template wires these): a miss's smoke puff at its point, and the tracer to
    // the enemy of that index in the list.
    std::function<void(engine::Vec3 missAt)> onlineMiss;
    std::function<void(int enemyIndex)> onlineTracer;

    // Enemies in reach still on the field.
    int EnemyCount() const;
    bool HasEnemies() const { return EnemyCount() > 0; }
    // The index-th of them (below EnemyCount()).
    engine::BoxVolume* EnemyAt(int index) const;

    // The accuracy of a shot from a weapon of this base accuracy: better for a boosted shooter,
    // worse against a target in cover or boosted. A boosted marksman keeps its boost only against
    // covered or boosted targets (marksmanRule).
    static float ShotAccuracy(int baseAccuracy, bool shooterBoosted, const ShotTarget& target,
                              bool marksmanRule = false, float boost = kBoostedAccuracy,
                              float boostedTargetFactor = kBoostedAccuracyMalus);
    // A shot kills when its accuracy is at least the drawn whole number (0 to 100).
    static bool ShotKills(float accuracy, int draw) { return accuracy >= static_cast<float>(draw); }

    // One shot at a volume, hit or miss, with everything that follows: the kill or the tank's
    // damage, the smoke puff of a miss, the tracer and a new aim time. Returns false if the target
    // is gone or the shooter is dead.
    bool ResolveShot(engine::BoxVolume& target, ShotWeapon weapon);
    // Draws the time to aim before the next shot, by class and whether the soldier is in a trench.
    void DrawAimTime();

    // The plain smoke puff: a picture drawn under the soldiers that clears after a moment.
    static engine::Template DefaultMarkerTemplate();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnReachBegin(engine::BoxVolume& self) override;
    void OnReachEnd(engine::BoxVolume& self, engine::BoxVolume& other) override;
    bool WantsEveryArrival(const engine::BoxVolume& self) const override;

  private:
    // No enemy listed: none in reach, as of the last clean of the list (an enemy that left the
    // field since still counts until the next).
    bool NoEnemyListed() const;
    // The soldier is dead (or gone): he fires nothing.
    bool ShooterDown() const;
    engine::BoxVolume* RangeVolume() const;
    // For the battle record: an enemy is in reach; a fight has begun and not yet been left.
    bool enemyInReach = false;
    bool inFight = false;
    void ReportReach(bool enemyCame);
    void ReportFight(const char* type, bool fighting);
    bool StepFrame(Soldier& s, engine::Animator& a);
    void StartFight(Soldier& s);
    void ChoosePosture(Soldier& s);
    void SwitchPosture(bool on);
    void CleanEnemies();
    void RifleShot(Soldier& s, engine::Animator& a, ShotWeapon weapon);
    void MarksmanShot(Soldier& s, engine::Animator& a);
    void GrenadierShot(Soldier& s, engine::Animator& a);
    void AutomaticFire(bool assault);
    void BurstShot(bool assault);
    bool MakeSmokePuff(engine::Vec3 targetPosition);
    void DrawTracer(engine::Vec3 targetPosition);
    engine::Sequence Leave();
    engine::Sequence CrouchedShot(engine::Handle<engine::BoxVolume> target);
    engine::Sequence Burst(int shots, bool assault);
};

}  // namespace game
