#pragma once
// The seam between a battle and whoever plays against the player: the computer opponent, a
// scripted opponent (the early levels, the tutorial's), and later the network peer. Each one is
// an `Opponent`: it hears the battle's events (see battle_event_list.h for when) and is switched
// on and off through this interface, so the battle's units and the pause menu never name it.
//
// To add one: derive from Opponent, call JoinBattle() when it is made (it then hears every event
// raised in its world, in the order it joined) and LeaveBattle() when it goes (the destructor
// leaves too). `Opponents` of the world lists those that joined; the pause menu's switch turns off
// the ones playing and later turns those same ones back on.
#include <vector>

#include "engine/world.h"
#include "game/battle/battle_event_list.h"

namespace game {

class Opponent {
  public:
    virtual ~Opponent();

    // Acting now (making units, deciding, answering).
    virtual bool Playing() const = 0;
    // Off keeps what it knows, so on goes on where it stopped.
    virtual void SetPlaying(bool on) = 0;
    // Every battle event, as it is raised. The default ignores them.
    virtual void HearBattleEvent(const BattleEvent& event);

  protected:
    void JoinBattle();
    void LeaveBattle();

  private:
    BattleEventSubscription subscription;
    engine::World* joined = nullptr;
};

// The opponents of one world, in the order they joined.
class Opponents {
  public:
    static Opponents& Current();
    static Opponents& Of(engine::World& world);

    void Join(Opponent& opponent);
    void Leave(Opponent& opponent);
    const std::vector<Opponent*>& All() const { return all; }

    // Some opponent is playing.
    bool AnyPlaying() const;
    // The pause menu's switch: turns off every opponent playing and remembers them, or, when
    // none plays, turns the remembered ones back on. Returns whether one plays afterwards.
    bool Switch();

  private:
    std::vector<Opponent*> all;
    std::vector<Opponent*> switchedOff;
};

}  // namespace game
