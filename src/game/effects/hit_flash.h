#pragma once
// A unit that is hit shows it: its picture takes a red tint for a moment, a soldier as the shot
// that kills him lands, a tank each time a weapon takes health from it. In a crowd of men the
// flash shows who fell and where the fire is landing.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/sprite.h"

namespace game {

class HitFlash : public engine::Component {
  public:
    // Long enough to catch the eye among many men, short enough not to hide the fall.
    static constexpr float kSeconds = 0.2f;
    static constexpr engine::Color kTint{1, 0.32f, 0.28f, 1};

    // Flashes the unit's own picture (the sprite on its object); a second hit restarts it.
    static void On(engine::GameObject& unit);

    bool Flashing() const { return left > 0; }

    void Update() override;

  private:
    engine::Handle<engine::SpriteRenderer> sprite;
    engine::Color before;  // the picture's own colour, given back after
    float left = 0;
};

}  // namespace game
