// The soldier's side of trenches: taking a position, passing through a full or locked trench,
// leaving, and the player's touch orders.
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/battle/animation_parameters.h"
#include "game/battle/battle_event_list.h"
#include "game/battle/battle_record.h"
#include "game/battle/encounter.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"

namespace game {
namespace {
// TakePosition hands this delay to SetRangeAfter, so the range box keeps its present width for the
// first 0.9 seconds in the trench.
constexpr float kInTrenchRangeDelay = 0.9f;
constexpr float kAfterLeavingRangeDelay = 0.7f;
// A touch order given while canLeaveTrench is still false waits this many seconds; TimedLeave then
// tests the conditions again.
constexpr float kTouchLeaveWaitSeconds = 1.25f;
// The in-combat message floats this far above the soldier.
constexpr float kInCombatRaise = 0.25f;

// Width of the range box while holding a position. Classes without a case share 5.3, though a
// mortar never gets it, because SetRangeAfter returns before asking.
float InTrenchWidth(SoldierClassEnum c) {
    switch (c) {
        case SoldierClassEnum::Marksman:
            return 7.6f;
        case SoldierClassEnum::Machinegunner:
            return 5.6f;
        case SoldierClassEnum::Assault:
            return 5.1f;
        default:
            return 5.3f;
    }
}

// Gives -1 when the handle is empty or its object carries no Trench, so the record's trench field
// is a number in every case.
int TrenchIdOf(const engine::ObjectHandle& trenchObject) {
    engine::GameObject* o = trenchObject.Get();
    Trench* trench = o ? o->GetComponent<Trench>() : nullptr;
    return trench ? trench->trenchID : -1;
}
}  // namespace

// Reads lastTrench, not currentTrench, because LeaveTrench has already reset currentTrench by the
// time it reports.
void Soldier::ReportTrench(std::string_view type) {
    if (!BattleRecord::Listening()) return;
    nlohmann::json fields = {{"unit", Owner().Name()},
                             {"id", Owner().Id()},
                             {"trench", TrenchIdOf(lastTrench)},
                             {"x", BattleRecord::Coord(Owner().Position().x)}};
    if (type == "enterTrench")
        fields["position"] = isTrenchPositionStanding ? "standing" : "crouched";
    BattleRecord::Report(type, fields);
}

void Soldier::EnterTrenchVolume(engine::GameObject& trenchObject) {
    if (!doEverything) {
        if (canEntranch) currentTrench = lastTrench = trenchObject.GetHandle();
        return;
    }
    if (!canEntranch || !bug_canEntranch) return;
    currentTrench = lastTrench = trenchObject.GetHandle();
    bug_canEntranch = false;
    Trench* trench = trenchObject.GetComponent<Trench>();
    if (!trench) return;
    const bool passes = trench->soldierCount >= trench->trenchLimit || trench->LockedAgainst(*this);
    if (passes) {
        PassThrough();
    } else {
        TakePosition();
    }
}

void Soldier::TakePosition() {
    SetAnimBool(anim::kIsInTrench, true);
    SetAnimBool("AttackTrenchInitial", true);
    const bool mayCrouch = soldierClass == SoldierClassEnum::Riflemen ||
                           soldierClass == SoldierClassEnum::Officer ||
                           soldierClass == SoldierClassEnum::Grenadier;
    if (mayCrouch && World().random.Range(0, 2) == 1) {
        SetAnimBool("AttackTrench2", true);
        isTrenchPositionStanding = false;
    } else {
        SetAnimBool("AttackTrench", true);
        isTrenchPositionStanding = true;
    }
    isInTrench = true;
    StopMovement();
    Tell(BattleEventKind::EnteredTrench, lastTrench.Get());
    StartSequence(SetRangeAfter(kInTrenchRangeDelay, true));
    ReportTrench("enterTrench");
}

// Uses the standing parameters so that LeaveTrench can undo them through its standing branch.
// Unlike TakePosition it restores the normal range at once, starts no delayed widening and does
// not tell the AI.
void Soldier::PassThrough() {
    SetAnimBool(anim::kIsInTrench, true);
    SetAnimBool("AttackTrenchInitial", true);
    SetAnimBool("AttackTrench", true);
    isTrenchPositionStanding = true;
    isInTrench = true;
    StopMovement();
    ApplyNormalRange();
    enterAndLeaveTrenchCounter = true;
    ReportTrench("passTrench");
}

engine::Sequence Soldier::SetRangeAfter(float seconds, bool inTrench) {
    co_await engine::Wait(seconds);
    if (soldierClass == SoldierClassEnum::Mortar) co_return;
    if (inTrench) {
        SetRangeWidth(InTrenchWidth(soldierClass));
        co_return;
    }
    // After leaving, every class draws its walking width again; a marksman's box does not get the
    // extra unit it has when it sets out.
    SetRangeWidth(WalkingRangeWidth());
}

void Soldier::LeaveTrench() {
    // One leave per stay: a second order in the same frame, or the pass-through timer running out
    // after a tap sent the soldier on, finds him out of the trench already.
    if (!canLeaveTrench || !currentTrench) return;
    // The opponent hears it first, then the trench he was last in takes him off its list.
    Tell(BattleEventKind::LeftTrench, lastTrench.Get());
    if (isTrenchPositionStanding) {
        SetAnimBool("AttackTrenchInitial", false);
        SetAnimBool("AttackTrench", false);
    } else {
        SetAnimBool("AttackTrenchInitial", false);
        SetAnimBool("AttackTrench2", false);
        waitForStandUp = true;
    }
    SetAnimBool(anim::kShoot, false);
    isInTrench = false;
    isMoving = true;
    if (!(isOnline && playerAffiliation != 0)) {
        StartSequence(SetRangeAfter(kAfterLeavingRangeDelay, false));
    }
    canEntranch = false;
    currentTrench.Reset();
    ReportTrench("leaveTrench");
}

void Soldier::OnPlayerClickLeft(engine::BoxVolume& click) {
    (void)click;
    if (!doEverything || isOnline) return;
    const bool noEnemies = !encounter || !encounter->HasEnemies();
    if (noEnemies && AnimBool(anim::kIsInTrench) && playerControlled &&
        AnimBool(anim::kCanBeAttacked) && !AnimBool(anim::kIsDead)) {
        OrderOutOfTrench();
    }
    if (!AIControlled && isInTrench && isAttacking && InCombat) {
        const engine::Vec3 at = Owner().Position() + engine::Vec3{0, kInCombatRaise, 0};
        engine::GameObject& message = GetScene().Instantiate(InCombat, {at.x, at.y, 0});
        message.SetParent(&Owner(), true);
    } else if (!AIControlled && isInTrench && isAttacking) {
        engine::Log::Warning("The in-combat message has no template.");
    }
}

void Soldier::OrderOutOfTrench() {
    if (canLeaveTrench) {
        LeaveTrench();
    } else if (!isGoingToLeaveTrench) {
        // A second tap during the wait does nothing more.
        isGoingToLeaveTrench = true;
        StartSequence(TimedLeave());
    }
}

engine::Sequence Soldier::TimedLeave() {
    co_await engine::Wait(kTouchLeaveWaitSeconds);
    const bool noEnemies = !encounter || !encounter->HasEnemies();
    // The whole test is repeated because enemies may have arrived, or the soldier may have died,
    // during the wait.
    if (noEnemies && AnimBool(anim::kIsInTrench) && playerControlled &&
        AnimBool(anim::kCanBeAttacked) && !AnimBool(anim::kIsDead) && canLeaveTrench) {
        LeaveTrench();
        isGoingToLeaveTrench = false;
    }
}

}  // namespace game
