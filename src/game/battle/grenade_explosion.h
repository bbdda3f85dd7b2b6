#pragma once
// A grenade's burst: lethal to both sides for 0.15 s, 15 health off a tank.
#include "game/battle/blast.h"

namespace game {

class GrenadeExplosion : public Blast {
  public:
    static constexpr float kGrenadeTankDamage = 15;

    void Start() override;
    void OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) override {
        Hit(self, other, kGrenadeTankDamage);
    }
};

}  // namespace game
