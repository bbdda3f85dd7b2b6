#pragma once
// The computer side of the hand-set battle: a soldier every few seconds from the right edge
// (mostly riflemen, now and then a machine gunner, a grenadier or a mortar team), a tank about
// every forty seconds, and now and then the soldiers of a trench it holds sent forward. It plays
// the computer until the computer opponent takes over.
#include "engine/component.h"

namespace game {

class HandSetOpponent : public engine::Component {
  public:
    // Edge the computer's units come from: its spawn box's x.
    float edgeX = 20;

    void Start() override;

  private:
    void Spawn();
    void SpawnTank();
    void OrderForward();
};

}  // namespace game
