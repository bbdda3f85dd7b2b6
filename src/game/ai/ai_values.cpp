#include "game/ai/ai_values.h"

#include <algorithm>
#include <exception>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/battle/battle_events.h"
#include "game/battle/battle_types.h"
#include "game/battle/direction_rule.h"
#include "game/battle/object_kind.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/battle/trench.h"

namespace game {
namespace {

// The comparison is strictly greater and the sums are whole numbers, so 4 deaths in the window are
// not heavy fighting and 5 are.
constexpr float kHeavyFightingDeaths = 4;
constexpr int kRingSlots = 10;

// One second's sample of a side's ring: the fall of its living count since the last sample.
void Sample(std::array<float, 10>& ring, int& slot, float& last, float& sum, float alive) {
    if (slot == kRingSlots) slot = 0;
    // This is a net fall: 3 deaths and 2 arrivals within one second count as 1. The first sample
    // compares with 0, so 20 soldiers at the start give -20 and are not taken for deaths.
    const float drop = last - alive;
    if (drop >= 0) ring[slot] = drop;
    slot += 1;
    last = alive;
    sum = 0;
    for (const float v : ring) sum += v;
}

template <class T>
void EraseIf(std::vector<engine::ObjectHandle>& list, T&& drop) {
    list.erase(std::remove_if(list.begin(), list.end(), drop), list.end());
}

int SoldierCountOf(const engine::ObjectHandle& trench) {
    const Trench* t = AIValues::TrenchOf(trench);
    return t ? static_cast<int>(t->soldiersInTrench.size()) : 0;
}

// The first listed soldier of a trench, when it still exists.
const Soldier* FirstListed(const Trench& t) {
    // Null covers both an empty trench and a first entry whose object is gone, so callers treat
    // the two alike.
    return t.soldiersInTrench.empty() ? nullptr : t.soldiersInTrench.front().Get();
}

}  // namespace

Trench* AIValues::TrenchOf(const engine::ObjectHandle& trenchObject) {
    engine::GameObject* o = trenchObject.Get();
    return o ? o->GetComponentInChildren<Trench>(true) : nullptr;
}

bool AIValues::HasSoldier(Soldiers kind) const {
    return std::find(aiAvailableSoldiers.begin(), aiAvailableSoldiers.end(), kind) !=
           aiAvailableSoldiers.end();
}

bool AIValues::HasSpecial(Specials kind) const {
    return std::find(aiAvailableSpecials.begin(), aiAvailableSpecials.end(), kind) !=
           aiAvailableSpecials.end();
}

void AIValues::Awake() {
    current = this;
    battleEvents.Listen(
        BattleEvents::Current(), [this](const BattleEvent& e) { HearBattleEvent(e); },
        Hearing::OpponentCounts);
}

void AIValues::HearBattleEvent(const BattleEvent& e) {
    // Only the current values count: a second set in the same world (being replaced) does not.
    if (current != this) return;
    engine::GameObject& unit = *e.unit;
    switch (e.kind) {
        case BattleEventKind::UnitMade:
        case BattleEventKind::UnitEnabled:
        case BattleEventKind::UnitDisabled:
            recountAll = true;
            break;
        case BattleEventKind::UnitStarted:
            recountAll = true;
            if (!e.IsTank() && e.Computers()) aiSoldiers.push_back(unit.GetHandle());
            break;
        case BattleEventKind::UnitRemoved:
            // A unit that may be on the computer's list is leaving memory: the next sweep of the
            // list looks at it.
            if (e.Computers()) deadSinceSweep.push_back(unit.GetHandle());
            break;
        case BattleEventKind::Died:
            if (e.IsTank()) {
                recountAll = true;
                deadSinceSweep.push_back(unit.GetHandle());
                break;
            }
            // A soldier's death alone: the count loses it without visiting everybody else, which
            // in a battle of thousands would happen nearly every frame. Only the computer's own
            // soldiers are on its list, so only theirs are looked for there (the player's would
            // pile up between the computer's deaths, each looked for in vain).
            deaths.push_back(unit.GetHandle());
            if (e.Computers()) deadSinceSweep.push_back(unit.GetHandle());
            break;
        case BattleEventKind::Fallen:
            if (e.Computers()) Remove(&unit);
            break;
        default:
            break;
    }
}

void AIValues::OnRemoved() {
    battleEvents.Reset();
    if (AIEvents* e = events.Get()) {
        e->onDeathOfAISoldier.Unsubscribe(deathListener);
        e->onPlayerSoldierLeavesTrench.Unsubscribe(leaveListener);
    }
    if (current == this) current = nullptr;
}

void AIValues::Start() {
    if (AIEvents* e = AIEvents::current.In(World())) {
        events = e->HandleAs<AIEvents>();
        deathListener = e->onDeathOfAISoldier.Subscribe([this] { OnDeathOfAISoldier(); });
        leaveListener = e->onPlayerSoldierLeavesTrench.Subscribe(
            [this](engine::GameObject* s) { OnPlayerSoldierLeavesTrench(s); });
    }
    playerAliveSoldiers = 0;
    aiAliveSoldiers = 0;
    InvokeRepeating("AIRecentSoldierDeaths", 0, 1, [this] { AIRecentSoldierDeaths(); });
    InvokeRepeating("PlayerRecentSoldierDeaths", 0, 1, [this] { PlayerRecentSoldierDeaths(); });
}

void AIValues::Update() {
    Assess();
}

void AIValues::Assess() {
    CountSoldiers();
    hasBattledRecently = aiSoldiersDeathsLastTenSeconds > kHeavyFightingDeaths ||
                         playerSoldiersDeathsLastTenSeconds > kHeavyFightingDeaths;
    FindFrontTrenches();
    EraseIf(attackingPlayerSoldiers, [](const engine::ObjectHandle& h) {
        const engine::GameObject* o = h.Get();
        const Soldier* s = o ? o->GetComponent<Soldier>() : nullptr;
        return !s || s->HasDied() || s->IsInTrench();
    });
    UpdateAITrenches();
}

void AIValues::CountSoldiers() {
    // Nobody came, went or died since the last count: it stands.
    if (!recountAll && deaths.empty()) return;
    if (recountAll) {
        CountEverybody();
    } else {
        CountDeaths();
    }
    recountAll = false;
    deaths.clear();
    // Growth has to be tested before the empty handles go. With sweptSize 5 and a list of 7,
    // dropping two empty ones leaves 5, and the two newcomers would go unnoticed.
    if (aiSoldiers.size() > sweptSize) sweepAll = true;
    EraseIf(aiSoldiers, [](const engine::ObjectHandle& h) { return h.IsEmpty(); });
    sweptSize = aiSoldiers.size();
}

void AIValues::CountEverybody() {
    engine::Scene& scene = GetScene();
    const std::vector<engine::GameObject*> german = scene.FindAllWithTag(tags::kGermanSoldier);
    const std::vector<engine::GameObject*> british = scene.FindAllWithTag(tags::kBritishSoldier);
    playerAliveSoldiers = 0;
    aiAliveSoldiers = 0;
    // One visit per soldier. The player's units always carry the German tag in a battle against
    // the computer; its tanks follow its soldiers.
    thread_local std::vector<engine::GameObject*> soldiers, tanks;
    soldiers.clear();
    tanks.clear();
    for (const auto* list : {&german, &british}) {
        const bool isGerman = list == &german;
        for (engine::GameObject* o : *list) {
            if (o->IsBeingRemoved()) continue;
            if (IsTankHull(*o)) {
                if (!isGerman) continue;
                const Tank* t = o->Parent() ? o->Parent()->GetComponent<Tank>() : nullptr;
                if (t && !t->HasDied()) tanks.push_back(o);
                continue;
            }
            const Soldier* s = o->GetComponent<Soldier>();
            if (!s || s->HasDied()) continue;
            if (s->IsAIControlled()) {
                aiAliveSoldiers += 1;
            } else {
                playerAliveSoldiers += 1;
                if (isGerman) soldiers.push_back(o);
            }
        }
    }
    soldiers.insert(soldiers.end(), tanks.begin(), tanks.end());
    // Most counts nobody came or went: the list of handles stays (ids are never reused).
    const bool same =
        soldiers.size() == playerSoldierIds.size() &&
        std::equal(soldiers.begin(), soldiers.end(), playerSoldierIds.begin(),
                   [](const engine::GameObject* o, uint64_t id) { return o->Id() == id; });
    if (!same) {
        playerSoldiers.clear();
        playerSoldierIds.clear();
        for (engine::GameObject* o : soldiers) {
            playerSoldiers.push_back(o->GetHandle());
            playerSoldierIds.push_back(o->Id());
        }
    }
}

void AIValues::CountDeaths() {
    // Nothing but deaths since the last count: every other soldier counts as it did, and each
    // dead one was counted then exactly when the whole count would have counted it alive.
    for (const engine::ObjectHandle& h : deaths) {
        const engine::GameObject* o = h.Get();
        if (!o || o->IsBeingRemoved() || !o->ActiveInHierarchy() || IsTankHull(*o)) continue;
        const bool isGerman = o->CompareTag(tags::kGermanSoldier);
        if (!isGerman && !o->CompareTag(tags::kBritishSoldier)) continue;
        const Soldier* s = o->GetComponent<Soldier>();
        if (!s) continue;
        if (s->IsAIControlled()) {
            aiAliveSoldiers -= 1;
            continue;
        }
        playerAliveSoldiers -= 1;
        if (!isGerman) continue;
        const auto at = std::find(playerSoldierIds.begin(), playerSoldierIds.end(), o->Id());
        if (at == playerSoldierIds.end()) continue;
        playerSoldiers.erase(playerSoldiers.begin() + (at - playerSoldierIds.begin()));
        playerSoldierIds.erase(at);
    }
}

void AIValues::FindFrontTrenches() {
    // The computer's units walk as the battle's direction sends them (left unless the player
    // attacks from the right).
    aiAdvancesLeft = DecideMovesLeft(GetScene(), true, true);
    mostForwardTrenchAI.Reset();
    mostForwardTrenchPlayer.Reset();
    const auto held = [](const engine::ObjectHandle& handle, bool byComputer) {
        const Trench* t = TrenchOf(handle);
        const Soldier* first = t ? FirstListed(*t) : nullptr;
        return first && first->IsAIControlled() == byComputer;
    };
    // Walking from the player's edge to the computer's, the player's front is the last trench it
    // holds and the computer's the first.
    const auto walk = [&](auto begin, auto end) {
        for (auto it = begin; it != end; ++it) {
            if (held(*it, true)) {
                mostForwardTrenchAI = *it;
                break;
            }
        }
        for (auto it = end; it != begin;) {
            --it;
            if (held(*it, false)) {
                mostForwardTrenchPlayer = *it;
                break;
            }
        }
    };
    if (aiAdvancesLeft) {
        walk(trenchList.begin(), trenchList.end());
    } else {
        walk(trenchList.rbegin(), trenchList.rend());
    }
}

void AIValues::UpdateAITrenches() {
    // Empty handles must go before the sort, whose comparison dereferences every entry.
    EraseIf(aITrenches, [](const engine::ObjectHandle& h) { return h.IsEmpty(); });
    for (const auto& handle : trenchList) {
        const Trench* t = TrenchOf(handle);
        const auto at = std::find(aITrenches.begin(), aITrenches.end(), handle);
        if (t && t->isAIControlled) {
            if (at == aITrenches.end()) aITrenches.push_back(handle);
        } else if (at != aITrenches.end()) {
            aITrenches.erase(at);
        }
    }
    // Ordinary text order of the names: "Trench_10" comes before "Trench_2".
    std::stable_sort(aITrenches.begin(), aITrenches.end(),
                     [](const engine::ObjectHandle& a, const engine::ObjectHandle& b) {
                         return a->Name() < b->Name();
                     });
}

int AIValues::GetFirstAITrenchSoldierNumbers() const {
    return SoldierCountOf(mostForwardTrenchAI);
}

int AIValues::GetFirstPlayerTrenchSoldierNumbers() const {
    return SoldierCountOf(mostForwardTrenchPlayer);
}

void AIValues::OnDeathOfAISoldier() {
    const auto gone = [](const engine::ObjectHandle& h) {
        const engine::GameObject* o = h.Get();
        if (!o) return true;
        if (const Soldier* s = o->GetComponent<Soldier>()) return s->HasDied();
        if (const Tank* t = o->GetComponent<Tank>()) return t->HasDied();
        return false;
    };
    if (sweepAll || aiSoldiers.size() > sweptSize) {
        EraseIf(aiSoldiers, gone);
    } else {
        // Everybody listed was alive at the last sweep and only these died since: look for them
        // by handle, which compares without visiting each listed soldier.
        for (const engine::ObjectHandle& dead : deadSinceSweep) {
            const auto at = std::find(aiSoldiers.begin(), aiSoldiers.end(), dead);
            if (at != aiSoldiers.end() && gone(*at)) aiSoldiers.erase(at);
        }
    }
    SweptAiSoldiers();
}

void AIValues::SweptAiSoldiers() {
    // These three belong together: clearing the dead without also updating sweptSize would make
    // the next death sweep the list by outdated facts.
    sweepAll = false;
    deadSinceSweep.clear();
    sweptSize = aiSoldiers.size();
}

void AIValues::OnPlayerSoldierLeavesTrench(engine::GameObject* soldier) {
    if (!soldier) {
        engine::Log::Error("A soldier that left a trench is gone before the opponent saw it.");
        return;
    }
    const Trench* front = TrenchOf(mostForwardTrenchPlayer);
    if (!front) return;
    const Soldier* s = soldier->GetComponent<Soldier>();
    const engine::GameObject* trenchObject = s ? s->CurrentTrench().Get() : nullptr;
    const Trench* left = trenchObject ? trenchObject->GetComponent<Trench>() : nullptr;
    if (!left) {
        engine::Log::Error("A soldier left a trench without being in one: " + soldier->Name());
        return;
    }
    if (left->trenchID == front->trenchID) attackingPlayerSoldiers.push_back(soldier->GetHandle());
}

void AIValues::PlayerRecentSoldierDeaths() {
    Sample(playerDeathsPerSecond, playerSecondsCounter, lastPlayerSoldiersAliveCount,
           playerSoldiersDeathsLastTenSeconds, static_cast<float>(playerAliveSoldiers));
}

void AIValues::AIRecentSoldierDeaths() {
    Sample(aiDeathsPerSecond, aiSecondsCounter, lastAISoldiersAliveCount,
           aiSoldiersDeathsLastTenSeconds, static_cast<float>(aiAliveSoldiers));
}

void AIValues::Remove(engine::GameObject* soldier) {
    // Noted before erasing, since the removal could hide a newcomer from the size test.
    if (aiSoldiers.size() > sweptSize) sweepAll = true;
    EraseIf(aiSoldiers, [soldier](const engine::ObjectHandle& h) { return h.Get() == soldier; });
    // The mark must shrink with the list. Left at 5 after a removal down to 4, it would let the
    // next arrival bring the size back to 5 unseen.
    sweptSize = aiSoldiers.size();
}

}  // namespace game
