#include "game/battle/encounter.h"

#include <algorithm>
#include <string>

#include "engine/animator.h"
#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/volume_system.h"
#include "engine/world.h"
#include "game/battle/animation_parameters.h"
#include "game/battle/battle_record.h"
#include "game/battle/battle_types.h"
#include "game/battle/object_kind.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/battle/tracer.h"
#include "game/battle/volume_layers.h"

namespace game {
namespace {

using engine::Random;

// A smoke puff clears after this long.
constexpr double kMarkerLifetimeSeconds = 0.3;
// Misses land this far around the spot aimed at.
constexpr float kMissSpread = 0.5f;

bool Exists(const engine::BoxVolume* volume) {
    return IsOnField(volume);
}

struct WeaponNumbers {
    int baseAccuracy;
    float* accuracy;
    float tankDamage;
};

}  // namespace

engine::BoxVolume* Encounter::RangeVolume() const {
    // Held by handle: while the soldier is being removed its range is no longer found among its
    // object's components, yet it still hears its enemies leave.
    if (engine::BoxVolume* held = range.Get()) return held;
    engine::BoxVolume* found = Owner().GetComponent<engine::BoxVolume>();
    if (found) range = found->HandleAs<engine::BoxVolume>();
    return found;
}

int Encounter::EnemyCount() const {
    const engine::BoxVolume* range = RangeVolume();
    return range ? GetScene().Volumes().InReach(*range) : 0;
}

engine::BoxVolume* Encounter::EnemyAt(int index) const {
    const engine::BoxVolume* range = RangeVolume();
    return range ? GetScene().Volumes().InReachAt(*range, index) : nullptr;
}

bool Encounter::NoEnemyListed() const {
    const engine::BoxVolume* range = RangeVolume();
    return !range || GetScene().Volumes().InReachAsOf(*range, cleanedAt) == 0;
}

float Encounter::ShotAccuracy(int baseAccuracy, bool shooterBoosted, const ShotTarget& target,
                              bool marksmanRule, float boost, float boostedTargetFactor) {
    const float base = static_cast<float>(baseAccuracy);
    float accuracy = shooterBoosted ? base * boost : base;
    if (target.isTank) return accuracy;
    if (target.inTrenchPosition || target.boosted) {
        accuracy *= target.boosted ? boostedTargetFactor : kCoverFactor;
    } else if (marksmanRule) {
        accuracy = base;
    }
    return accuracy;
}

engine::Template Encounter::DefaultMarkerTemplate() {
    return [](engine::Scene& scene, engine::Vec3 position) -> engine::GameObject& {
        engine::GameObject& o = scene.CreateObject("Marker");
        o.SetPosition(position);
        o.AddComponent<engine::SpriteRenderer>("smoke", 9);
        scene.Destroy(o, kMarkerLifetimeSeconds);
        return o;
    };
}

void Encounter::Awake() {
    if (!Tracer) Tracer = DefaultTracerTemplate();
    if (!Marker) Marker = DefaultMarkerTemplate();
}

void Encounter::Start() {
    RangeVolume();
    isOnline = IsNetworkedScene(GetScene().Name());
    // Networked battles take the spawner on the object named "Spawner" here; it makes puffs and
    // tracers on both devices (see MakeSmokePuff and DrawTracer).
    if (!soldier) {
        if (auto* s = Owner().GetComponentInParent<Soldier>()) soldier = s->HandleAs<Soldier>();
    }
    if (Soldier* s = soldier.Get()) {
        if (auto* a = s->Owner().GetComponent<engine::Animator>())
            anim = a->HandleAs<engine::Animator>();
    }
    isShooting = false;
    riflemenAccuracy = static_cast<float>(riflemenStats.Accuracy());
    marksmanAccuracy = static_cast<float>(marksmanStats.Accuracy());
    machinegunnerAccuracy = static_cast<float>(machinegunnerStats.Accuracy());
    grenadierAccuracy = static_cast<float>(grenadierStats.Accuracy());
    assaultAccuracy = static_cast<float>(assaultStats.Accuracy());
    DrawAimTime();
}

void Encounter::DrawAimTime() {
    Soldier* s = soldier.Get();
    if (!s) return;
    const bool inTrench = s->IsInTrench();
    switch (s->SoldierClassProp()) {
        case SoldierClassEnum::Riflemen:
        case SoldierClassEnum::Officer:
        case SoldierClassEnum::Grenadier:
            aimTime =
                inTrench ? World().random.Range(1.8f, 2.2f) : World().random.Range(1.8f, 2.5f);
            break;
        case SoldierClassEnum::Marksman:
            // One aim in five is a quick one.
            if (World().random.Range(0, 5) == 1) {
                aimTime =
                    inTrench ? World().random.Range(1.0f, 2.0f) : World().random.Range(2.0f, 3.0f);
            } else {
                aimTime =
                    inTrench ? World().random.Range(4.0f, 6.0f) : World().random.Range(5.0f, 7.0f);
            }
            break;
        case SoldierClassEnum::Machinegunner:
            aimTime = 1;
            break;
        case SoldierClassEnum::Assault:
            aimTime = World().random.Range(1.0f, 1.5f);
            break;
        case SoldierClassEnum::Mortar:
            break;
    }
}

void Encounter::OnReachBegin(engine::BoxVolume&) {
    Soldier* s = soldier.Get();
    if (!s) return;
    // Only enemy bodies reach the range (its layers), and every one of them counts.
    ReportReach(true);
    if (!s->IsAttacking()) StartFight(*s);
}

bool Encounter::WantsEveryArrival(const engine::BoxVolume&) const {
    // A newcomer starts the fight again only for a soldier not fighting.
    const Soldier* s = soldier.Get();
    return s && !s->IsAttacking();
}

void Encounter::OnReachEnd(engine::BoxVolume&, engine::BoxVolume&) {
    Soldier* s = soldier.Get();
    if (!s) return;
    // An enemy has left the reach; it may have been the last one listed.
    if (!NoEnemyListed()) return;
    ReportReach(false);
    if (s->IsAttacking() && !isShooting && s->CanStandUp()) StartSequence(Leave());
}

void Encounter::ReportReach(bool enemyCame) {
    if (enemyCame == enemyInReach) return;
    enemyInReach = enemyCame;
    if (!BattleRecord::Listening()) return;
    if (Soldier* s = soldier.Get()) {
        BattleRecord::Report(enemyCame ? "reachBegin" : "reachEnd",
                             {{"unit", s->Owner().Name()}, {"id", s->Owner().Id()}});
    }
}

void Encounter::ReportFight(const char* type, bool fighting) {
    if (fighting == inFight) return;
    inFight = fighting;
    if (!BattleRecord::Listening()) return;
    Soldier* s = soldier.Get();
    if (!s) return;
    BattleRecord::Report(type, {{"unit", s->Owner().Name()}, {"id", s->Owner().Id()}});
}

void Encounter::StartFight(Soldier& s) {
    if (!s.IsAttacking()) ReportFight("fightBegin", true);
    s.BeginFight();
    ChoosePosture(s);
}

void Encounter::ChoosePosture(Soldier& s) {
    switch (s.SoldierClassProp()) {
        case SoldierClassEnum::Riflemen:
        case SoldierClassEnum::Assault:
            randomAttack = World().random.Range(1, 4);
            break;
        case SoldierClassEnum::Marksman:
            randomAttack = World().random.Range(2, 4);
            break;
        case SoldierClassEnum::Machinegunner:
            randomAttack = 3;
            break;
        case SoldierClassEnum::Officer:
        case SoldierClassEnum::Grenadier:
            randomAttack = 1;
            break;
        case SoldierClassEnum::Mortar:
            break;
    }
    SwitchPosture(true);
}

void Encounter::SwitchPosture(bool on) {
    Soldier* s = soldier.Get();
    engine::Animator* a = anim.Get();
    if (!s || !a) return;
    // In a trench the soldier fights from its trench position.
    if (a->GetBool(anim::kIsInTrench) || a->GetBool(anim::kIsDead)) return;
    if (on) {
        // A soldier that meets a new enemy while still getting up from the last fight may draw
        // another posture: it takes that one only, or the old one would never be turned off and
        // the soldier would stay down for the rest of the battle.
        a->SetBool(anim::kAttackStand, false);
        a->SetBool(anim::kAttackCrouch, false);
        a->SetBool(anim::kAttackLay, false);
    }
    switch (randomAttack) {
        case 3:
            a->SetBool(anim::kAttackLay, on);
            // Lying down, the soldier offers a lower target; it keeps it when it stands up.
            if (on) {
                if (engine::BoxVolume* box = s->OwnBox())
                    box->SetOffset({box->Offset().x, kLyingBoxOffsetY});
            }
            break;
        case 1:
            a->SetBool(anim::kAttackStand, on);
            break;
        case 2:
            a->SetBool(anim::kAttackCrouch, on);
            break;
        default:
            break;
    }
    if (engine::BoxVolume* range = s->RangeBox()) {
        range->SetSize({range->Size().x + (on ? 1.0f : -1.0f), kRangeBoxHeight});
    }
}

engine::Sequence Encounter::Leave() {
    co_await engine::Wait(World().random.Range(0.3f, 1.0f));
    if (NoEnemyListed()) {
        timePassed = 0;
        ReportFight("fightEnd", false);
        SwitchPosture(false);
    }
}

void Encounter::CleanEnemies() {
    // Enemies that left the field by now no longer count.
    cleanedAt = GetScene().Volumes().LeaveMark();
}

void Encounter::Update() {
    Soldier* s = soldier.Get();
    engine::Animator* a = anim.Get();
    if (!s || !a) return;
    StepFrame(*s, *a);
}

bool Encounter::StepFrame(Soldier& s, engine::Animator& a) {
    if (NoEnemyListed() && !isShooting && s.CanStandUp() && !s.IsMoving()) {
        s.isAttackingFalse();
        StartSequence(Leave());
    }
    CleanEnemies();
    const int enemies = EnemyCount();
    // Walked into range of enemies already known.
    if (enemies > 0 && a.GetBool(anim::kIsWalking)) StartFight(s);
    if (enemies == 0 || !a.GetBool(anim::kCanAttack) || a.GetBool(anim::kIsWalking)) return false;

    randomSoldier = World().random.Range(0, enemies);
    engine::BoxVolume* target = EnemyAt(randomSoldier);
    enemySoldier =
        target ? target->HandleAs<engine::BoxVolume>() : engine::Handle<engine::BoxVolume>{};
    if (!Exists(target)) return false;
    const engine::Vec3 position = target->Owner().Position();
    s.AimGrenadeAt(position);

    const auto* targetAnim = target->Owner().GetComponentInParent<engine::Animator>();
    if (targetAnim && targetAnim->GetBool(anim::kIsDead) && !a.GetBool(anim::kIsDead)) return false;
    if (a.GetBool(anim::kCanAttack)) timePassed += World().clock.DeltaTime();

    marker.Reset();
    switch (s.SoldierClassProp()) {
        case SoldierClassEnum::Riflemen:
        case SoldierClassEnum::Officer:
            RifleShot(s, a, ShotWeapon::Rifle);
            break;
        case SoldierClassEnum::Marksman:
            MarksmanShot(s, a);
            break;
        case SoldierClassEnum::Grenadier:
            GrenadierShot(s, a);
            break;
        case SoldierClassEnum::Machinegunner:
            AutomaticFire(false);
            break;
        case SoldierClassEnum::Assault:
            AutomaticFire(true);
            break;
        case SoldierClassEnum::Mortar:
            break;  // mortar teams fire shells, not from here
    }
    return true;
}

void Encounter::RifleShot(Soldier&, engine::Animator& a, ShotWeapon weapon) {
    if (timePassed < aimTime || a.GetBool(anim::kIsDead) || a.GetBool("IsReloading")) return;
    engine::BoxVolume* target = enemySoldier.Get();
    if (!a.GetBool("AttackTrench2")) {
        if (target) ResolveShot(*target, weapon);
    } else if (!isCrouchedShot) {
        StartSequence(CrouchedShot(enemySoldier));
    }
}

engine::Sequence Encounter::CrouchedShot(engine::Handle<engine::BoxVolume> target) {
    // Rise over the parapet before the shot.
    isCrouchedShot = true;
    if (engine::Animator* a = anim.Get()) a->SetBool(anim::kShoot, true);
    co_await engine::Wait(kCrouchedShotSeconds);
    isCrouchedShot = false;
    // A shooter killed while rising fires nothing.
    if (ShooterDown()) co_return;
    if (engine::BoxVolume* t = target.Get()) ResolveShot(*t, ShotWeapon::Rifle);
}

void Encounter::MarksmanShot(Soldier&, engine::Animator& a) {
    if (timePassed < aimTime || a.GetBool(anim::kIsDead)) return;
    if (engine::BoxVolume* target = enemySoldier.Get()) ResolveShot(*target, ShotWeapon::Marksman);
}

void Encounter::GrenadierShot(Soldier& s, engine::Animator& a) {
    if (timePassed < aimTime || a.GetBool(anim::kIsDead) || a.GetBool("IsReloading")) return;
    const bool inTrenchPosition = a.GetBool("AttackTrench") || a.GetBool("AttackTrench2");
    // Out of a trench, one attempt in four throws a grenade instead; the aim is kept, so the
    // chance comes again next frame until a shot is fired.
    if (World().random.Range(0, 4) == 0 && !inTrenchPosition) {
        a.SetTrigger("GrenadeThrow");
        return;
    }
    RifleShot(s, a, ShotWeapon::Grenadier);
}

void Encounter::AutomaticFire(bool assault) {
    if (timePassed < aimTime || isInShootingLoop) return;
    isInShootingLoop = true;
    const int shots = assault ? World().random.Range(4, 9) : World().random.Range(6, 15);
    StartSequence(Burst(shots, assault));
}

engine::Sequence Encounter::Burst(int shots, bool assault) {
    const double interval = assault ? assaultShootInterval : machinegunnerShootInterval;
    // Every shot is timed from the burst's start: waits end on whole frames, so waiting an interval
    // after each shot would stretch every gap to the next frame and the burst with them.
    const double start = World().clock.GameTime();
    for (int i = 0; i < shots; ++i) {
        Soldier* s = soldier.Get();
        engine::Animator* a = anim.Get();
        if (s && a && !a->GetBool(anim::kIsDead) && !s->HasDied()) {
            isShooting = true;
            BurstShot(assault);
        }
        co_await engine::Wait(start + (i + 1) * interval - World().clock.GameTime());
    }
    isInShootingLoop = false;
    isShooting = false;
}

void Encounter::BurstShot(bool assault) {
    Soldier* s = soldier.Get();
    engine::Animator* a = anim.Get();
    if (!s || !a) return;
    // A target killed since the last shot is gone at once.
    CleanEnemies();
    const int enemies = EnemyCount();
    engine::BoxVolume* target = nullptr;
    if (enemies == 0) {
        engine::Log::Warning("Trying to shoot at dead soldier!");
        target = enemySoldier.Get();
    } else {
        target = EnemyAt(World().random.Range(0, enemies));
    }
    if (!a->GetBool(anim::kIsDead) && enemies > 0 && target) {
        lastEnemyPosition = target->Owner().Position();
        ResolveShot(*target, ShotWeapon::Burst);
        return;
    }
    // The machine gunner sweeps the spot where its last target stood until the burst ends; an
    // assault soldier stops firing.
    if (assault || a->GetBool(anim::kIsDead) || s->HasDied()) return;
    timePassed = 0;
    a->SetBool(anim::kShoot, true);
    marker.Reset();
    const engine::Vec3 aimedAt = Exists(target) ? target->Owner().Position() : lastEnemyPosition;
    if (!MakeSmokePuff(aimedAt)) engine::Log::Warning("A burst shot left no smoke puff.");
    if (!a->GetBool(anim::kIsDead)) DrawTracer(aimedAt);
    DrawAimTime();
}

bool Encounter::ShooterDown() const {
    const Soldier* s = soldier.Get();
    const engine::Animator* a = anim.Get();
    return !s || !a || s->HasDied() || a->GetBool(anim::kIsDead);
}

bool Encounter::ResolveShot(engine::BoxVolume& target, ShotWeapon weapon) {
    Soldier* s = soldier.Get();
    engine::Animator* a = anim.Get();
    // The dead fire no shots: not at soldiers, and not at tanks either.
    if (ShooterDown() || !Exists(&target)) return false;
    engine::GameObject& targetObject = target.Owner();
    const bool isTank = IsTankHull(targetObject);
    Soldier* targetSoldier = isTank ? nullptr : targetObject.GetComponentInParent<Soldier>();
    if (!isTank && !targetSoldier) return false;
    const auto* targetAnim =
        isTank ? nullptr : targetSoldier->Owner().GetComponent<engine::Animator>();
    const engine::Vec3 position = targetObject.Position();

    timePassed = 0;
    marker.Reset();
    a->SetBool(anim::kShoot, true);
    if (s->IsInTrench() && !s->StandsInTrench()) s->SetwaitForStandUptrue();

    WeaponNumbers numbers{riflemenStats.Accuracy(), &riflemenAccuracy, 1};
    switch (weapon) {
        case ShotWeapon::Rifle:
            break;
        case ShotWeapon::Marksman:
            numbers = {marksmanStats.Accuracy(), &marksmanAccuracy, 2};
            break;
        case ShotWeapon::Grenadier:
            numbers = {grenadierStats.Accuracy(), &grenadierAccuracy, 1};
            break;
        case ShotWeapon::Burst:
            numbers = {machinegunnerStats.Accuracy(), &machinegunnerAccuracy, 0.5f};
            break;
    }
    ShotTarget cover;
    cover.isTank = isTank;
    cover.inTrenchPosition =
        targetAnim && (targetAnim->GetBool("AttackTrench") || targetAnim->GetBool("AttackTrench2"));
    cover.boosted = targetSoldier && targetSoldier->IsBoosted();
    const float accuracy =
        ShotAccuracy(numbers.baseAccuracy, s->IsBoosted(), cover, weapon == ShotWeapon::Marksman,
                     boostedAccuracy, boostedAccuracyMalus);
    *numbers.accuracy = accuracy;
    const int draw = World().random.Range(0, 101);

    bool hit = false;
    engine::GameObject* struck = &targetObject;
    if (isTank) {
        // Bullets only wear a tank down; its hit volume sits on a child of the tank.
        engine::GameObject* tankObject = targetObject.Parent();
        Tank* tank = tankObject ? tankObject->GetComponent<Tank>() : nullptr;
        if (!tank) return false;
        struck = tankObject;
        tank->RemoveHealth(numbers.tankDamage);
        hit = true;
        DrawAimTime();
    } else if (ShotKills(accuracy, draw) && !a->GetBool(anim::kIsDead) &&
               !targetSoldier->IsInvincible() && targetAnim &&
               targetAnim->GetBool(anim::kCanBeAttacked) && Soldier::Kill(*targetSoldier)) {
        // A shot at a soldier already down goes past him like a miss.
        struck = &targetSoldier->Owner();
        hit = true;
        DrawAimTime();
    } else {
        if (!MakeSmokePuff(position)) engine::Log::Warning("A missed shot left no smoke puff.");
        DrawAimTime();
    }
    if (BattleRecord::Listening()) {
        BattleRecord::Report("shot", {{"shooter", s->Owner().Name()},
                                      {"shooterId", s->Owner().Id()},
                                      {"target", struck->Name()},
                                      {"targetId", struck->Id()},
                                      {"class", SoldierClassName(s->SoldierClassProp())},
                                      {"hit", hit},
                                      {"accuracy", BattleRecord::Coord(accuracy)},
                                      {"x", BattleRecord::Coord(position.x)},
                                      {"y", BattleRecord::Coord(position.y)}});
    }
    if (!a->GetBool(anim::kIsDead)) DrawTracer(position);
    return true;
}

bool Encounter::MakeSmokePuff(engine::Vec3 targetPosition) {
    Soldier* s = soldier.Get();
    if (!s) return false;
    const engine::Vec3 aimedAt =
        lastEnemyPosition.SqrMagnitude() >= 1e-10f ? lastEnemyPosition : targetPosition;
    const float x = aimedAt.x + World().random.Range(-kMissSpread, kMissSpread);
    const float y = aimedAt.y + World().random.Range(-kMissSpread, kMissSpread);
    if (isOnline) {
        // Networked battles: the spawner makes the puff on both devices from the shooter's
        // direction name and these two coordinates.
        if (onlineMiss) onlineMiss({x, y, 0});
        return true;
    }
    if (!Marker) return false;
    engine::GameObject& puff = GetScene().Instantiate(Marker, {x, y, 0});
    marker = puff.GetHandle();
    if (s->MovesLeft()) puff.SetLocalMirrored(true);
    if (BattleRecord::Listening()) {
        BattleRecord::Report("miss", {{"shooter", s->Owner().Name()},
                                      {"shooterId", s->Owner().Id()},
                                      {"x", BattleRecord::Coord(x)},
                                      {"y", BattleRecord::Coord(y)}});
    }
    return true;
}

void Encounter::DrawTracer(engine::Vec3 targetPosition) {
    Soldier* s = soldier.Get();
    if (!s) return;
    if (isOnline) {
        // Networked battles: the spawner draws the tracer on both devices from the shooter's
        // object and the target's index.
        if (onlineTracer) onlineTracer(randomSoldier);
        return;
    }
    if (!Tracer) return;
    engine::GameObject& streak = GetScene().Instantiate(Tracer, {0, 0, 0});
    streak.SetParent(&s->Owner(), true);
    const engine::Vec3 from = s->Owner().Position();
    const engine::GameObject* puff = marker.Get();
    const engine::Vec3 to = puff ? puff->Position() : targetPosition;
    const engine::Vec3 line = to - from;
    const float f1 = World().random.Range(0.2f, 0.4f);
    const float f2 = World().random.Range(0.6f, 0.8f);
    if (auto* tracer = streak.GetComponentInChildren<::game::Tracer>(true)) {
        tracer->SetVectorDirection(line);
        tracer->SetPoints(from + line * f1, from + line * f2);
    }
}

}  // namespace game
