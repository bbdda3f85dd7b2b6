#pragma once
// A press on a battle button that is still recharging is refused where the player can see it: the
// button shakes and flashes red and a short "Recharging" shows over the buttons. (Nothing else
// happens: the press is no order, and a drag begun on a button never pans the camera.)
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

class ButtonHandler;

class RefusedPress : public engine::Component {
  public:
    static constexpr const char* kRecharging = "Recharging";
    // Long enough to be seen, short enough to be over before the next press.
    static constexpr float kShakeSeconds = 0.5f;
    static constexpr float kShakePixels = 7;
    static constexpr float kTextSeconds = 1.2f;

    std::vector<engine::Handle<ButtonHandler>> buttons;
    engine::Handle<engine::UiText> text;

    // The button refused last and how long ago (real time), for the tests.
    const ButtonHandler* LastRefused() const { return refused.Get(); }
    bool Shaking() const { return shakeFor >= 0; }

    void Update() override;

  private:
    void Refuse(ButtonHandler& button);
    void Settle();
    engine::Handle<ButtonHandler> refused;
    float shakeFor = -1;
    float textFor = -1;
    double lastRealTime = -1;
};

}  // namespace game
