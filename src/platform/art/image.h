#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A picture drawn by code: RGBA8888 packed as 0xRRGGBBAA, row-major, top row first; 0 is
// transparent. One pixel here is one logical pixel of the game; the renderer scales every
// picture by the same whole factor with nearest-neighbour sampling.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0u) {}

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline uint8_t AlphaOf(uint32_t rgba) {
    return static_cast<uint8_t>(rgba & 0xffu);
}

}  // namespace platform
