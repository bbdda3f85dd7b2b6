#pragma once
// The smoke puff where a shot misses: one of three puffs and one of four miss sounds, gone after
// 0.3 s.
#include "engine/animator.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/sprite.h"
#include "game/battle/battle_types.h"

namespace game {

class Audio;

class Marker : public engine::Component {
  public:
    static constexpr double kLifetimeSeconds = 0.3;
    static constexpr int kOrder = 9;

    engine::Handle<engine::Animator> anim;
    engine::Handle<Audio> audios;
    engine::Handle<engine::SpriteRenderer> spriteRenderer;

    // A puff on a left-moving shot is turned round.
    void rotate(SoldierMovementDirectionEnum direction);

    void Start() override;
};

// A soldier's shadow, drawn under the soldier.
class Shadow : public engine::Component {
  public:
    static constexpr int kOrder = 9;
    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    engine::Handle<engine::Animator> anim;  // the soldier's
    void Start() override;
};

}  // namespace game
