/*
 * Picks a trench for a mortar team and turns each shot into a flying shell. A repeating check
 * chooses the target and schedules Attack, which only triggers the shooting animation;
 * MortarFireNow creates the shell as a separate, later step. Update drops a target that has
 * emptied, except while the shot animation runs. All of these share nowAttackingTrench, and an
 * empty handle there means there is nothing to fire at. Fire, the muzzle flash, runs its own short
 * cycle each time it is enabled.
 */
#include "game/battle/mortar_fire.h"

#include <algorithm>

#include "engine/box_volume.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/battle/battle_record.h"
#include "game/battle/battle_types.h"
#include "game/battle/device_role.h"
#include "game/battle/game_variables.h"
#include "game/battle/mortar_shot.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "game/sound/audio.h"

namespace game {
namespace {

using engine::Random;

constexpr double kFirstCheckSeconds = 1;
// The first check comes at 1 s, so the first Attack comes at about 2 s.
constexpr double kAttackDelaySeconds = 1;
// The shell leaves the mortar's muzzle, a little ahead of the team.
constexpr float kMuzzleAhead = 0.232f;
// Shells land this far in x either side of the target trench's centre.
constexpr float kSpreadX = 0.7f;
// Used for the burst and the marker; in flight, MortarShot holds the shell at a depth of its own.
constexpr float kLandingDepth = -2;
constexpr float kShellBelowAim = 0.3f;
// The marker sits 0.1 above the landing point, since the shell is lowered by 0.3 and the marker by
// 0.2.
constexpr float kWarningBelowAim = 0.2f;
constexpr float kShellFlightSeconds = 2;
constexpr double kWarningSeconds = 2;

}  // namespace

// A missing animator reads as false, so a team without one never passes the deploy test in Attack.
bool MortarFire::AnimBool(std::string_view name) const {
    engine::Animator* a = anim.Get();
    return a && a->GetBool(name);
}

void MortarFire::Start() {
    engine::Scene& scene = GetScene();
    isOnline = IsNetworkedScene(scene.Name());
    isFirstPlayer = isOnline && DeviceRoleOf(*this) == DeviceRole::Host;
    nowAttackingTrench = {};
    // The soldier starts before its children's components, so its direction is decided by now.
    if (!soldier) {
        if (auto* s = Owner().GetComponentInParent<Soldier>()) soldier = s->HandleAs<Soldier>();
    }
    if (!anim && soldier) {
        if (auto* a = soldier->Owner().GetComponent<engine::Animator>())
            anim = a->HandleAs<engine::Animator>();
    }
    GameVariables* gv = GameVariables::Find(scene);
    if (!gv || !soldier) {
        // The trench list stays empty on this path, so each repeated check returns at once.
        engine::Log::Error("MortarFire could not copy the trench list.");
    } else {
        // Networked battles keep their trenches in the networked state; the copy of that list
        // belongs to the networked mortar.
        trenches = gv->trenches;
        // The list is a copy, so reversing it leaves the registry alone, but trenches registered
        // later are not seen. Trenches created as 1, 2, 3 are searched as 3, 2, 1 by a team moving
        // left.
        if (soldier->MovesLeft()) std::reverse(trenches.begin(), trenches.end());
    }
    InvokeRepeating("CheckTrenchPopulation", kFirstCheckSeconds, mortarStats.MortarFireRate(),
                    [this] { CheckTrenchPopulation(); });
}

void MortarFire::CheckTrenchPopulation() {
    if (trenches.empty() || !soldier) return;
    // The check and Attack repeat at the same rate, so cancelling here and rescheduling below
    // keeps one Attack about a second after each check that finds a target.
    CancelInvoke("Attack");
    nowAttackingTrench = {};
    const bool lookForBritish = soldier->IsPlayerControlled();
    for (const auto& h : trenches) {
        Trench* t = h.Get();
        if (!t) continue;
        const int enemies = lookForBritish ? t->AmountOfBritishSoldiersInTrench()
                                           : t->AmountOfGermanSoldiersInTrench();
        // The first occupied trench wins, not the fullest: with 0, 3 and 8 enemies, the second is
        // chosen.
        if (enemies < 1) continue;
        nowAttackingTrench = h;
        InvokeRepeating("Attack", kAttackDelaySeconds, mortarStats.MortarFireRate(),
                        [this] { Attack(); });
        break;
    }
}

void MortarFire::Attack() {
    // A team that is not set up yet skips this shot and keeps its target for the next one.
    if (!AnimBool("MortarDeploy") || !nowAttackingTrench) return;
    if (engine::Animator* a = anim.Get()) a->SetTrigger("ShootMortar");
}

// Tells the sides apart by the team's tag, and answers true for a team with neither tag, so Update
// does not drop that team's target.
bool MortarFire::TargetHoldsEnemies() const {
    Trench* t = nowAttackingTrench.Get();
    if (!t || !soldier) return false;
    const engine::GameObject& team = soldier->Owner();
    if (team.CompareTag(tags::kGermanSoldier)) return t->AmountOfBritishSoldiersInTrench() > 0;
    if (team.CompareTag(tags::kBritishSoldier)) return t->AmountOfGermanSoldiersInTrench() > 0;
    return true;
}

void MortarFire::Update() {
    if (!nowAttackingTrench) return;
    // A shot already being animated keeps its target even if the trench empties, because
    // MortarFireNow gives up without one.
    if (!TargetHoldsEnemies() && !AnimBool("IsShootingMortar")) {
        CancelInvoke("Attack");
        nowAttackingTrench = {};
    }
}

void MortarFire::MortarFireNow() {
    Trench* target = nowAttackingTrench.Get();
    if (!target || !soldier) return;
    engine::Scene& scene = GetScene();
    const engine::Vec3 p = target->Owner().Position();
    float a = p.y, b = 0;
    // The height comes from the right spawn zone rather than the trench: a zone centred at y 1 and
    // 4 high gives landing heights from -1 to 3. Without that zone, the trench's own y is used
    // exactly.
    if (engine::GameObject* spawn = scene.FindWithTag(tags::kSpawnRight)) {
        a = spawn->Position().y;
        if (auto* box = spawn->GetComponent<engine::BoxVolume>()) b = box->Size().y / 2;
    }
    const float x = World().random.Range(p.x - kSpreadX, p.x + kSpreadX);
    const float y = World().random.Range(a - b, a + b);
    const float z = kLandingDepth;

    if (!mortarShot) {
        engine::Log::Error("_mortarShot was null in MortarFire");
        return;
    }
    const Soldier& team = *soldier;
    engine::Vec3 muzzle = team.Owner().Position();
    muzzle.x += team.MovesLeft() ? -kMuzzleAhead : kMuzzleAhead;
    engine::GameObject& shellObject = scene.Instantiate(mortarShot, muzzle);
    // The shell's Start looks for its team among its parents to learn the direction, then detaches
    // itself.
    shellObject.SetParent(&Owner(), true);
    MortarShot* shell = shellObject.GetComponent<MortarShot>();
    if (!shell) {
        engine::Log::Error("_mortarShot was null in MortarFire");
        scene.Destroy(shellObject);
        return;
    }
    // These must be set before the shell's Start runs, since it passes them to the flight tween.
    shell->endPosition = {x, y - kShellBelowAim, z};
    shell->isAbility = false;
    shell->time = kShellFlightSeconds;
    if (BattleRecord::Listening()) {
        BattleRecord::Report("shell", {{"unit", team.Owner().Name()},
                                       {"trench", target->trenchID},
                                       {"x", BattleRecord::Coord(shell->endPosition.x)},
                                       {"y", BattleRecord::Coord(shell->endPosition.y)}});
    }
    if (showMortarGoingToHit && mortarWarning) {
        engine::GameObject& marker = scene.Instantiate(mortarWarning, {x, y - kWarningBelowAim, z});
        scene.Destroy(marker, kWarningSeconds);
    }
}

// Runs at each activation, so switching the object off at the end of Flash is what lets the next
// shot flash again.
void Fire::OnEnable() {
    StartSequence(Flash());
}

engine::Sequence Fire::Flash() {
    PlayMortarShot();
    co_await engine::Wait(flashSeconds);
    DeactivateFire();
}

void Fire::PlayMortarShot() {
    // Looked up at the first shot and kept; with no soldier above this object, the flash is
    // silent.
    if (!audios) {
        if (Soldier* s = Owner().GetComponentInParent<Soldier>()) audios = s->Audios();
    }
    if (Audio* a = audios.Get())
        a->PlaySound(World().random.Range(0, 2) == 0 ? "mortarFire_1" : "mortarFire_2");
}

void Fire::DeactivateFire() {
    Owner().SetActive(false);
}

void Fire::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.function == "PlayMortarShot") PlayMortarShot();
    if (event.function == "DeactivateFire") DeactivateFire();
}

}  // namespace game
