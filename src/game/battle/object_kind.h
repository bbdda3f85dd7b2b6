#pragma once
// What a battle object is, set once by the template or builder that makes it, and read where the
// battle must tell a tank's hull from a soldier or one edge of the field from the other.
#include <cstdint>

#include "engine/game_object.h"

namespace game {

enum class ObjectKind : uint8_t {
    Unmarked = 0,
    TankHull,   // the part of a tank that enemies see and hit
    LeftEdge,   // the end zone at the left edge of the field
    RightEdge,  // the end zone at the right edge of the field
};

inline void MarkKind(engine::GameObject& object, ObjectKind kind) {
    object.SetKind(static_cast<uint8_t>(kind));
}
inline ObjectKind KindOf(const engine::GameObject& object) {
    return static_cast<ObjectKind>(object.Kind());
}
inline bool IsTankHull(const engine::GameObject& object) {
    return KindOf(object) == ObjectKind::TankHull;
}

}  // namespace game
