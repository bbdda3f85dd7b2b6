#pragma once
// Each device's end screen counts its own player's soldiers: those it made, those it lost, and
// the enemy soldiers that fell. Every unit exists on both devices (the host creates them all), so
// the battle's own counters see both players' soldiers; these sort them by player.
#include <cstdint>
#include <set>

#include "engine/component.h"
#include "game/battle/battle_event_list.h"

namespace game::mp {

struct PlayerCounts {
    int made = 0;
    int lost = 0;
    int kills = 0;
};

class NetworkedCounters : public engine::Component {
  public:
    // This device's player (0 host, 1 client).
    int localPlayer = 0;
    // This device runs the battle (it sees every kill as it happens).
    bool onHost = true;

    const PlayerCounts& Counts() const { return counts; }
    // A soldier's death, as the host reported it (a client's count); each counts once.
    void CountDeath(const engine::GameObject& soldier);

    void Awake() override;
    void OnRemoved() override;

  private:
    void Hear(const BattleEvent& e);

    BattleEventSubscription events;
    PlayerCounts counts;
    // A death is heard as the kill on the host and from the host's report on a client.
    std::set<uint64_t> dead;
};

}  // namespace game::mp
