#include "game/battle/grenade_throw.h"

#include "engine/tween.h"

namespace game {
namespace {
constexpr float kStartTilt = 45;
// Three full turns and a little: the stick grenade tumbles end over end.
constexpr float kSpinTo = -1080;
constexpr double kSpinDelay = 0.1;
}  // namespace

void GrenadeThrow::Grenade(float randomX, float randomY, engine::GameObject* /*enemyTrench*/) {
    endPosition = {randomX, randomY, 0};
    engine::Tween::Jump(Owner(), endPosition, jumpPower, numJumps, time, [this] {
        engine::Scene& scene = GetScene();
        if (grenadeExplosion) scene.Instantiate(grenadeExplosion, endPosition);
        scene.Destroy(Owner());
    });
    Owner().SetLocalRotation(kStartTilt);
    StartSequence(SpinAfter(kSpinDelay));
}

engine::Sequence GrenadeThrow::SpinAfter(float seconds) {
    co_await engine::Wait(seconds);
    engine::Tween::RotateTo(Owner(), kSpinTo, time);
}

}  // namespace game
