#pragma once
// What a thing looks like, decided once where it is made: the templates give a sprite or an
// animation controller its picture family, and the renderer chooses pictures by it, never by the
// names of objects, controllers or pictures. The engine only carries the look; what its three
// numbers mean (which kinds of thing, families and variants there are) the game defines.
#include <cstdint>

namespace engine {

struct Look {
    // kPicture: the sprite shows its own picture; any other kind is the game's.
    static constexpr uint8_t kPicture = 0;

    uint8_t kind = kPicture;
    uint8_t family = 0;   // e.g. which army a figure belongs to
    uint8_t variant = 0;  // e.g. which figure of that family

    friend constexpr bool operator==(const Look&, const Look&) = default;
};

}  // namespace engine
