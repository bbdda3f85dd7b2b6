#pragma once
// Both armies' strength over a battle: the units (soldiers and tanks) alive on each side, counted
// when the battle starts and every second of game time after, and once more when it ends. The end
// screens draw it as a small chart and the headless runner's report carries it. The counts follow
// the battle's events (made, started, died, taken away), so a sample never visits the units.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/component.h"
#include "game/battle/battle_event_list.h"

namespace game {

class StrengthRecord : public engine::Component {
  public:
    static constexpr double kSamplePeriod = 1.0;  // game seconds
    // One entry per sample, by fighting side: the "German Soldier" units and the "British
    // Soldier" ones (against the computer, the player's and the opponent's).
    std::vector<int> german, british;

    void Awake() override;
    void OnRemoved() override;
    void Start() override;
    void Update() override;
    void Sample();

    // The record of the scene, or nullptr.
    static StrengthRecord* Find(engine::Scene& scene);

  private:
    enum class Army : std::uint8_t { None, German, British };
    void Hear(const BattleEvent& event);
    // A unit of this battle alive on the field, counted for army (its side's tag as it is now).
    void Enlist(const engine::GameObject& unit, Army army);
    // Dead or taken away: no longer counted.
    void Discharge(const engine::GameObject& unit);

    // The living units by object id, with the army each counts for.
    std::map<std::uint64_t, Army> alive;
    int germanAlive = 0, britishAlive = 0;
    BattleEventSubscription subscription;
    bool finished = false;
};

// The end screens' chart: columns of both sides' strength, drawn from the scene's record once
// the screen shows.
class StrengthChart : public engine::Component {
  public:
    static constexpr int kMaxColumns = 60;
    void Start() override;
};

}  // namespace game
