#include "engine/animator.h"

#include "engine/clock.h"
#include "engine/game_object.h"

namespace engine {

void Animator::LateUpdate() {
    const float dt = Time::DeltaTime() * speed;
    if (dt <= 0) return;
    machine.Advance(dt, [this](const AnimationEvent& event) {
        // Copy: a handler may add or remove components.
        const auto components = Owner().Components();
        for (const auto& c : components) {
            if (!c->IsRemoved() && c.get() != this) c->OnAnimationEvent(event);
        }
    });
}

}  // namespace engine
