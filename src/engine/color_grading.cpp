/*
 * Grades a packed pixel by filtering its colour channels, scaling their distance from the
 * luminance and packing them again.
 */
#include "engine/color_grading.h"

#include <algorithm>

namespace engine {

uint32_t GradePixel(uint32_t rgba, const ColorGrading& g) {
    float r = static_cast<float>(rgba >> 24) / 255.0f;
    float gr = static_cast<float>((rgba >> 16) & 0xFF) / 255.0f;
    float b = static_cast<float>((rgba >> 8) & 0xFF) / 255.0f;
    r *= g.colorFilter.r;
    gr *= g.colorFilter.g;
    b *= g.colorFilter.b;
    // Saturation pulls each channel towards (or pushes it away from) the pixel's luminance.
    const float luma = 0.299f * r + 0.587f * gr + 0.114f * b;
    // -100 gives 0, leaving every channel at the luminance; 100 gives 2, doubling its distance
    // from it.
    const float s = 1.0f + std::clamp(g.saturation, -100.0f, 100.0f) / 100.0f;
    r = luma + (r - luma) * s;
    gr = luma + (gr - luma) * s;
    b = luma + (b - luma) * s;
    auto byte = [](float v) {
        // Strong saturation can leave 0 to 1, so clamp before scaling; the added 0.5 rounds,
        // taking 0.5 to 128.
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return (byte(r) << 24) | (byte(gr) << 16) | (byte(b) << 8) | (rgba & 0xFF);
}

}  // namespace engine
