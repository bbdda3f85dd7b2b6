#pragma once
// One infantry unit: walks towards the enemy edge, stops to fight when its range volume finds
// enemies, takes cover in trenches, records the battle statistics of its creation and death, fades
// away after death, and ends the battle when it reaches the enemy's end zone.
#include <memory>
#include <string>

#include "engine/animator.h"
#include "engine/box_volume.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/battle/battle_event_list.h"
#include "game/battle/battle_types.h"
#include "game/battle/unit_stats.h"

namespace game {

class Encounter;
class GameVariables;
class SelectedButtons;
class Audio;
class MortarFire;
class BoostStar;

// What a host sends of a soldier so that another device can show it, as one record: where he is
// and faces, what his animation is doing, the flags the other device cannot work out by itself
// (fighting, in a trench, boosted, moving), whether he is alive, and where his next grenade
// lands. Each field has one writer inside Soldier; the rest of the soldier stays on the host.
struct SoldierState {
    engine::Vec3 position;
    SoldierMovementDirectionEnum facing = SoldierMovementDirectionEnum::MoveToRight;
    std::string animationState;
    bool isMoving = false;
    bool isAttacking = false;
    bool isInTrench = false;
    bool isBoosted = false;
    bool isDead = false;
    engine::Vec3 grenadeTarget;

    bool operator==(const SoldierState&) const = default;
};

// What a soldier's template gives it before its first frame: its class, the way it first faces,
// its two looks and the parts it is made of. The soldier's logic only reads these (the direction
// rule turns it later, and a missing range box is looked up on the child "Range").
struct SoldierParts {
    SoldierClassEnum soldierClass = SoldierClassEnum::Riflemen;
    SoldierMovementDirectionEnum movementDirection = SoldierMovementDirectionEnum::MoveToRight;
    std::shared_ptr<const engine::AnimatorController> germanController;
    std::shared_ptr<const engine::AnimatorController> britishController;
    engine::Handle<engine::BoxVolume> rangeBox;
    engine::Handle<engine::BoxVolume> mortarRangeBox;
    engine::Handle<engine::BoxVolume> officerBoostArea;
    engine::ObjectHandle officerStar;
    engine::ObjectHandle boostStar;
    engine::ObjectHandle shadow;
    engine::Template grenade;
    engine::Template InCombat;
    engine::Handle<MortarFire> mortarFire;
    engine::ObjectHandle fire;
};

// Each field of a soldier has one writer: the soldier itself, or the one operation below through
// which the others (its template, the fight, the computer's spawner and groups, the buttons)
// change it. What another device needs of him is State().
class Soldier : public engine::Component {
  public:
    Soldier() { RunOnGameTime(); }

    // The record a host sends of this soldier, as it stands now.
    SoldierState State() const;

    // --- Set by whoever makes the soldier, before its first frame ---
    void Build(const SoldierParts& parts);
    // The computer's unit (its templates are not the player's already).
    void GiveToComputer() { AIControlled = true; }
    // The player's unit, ordered by the player's touches.
    void GiveToPlayer();
    // The animation set it wears: FreePlaySide::None keeps the template's.
    void SetLook(FreePlaySide side) { freePlaySide = side; }
    // Test and scripted settings: a soldier that cannot be killed, that stands still, that dies
    // at its next frame.
    void SetInvincible(bool on) { invincible = on; }
    void SetCanMove(bool on) { canMove = on; }
    void PressDeadButton() { deadButton = true; }
    // The computer's group numbers its members once they have gathered.
    void JoinGroup(int id) { groupID = id; }

