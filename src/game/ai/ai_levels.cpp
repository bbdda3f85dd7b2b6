/*
 * Scripts three simple opponents on top of the shared spawner and lets a selector start, pause and
 * resume them. Each level's Start first points the spawner at the right edge and gives up if there
 * is none. The first two levels then wait, create a group and keep its units in aliveSoldiers,
 * whose size decides on reinforcements. Timed spawns test Enabled() themselves, which is how the
 * selector's pause takes hold.
 */
#include "game/ai/ai_levels.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/ai/ai_spawner.h"
#include "game/battle/battle_types.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"

namespace game {
namespace {

using C = SoldierClassesEnum;

// The computer's spawner at the right edge, or nullptr (logged) when the scene has none.
AISpawner* RightSpawner() {
    AISpawner* spawner = AISpawner::current;
    if (!spawner) {
        engine::Log::Error("The scripted opponent found no computer spawner.");
        return nullptr;
    }
    // The setting stays on the spawner: the Spawn helper below relies on it and does not set it
    // again.
    spawner->spawnPosition = AISpawner::SpawnPositionEnum::Right;
    return spawner;
}

void Spawn(C soldierClass, int number, std::vector<engine::ObjectHandle>* into = nullptr) {
    AISpawner* spawner = AISpawner::current;
    if (!spawner) return;
    std::vector<engine::ObjectHandle> made = spawner->SpawnGroup(soldierClass, number);
    if (into) into->insert(into->end(), made.begin(), made.end());
}

}  // namespace

void RemoveGoneAndDead(std::vector<engine::ObjectHandle>& units) {
    std::erase_if(units, [](const engine::ObjectHandle& h) {
        const engine::GameObject* o = h.Get();
        // A unit already marked for removal counts as gone even though its handle still resolves.
        if (!o || o->IsBeingRemoved()) return true;
        if (const auto* s = o->GetComponent<Soldier>()) return s->HasDied();
        if (const auto* t = o->GetComponent<Tank>()) return t->HasDied();
        return false;
    });
}

void AILevelOne::Start() {
    engine::Log::Info("AI Level One started");
    if (!RightSpawner()) return;
    StartSequence(FirstGroup());
}

engine::Sequence AILevelOne::FirstGroup() {
    co_await engine::Wait(kFirstDelay);
    // Switched off, it holds its first group until it is on again.
    while (!Enabled()) co_await engine::NextFrame();
    // The game:: prefix is needed, since the member Spawn hides the free function here.
    game::Spawn(C::Riflemen, kFirstGroup, &aliveSoldiers);
    InvokeRepeating("Spawn", kSpawnPeriod, kSpawnPeriod, [this] { Spawn(); });
}

void AILevelOne::Spawn() {
    if (!Enabled()) return;  // switched off: the clock runs on, the level sends nobody
    RemoveGoneAndDead(aliveSoldiers);
    // Each missing rifleman is a separate call: with two survivors, two batches of one are made.
    while (static_cast<int>(aliveSoldiers.size()) < kKeepAlive) {
        const std::size_t before = aliveSoldiers.size();
        game::Spawn(C::Riflemen, 1, &aliveSoldiers);
        if (aliveSoldiers.size() == before) return;  // the spawner made nothing
    }
}

void AILevelTwo::Start() {
    engine::Log::Info("AI level two started");
    if (!RightSpawner()) return;
    StartSequence(FirstGroup());
}

engine::Sequence AILevelTwo::FirstGroup() {
    co_await engine::Wait(kFirstDelay);
    while (!Enabled()) co_await engine::NextFrame();
    game::Spawn(C::Grenadier, kGroupSize, &aliveSoldiers);
    runOnce = true;
}

void AILevelTwo::Update() {
    // The size is tested before this frame's pruning, so a loss is noticed one Update later.
    // Clearing runOnce makes the repeat start only once; from then on batches keep coming with no
    // upper limit on living units.
    if (runOnce && static_cast<int>(aliveSoldiers.size()) <= kReinforceAt) {
        runOnce = false;
        InvokeRepeating("Spawn", kSpawnPeriod, kSpawnPeriod, [this] { Spawn(); });
    }
    RemoveGoneAndDead(aliveSoldiers);
}

void AILevelTwo::Spawn() {
    if (!Enabled()) return;
    // The upper bound of the integer draw is left out, so 0 and 1 choose between the two kinds.
    const C kind = World().random.Range(0, 2) == 0 ? C::Grenadier : C::Riflemen;
    game::Spawn(kind, kGroupSize, &aliveSoldiers);
}

// Nothing is tracked or repeated, so no reinforcements follow this wave.
void AILevelThree::Start() {
    engine::Log::Info("AI level three started");
    if (!RightSpawner()) return;
    game::Spawn(C::Riflemen, 4);
    game::Spawn(C::Machinegunner, 1);
    game::Spawn(C::Grenadier, 4);
    game::Spawn(C::Officer, 1);
    game::Spawn(C::Marksman, 2);
}

void AILevelSelector::StartAI(int _id) {
    engine::Component* script = nullptr;
    if (_id == 0) script = aILevelOne.Get();
    if (_id == 1) script = aILevelTwo.Get();
    if (_id == 2) script = aILevelThree.Get();
    if (script) script->SetEnabled(true);
}

void AILevelSelector::Awake() {
    JoinBattle();
}

void AILevelSelector::OnRemoved() {
    LeaveBattle();
}

// Gathers the levels under their common base type and leaves out empty handles, which lets the
// callers dereference each entry without a check.
std::vector<engine::Handle<engine::Component>> AILevelSelector::Levels() const {
    std::vector<engine::Handle<engine::Component>> levels;
    if (AILevelOne* l = aILevelOne.Get()) levels.push_back(l->HandleAs<engine::Component>());
    if (AILevelTwo* l = aILevelTwo.Get()) levels.push_back(l->HandleAs<engine::Component>());
    if (AILevelThree* l = aILevelThree.Get()) levels.push_back(l->HandleAs<engine::Component>());
    return levels;
}

bool AILevelSelector::Playing() const {
    for (const auto& h : Levels()) {
        if (h->Enabled()) return true;
    }
    return false;
}

void AILevelSelector::SetPlaying(bool on) {
    if (!on) {
        for (const auto& h : Levels()) {
            // Only levels that were running are remembered, so a second switch-off adds nothing
            // and switching on never starts a level that had not been playing.
            if (!h->Enabled()) continue;
            h->SetEnabled(false);
            paused.push_back(h);
        }
        return;
    }
    for (const auto& h : paused) {
        if (engine::Component* level = h.Get()) level->SetEnabled(true);
    }
    paused.clear();
}

}  // namespace game
