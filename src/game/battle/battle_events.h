#pragma once
// The battle's event hubs. Each per-battle manager is reachable through its class-wide `current`,
// set when it is created and cleared when it goes; it belongs to the battle (world) that made it.
#include "engine/component.h"
#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace game {

// Events the soldiers raise for the computer opponent.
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

    void Awake() override { current = this; }
    void OnRemoved() override {
        if (current == this) current = nullptr;
    }
};

// Events the battle raises for the scene (campaign bookkeeping, tutorial, statistics).
class GameEvents : public engine::Component {
  public:
    static inline engine::CurrentPointer<GameEvents> current;

    engine::Event<> onDeathOfPlayerSoldier;
    engine::Event<> onGameEnded;

    void DeathOfPlayerSoldier() { onDeathOfPlayerSoldier.Raise(); }
    void GameEnded() { onGameEnded.Raise(); }

    void Awake() override { current = this; }
    void OnRemoved() override {
        if (current == this) current = nullptr;
    }
};

}  // namespace game
