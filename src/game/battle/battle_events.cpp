/*
 * Turns the battle's event list into the plain signals of two hubs, one for the opponents and one
 * for the scene. Each hub subscribes in Awake and unsubscribes in OnRemoved, and passes events on
 * only while it is the current one.
 */
#include "game/battle/battle_events.h"

#include "game/battle/soldier.h"

namespace game {

void AIEvents::Awake() {
    current = this;
    battleEvents.Listen(
        BattleEvents::Current(), [this](const BattleEvent& e) { Hear(e); }, Hearing::Opponents);
}

void AIEvents::OnRemoved() {
    battleEvents.Reset();
    // A newer hub may have taken the slot; its pointer must survive this one's removal.
    if (current == this) current = nullptr;
}

void AIEvents::Hear(const BattleEvent& e) {
    // A hub that was replaced but not yet removed is still subscribed, so it must keep silent.
    if (current != this || e.IsTank()) return;
    switch (e.kind) {
        case BattleEventKind::Died:
            if (e.Computers()) DeathOfAISoldier();
            break;
        case BattleEventKind::EnteredTrench:
            if (e.Computers()) SoldierEnteringTrench();
            break;
        case BattleEventKind::LeftTrench:
            // Only the player's own soldiers (not a computer's, nor one that is neither's).
            if (const Soldier* s = e.unit->GetComponent<Soldier>(); s && s->IsPlayerControlled())
                PlayerSoldierLeavesTrench(e.unit);
            break;
        default:
            break;
    }
}

void GameEvents::Awake() {
    current = this;
    battleEvents.Listen(
        BattleEvents::Current(),
        [this](const BattleEvent& e) {
            if (current == this && e.kind == BattleEventKind::Died && !e.IsTank() && !e.Computers())
                DeathOfPlayerSoldier();
        },
        Hearing::Scene);
}

void GameEvents::OnRemoved() {
    battleEvents.Reset();
    if (current == this) current = nullptr;
}

}  // namespace game
