#pragma once
// The officer's boost on a soldier that is not an officer: boosted from the first frame inside a
// friendly officer's area to the first frame outside all of them, while the star over its head
// fades in to just under half opacity and out again.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/sprite.h"

namespace game {

class Soldier;

class BoostStar : public engine::Component {
  public:
    static inline float fadeInTime = 0.5f;
    // The star stops brightening once past this opacity.
    static constexpr float kMaxAlpha = 0.47f;

    engine::Handle<Soldier> soldier;  // the soldier it sits on (its own object when not set)
    engine::Handle<engine::SpriteRenderer> spriteRenderer;  // the star
    float alpha = 0;

    void Start() override;
    void Update() override;
};

}  // namespace game
