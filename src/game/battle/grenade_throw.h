#pragma once
// A hand grenade in flight: an arc to its landing point, spinning, then the burst.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/scene.h"

namespace game {

class GrenadeThrow : public engine::Component {
  public:
    engine::Vec3 endPosition;
    float jumpPower = 2;
    int numJumps = 1;
    float time = 1.5f;
    engine::Template grenadeExplosion;

    // Starts the flight to (randomX, randomY); the enemy trench plays no part in the throw.
    void Grenade(float randomX, float randomY, engine::GameObject* enemyTrench = nullptr);

  private:
    engine::Sequence SpinAfter(float seconds);
};

}  // namespace game
