#pragma once
// The battle's event hubs. Each per-battle manager is reachable through its class-wide `current`,
// set when it is created and cleared when it goes; it belongs to the battle (world) that made it.
// Both hear the battle's list of events (battle_event_list.h) and pass on what their readers
// wait for.
#include "engine/component.h"
#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "game/battle/battle_event_list.h"

namespace game {

// What the computer opponent's parts wait for: its soldiers' deaths and trench entries, the
// player's soldiers leaving trenches.
class AIEvents : public engine::Component {
  public:
    static inline engine::CurrentPointer<AIEvents> current;

    engine::Event<> onDeathOfAISoldier;
    engine::Event<> onSoldierEnteringTrench;
    engine::Event<engine::GameObject*> onPlayerSoldierLeavesTrench;

    void DeathOfAISoldier() { onDeathOfAISoldier.Raise(); }
    void SoldierEnteringTrench() { onSoldierEnteringTrench.Raise(); }
    void PlayerSoldierLeavesTrench(engine::GameObject* soldier) {
        onPlayerSoldierLeavesTrench.Raise(soldier);
    }

    void Awake() override;
    void OnRemoved() override;

  private:
    void Hear(const BattleEvent& event);
    BattleEventSubscription battleEvents;
};

// What the scene waits for (campaign bookkeeping, tutorial): the player's soldiers' deaths and
// the end of the battle.
class GameEvents : public engine::Component {
  public:
    static inline engine::CurrentPointer<GameEvents> current;

    engine::Event<> onDeathOfPlayerSoldier;
    engine::Event<> onGameEnded;

    void DeathOfPlayerSoldier() { onDeathOfPlayerSoldier.Raise(); }
    void GameEnded() { onGameEnded.Raise(); }

    void Awake() override;
    void OnRemoved() override;

  private:
    BattleEventSubscription battleEvents;
};

}  // namespace game
