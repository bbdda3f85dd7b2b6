/*
 * Decides at intervals whether the computer attacks or defends, and passes the decision on to
 * AIAttack or AIDefend. StartAI sets up two repeating checks on game time: SelectState, which
 * reads the front trenches from AIValues, and CheckIntermediary. SelectState works in layers,
 * where a later one may overrule an earlier one: front-trench rules, a lone officer, attacking
 * player soldiers, then impatience. Switching the component off stores the time left to each
 * check, and switching it on resumes from there.
 */
#include "game/ai/ai_behaviour.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/ai/ai_soldier_generator.h"
#include "game/ai/ai_tactics.h"
#include "game/ai/ai_values.h"
#include "game/battle/battle_record.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"

namespace game {
namespace {

using State = AIState::AIStateEnum;

// Seconds without an attack from a manned front after which the computer grows impatient, and
// over which its chance to attack at a decision rises to certain; the men it takes at least.
constexpr double kPressureFrom = 60;
constexpr double kPressureGrowth = 120;
constexpr int kPressureManning = 3;

float Draw() {
    return engine::Random::Range(0.0f, 1.0f);
}

// A trench that is missing gives -1, which callers also use as the number for no trench.
int TrenchNumber(const engine::ObjectHandle& trench) {
    const Trench* t = AIValues::TrenchOf(trench);
    return t ? t->trenchID : -1;
}

// The trench nearest the player's edge: the last one the computer must take.
int LastTrenchBeforePlayer(const AIValues& values) {
    if (values.trenchList.empty()) return -1;
    return TrenchNumber(values.aiAdvancesLeft ? values.trenchList.front()
                                              : values.trenchList.back());
}

}  // namespace

// Impatience is measured from this moment, as if an attack had just happened. Both checks are due
// without delay, and the generator starts only if there are soldiers to choose from.
void AIBehaviour::StartAI() {
    curAIState = State::Defend;
    lastAttackAt = World().clock.GameTime();
    ScheduleChecks(0, 0);
    const AIValues* values = AIValues::current.In(World());
    if (values && !values->aiAvailableSoldiers.empty()) {
        if (AISoldierGenerator* generator = AISoldierGenerator::current.In(World()))
            generator->StartGenerator();
    }
}

void AIBehaviour::ScheduleChecks(double toSelectState, double toIntermediary) {
    checking = true;
    // The due times are tracked here beside the timers so that OnDisable can work out what is
    // left. With a delay of 20, a check run at 100 is next due at 120; switched off at 107 it
    // keeps 13 seconds, and switched on at 150 it comes at 163.
    const double now = World().clock.GameTime();
    nextSelectState = now + toSelectState;
    nextIntermediary = now + toIntermediary;
    InvokeRepeating("SelectState", toSelectState, _checkStateDelay, [this] {
        nextSelectState += _checkStateDelay;
        SelectState();
    });
    InvokeRepeating("CheckIntermediary", toIntermediary, _checkIntermediaryDelay, [this] {
        nextIntermediary += _checkIntermediaryDelay;
        CheckIntermediary();
    });
}

void AIBehaviour::OnDisable() {
    // A second switch-off while waiting must not pass, or the stored remainders would be computed
    // again from a later time and shrink.
    if (!checking || waiting) return;
    const double now = World().clock.GameTime();
    leftSelectState = std::max(0.0, nextSelectState - now);
    leftIntermediary = std::max(0.0, nextIntermediary - now);
    CancelInvoke("SelectState");
    CancelInvoke("CheckIntermediary");
    waiting = true;
}

void AIBehaviour::OnEnable() {
    if (!waiting) return;
    waiting = false;
    ScheduleChecks(leftSelectState, leftIntermediary);
}

void AIBehaviour::CheckIntermediary() {
    if (AIIntermediary* intermediary = AIIntermediary::current.In(World()))
        intermediary->StartIntermediary();
}

bool AIBehaviour::CheckForEmptyTrenchInbetween() const {
    const AIValues* values = AIValues::current.In(World());
    // With either front missing there is nothing to compare, so it counts as a gap.
    if (!values || values->mostForwardTrenchPlayer.IsEmpty() ||
        values->mostForwardTrenchAI.IsEmpty())
        return true;
    // Neighbours: the player's front is the next trench on from the computer's.
    return TrenchNumber(values->mostForwardTrenchAI) + values->AheadStep() !=
           TrenchNumber(values->mostForwardTrenchPlayer);
}

void AIBehaviour::SelectState() {
    const AIValues* values = AIValues::current.In(World());
    if (!values) return;
    bool fired = false;
    std::string reason;
    // Only the first rule to fire gives the reason; later ones leave it alone. Draws behind a
    // failed condition are not made, so reordering the rules changes the random sequence.
    const auto fire = [&](const char* why) {
        curAIState = State::Attack;
        if (!fired) reason = why;
        fired = true;
    };
    if (CheckForEmptyTrenchInbetween()) {
        if (values->trenchList.size() == 1) {
            // With a single trench on the field a gap leads to an attack in only about 15 of 100
            // decisions.
            if (Draw() > 0.85f) fire("singleTrenchDraw");
        } else {
            fire("gapBetweenFrontTrenches");
        }
    } else {
        const int a = values->GetFirstAITrenchSoldierNumbers();
        const int b = values->GetFirstPlayerTrenchSoldierNumbers();
        // Three men against an empty front attack for certain; with fewer, the next line gives an
        // even chance.
        if (b == 0 && a >= 3) fire("playerFrontEmpty");
        if (b == 0 && Draw() > 0.5f) fire("playerFrontEmptyDraw");
        if (TrenchNumber(values->mostForwardTrenchAI) == LastTrenchBeforePlayer(*values) &&
            Draw() > 0.3f)
            fire("lastTrenchDraw");
        if ((a == 10 && b == 10) || a == 9 || a == 8) fire("fullFrontTrench");
        if (a == b) {
            if (Draw() > 0.5f) fire("evenNumbersDraw");
        } else {
            // The draws add up as the lead grows. At 5 against 1 all three are made, and they all
            // fail with a chance of 0.8 * 0.5 * 0.2 = 0.08, so these rules attack about 92 times
            // in 100.
            if (a - b >= 2 && Draw() > 0.8f) fire("outnumberDraw");
            if (a - b >= 3 && Draw() > 0.5f) fire("outnumberDraw");
            if (a - b >= 4 && Draw() > 0.2f) fire("outnumberDraw");
        }
    }

    const Trench* front = AIValues::TrenchOf(values->mostForwardTrenchAI);
    const Soldier* lone = front && front->soldiersInTrench.size() == 1
                              ? front->soldiersInTrench.front().Get()
                              : nullptr;
    if (curAIState == State::Attack && lone &&
        lone->SoldierClassProp() == SoldierClassEnum::Officer) {
        // An officer alone in the front trench is held back even when a rule has fired.
        curAIState = State::Defend;
        reason = "loneOfficer";
    } else if (!fired) {
        // When no rule fired, curAIState still holds the previous decision, so it has to be set
        // here.
        curAIState = State::Defend;
        reason = "noRuleFired";
    }

    int marksmen = 0, others = 0;
    for (const auto& h : values->attackingPlayerSoldiers) {
        const engine::GameObject* o = h.Get();
        const Soldier* s = o ? o->GetComponent<Soldier>() : nullptr;
        if (!s) continue;
        (s->SoldierClassProp() == SoldierClassEnum::Marksman ? marksmen : others) += 1;
    }
    if (marksmen + others > 0) {
        // Attacking player soldiers overrule everything above: two marksmen with three others
        // bring an attack, but a fourth other, or no marksman, means defence.
        if (marksmen > 0 && others <= 3) {
            curAIState = State::Attack;
            reason = "playerMarksmenAttacking";
        } else {
            curAIState = State::Defend;
            reason = "playerAttacking";
        }
    }

    // A front that has not attacked for long presses on, the more surely the longer it waited:
    // no battle stands still because the computer keeps waiting for a better moment.
    const double now = World().clock.GameTime();
    const int manning = front ? static_cast<int>(front->soldiersInTrench.size()) : 0;
    if (curAIState == State::Defend && manning >= kPressureManning) {
        // The chance is 0 up to 60 s, 0.5 at 120 s and full from 180 s. This can also overturn the
        // defence chosen against attacking player soldiers.
        const double pressure =
            std::clamp((now - lastAttackAt - kPressureFrom) / kPressureGrowth, 0.0, 1.0);
        if (pressure > 0 && Draw() < static_cast<float>(pressure)) {
            curAIState = State::Attack;
            reason = "pressure";
        }
    }
    // An attack decided with an empty front does not reset the wait.
    if (curAIState == State::Attack && manning > 0) lastAttackAt = now;
    Report(reason);
    if (curAIState == State::Attack) {
        if (AIAttack* attack = AIAttack::current.In(World())) attack->AllSoldiersFirstTrenchLeave();
    } else if (AIDefend* defend = AIDefend::current.In(World())) {
        defend->StartDefence();
    }
}

void AIBehaviour::Report(const std::string& reason) const {
    if (!BattleRecord::Listening()) return;
    const AIValues* values = AIValues::current.In(World());
    BattleRecord::Report(
        "aiState",
        {{"state", curAIState == State::Attack ? "Attack" : "Defend"},
         {"reason", reason},
         {"aiFront", values ? TrenchNumber(values->mostForwardTrenchAI) : -1},
         {"playerFront", values ? TrenchNumber(values->mostForwardTrenchPlayer) : -1},
         {"aiFrontSoldiers", values ? values->GetFirstAITrenchSoldierNumbers() : 0},
         {"playerFrontSoldiers", values ? values->GetFirstPlayerTrenchSoldierNumbers() : 0},
         {"attackers", values ? values->attackingPlayerSoldiers.size() : 0}});
}

}  // namespace game
