#pragma once
// A tank's health over it: a short bar in its side's colour, shown once the tank has been hit, so
// the player sees how close a tank is to falling (and that grenades and shells are what tell).
// Its two lines sit on the tank's own object: the bar adds no object to the battle.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/sprite.h"

namespace game {

class Tank;

class TankHealthBar : public engine::Component {
  public:
    // A little narrower than the hull, just over its top; thick enough to read when zoomed out.
    static constexpr float kWidth = 1.8f;
    static constexpr float kAbove = 1.05f;
    static constexpr float kThickness = 0.14f;
    // The player's side in the grey of the player's buttons, the computer's in khaki (as the end
    // screen's chart draws them).
    static constexpr engine::Color kPlayerColour{0.66f, 0.76f, 0.84f, 1};
    static constexpr engine::Color kComputerColour{0.86f, 0.72f, 0.42f, 1};
    static constexpr engine::Color kBackColour{0.1f, 0.08f, 0.06f, 0.85f};

    engine::Handle<Tank> tank;
    engine::Handle<engine::LineRenderer> back;
    engine::Handle<engine::LineRenderer> fill;

    // The share of its health the tank has left, 0 to 1.
    float Share() const;
    bool Shown() const;

    void Start() override;
    void LateUpdate() override;

  private:
    float full = 0;
};

}  // namespace game