    // --- What the others read ---
    SoldierClassEnum SoldierClassProp() const { return soldierClass; }
    SoldierMovementDirectionEnum SoldierMovementDirectionProp() const { return MovementDirection; }
    bool MovesLeft() const { return MovementDirection == SoldierMovementDirectionEnum::MoveToLeft; }
    bool IsAIControlled() const { return AIControlled; }
    bool IsPlayerControlled() const { return playerControlled; }
    FreePlaySide FreePlaySideProp() const { return freePlaySide; }
    int PlayerAffiliation() const { return playerAffiliation; }
    bool IsOnline() const { return isOnline; }
    // False on a device that only mirrors the host's soldier.
    bool DoesEverything() const { return doEverything; }
    int GroupID() const { return groupID; }
    bool IsInvincible() const { return invincible; }
    bool CanMove() const { return canMove; }
    bool IsMoving() const { return isMoving; }
    bool IsAttacking() const { return isAttacking; }
    bool IsInTrench() const { return isInTrench; }
    bool IsBoosted() const { return isBoosted; }
    // The death has been recorded.
    bool HasDied() const { return isDead; }
    bool CanStandUp() const { return canStandUp; }
    bool WaitsForStandUp() const { return waitForStandUp; }
    bool CanLeaveTrench() const { return canLeaveTrench; }
    // Standing (not crouched) at his trench position.
    bool StandsInTrench() const { return isTrenchPositionStanding; }
    // Passing through a full or locked trench.
    bool IsPassingThrough() const { return enterAndLeaveTrenchCounter; }
    int OfficersInRange() const { return officersInRange; }
    const engine::ObjectHandle& CurrentTrench() const { return currentTrench; }
    const engine::ObjectHandle& LastTrench() const { return lastTrench; }
    // The wait randomWait drew last; kept for the opponent's group timing.
    float StoredWait() const { return storedWait; }
    Encounter* GetEncounter() const { return encounter.Get(); }
    engine::BoxVolume* RangeBox() const { return rangeBox.Get(); }
    MortarFire* GetMortarFire() const { return mortarFire.Get(); }
    const engine::ObjectHandle& BoostStarObject() const { return boostStar; }
    const engine::Template& InCombatTemplate() const { return InCombat; }
    const engine::Handle<Audio>& Audios() const { return audios; }
    engine::Animator* Anim() const { return anim.Get(); }
    engine::BoxVolume* OwnBox() const { return box.Get(); }
    GameVariables* Gv() const;

    // --- The fight (Encounter) ---
    // The range found an enemy: he stops and fights.
    void BeginFight();
    // The enemy the next grenade goes to.
    void AimGrenadeAt(engine::Vec3 position);

    // Operations.
    void StopMovement();
    void deleteDetectionCollider();
    void IsDead();
    void LeaveTrench();
    // A tap ordered him out: he climbs out now, or once he may (after the climb-out wait).
    void OrderOutOfTrench();
    void randomWait();
    void SetOnlineGrenadePosition(engine::Vec3 position);
    void ThrowGrenade();
    void ActivateFire();
    void PlayShootSound();
    void SetVariableBool(const engine::AnimationEvent& event);
    void SetCanStandUpTrue() { canStandUp = true; }
    void SetCanStandUpFalse() { canStandUp = false; }
    void SetCanLeaveTrenchTrue() { canLeaveTrench = true; }
    void SetCanLeaveTrenchFalse() { canLeaveTrench = false; }
    void SetwaitForStandUptrue() { waitForStandUp = true; }
    void SetwaitForStandUpfalse() { waitForStandUp = false; }
    void SetisAttackingTrue();
    void SetisAttackingFalse();
    void isAttackingFalse() { isAttacking = false; }
    void StartMovement() { isMoving = true; }
    void SetAnimationsFalse();
    void SetAttackAnimationAllowance();
    void FadeOutWhenDead();
    void FadeOutOfficerStar();

    // The range box at its walking width and place.
    void ApplyNormalRange();
    // A fresh draw of the class's walking width.
    float WalkingRangeWidth() const;
    // The range box at a width, reaching that far ahead of the soldier.
    void SetRangeWidth(float width);
    // The star to wake when the count of officers in range changes (it rests while none is near).
    void WakeOnOfficerChange(BoostStar& star);
    // Kills the soldier the way every damage source does (unless invincible). A soldier dies once:
    // a kill of one already dead does nothing and returns false.
    static bool Kill(Soldier& victim);

    void Start() override;
    void Update() override;
    // Each of these tells the battle (the opponent's count changes with them).
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRemoved() override;
    void OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) override;
    void OnOverlapEnd(engine::BoxVolume& self, engine::BoxVolume& other) override;
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

