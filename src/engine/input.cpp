#include "engine/input.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace engine {

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
    const float upp = UnitsPerPixel();
    return {position.x + (screen.x - screenWidth * 0.5f) * upp,
            position.y - (screen.y - screenHeight * 0.5f) * upp};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
    const float upp = UnitsPerPixel();
    if (upp <= 0) return {};
    return {(world.x - position.x) / upp + screenWidth * 0.5f,
            screenHeight * 0.5f - (world.y - position.y) / upp};
}

void Camera::ClampX(float xLeft, float xRight) {
    const float w = HalfWidth();
    if (position.x < xLeft + w) {
        position.x = xLeft + w;
    } else if (position.x > xRight - w) {
        position.x = xRight - w;
    }
}

InputState& Input::State() {
    return World::Current().Local<Input, InputState>();
}

bool Input::KeyHeld(const std::string& key) {
    const auto& keysHeld = State().keysHeld;
    return std::find(keysHeld.begin(), keysHeld.end(), key) != keysHeld.end();
}

Touch* Input::Find(int id) {
    for (Touch& t : State().touches) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

void Input::BeginFrame(double) {
    InputState& in = State();
    auto& touches = in.touches;
    auto& touchStarted = in.touchStarted;
    in.primaryPressed = false;
    in.tapped = false;
    for (size_t i = touches.size(); i-- > 0;) {
        if (touches[i].phase == TouchPhase::Ended) {
            touches.erase(touches.begin() + static_cast<long>(i));
            touchStarted.erase(touchStarted.begin() + static_cast<long>(i));
        }
    }
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void Input::PointerHover(Vec2 position) {
    State().pointerPosition = position;
    State().pointerSeen = true;
}

void Input::PointerDown(int id, Vec2 position, double realTime) {
    if (Find(id)) return;
    InputState& in = State();
    if (in.touches.empty()) PointerHover(position);
    Touch t;
    t.id = id;
    t.phase = TouchPhase::Began;
    t.position = position;
    t.startPosition = position;
    if (in.touches.empty()) in.primaryPressed = true;
    in.touches.push_back(t);
    in.touchStarted.push_back(realTime);
}

void Input::PointerMove(int id, Vec2 position) {
    Touch* t = Find(id);
    if (!t) return;
    if (!State().touches.empty() && State().touches.front().id == id) PointerHover(position);
    const Vec2 d = position - t->position;
    if (d.x == 0 && d.y == 0) return;
    t->deltaPosition = t->deltaPosition + d;
    t->position = position;
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    const Vec2 fromStart = position - t->startPosition;
    if (std::hypot(fromStart.x, fromStart.y) > kTapSlop) t->swiped = true;
    InputState& in = State();
    if (in.dragMakesSecondFinger && t->swiped && in.touches.size() == 1 && id != kDragAnchorId) {
        Touch anchor;
        anchor.id = kDragAnchorId;
        anchor.phase = TouchPhase::Began;
        anchor.position = anchor.startPosition = t->startPosition;
        in.touches.push_back(anchor);  // t is not used past this point
        in.touchStarted.push_back(in.touchStarted.front());
    }
}

void Input::PointerUp(int id, Vec2 position, double realTime) {
    if (!Find(id)) return;
    PointerMove(id, position);
    // The move may have added the drag's anchor finger: look the touch up again.
    Touch* t = Find(id);
    InputState& in = State();
    const size_t index = static_cast<size_t>(t - in.touches.data());
    t->phase = TouchPhase::Ended;
    if (!t->swiped && realTime - in.touchStarted[index] <= kTapSeconds) {
        in.tapped = true;
        in.tapPosition = position;
    }
    if (Touch* anchor = id != kDragAnchorId ? Find(kDragAnchorId) : nullptr) {
        anchor->phase = TouchPhase::Ended;
    }
}

void Input::SetKey(const std::string& key, bool held) {
    auto& keysHeld = State().keysHeld;
    auto it = std::find(keysHeld.begin(), keysHeld.end(), key);
    if (held && it == keysHeld.end()) keysHeld.push_back(key);
    if (!held && it != keysHeld.end()) keysHeld.erase(it);
}

void Input::Reset() {
    State() = InputState{};
}

}  // namespace engine
