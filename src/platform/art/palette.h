#pragma once

// The game's one palette. Every picture is drawn with these inks only (translucent effects use
// the same inks at lower opacity), so soldiers, vehicles, ground and menus sit together. The
// light always falls from the upper left.

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

enum class Ink : uint8_t {
    Clear,
    // Outlines and near-blacks.
    Outline,
    Black,
    Charcoal,
    // Neutral greys: smoke, stone, concrete.
    Grey0,
    Grey1,
    Grey2,
    Grey3,
    Grey4,
    Bone,
    // Gun metal.
    Steel0,
    Steel1,
    Steel2,
    Steel3,
    // German field grey.
    Feld0,
    Feld1,
    Feld2,
    Feld3,
    // British khaki.
    Khaki0,
    Khaki1,
    Khaki2,
    Khaki3,
    // Olive drab: Brodie helmets, the British tank.
    Olive0,
    Olive1,
    Olive2,
    Olive3,
    // Leather and wood.
    Brown0,
    Brown1,
    Brown2,
    Brown3,
    // Skin.
    Skin0,
    Skin1,
    Skin2,
    // Canvas: sandbags, bags, webbing.
    Sand0,
    Sand1,
    Sand2,
    Sand3,
    // Earth and mud, darkest first.
    Mud0,
    Mud1,
    Mud2,
    Mud3,
    Mud4,
    // Dead grass.
    Grass0,
    Grass1,
    Grass2,
    // Overcast sky, zenith to horizon.
    Sky0,
    Sky1,
    Sky2,
    Sky3,
    Sky4,
    // Fire and muzzle flash, coolest first.
    Ember,
    Flame,
    Orange,
    Amber,
    Yellow,
    Flash,
    // Markings.
    RoundelRed,
    RoundelBlue,
    Brass0,
    Brass1,
    Brass2,
    Count
};

inline constexpr std::array<uint32_t, static_cast<size_t>(Ink::Count)> kPaletteRgb = {
    0x000000,                                          // Clear (never drawn)
    0x1a1612, 0x25211c, 0x37322b,                      // Outline, Black, Charcoal
    0x4a4640, 0x656059, 0x857f76, 0xa69f94, 0xc7c0b3,  // Grey0..Grey4
    0xe4ded0,                                          // Bone
    0x2b2e31, 0x464b50, 0x6a7178, 0x939ba2,            // Steel
    0x2f3733, 0x46524b, 0x5f6d63, 0x7b8a7d,            // Feld
    0x4a3f24, 0x6b5c34, 0x8d7a48, 0xae9a62,            // Khaki
    0x33311c, 0x4d4a2a, 0x6a663b, 0x8a8550,            // Olive
    0x2e2015, 0x4a3422, 0x6b4c31, 0x8e6843,            // Brown
    0x8a5a41, 0xb97f5d, 0xdba57f,                      // Skin
    0x6e5f40, 0x958259, 0xb8a577, 0xd6c699,            // Sand
    0x231b13, 0x35291d, 0x4c3b29, 0x664f37, 0x826749,  // Mud
    0x3f4327, 0x5a5e35, 0x767a45,                      // Grass
    0x5d6c7a, 0x74838e, 0x8e9ba0, 0xaab2ae, 0xc6c6b5,  // Sky
    0x6e2314, 0xa8361e, 0xdd6a22, 0xf2a33a, 0xf8d864,  // Ember..Yellow
    0xfff6d6,                                          // Flash
    0xb02e26, 0x2f4c84,                                // Roundel red and blue
    0x6b5020, 0xa67e32, 0xd8b354,                      // Brass
};

// 0xRRGGBBAA of an ink at the given opacity; Clear is always fully transparent.
constexpr uint32_t InkRgba(Ink ink, uint8_t alpha = 255) {
    if (ink == Ink::Clear || alpha == 0) {
        return 0;
    }
    return (kPaletteRgb[static_cast<size_t>(ink)] << 8) | alpha;
}

// A ramp of four inks for one material: deepest shadow, shadow, body, light.
struct Ramp {
    Ink deep, dark, mid, light;
};

}  // namespace platform
