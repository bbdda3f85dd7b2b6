#pragma once
// The notice that a strafing line lies too high: it shows opaque, waits, then fades.
#include "engine/component.h"
#include "engine/math.h"

namespace game {

class PlaneTooHigh : public engine::Component {
  public:
    float secondsTillFadeOut = 1.5f;
    engine::Color start{1, 1, 1, 1};
    engine::Color end{1, 1, 1, 0};
    float duration = 1;
    bool isRunning = false;

    void StartFading();

  private:
    engine::Sequence Fade();
    void SetColor(engine::Color c);
};

}  // namespace game
