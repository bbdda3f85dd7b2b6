/*
 * Turns the trench and unit lists that AIValues keeps into orders: groups told to leave their
 * trench, and artillery strikes or strafing runs on a chosen target. Abilities pass through
 * ChooseBranch, which picks by what the computer owns, and UseBranch, which checks the button and
 * makes a draw; AIAttack then strikes, resets that ability's timer and reports it. AIIntermediary
 * borrows AIAttack for its own targets, so it can use no ability without a current AIAttack. The
 * trench choices are as fresh as the last AIValues assessment.
 */
#include "game/ai/ai_tactics.h"

#include <functional>
#include <string>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/ai/ai_abilities.h"
#include "game/ai/ai_button_timers.h"
#include "game/ai/ai_groups.h"
#include "game/ai/ai_values.h"
#include "game/battle/battle_record.h"
#include "game/battle/object_kind.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"

namespace game {
namespace {

using S = AIValues::Specials;

// A ready ability is still held back now and then.
constexpr float kAbilityUseDraw = 0.15f;
constexpr float kStrafeDepth = -20;
// A crowded player front trench is worth an ability.
constexpr int kCrowdedTrench = 5;
// Groups move when the draw is above these limits, so a higher limit means fewer moves: 0.4 lets
// about 60% through, 0.5 half and 0.3 about 70%.
constexpr float kDefenceDraw = 0.4f;
// The trench must hold more than this, so four soldiers are the least that allow a push.
constexpr int kDefenceManning = 3;
constexpr float kRearLeaveDraw = 0.5f;
constexpr float kSeveralGroupsLeaveDraw = 0.3f;

enum class Branch { None, Artillery, Plane };

// Which ability an attack would use, by what the computer has.
Branch ChooseBranch(const AIValues& values) {
    // Looks at ownership, not readiness. With both owned and only the plane ready, a draw of 0.7
    // still picks artillery, and UseBranch then does nothing; the other ability is not tried
    // instead.
    const bool artillery = values.HasSpecial(S::Artillery);
    const bool plane = values.HasSpecial(S::Plane);
    if (artillery && plane)
        return engine::Random::Range(0.0f, 1.0f) >= 0.5f ? Branch::Artillery : Branch::Plane;
    if (artillery) return Branch::Artillery;
    if (plane) return Branch::Plane;
    return Branch::None;
}

// Runs the chosen branch: the button must be ready and a draw must allow it.
void UseBranch(Branch branch, const std::function<void()>& artillery,
               const std::function<void()>& plane) {
    const AIButtonTimers* timers = AIButtonTimers::current;
    if (!timers) return;
    // The draw is made only once the button is ready, and lets about 85% of uses through.
    if (branch == Branch::Artillery && timers->isArtilleryReady &&
        engine::Random::Range(0.0f, 1.0f) >= kAbilityUseDraw) {
        artillery();
    }
    if (branch == Branch::Plane && timers->isPlaneReady &&
        engine::Random::Range(0.0f, 1.0f) >= kAbilityUseDraw) {
        plane();
    }
}

// Gives -1 when the handle no longer leads to a trench, which GetAttackingTrench takes as having
// no front.
int TrenchNumber(const engine::ObjectHandle& trench) {
    const Trench* t = AIValues::TrenchOf(trench);
    return t ? t->trenchID : -1;
}

void ReportAbility(const char* ability, const char* target, const engine::GameObject& at) {
    // Leaves early so that the fields are not built when nobody listens.
    if (!BattleRecord::Listening()) return;
    BattleRecord::Report("aiAbility", {{"ability", ability},
                                       {"target", target},
                                       {"at", at.Name()},
                                       {"x", BattleRecord::Coord(at.Position().x)}});
}

}  // namespace

void TryLeaveGroup(int groupNumber) {
    if (AIGroups* groups = AIGroups::current) {
        if (AIGroup* g = groups->FindGroup(groupNumber)) g->TryLeaveTrench();
    }
}

// --- Attack ---------------------------------------------------------------------------------

void AIAttack::AllSoldiersFirstTrenchLeave() {
    const AIValues* values = AIValues::current.In(World());
    if (!values || values->mostForwardTrenchAI.IsEmpty()) return;
    // The ability comes before the groups are sent, so the target is struck first. With a single
    // trench on the map there is no next one to aim at.
    if (!values->aiAvailableSpecials.empty() && values->trenchList.size() > 1) {
        UseBranch(
            ChooseBranch(*values), [this] { StartArtilleryAttack(); },
            [this] { StartPlaneAttack(); });
    }
    engine::Log::Info("Starting Attack");
    for (const int number : GroupNumbersInTrench(values->mostForwardTrenchAI))
        TryLeaveGroup(number);
}

// Searches by trenchID, not by place in the list: from front trench 3 with a step of -1 it looks
// for number 2. The result is null when no trench has that number, as at the end of the advance.
engine::GameObject* AIAttack::GetAttackingTrench() const {
    const AIValues* values = AIValues::current.In(World());
    if (!values) return nullptr;
    const int front = TrenchNumber(values->mostForwardTrenchAI);
    if (front < 0) return nullptr;
    // The next trench on in the computer's advance, whichever edge it entered from.
    const int target = front + values->AheadStep();
    for (const auto& h : values->trenchList) {
        if (TrenchNumber(h) == target) return h.Get();
    }
    return nullptr;
}

// Each pair starts to the right of the trench and ends to its left; the draw varies the width and
// the heights. A trench at x 10 with draw 1 gives (12, -12.8) to (7.8, -14.6). Draw 0 uses the
// pair after the switch, which also serves as the fallback for an unexpected draw.
std::array<engine::Vec3, 2> AIAttack::GetPositions(const engine::GameObject& trench) const {
    const float tx = trench.Position().x;
    const int draw = World().random.Range(0, 4);
    switch (draw) {
        case 1:
            return {{{tx + 2, -12.8f, kStrafeDepth}, {tx - 2.2f, -14.6f, kStrafeDepth}}};
        case 2:
            return {{{tx + 3.4f, -13.9f, kStrafeDepth}, {tx - 3.4f, -13.8f, kStrafeDepth}}};
        case 3:
            return {{{tx + 3.4f, -13.8f, kStrafeDepth}, {tx - 3.4f, -13.9f, kStrafeDepth}}};
        case 0:
            break;
        default:
            engine::Log::Error("Dice for Plane attack positions is too big!");
    }
    return {{{tx + 2, -14.6f, kStrafeDepth}, {tx - 2.2f, -12.8f, kStrafeDepth}}};
}

// The target text is just a label for the battle record; the strike goes by the object's position.
void AIAttack::Artillery(engine::GameObject& at, const char* target) {
    ComputerArtilleryStrike(GetScene(), artilleryMarker, at.Position());
    if (AIButtonTimers* timers = AIButtonTimers::current.In(World()))
        timers->ResetTimerSpecial(S::Artillery);
    ReportAbility("artillery", target, at);
}

void AIAttack::Plane(engine::GameObject& at, const char* target) {
    const auto points = GetPositions(at);
    ComputerStrafingRun(GetScene(), planeMarker, at.Position(), points[0], points[1]);
    if (AIButtonTimers* timers = AIButtonTimers::current.In(World()))
        timers->ResetTimerSpecial(S::Plane);
    ReportAbility("plane", target, at);
}

void AIAttack::StartArtilleryAttack() {
    engine::GameObject* target = GetAttackingTrench();
    const Trench* t = target ? target->GetComponentInChildren<Trench>(true) : nullptr;
    // An empty trench is left alone, and the timer is not reset, so the ability stays available.
    if (t && t->soldierCount > 0) Artillery(*target, "attackedTrench");
}

void AIAttack::StartPlaneAttack() {
    engine::GameObject* target = GetAttackingTrench();
    const Trench* t = target ? target->GetComponentInChildren<Trench>(true) : nullptr;
    if (t && t->soldierCount > 0) Plane(*target, "attackedTrench");
}

// Serves every target AttackWithAbilitys is given, which includes crowded trenches and tanks as
// well as mortars. The caller has judged the target worthwhile, so only a vanished object is
// refused here.
void AIAttack::StartArtilleryAttackOnMortar(engine::GameObject* attackPos) {
    if (attackPos) Artillery(*attackPos, "opportunity");
}

void AIAttack::StartPlaneAttackOnMortar(engine::GameObject* attackPos) {
    if (attackPos) Plane(*attackPos, "opportunity");
}

// --- Defence --------------------------------------------------------------------------------

void AIDefend::StartDefence() {
    const AIValues* values = AIValues::current.In(World());
    const Trench* front = values ? AIValues::TrenchOf(values->mostForwardTrenchAI) : nullptr;
    if (!front || static_cast<int>(front->soldiersInTrench.size()) <= kDefenceManning) return;
    const Soldier* marksman = nullptr;
    // The first marksman in list order decides which group goes; at most one group is pushed out
    // per call.
    for (const auto& h : front->soldiersInTrench) {
        const Soldier* s = h.Get();
        if (s && s->SoldierClassProp() == SoldierClassEnum::Marksman) {
            marksman = s;
            break;
        }
    }
    if (!marksman) return;
    if (World().random.Range(0.0f, 1.0f) > kDefenceDraw) TryLeaveGroup(marksman->GroupID());
}

// --- Intermediate checks --------------------------------------------------------------------

void AIIntermediary::Start() {
    // Read once, so AIValues must already hold its specials when this runs: CheckAbilitys gives up
    // at once while the flag is false.
    const AIValues* values = AIValues::current.In(World());
    hasAbilitys = values && (values->HasSpecial(S::Artillery) || values->HasSpecial(S::Plane));
}

void AIIntermediary::StartIntermediary() {
    const AIValues* values = AIValues::current.In(World());
    if (!values) return;
    const auto& held = values->aITrenches;
    if (held.size() >= 2 || (held.size() == 1 && !(held[0] == values->mostForwardTrenchAI)))
        MoveSoldiersIfPossible();
    CheckAbilitys();
}

void AIIntermediary::MoveSoldiersIfPossible() {
    const AIValues* values = AIValues::current.In(World());
    if (!values) return;
    const auto held = values->aITrenches;
    // The trench in front of a rear one is its neighbour in the list on the side the computer
    // advances to; the one at that end of the list has none.
    const int step = values->AheadStep();
    for (std::size_t i = 0; i < held.size(); ++i) {
        // Signed, so that a step of -1 from index 0 gives -1 and is skipped instead of wrapping
        // round. With three trenches held and a step of -1, index 2 checks index 1 for room.
        const long at = static_cast<long>(i) + step;
        if (held[i] == values->mostForwardTrenchAI || at < 0 ||
            at >= static_cast<long>(held.size()))
            continue;
        const Trench* ahead = AIValues::TrenchOf(held[static_cast<std::size_t>(at)]);
        if (ahead && !ahead->isTrenchFull && World().random.Range(0.0f, 1.0f) > kRearLeaveDraw) {
            // The index is looked up again in the live aITrenches, so it must still mean the same
            // trench there as in the copy.
            SoldiersInTrenchTryLeave(static_cast<int>(i));
            engine::Log::Info("Soldiers in trench leave");
        }
    }
}

void AIIntermediary::SoldiersInTrenchTryLeave(int index) {
    const AIValues* values = AIValues::current.In(World());
    if (!values || index < 0 || index >= static_cast<int>(values->aITrenches.size())) return;
    const std::vector<int> numbers = GroupNumbersInTrench(values->aITrenches[index]);
    // A lone group is always told to go. Several groups draw separately, so some tend to stay
    // behind: two both go about half the time (0.7 × 0.7 = 0.49).
    if (numbers.size() <= 1) {
        for (const int n : numbers) TryLeaveGroup(n);
        return;
    }
    for (const int n : numbers) {
        if (World().random.Range(0.0f, 1.0f) > kSeveralGroupsLeaveDraw) TryLeaveGroup(n);
    }
}

void AIIntermediary::CheckAbilitys() {
    if (!hasAbilitys) return;
    const AIValues* values = AIValues::current.In(World());
    if (!values) return;
    const Trench* playerFront = AIValues::TrenchOf(values->mostForwardTrenchPlayer);
    // While armed, this waits for as long as it takes the trench to fill. Once used, five further
    // checks re-arm it, so the sixth is the earliest that can strike again. The turn is spent even
    // if UseBranch holds the ability back.
    if (canRunAttackOnTrench && playerFront) {
        if (playerFront->soldierCount >= kCrowdedTrench) {
            AttackWithAbilitys(values->mostForwardTrenchPlayer.Get());
            canRunAttackOnTrench = false;
        }
    } else if (++checksSinceLastAttackOnTrench >= kChecksBetweenUses) {
        checksSinceLastAttackOnTrench = 0;
        canRunAttackOnTrench = true;
    }

    const bool anySpecial = !values->aiAvailableSpecials.empty();
    if (canRunAttackOnMortar) {
        if (anySpecial) {
            int mortars = 0;
            for (const auto& h : values->playerSoldiers) {
                const engine::GameObject* o = h.Get();
                // The player's list holds tank hulls as well as soldiers; hulls are handled
                // separately below.
                if (!o || IsTankHull(*o)) continue;
                const Soldier* s = o->GetComponent<Soldier>();
                if (s && s->SoldierClassProp() == SoldierClassEnum::Mortar) mortars += 1;
            }
            // One mortar gives about a 20% chance per check and two about 40%; other counts give
            // none.
            const float need = mortars == 2 ? 0.6f : 0.8f;
            if ((mortars == 1 || mortars == 2) && World().random.Range(0.0f, 1.0f) >= need) {
                // Aims at the shared mortar trigger object, not at a particular mortar.
                AttackWithAbilitys(values->playerMortarTrigger.Get());
                canRunAttackOnMortar = false;
            }
        }
    } else if (++checksSinceLastAttackOnMortar >= kChecksBetweenUses) {
        checksSinceLastAttackOnMortar = 0;
        canRunAttackOnMortar = true;
    }

    if (!anySpecial) return;
    std::vector<engine::GameObject*> tanks;
    for (const auto& h : values->playerSoldiers) {
        engine::GameObject* o = h.Get();
        if (o && IsTankHull(*o)) tanks.push_back(o);
    }
    bool attack = false;
    if (tanks.size() == 1) {
        // A lone tank must pass both draws, about 0.25 × 0.8 = 20% per check, while two or more
        // need just the second kind, about 80%.
        attack =
            World().random.Range(0.0f, 1.0f) >= 0.75f && World().random.Range(0.0f, 1.0f) >= 0.2f;
    } else if (tanks.size() >= 2) {
        attack = World().random.Range(0.0f, 1.0f) >= 0.2f;
    }
    if (attack) {
        // Tanks have no waiting count of their own, but a strike on one disarms the mortar check,
        // which then has to count its five checks.
        AttackWithAbilitys(tanks.front());
        canRunAttackOnMortar = false;
    }
}

void AIIntermediary::AttackWithAbilitys(engine::GameObject* attackPosition) {
    const AIValues* values = AIValues::current.In(World());
    AIAttack* attack = AIAttack::current.In(World());
    if (!values || !attack) return;
    // The lambdas run, if at all, before UseBranch returns, so the captured pointers need not
    // outlive this call.
    UseBranch(
        ChooseBranch(*values),
        [attack, attackPosition] { attack->StartArtilleryAttackOnMortar(attackPosition); },
        [attack, attackPosition] { attack->StartPlaneAttackOnMortar(attackPosition); });
}

}  // namespace game
