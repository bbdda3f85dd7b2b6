#pragma once
// The computer opponent's controller on the object tagged "Game". It is removed when the battle
// ends, so the opponent stops acting. The pause menu's opponent switch turns it off and on, and
// with it the parts of whichever opponent plays the battle.
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class AI : public engine::Component {
  public:
    // A part of the opponent playing this battle (its clocks, its decisions, its spawning) that
    // the switch turns off and on with this controller. Each opponent adds its own parts.
    void AddPart(engine::Component& part);
    // Turns the controller and its parts off, or on again where they stopped. A part that was
    // already off when the opponent was switched off stays as it was.
    void Switch();

  private:
    std::vector<engine::Handle<engine::Component>> parts;
    std::vector<engine::Handle<engine::Component>> switchedOff;
};

}  // namespace game
