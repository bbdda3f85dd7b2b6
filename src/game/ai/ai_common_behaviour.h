#pragma once
// With no living soldier of the player's on the field, sends every group of the computer's out of
// its trench: every 3 s and whenever one of its soldiers enters a trench.
#include "engine/component.h"

namespace game {

class AICommonBehaviour : public engine::Component {
  public:
    static constexpr double kSweepPeriod = 3;

    void Start() override;
    void OnRemoved() override;
    void Sweep();

  private:
    int enterListener = 0;
};

}  // namespace game
