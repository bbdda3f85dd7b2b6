#pragma once
// The looks the battle's things are drawn with: the kinds of thing, the two nations and the
// soldier classes, packed into the engine's look where a template makes the thing and read back
// by whoever draws it.
#include <cstdint>

#include "engine/look.h"

namespace game {

enum class LookKind : uint8_t {
    Picture = engine::Look::kPicture,  // the sprite's own picture
    Soldier,                           // a soldier's frames, by nation, class and animation state
    Tank,                              // a tank's tracks turning, or its wreck
    Explosion,                         // a burst playing once
    Trench,  // a trench: its back under the soldiers, its parapet over them
};

enum class LookNation : uint8_t { German, British };

// In the order of the battle's soldier classes.
enum class LookClass : uint8_t {
    Riflemen,
    Marksman,
    Machinegunner,
    Mortar,
    Officer,
    Grenadier,
    Assault,
};

constexpr engine::Look MakeLook(LookKind kind, LookNation nation = LookNation::German,
                                LookClass unitClass = LookClass::Riflemen) {
    return {static_cast<uint8_t>(kind), static_cast<uint8_t>(nation),
            static_cast<uint8_t>(unitClass)};
}

constexpr LookKind KindOf(const engine::Look& look) {
    return static_cast<LookKind>(look.kind);
}
constexpr LookNation NationOf(const engine::Look& look) {
    return static_cast<LookNation>(look.family);
}
constexpr LookClass ClassOf(const engine::Look& look) {
    return static_cast<LookClass>(look.variant);
}

}  // namespace game