  private:
    // Tests forge a state through it (tests/game/soldier_test_access.h); the game never does.
    friend struct SoldierTestAccess;

    // What every frame's updates read of a soldier (its own, its encounter's and its boost
    // star's) comes first, so that it shares the component's first cache lines instead of
    // spreading over the whole soldier.
    SoldierClassEnum soldierClass = SoldierClassEnum::Riflemen;
    SoldierMovementDirectionEnum MovementDirection = SoldierMovementDirectionEnum::MoveToRight;
    int officersInRange = 0;
    float bug_trenchTimer = 0;
    float bug_trenchTimerLimit = 0.5f;
    float attackingMovingBugCounter = 0;
    float counterLeaveTrench = 0;
    bool canMove = true;
    bool deadButton = false;
    bool doEverything = true;
    bool isMoving = true;
    bool isAttacking = false;
    bool isInTrench = false;
    bool waitForStandUp = false;
    bool bug_canEntranch = true;
    bool enterAndLeaveTrenchCounter = false;
    bool canStandUp = false;
    engine::Handle<engine::Animator> anim;
    // An officer of his side is near (written by Update from officersInRange alone).
    bool isBoosted = false;
    engine::Handle<engine::BoxVolume> rangeBox;
    RiflemenStats riflemenStats;
    engine::Handle<Encounter> encounter;

    // Template settings.
    std::shared_ptr<const engine::AnimatorController> germanController;
    std::shared_ptr<const engine::AnimatorController> britishController;
    bool invincible = false;
    engine::Handle<engine::BoxVolume> mortarRangeBox;
    engine::Handle<engine::BoxVolume> officerBoostArea;
    engine::ObjectHandle officerStar;
    engine::ObjectHandle boostStar;
    engine::ObjectHandle shadow;
    engine::Template grenade;
    engine::Template InCombat;
    engine::Handle<MortarFire> mortarFire;
    engine::ObjectHandle fire;

    // Who the unit belongs to.
    bool AIControlled = false;
    bool playerControlled = false;
    FreePlaySide freePlaySide = FreePlaySide::None;
    int playerAffiliation = 0;
    bool isOnline = false;
    int groupID = 0;

    // Run-time state.
    bool isDead = false;
    engine::Vec3 enemyGrenadeThrowPosition;
    bool onlyCountOneDeathMultiplayer = true;

    // In trenches.
    bool isTrenchPositionStanding = false;
    bool canLeaveTrench = false;
    bool isGoingToLeaveTrench = false;
    bool canEntranch = true;
    engine::ObjectHandle currentTrench;
    engine::ObjectHandle lastTrench;
    float storedWait = 0;

    engine::Handle<Audio> audios;

    MarksmanStats marksmanStats;
    MachinegunnerStats machinegunnerStats;
    GrenadierStats grenadierStats;
    AssaultStats assaultStats;
    MortarStats mortarStats;

    void ChooseWalkSelector();
    void OfficersInRangeChange(int change);
    void Walk(float dt);
    void ReachEnemyEdge();
    bool AnimBool(std::string_view name) const;
    void SetAnimBool(std::string_view name, bool value);
    bool AnimBool(engine::ParameterId id) const;
    void SetAnimBool(engine::ParameterId id, bool value);
    // Raises an event about this soldier in the battle's list.
    void Tell(BattleEventKind kind, engine::GameObject* trench = nullptr);
    engine::Sequence DeployMortarAfter(float seconds);
    engine::Sequence FadeAfter(float seconds);
    // Trenches.
    void EnterTrenchVolume(engine::GameObject& trenchObject);
    void TakePosition();
    void PassThrough();
    void OnPlayerClickLeft(engine::BoxVolume& click);
    engine::Sequence SetRangeAfter(float seconds, bool inTrench);
    engine::Sequence TimedLeave();
    // The trench events of the battle record: enterTrench, passTrench, leaveTrench.
    void ReportTrench(std::string_view type);

    engine::Handle<engine::BoxVolume> box;
    engine::Handle<engine::SpriteRenderer> sprite;
    engine::Handle<GameVariables> gv;
    SelectedButtons* selectedButtons = nullptr;
    engine::Handle<BoostStar> restingStar;
};

}  // namespace game
