/*
 * Moves its object along a sine wave about the place it had at Start. Update works out each offset
 * from the game clock and not from the last place, so no error builds up.
 */
#include "game/tutorial/ping_pong.h"

#include <cmath>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace game {

void PingPongBase::Start() {
    if (const auto* rect = Owner().GetComponent<engine::RectTransform>()) {
        pos = {rect->position.x, rect->position.y, 0};
    } else {
        pos = Owner().Position();
    }
}

void PingPongBase::Update() {
    // At speed 5 and height 0.5 the offset first peaks, at 0.5, about 0.31 seconds into game time.
    const float offset =
        height *
        static_cast<float>(std::sin(World().clock.GameTime() * static_cast<double>(speed)));
    engine::Vec3 at = pos;
    (Horizontal() ? at.x : at.y) += offset;
    if (auto* rect = Owner().GetComponent<engine::RectTransform>()) {
        rect->position = {at.x, at.y};
    } else {
        Owner().SetPosition(at);
    }
}

}  // namespace game
