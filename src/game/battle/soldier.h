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
#include "game/battle/unit_roster.h"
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

class Soldier : public engine::Component {
  public:
    Soldier() { RunOnGameTime(); }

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
    bool canMove = true;  // a template setting
    bool deadButton = false;
    bool doEverything = true;
    bool isMoving = true;
    bool isAttacking = false;
    bool isInTrench = false;
    bool waitForStandUp = false;
    bool bug_canEntranch = true;
    bool enterAndLeaveTrenchCounter = false;
    bool canStandUp = false;

  private:
    engine::Handle<engine::Animator> anim;
    // An officer of his side is near (written by Update from officersInRange alone).
    bool isBoosted = false;

  public:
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
    float storedWait = 0;  // set by randomWait; kept for the opponent's group timing

    engine::Handle<Audio> audios;

    MarksmanStats marksmanStats;
    MachinegunnerStats machinegunnerStats;
    GrenadierStats grenadierStats;
    AssaultStats assaultStats;
    MortarStats mortarStats;

    // The record a host sends of this soldier, as it stands now.
    SoldierState State() const;
    bool IsBoosted() const { return isBoosted; }

    SoldierClassEnum SoldierClassProp() const { return soldierClass; }
    SoldierMovementDirectionEnum SoldierMovementDirectionProp() const { return MovementDirection; }
    bool MovesLeft() const { return MovementDirection == SoldierMovementDirectionEnum::MoveToLeft; }
    engine::Animator* Anim() const { return anim.Get(); }
    engine::BoxVolume* OwnBox() const { return box.Get(); }
    GameVariables* Gv() const;

    // Operations.
    void StopMovement();
    void deleteDetectionCollider();
    void IsDead();
    void LeaveTrench();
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
    UnitRoster<Soldier>::Place rosterPlace;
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
