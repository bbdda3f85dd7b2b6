/*
 * Keeps the computer's units in numbered groups and moves each group out of its trench together.
 * AddGroup creates the group and gives it a number, which the members receive a moment later. An
 * order to leave enters through TryLeaveTrench, which either starts a staggered exit at once or
 * polls until the group has settled or its checks are spent. Trench entries only refresh the
 * groups' flags and member lists, while deaths lead, after a delay, to the removal of groups with
 * nobody left alive.
 */
#include "game/ai/ai_groups.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/ai/ai_values.h"
#include "game/battle/animation_parameters.h"
#include "game/battle/battle_events.h"
#include "game/battle/battle_record.h"
#include "game/battle/object_kind.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/battle/trench.h"

namespace game {
namespace {

constexpr double kNumberingDelay = 0.1;
constexpr float kLeaveSpread = 0.2f;
constexpr double kCleanUpDelay = 8;

// One unsettled member holds back the whole group. A tank hull never counts as settled, and
// neither does a body whose animator says dead, so either one blocks the group for as long as its
// object exists.
bool Settled(const engine::GameObject& o) {
    if (IsTankHull(o)) return false;
    const Soldier* s = o.GetComponent<Soldier>();
    // A soldier still jumping in (or rising to fire from a crouch) could not leave if ordered:
    // it has not settled yet.
    if (!s || !s->IsInTrench() || !s->CanLeaveTrench()) return false;
    const engine::Animator* a = s->Anim();
    return a && a->GetBool(anim::kIsInTrench) && a->GetBool(anim::kCanBeAttacked) &&
           !a->GetBool(anim::kIsDead);
}

nlohmann::json MemberNames(const std::vector<engine::ObjectHandle>& members) {
    // Starting from an explicit array makes an empty group report [] instead of null.
    nlohmann::json names = nlohmann::json::array();
    for (const auto& h : members) {
        if (const engine::GameObject* o = h.Get()) names.push_back(o->Name());
    }
    return names;
}

void ReportGroup(const AIGroup& g, const char* what) {
    if (!BattleRecord::Listening()) return;
    BattleRecord::Report(
        "aiGroup",
        {{"event", what}, {"group", g.groupID}, {"members", MemberNames(g.soldiersInGroup)}});
}

}  // namespace

void AIGroup::Start() {
    StartSequence(NumberMembers());
}

// The number is read after the wait, by which time AddGroup has filled in the fields. Members that
// vanished meanwhile are skipped.
engine::Sequence AIGroup::NumberMembers() {
    co_await engine::Wait(kNumberingDelay);
    for (const auto& h : soldiersInGroup) {
        engine::GameObject* o = h.Get();
        if (!o || IsTankHull(*o)) continue;
        if (auto* s = o->GetComponent<Soldier>()) s->JoinGroup(groupID);
        if (auto* t = o->GetComponent<Tank>()) t->JoinGroup(groupID);
    }
}

int AIGroup::LivingMembers() const {
    // A dead member lies on the field a few seconds more, but it is gone from the group.
    return static_cast<int>(std::count_if(soldiersInGroup.begin(), soldiersInGroup.end(),
                                          [](const engine::ObjectHandle& h) {
                                              const engine::GameObject* o = h.Get();
                                              if (!o) return false;
                                              if (const Soldier* s = o->GetComponent<Soldier>())
                                                  return !s->HasDied();
                                              if (const Tank* t = o->GetComponent<Tank>())
                                                  return !t->HasDied();
                                              // An object that is neither Soldier nor Tank counts
                                              // as alive for as long as it exists.
                                              return true;
                                          }));
}

bool AIGroup::CheckAllInTrench() {
    // Empty handles must go first, because the check below dereferences every handle that remains.
    soldiersInGroup.erase(std::remove_if(soldiersInGroup.begin(), soldiersInGroup.end(),
                                         [](const engine::ObjectHandle& h) { return h.IsEmpty(); }),
                          soldiersInGroup.end());
    // With no members left all_of yields true, so an empty group passes and Leave then orders
    // nobody.
    canGroupLeaveTrench = std::all_of(soldiersInGroup.begin(), soldiersInGroup.end(),
                                      [](const engine::ObjectHandle& h) { return Settled(*h); });
    engine::Log::Info("Group " + std::to_string(groupID) + " All in trench? " +
                      (canGroupLeaveTrench ? "True" : "False"));
    return canGroupLeaveTrench;
}

void AIGroup::TryLeaveTrench() {
    if (CheckAllInTrench()) {
        Leave();
        return;
    }
    // Dropping the earlier repeat keeps a single poll per group, however often the order is given
    // again.
    CancelInvoke("LeaveWhenAllInTrench");
    InvokeRepeating("LeaveWhenAllInTrench", 0, 1, [this] { LeaveWhenAllInTrench(); });
}

void AIGroup::LeaveWhenAllInTrench() {
    // The opponent switched off gives no orders: the group waits, its tries unspent.
    if (const AIGroups* groups = AIGroups::current.In(World()); groups && !groups->Enabled())
        return;
    // The count is never reset, and a successful check uses up a try as well. A group that stays
    // unsettled is checked on three runs, raising the count from 0 to 3; the fourth run skips the
    // check and cancels the repeat. After that only the immediate check in TryLeaveTrench can
    // still send the group.
    if (tryLeavingTimes < kDelayedChecks) {
        const bool settled = CheckAllInTrench();
        tryLeavingTimes += 1;
        if (!settled) return;
        Leave();
    }
    CancelInvoke("LeaveWhenAllInTrench");
}

void AIGroup::Leave() {
    ReportGroup(*this, "sent");
    for (const auto& h : soldiersInGroup) {
        // Each member draws its own delay of up to 0.2 s, so the group does not climb out in one
        // frame.
        StartSequence(LeaveAfter(h, World().random.Range(0.0f, kLeaveSpread)));
    }
}

// The handle is taken by value because the coroutine outlives the loop that started it, and it is
// resolved only after the wait, when the soldier may be gone.
engine::Sequence AIGroup::LeaveAfter(engine::ObjectHandle soldier, float seconds) {
    co_await engine::Wait(seconds);
    engine::GameObject* o = soldier.Get();
    Soldier* s = o ? o->GetComponent<Soldier>() : nullptr;
    if (!s) co_return;
    // Comparing the state before and after the call limits the "left" report to soldiers whom this
    // order really took out.
    const bool wasIn = s->IsInTrench();
    s->LeaveTrench();
    if (wasIn && !s->IsInTrench() && BattleRecord::Listening()) {
        BattleRecord::Report("aiGroup",
                             {{"event", "left"}, {"group", groupID}, {"members", {o->Name()}}});
    }
}

void AIGroups::Start() {
    if (AIEvents* e = AIEvents::current.In(World())) {
        enterListener = e->onSoldierEnteringTrench.Subscribe([this] { CheckTrenchAllGroups(); });
        deathListener = e->onDeathOfAISoldier.Subscribe([this] { CheckAlive(); });
    }
}

void AIGroups::OnRemoved() {
    if (AIEvents* e = AIEvents::current.In(World())) {
        e->onSoldierEnteringTrench.Unsubscribe(enterListener);
        e->onDeathOfAISoldier.Unsubscribe(deathListener);
    }
    if (current == this) current = nullptr;
}

AIGroup& AIGroups::AddGroup(std::vector<engine::ObjectHandle> soldierList) {
    AIGroup& group = Owner().AddComponent<AIGroup>();
    group.soldiersInGroup = std::move(soldierList);
    // The number is taken before the counter moves: the first group of a battle gets 0, the next
    // 1.
    group.groupID = groupID;
    groupID.Get() += 1;
    groups.push_back(group.HandleAs<AIGroup>());
    ReportGroup(group, "formed");
    return group;
}

AIGroup* AIGroups::FindGroup(int number) const {
    for (const auto& h : groups) {
        if (AIGroup* g = h.Get(); g && g->groupID == number) return g;
    }
    return nullptr;
}

void AIGroups::CheckTrenchAllGroups() {
    const auto copy = groups;
    for (const auto& h : copy) {
        if (AIGroup* g = h.Get()) g->CheckAllInTrench();
    }
}

void AIGroups::CheckAlive() {
    StartSequence(CleanUpAfter(kCleanUpDelay));
}

// Every death starts its own pass, and groups are judged when the wait ends, not when the soldier
// died. An empty handle falls through to the erase just as a dead group does. The loop walks a
// copy because it erases from groups on the way.
engine::Sequence AIGroups::CleanUpAfter(double seconds) {
    co_await engine::Wait(seconds);
    const auto copy = groups;
    for (const auto& h : copy) {
        AIGroup* g = h.Get();
        if (g && g->LivingMembers() > 0) continue;
        groups.erase(std::remove(groups.begin(), groups.end(), h), groups.end());
        if (g) {
            ReportGroup(*g, "cleanedUp");
            GetScene().Destroy(*g);
        }
    }
}

std::vector<int> GroupNumbersInTrench(const engine::ObjectHandle& trenchObject) {
    std::vector<int> numbers;
    const Trench* t = AIValues::TrenchOf(trenchObject);
    if (!t) return numbers;
    for (const auto& h : t->soldiersInTrench) {
        const Soldier* s = h.Get();
        if (!s) continue;
        // A linear search keeps the list order: soldiers of groups 3, 3 and 1 give {3, 1}.
        if (std::find(numbers.begin(), numbers.end(), s->GroupID()) == numbers.end())
            numbers.push_back(s->GroupID());
    }
    return numbers;
}

}  // namespace game
