/*
 * Chooses which units the computer creates and when. StartGenerator makes an opening group;
 * afterwards Update creates the group held in _nextGroup as soon as its button is ready, and each
 * creation or refusal ends by rolling the next choice. The roll weighs the ordinary classes by how
 * many of each are alive per trench. Special units run beside this cycle, on a warm-up timer and
 * the two button slots, and never touch _nextGroup.
 */
#include "game/ai/ai_soldier_generator.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/ai/ai_button_timers.h"
#include "game/ai/ai_spawner.h"
#include "game/battle/battle_record.h"
#include "game/battle/soldier.h"

namespace game {
namespace {

using K = AIValues::Soldiers;
using S = AIValues::Specials;

// Below this the sine term counts as exhausted and the kind keeps a small weight.
constexpr float kExhaustedTerm = 0.1f;
// Meets the curve where it is cut off: a term of 0.1 times 100 is also 10.
constexpr float kExhaustedWeight = 10;
// The timer stops growing here, so this limit must not lie below the two thresholds that follow,
// or a slot could stay shut for good.
constexpr float kSpecialsCounterLimit = 10;
constexpr float kFirstSpecialAfter = 4;
constexpr float kSecondSpecialAfter = 5;

const char* KindName(K kind) {
    switch (kind) {
        case K::Riflemen:
            return "Riflemen";
        case K::Machinegunner:
            return "Machinegunner";
        case K::Marksman:
            return "Marksman";
        case K::Officer:
            return "Officer";
        case K::None:
            break;
    }
    return "None";
}

// Kinds without a case of their own, None included, map to Riflemen.
SoldierClassEnum BattleClass(K kind) {
    switch (kind) {
        case K::Machinegunner:
            return SoldierClassEnum::Machinegunner;
        case K::Marksman:
            return SoldierClassEnum::Marksman;
        case K::Officer:
            return SoldierClassEnum::Officer;
        default:
            return SoldierClassEnum::Riflemen;
    }
}

int LivingOfClass(const AIValues& values, SoldierClassEnum c) {
    int n = 0;
    for (const auto& h : values.aiSoldiers) {
        const engine::GameObject* o = h.Get();
        const Soldier* s = o ? o->GetComponent<Soldier>() : nullptr;
        if (s && !s->HasDied() && s->SoldierClassProp() == c) n += 1;
    }
    return n;
}

// Units per ordinary group: a squad of riflemen, a pair of marksmen, single specialists.
int GroupSize(K kind) {
    switch (kind) {
        case K::Riflemen:
            return 4;
        case K::Marksman:
            return 2;
        default:
            return 1;
    }
}

struct SpecialSpawn {
    SoldierClassesEnum spawnerClass;
    int count;
};

// What a special slot creates; the artillery strike and the strafing run are used by the tactics.
std::optional<SpecialSpawn> SpecialUnits(S kind, bool secondSlot) {
    switch (kind) {
        case S::Grenadier:
            return SpecialSpawn{SoldierClassesEnum::Grenadier, secondSlot ? 4 : 2};
        case S::Assault:
            return SpecialSpawn{SoldierClassesEnum::Assault, 2};
        case S::Mortar:
            return SpecialSpawn{SoldierClassesEnum::Mortar, 1};
        case S::Tank:
            return SpecialSpawn{SoldierClassesEnum::Tank, 1};
        default:
            return std::nullopt;
    }
}

std::string FloatText(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

// The opening group does not wait for a button. With no available kinds nothing is created and no
// next group is chosen.
void AISoldierGenerator::StartGenerator() {
    const AIValues* values = AIValues::current.In(World());
    if (!values || values->aiAvailableSoldiers.empty()) return;
    const auto& kinds = values->aiAvailableSoldiers;
    const K first = kinds[World().random.Range(0, static_cast<int>(kinds.size()))];
    CreateGroup(first);
    // CreateGroup has already rolled a follow-up; after an opening officer that roll is replaced
    // by riflemen.
    if (first == K::Officer && kinds.size() >= 2 && values->HasSoldier(K::Riflemen))
        _nextGroup = K::Riflemen;
}

void AISoldierGenerator::Update() {
    AIButtonTimers* timers = AIButtonTimers::current.In(World());
    if (_nextGroup != K::None && timers && timers->IsReady(_nextGroup)) CreateGroup(_nextGroup);
    CreateSpecials();
    const AIValues* values = AIValues::current.In(World());
    // Overrides whatever was rolled, including a roll made earlier in this same Update.
    // _hasChanged lets this happen once per created group: CreateGroup clears it, so riflemen are
    // chosen again after each group while the conditions last.
    if (values && values->hasBattledRecently && values->aiAliveSoldiers <= 4 && !_hasChanged &&
        values->HasSoldier(K::Riflemen)) {
        _nextGroup = K::Riflemen;
        _hasChanged = true;
        if (BattleRecord::Listening())
            BattleRecord::Report("aiSpawn", {{"event", "riflemenAfterHeavyFighting"}});
    }
}

void AISoldierGenerator::CreateGroup(K kind) {
    if (kind == K::None) {
        ChooseNextGroup();
        return;
    }
    const AIValues* values = AIValues::current.In(World());
    const std::size_t available = values ? values->aiAvailableSoldiers.size() : 0;
    // Refuses a third group of one kind in a row, and an officer when either of the last two
    // groups was one. The rule needs two earlier groups to compare with. Riflemen are exempt, and
    // so is a lone available kind, which would otherwise be refused for ever.
    if (kind != K::Riflemen && _generatedGroups.size() > 1 && available > 1) {
        const K newest = _generatedGroups[0], second = _generatedGroups[1];
        const bool repeated = newest == kind && second == kind;
        const bool officerAgain =
            kind == K::Officer && (newest == K::Officer || second == K::Officer);
        if (repeated || officerAgain) {
            if (BattleRecord::Listening())
                BattleRecord::Report("aiSpawn", {{"event", "refused"}, {"group", KindName(kind)}});
            // A refusal only rolls again; the new choice waits for a later Update and may itself
            // be refused.
            ChooseNextGroup();
            return;
        }
    }
    // The newest group goes in front, where the check above reads it as index 0. Refused kinds
    // never enter the history.
    _generatedGroups.insert(_generatedGroups.begin(), kind);
    _hasChanged = false;
    if (BattleRecord::Listening())
        BattleRecord::Report(
            "aiSpawn",
            {{"event", "created"}, {"group", KindName(kind)}, {"count", GroupSize(kind)}});
    // The cast goes by number, so the ordinary kinds must keep the same values as the spawner's
    // enum, from Riflemen 0 to Officer 3. None cannot get this far.
    if (AISpawner* spawner = AISpawner::current.In(World()))
        spawner->SpawnGroup(static_cast<SoldierClassesEnum>(static_cast<int>(kind)),
                            GroupSize(kind));
    ChooseNextGroup();
}

void AISoldierGenerator::ChooseNextGroup() {
    const AIValues* values = AIValues::current.In(World());
    // Falls back to 1 because the weights divide by this count.
    const int trenches =
        values && !values->trenchList.empty() ? static_cast<int>(values->trenchList.size()) : 1;
    const auto weight = [&](K kind, float modifier, float maxProb) {
        if (!values || !values->HasSoldier(kind)) return 0.0f;
        const float n = static_cast<float>(LivingOfClass(*values, BattleClass(kind)));
        // With nobody of the kind alive the term is 2 * sin(1.5) - 1, about 0.995, so the weight
        // is close to 100 unless maxProb caps it. When modifier * n / trenches reaches 1 the term
        // is about 0.197 and the weight 19.7; at 1.1 it is about 0.03, and the small fixed weight
        // applies.
        const float s = 2.0f * std::sin(modifier * n / static_cast<float>(trenches) + 1.5f) - 1.0f;
        return s < kExhaustedTerm ? kExhaustedWeight : 100.0f * std::min(maxProb, s);
    };
    probabilityRiflemen = weight(K::Riflemen, modifierRiflemen, maxProbRiflemen);
    probabilityMachinegunner =
        weight(K::Machinegunner, modifierMachinegunner, maxProbMachinegunner);
    probabilityMarksman = weight(K::Marksman, modifierMarksman, maxProbMarksman);
    probabilityOfficer = weight(K::Officer, modifierOfficer, maxProbOfficer);
    probabilityCumulative =
        probabilityRiflemen + probabilityMachinegunner + probabilityMarksman + probabilityOfficer;

    const float d = World().random.Range(0.0f, probabilityCumulative);
    engine::Log::Info("Dice number: " + FloatText(d));
    const float bounds[4] = {probabilityRiflemen, probabilityMachinegunner, probabilityMarksman,
                             probabilityOfficer};
    const K kinds[4] = {K::Riflemen, K::Machinegunner, K::Marksman, K::Officer};
    // The weights are laid end to end and the dice picks the stretch it falls in. With 50, 10, 0
    // and 40, a dice of 55 lies between 50 and 60 and gives Machinegunner; Marksman has no width
    // and cannot be hit.
    float low = 0;
    bool found = false;
    for (int i = 0; i < 4; ++i) {
        const float high = low + bounds[i];
        if (low < d && d < high) {
            _nextGroup = kinds[i];
            found = true;
            break;
        }
        low = high;
    }
    // Both comparisons are strict, so a dice exactly on a boundary, 0 included, matches nothing
    // and ends here, as does a roll with every weight at zero.
    if (!found) {
        _nextGroup = K::Riflemen;
        engine::Log::Error("Dice value was too big!!");
    }
    if (BattleRecord::Listening())
        BattleRecord::Report("aiSpawn", {{"event", "chosen"},
                                         {"group", KindName(_nextGroup)},
                                         {"dice", BattleRecord::Coord(d)},
                                         {"weights",
                                          {BattleRecord::Coord(probabilityRiflemen),
                                           BattleRecord::Coord(probabilityMachinegunner),
                                           BattleRecord::Coord(probabilityMarksman),
                                           BattleRecord::Coord(probabilityOfficer)}},
                                         {"fallback", !found}});
}

void AISoldierGenerator::CreateSpecials() {
    if (timer < kSpecialsCounterLimit) timer += World().clock.DeltaTime();
    AIButtonTimers* timers = AIButtonTimers::current.In(World());
    AISpawner* spawner = AISpawner::current.In(World());
    if (!timers) return;
    const auto use = [&](const std::optional<SpecialButtonModel>& slot, float after, bool second) {
        // The comparison is strict: a slot opens only once the timer has passed its threshold, 4
        // for the first and 5 for the second.
        if (!slot || !slot->specialType || timer <= after) return;
        if (!timers->IsReady(*slot->specialType)) return;
        const auto units = SpecialUnits(*slot->specialType, second);
        // Kinds that create no units leave before the reset, so their button stays ready for use
        // elsewhere.
        if (!units) return;
        if (spawner) spawner->SpawnGroup(units->spawnerClass, units->count);
        timers->ResetTimerSpecial(slot->specialType);
    };
    // The first slot is served first. The reset goes by type, not by slot, so two slots of one
    // type restart together.
    use(timers->sp1, kFirstSpecialAfter, false);
    use(timers->sp2, kSecondSpecialAfter, true);
}

}  // namespace game
