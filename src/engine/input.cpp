/*
 * Collects pointer and key events into the state a frame reads, and converts between screen pixels
 * and world units. Events add up between two BeginFrame calls; an ended touch stays listed until
 * the next one, so the frame can still see the release. touches and touchStarted run in parallel
 * by index, so whatever adds to or erases from one must do the same to the other.
 */
#include "engine/input.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace engine {

// Screen y grows downwards and world y upwards, hence the minus. With the default camera a pixel
// is 15 / 720 units, so screen (640, 0) gives world (0, -2.5).
Vec2 Camera::ScreenToWorld(Vec2 screen) const {
    const float upp = UnitsPerPixel();
    return {position.x + (screen.x - screenWidth * 0.5f) * upp,
            position.y - (screen.y - screenHeight * 0.5f) * upp};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
    const float upp = UnitsPerPixel();
    // A screen without height has no scale; the origin is returned instead of dividing by zero.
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
    return World::Current().input;
}

bool InputState::KeyHeld(const std::string& key) const {
    return std::find(keysHeld.begin(), keysHeld.end(), key) != keysHeld.end();
}

Touch* InputState::Find(int id) {
    for (Touch& t : touches) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

void InputState::BeginFrame(double) {
    primaryPressed = false;
    tapped = false;
    textTyped.clear();
    // Runs backwards so that an erase does not shift the entries still to be checked.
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

void InputState::PointerHover(Vec2 position) {
    pointerPosition = position;
    pointerSeen = true;
}

void InputState::PointerDown(int id, Vec2 position, double realTime) {
    if (Find(id)) return;
    if (touches.empty()) PointerHover(position);
    Touch t;
    t.id = id;
    t.phase = TouchPhase::Began;
    t.position = position;
    t.startPosition = position;
    // Tested before the push below, so only a finger landing on an empty list counts as the
    // primary press.
    if (touches.empty()) primaryPressed = true;
    touches.push_back(t);
    touchStarted.push_back(realTime);
}

void InputState::PointerMove(int id, Vec2 position) {
    Touch* t = Find(id);
    if (!t) return;
    if (!touches.empty() && touches.front().id == id) PointerHover(position);
    const Vec2 d = position - t->position;
    if (d.x == 0 && d.y == 0) return;
    t->deltaPosition = t->deltaPosition + d;
    t->position = position;
    // A touch that began this frame stays Began even if it moves, so its start is not lost to the
    // frame.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    const Vec2 fromStart = position - t->startPosition;
    // Measured from the start point and not unset by moving back: a drag that returns to where it
    // began is still no tap.
    if (std::hypot(fromStart.x, fromStart.y) > Input::kTapSlop) t->swiped = true;
    if (dragMakesSecondFinger && t->swiped && touches.size() == 1 && id != Input::kDragAnchorId) {
        Touch anchor;
        anchor.id = Input::kDragAnchorId;
        anchor.phase = TouchPhase::Began;
        anchor.position = anchor.startPosition = t->startPosition;
        touches.push_back(anchor);  // t is not used past this point
        touchStarted.push_back(touchStarted.front());
    }
}

void InputState::PointerUp(int id, Vec2 position, double realTime) {
    if (!Find(id)) return;
    // Applies the release point as a last move, so a release 10 pixels from the start passes the
    // slop of 6 and is no tap.
    PointerMove(id, position);
    // The move may have added the drag's anchor finger: look the touch up again.
    Touch* t = Find(id);
    const size_t index = static_cast<size_t>(t - touches.data());
    t->phase = TouchPhase::Ended;
    if (!t->swiped && realTime - touchStarted[index] <= Input::kTapSeconds) {
        tapped = true;
        tapPosition = position;
    }
    if (Touch* anchor = id != Input::kDragAnchorId ? Find(Input::kDragAnchorId) : nullptr) {
        anchor->phase = TouchPhase::Ended;
    }
}

void InputState::SetKey(const std::string& key, bool held) {
    // Each key is kept at most once, so repeated presses need just one release.
    auto it = std::find(keysHeld.begin(), keysHeld.end(), key);
    if (held && it == keysHeld.end()) keysHeld.push_back(key);
    if (!held && it != keysHeld.end()) keysHeld.erase(it);
}

void InputState::Reset() {
    *this = InputState{};
}

}  // namespace engine
