#pragma once
// What a thing looks like, decided once where it is made: the templates give a sprite or an
// animation controller its picture family, and the renderer chooses pictures by it, never by the
// names of objects, controllers or pictures.
#include <cstdint>

namespace engine {

enum class LookKind : uint8_t {
    Picture,    // the sprite's own picture
    Soldier,    // a soldier's frames, by nation, class and animation state
    Tank,       // a tank's tracks turning, or its wreck
    Explosion,  // a burst playing once
    Trench,     // a trench: its back under the soldiers, its parapet over them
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

struct Look {
    LookKind kind = LookKind::Picture;
    LookNation nation = LookNation::German;
    LookClass unitClass = LookClass::Riflemen;
};

}  // namespace engine
