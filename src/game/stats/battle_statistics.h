#pragma once
// The player's lifetime statistics (units made and dead, by class, in the campaign, the two looks
// they unlock, the artillery strikes and strafing runs called) as the battle's events tell them;
// it sits on the battle's "Game" object.
#include "engine/component.h"
#include "game/battle/battle_event_list.h"

namespace game {

class BattleStatistics : public engine::Component {
  public:
    void Awake() override;
    void OnRemoved() override;
    // The stored counts one event changes.
    void Hear(const BattleEvent& event);

  private:
    BattleEventSubscription subscription;
};

}  // namespace game
