#pragma once
// Both armies' strength over a battle: the units (soldiers and tanks) alive on each side, counted
// when the battle starts and every second of game time after, and once more when it ends. The end
// screens draw it as a small chart and the headless runner's report carries it.
#include <vector>

#include "engine/component.h"

namespace game {

class StrengthRecord : public engine::Component {
  public:
    static constexpr double kSamplePeriod = 1.0;  // game seconds
    // One entry per sample, by fighting side: the "German Soldier" units and the "British
    // Soldier" ones (against the computer, the player's and the opponent's).
    std::vector<int> german, british;

    void Start() override;
    void Update() override;
    void Sample();

    // The record of the scene, or nullptr.
    static StrengthRecord* Find(engine::Scene& scene);

  private:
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
