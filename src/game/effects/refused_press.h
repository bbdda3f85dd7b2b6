#pragma once
// A press on a battle button that is still recharging is refused where the player can see it: the
// button shakes and flashes red and a short text over it says why ("Recharging", the abilities'
// shared recharge, or the mortar teams' limit). (Nothing else happens: the press is no order, and
// a drag begun on a button never pans the camera.)
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

class ButtonHandler;

class RefusedPress : public engine::Component {
  public:
    static constexpr const char* kRecharging = "Recharging";
    static constexpr const char* kAbilityRecharging = "Ability recharging";
    static constexpr const char* kMortarsFull = "Two mortar teams already out";
    // Long enough to be seen, short enough to be over before the next press.
    static constexpr float kShakeSeconds = 0.5f;
    static constexpr float kShakePixels = 7;
    static constexpr float kTextSeconds = 1.2f;

    std::vector<engine::Handle<ButtonHandler>> buttons;
    engine::Handle<engine::UiText> text;

    // The button refused last and how long ago (real time), for the tests.
    const ButtonHandler* LastRefused() const { return refused.Get(); }
    bool Shaking() const { return shakeFor >= 0; }

    // Why a press on that recharging button is refused, in the player's words.
    static const char* Reason(const ButtonHandler& button);
    // Shows the refusal of a press on that button (a click on it, or its key).
    void Refuse(ButtonHandler& button);

    void Update() override;

  private:
    void Settle();
    engine::Handle<ButtonHandler> refused;
    float shakeFor = -1;
    float textFor = -1;
    double lastRealTime = -1;
    // Which buttons were recharging at the end of the last frame.
    std::vector<bool> loadingBefore;
};

}  // namespace game
