#pragma once

// Deterministic hashing and value noise for the painters. Pictures never draw from the game's
// random generator: the same build of the art always gives the same pixels, and drawing them
// consumes no game draws.

#include <cmath>
#include <cstdint>

namespace platform {

constexpr uint32_t Hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

constexpr uint32_t Hash32(int x, int y, uint32_t seed) {
    return Hash32(static_cast<uint32_t>(x) * 0x9e3779b1u ^
                  Hash32(static_cast<uint32_t>(y) * 0x85ebca77u ^ Hash32(seed)));
}

// A value in [0, 1) from a lattice point.
constexpr float Hash01(int x, int y, uint32_t seed) {
    return static_cast<float>(Hash32(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

inline int WrapIndex(int v, int period) {
    if (period <= 0) {
        return v;
    }
    const int m = v % period;
    return m < 0 ? m + period : m;
}

// Smooth value noise in [0, 1) at (x, y) with lattice cells of `cell` pixels. With periods
// (in cells) above zero the noise repeats, so textures built from it tile seamlessly.
inline float ValueNoise(float x, float y, float cell, uint32_t seed, int periodX = 0,
                        int periodY = 0) {
    const float fx = x / cell;
    const float fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx));
    const int iy = static_cast<int>(std::floor(fy));
    float tx = fx - ix;
    float ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](int i, int j) {
        return Hash01(WrapIndex(i, periodX), WrapIndex(j, periodY), seed);
    };
    const float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    const float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

// Ordered-dither threshold in [0, 1) for a pixel (4x4 Bayer matrix).
inline float BayerThreshold(int x, int y) {
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kBayer[WrapIndex(y, 4)][WrapIndex(x, 4)] + 0.5f) / 16.0f;
}

}  // namespace platform
