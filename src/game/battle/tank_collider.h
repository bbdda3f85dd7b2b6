#pragma once
// The tank's end-zone detector, on the hit volume's object: reaching the end zone in the tank's
// direction of travel ends the battle.
#include "engine/component.h"

namespace game {

class TankCollider : public engine::Component {
  public:
    void OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) override;
};

}  // namespace game
