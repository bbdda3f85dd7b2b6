/*
 * Tells the computer when it may use each of its units and abilities. Update runs one clock shared
 * by the four ordinary units and one for each of two special slots, and raises a ready flag once a
 * clock passes the unit's time. A flag stays up until UseNormalButtons or ResetTimerSpecial lowers
 * it and restarts the clock behind it. MakeSpecialTimer must have filled a special's timer before
 * its slot can become ready.
 */
#include "game/ai/ai_button_timers.h"

#include "engine/clock.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/battle/battle_record.h"
#include "game/battle/soldier.h"

namespace game {

namespace {

int MortarsOf(const AIValues* values) {
    if (!values) return 0;
    int count = 0;
    // Handles whose object is gone are skipped, so fallen teams do not count.
    for (const auto& h : values->aiSoldiers) {
        const engine::GameObject* o = h.Get();
        const Soldier* s = o ? o->GetComponent<Soldier>() : nullptr;
        if (s && s->SoldierClassProp() == SoldierClassEnum::Mortar) count += 1;
    }
    return count;
}

}  // namespace

void AIButtonTimers::Update() {
    const float dt = World().clock.DeltaTime();
    if (const AIValues* values = AIValues::current.In(World())) {
        const float before = lastStand.ExtraWait();
        lastStand.Advance(PinnedToLastTrench(*values), dt);
        // Reported only on the step from no extra wait to some, not in each frame the wait lasts.
        if (before == 0 && lastStand.ExtraWait() > 0 && BattleRecord::Listening())
            BattleRecord::Report("aiSpawn", {{"event", "lastStand"}});
    }
    // The shared clock stands still until all four timers are set.
    if (timerRiflemen && timerMachinegunner && timerMarksman && timerOfficer) {
        timeSinceLastSpawnNormal += dt;
        // Pinned to its last trench for long, the computer waits longer for its ordinary units.
        const float t = timeSinceLastSpawnNormal - lastStand.ExtraWait();
        // With 12 s elapsed and an extra wait of 5, t is 7, so a unit with a maxTime of 8 is not
        // ready yet. Flags are only raised here: one that is already up stays up if the extra wait
        // grows.
        if (t > timerRiflemen->maxTime) isRiflemenReady = true;
        if (t > timerMachinegunner->maxTime) isMachinegunnerReady = true;
        if (t > timerMarksman->maxTime) isMarksmanReady = true;
        if (t > timerOfficer->maxTime) isOfficerReady = true;
    }
    if (sp1) {
        timeSinceLastSpawnFirstSpecial += dt;
        AdvanceSlot(*sp1, timeSinceLastSpawnFirstSpecial);
    }
    if (sp2) {
        timeSinceLastSpawnSecondSpecial += dt;
        AdvanceSlot(*sp2, timeSinceLastSpawnSecondSpecial);
    }
}

void AIButtonTimers::AdvanceSlot(const SpecialButtonModel& slot, float t) {
    if (!slot.specialType) return;
    using S = AIValues::Specials;
    const S kind = *slot.specialType;
    const auto redraw = [this] {
        // Both slots share this addition, so a redraw for one also moves the threshold of the
        // other.
        specialButtonTimerAddition = static_cast<float>(World().random.Range(0, 2));
    };
    switch (kind) {
        case S::Grenadier:
        case S::Assault:
        case S::Tank: {
            const std::optional<TimerModel>& timer = kind == S::Grenadier ? timerGrenadier
                                                     : kind == S::Assault ? timerAssault
                                                                          : timerTank;
            // With a maxTime of 30 and an addition of 1, the unit becomes ready once t is above
            // 31.
            if (timer && t > timer->maxTime + specialButtonTimerAddition) {
                ReadyFlag(kind) = true;
                redraw();
            }
            break;
        }
        case S::Mortar:
            // A second mortar team waits until one of the two on the field is gone.
            if (timerMortar && t > timerMortar->maxTime + specialButtonTimerAddition &&
                MortarsOf(AIValues::current.In(World())) <= 1) {
                // The slot's clock keeps running while the field is full, so an overdue team is
                // ready in the first frame the count is back to one.
                isMortarReady = true;
                redraw();
            }
            break;
        case S::Artillery:
            // The abilities use their plain time, without the random addition.
            if (timerArtillery && t > timerArtillery->maxTime) isArtilleryReady = true;
            break;
        case S::Plane:
            if (timerPlane && t > timerPlane->maxTime) isPlaneReady = true;
            break;
    }
}

// Returns a reference so that one mapping from kind to flag serves raising, lowering and reading.
// Tank leaves the switch for the final return, which gives the function a result on every path.
bool& AIButtonTimers::ReadyFlag(AIValues::Specials kind) {
    using S = AIValues::Specials;
    switch (kind) {
        case S::Grenadier:
            return isGrenadierReady;
        case S::Assault:
            return isAssaultReady;
        case S::Mortar:
            return isMortarReady;
        case S::Artillery:
            return isArtilleryReady;
        case S::Plane:
            return isPlaneReady;
        case S::Tank:
            break;
    }
    return isTankReady;
}

bool AIButtonTimers::IsReady(AIValues::Specials kind) const {
    // The cast only allows reuse of ReadyFlag; the flag is read, not changed.
    return const_cast<AIButtonTimers*>(this)->ReadyFlag(kind);
}

bool AIButtonTimers::IsReady(AIValues::Soldiers kind) const {
    using K = AIValues::Soldiers;
    switch (kind) {
        case K::Riflemen:
            return isRiflemenReady;
        case K::Machinegunner:
            return isMachinegunnerReady;
        case K::Marksman:
            return isMarksmanReady;
        case K::Officer:
            return isOfficerReady;
        case K::None:
            break;
    }
    return false;
}

void AIButtonTimers::UseNormalButtons() {
    // Using any ordinary unit makes all four wait again, since they share one clock.
    isRiflemenReady = isMachinegunnerReady = isMarksmanReady = isOfficerReady = false;
    timeSinceLastSpawnNormal = 0;
}

void AIButtonTimers::ResetTimerSpecial(std::optional<AIValues::Specials> button) {
    // An empty button matches a slot without a type: its clock restarts, but there is no flag to
    // lower. Both slots are checked, so two of the same kind restart together.
    if (sp1 && sp1->specialType == button) {
        timeSinceLastSpawnFirstSpecial = 0;
        if (button) ReadyFlag(*button) = false;
    }
    if (sp2 && sp2->specialType == button) {
        timeSinceLastSpawnSecondSpecial = 0;
        if (button) ReadyFlag(*button) = false;
    }
}

TimerModel AIButtonTimers::MakeSpecialTimer(AIValues::Specials kind) {
    using S = AIValues::Specials;
    using C = SoldierClassesEnum;
    switch (kind) {
        case S::Grenadier:
            // The assignment stores the timer in the member that AdvanceSlot reads, and the caller
            // receives a copy, so later changes to that copy do not reach the member.
            return *(timerGrenadier = TimerModel(C::Grenadier, waitTimeGrenadier));
        case S::Assault:
            return *(timerAssault = TimerModel(C::Assault, waitTimeAssault));
        case S::Mortar:
            return *(timerMortar = TimerModel(C::Mortar, waitTimeMortar));
        case S::Artillery:
            return *(timerArtillery = TimerModel(waitTimeArtillery));
        case S::Plane:
            return *(timerPlane = TimerModel(waitTimePlane));
        case S::Tank:
            break;
    }
    return *(timerTank = TimerModel(C::Tank, waitTimeTank));
}

}  // namespace game
