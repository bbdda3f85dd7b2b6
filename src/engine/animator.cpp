#include "engine/animator.h"

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace engine {

void Animator::LateUpdate() {
    const float dt = World().clock.DeltaTime() * speed;
    if (dt <= 0) return;
    machine.Advance(dt, [this](const AnimationEvent& event) {
        // A handler may add components (they hear the next event) or remove some (they are only
        // flagged before the end of the frame), so walking the list by index up to its length now
        // sees what a copy would, without counting references.
        const auto& components = Owner().Components();
        const std::size_t count = components.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = components[i].get();
            if (c->IsRemoved() || c == this || (c->idleHooks & kIdleAnimationEvent)) continue;
            c->OnAnimationEvent(event);
        }
    });
}

}  // namespace engine
