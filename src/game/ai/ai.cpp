#include "game/ai/ai.h"

#include "engine/box_volume.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/battle/battle_types.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"

namespace game {

void AI::StopScript() {
    World().clock.SetSpeed(0);
}

void AI::MassAttack(const std::vector<engine::ObjectHandle>& /*soldierList*/) {}

void AI::AddPart(engine::Component& part) {
    parts.push_back(part.HandleAs<engine::Component>());
}

void AI::Awake() {
    JoinBattle();
}

void AI::OnRemoved() {
    LeaveBattle();
}

void AI::HearBattleEvent(const BattleEvent& event) {
    if (event.kind == BattleEventKind::ReachedEdge) GetScene().Destroy(*this);
}

void AI::SetPlaying(bool on) {
    if (on != Enabled()) Switch();
}

void AI::Switch() {
    if (Enabled()) {
        SetEnabled(false);
        for (const auto& h : parts) {
            engine::Component* part = h.Get();
            if (!part || !part->Enabled()) continue;
            part->SetEnabled(false);
            switchedOff.push_back(h);
        }
        return;
    }
    SetEnabled(true);
    for (const auto& h : switchedOff) {
        if (engine::Component* part = h.Get()) part->SetEnabled(true);
    }
    switchedOff.clear();
}

void AI::Start() {
    riflemenReady = true;
}

void AI::Update() {
    if (!BritishRiflemenToLeft) {
        RestUpdate();
        return;
    }
    // The frames of a stopped clock (pause, the end of the battle) are no battle time: counting
    // them would fill the field with riflemen while the player reads the pause menu.
    if (World().clock.Speed() <= 0) return;
    if (!riflemenReady) {
        riflemenTimer += kFrameStep;
        // 300 steps of 0.005 add up a hair under 1.5 in binary: the batch is due at the 300th.
        if (riflemenTimer + 1e-9 >= spawnTime) {
            riflemenReady = true;
            riflemenTimer = 0;
            CreateBatch();
        }
    }
    if (riflemenReady) CreateBatch();
}

void AI::CreateBatch() {
    riflemenReady = false;
    engine::GameObject* spawn = GetScene().FindWithTag(tags::kSpawnRight);
    const engine::BoxVolume* box = spawn ? spawn->GetComponent<engine::BoxVolume>() : nullptr;
    if (!box) {
        engine::Log::Error("The rifleman spawner found no box tagged \"SpawnRight\".");
        return;
    }
    const engine::Vec3 at = spawn->Position();
    const float h = box->Size().y / 2;
    // Across the right spawn box: a fixed stretch of x would land in the middle of a wide
    // field.
    const float halfWidth = box->Size().x / 2;
    for (int i = 0; i < createRiflemenCounter; ++i) {
        const float y = World().random.Range(at.y - h, at.y + h);
        const float x = World().random.Range(at.x - halfWidth, at.x + halfWidth);
        engine::GameObject& unit = GetScene().Instantiate(BritishRiflemenToLeft, {x, y, y});
        unit.SetLocalRotation(0);
        livingSoldiers.push_back(unit.GetHandle());
        if (auto* s = unit.GetComponent<Soldier>()) s->GiveToComputer();
        if (auto* t = unit.GetComponent<Tank>()) t->GiveToComputer();
    }
}

}  // namespace game
