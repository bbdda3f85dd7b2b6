#include "game/multiplayer/networked_counters.h"

#include "engine/game_object.h"
#include "game/battle/soldier.h"
#include "game/multiplayer/soldier_variables.h"

namespace game::mp {

void NetworkedCounters::Awake() {
    events.Listen(
        BattleEvents::Current(), [this](const BattleEvent& e) { Hear(e); },
        Hearing::BattleCounters);
}

void NetworkedCounters::OnRemoved() {
    events.Reset();
}

void NetworkedCounters::Hear(const BattleEvent& e) {
    // Soldiers only, as the one-device battle counts them.
    if (e.IsTank() || !e.unit) return;
    const Soldier* s = e.unit->GetComponent<Soldier>();
    if (!s) return;
    // The side is final once the soldier has started.
    if (e.kind == BattleEventKind::UnitStarted) {
        if (s->PlayerAffiliation() == localPlayer) ++counts.made;
        return;
    }
    // A client's copies of the soldiers do not fight: it counts a death only as the host reports
    // it (CountDeath), never from what its own copy does.
    if (e.kind != BattleEventKind::Died || !onHost) return;
    // The client hears of the death at once, with the end of the battle if this kill is the last.
    if (auto* v = e.unit->GetComponent<SoldierVariables>()) v->isDead = true;
    CountDeath(*e.unit);
}

void NetworkedCounters::CountDeath(const engine::GameObject& unit) {
    const Soldier* s = unit.GetComponent<Soldier>();
    if (!s || !dead.insert(unit.Id()).second) return;
    if (s->PlayerAffiliation() == localPlayer) {
        ++counts.lost;
    } else {
        ++counts.kills;
    }
}

}  // namespace game::mp
