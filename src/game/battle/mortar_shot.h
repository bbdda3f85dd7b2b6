#pragma once
// A mortar or artillery shell in flight: an arc to its landing point, tilting over as it falls,
// then the burst.
#include <functional>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/scene.h"

namespace game {

class MortarShot : public engine::Component {
  public:
    engine::Vec3 endPosition;
    float jumpPower = 2;
    int numJumps = 1;
    float time = 2;
    float rotation = -45;
    bool isAbility = false;
    engine::Template mortarImpact;
    bool isMultiplayer = false;
    // Fired by a team moving left (taken from the team that fired it).
    bool movesLeft = false;
    // Run first thing at the start: a networked shell takes its landing point from the host's
    // state here, which has arrived with the shell.
    std::function<void(MortarShot&)> beforeFlight;

    void Start() override;
    void LateUpdate() override;

  private:
    void KeepDepth();
    engine::Sequence TiltAfter(float seconds);
};

}  // namespace game
