#include "platform/art/menu_art.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/art/canvas.h"
#include "platform/art/noise.h"

namespace platform {
namespace {

// The front's x at height y on a map: a wavering line from north to south.
float FrontX(float base, int y, int seed) {
    return base + 2.5f * std::sin(y * 0.21f + seed) + 1.5f * std::sin(y * 0.53f + seed * 2.0f);
}

float SectorX(int sectors, int i) {
    // The front runs from the map's left edge area to its right, one sector per level.
    return 14.0f + (kMapWidth - 28.0f) * static_cast<float>(i) / static_cast<float>(sectors);
}

}  // namespace

Image PaintFlag(FlagNation nation) {
    constexpr int w = 48, h = 30;
    Canvas c(w, h);
    if (nation == FlagNation::German) {
        c.Rect(0, 0, w, h / 3, Ink::Black);
        c.Rect(0, h / 3, w, h / 3, Ink::Bone);
        c.Rect(0, 2 * h / 3, w, h - 2 * h / 3, Ink::RoundelRed);
    } else {
        c.Rect(0, 0, w, h, Ink::RoundelBlue);
        for (int d = -2; d <= 2; ++d) {
            c.Line(0, d, w - 1, h - 1 + d, Ink::Bone);
            c.Line(0, h - 1 + d, w - 1, d, Ink::Bone);
        }
        c.Line(0, 0, w - 1, h - 1, Ink::RoundelRed);
        c.Line(0, h - 1, w - 1, 0, Ink::RoundelRed);
        c.Rect(w / 2 - 5, 0, 10, h, Ink::Bone);
        c.Rect(0, h / 2 - 4, w, 8, Ink::Bone);
        c.Rect(w / 2 - 3, 0, 6, h, Ink::RoundelRed);
        c.Rect(0, h / 2 - 2, w, 4, Ink::RoundelRed);
    }
    c.Outline(Ink::Outline);
    return c.Take();
}

Image PaintCampaignMap(bool secondPart) {
    Canvas c(kMapWidth, kMapHeight);
    // Old paper, a little blotched.
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
            const float n =
                ValueNoise(static_cast<float>(x), static_cast<float>(y), 9, secondPart ? 7u : 3u);
            c.Plot(x, y, n > 0.62f ? Ink::Sand1 : n > 0.3f ? Ink::Sand2 : Ink::Sand3);
        }
    }
    // A river and a few woods.
    const int seed = secondPart ? 5 : 1;
    for (int x = 0; x < kMapWidth; ++x) {
        const int y = static_cast<int>(kMapHeight * 0.7f + 6 * std::sin(x * 0.06f + seed));
        c.Rect(x, y, 1, 2, Ink::Sky1);
    }
    for (int k = 0; k < 14; ++k) {
        const float fx = 12 + std::fmod(k * 53.7f + seed * 17, kMapWidth - 24.0f);
        const float fy = 10 + std::fmod(k * 31.3f + seed * 11, kMapHeight - 20.0f);
        c.Disc(fx, fy, 3 + (k % 3), Ink::Grass1, 200);
    }
    // The sector lines of the front.
    const int sectors = secondPart ? kSecondMapSectors : kFirstMapSectors;
    for (int i = 1; i < sectors; ++i) {
        const float x = SectorX(sectors, i);
        for (int y = 6; y < kMapHeight - 6; y += 3) c.Plot(static_cast<int>(x), y, Ink::Mud2, 160);
    }
    c.Rect(0, 0, kMapWidth, 2, Ink::Brown1);
    c.Rect(0, kMapHeight - 2, kMapWidth, 2, Ink::Brown1);
    c.Rect(0, 0, 2, kMapHeight, Ink::Brown1);
    c.Rect(kMapWidth - 2, 0, 2, kMapHeight, Ink::Brown1);
    return c.Take();
}

Image PaintMapBorders(int sectors, int sector) {
    Canvas c(kMapWidth, kMapHeight);
    const int taken = std::min(sector - 1, sectors);
    const float frontBase = SectorX(sectors, taken);
    // Ground taken: shaded up to the front line.
    for (int y = 6; y < kMapHeight - 6; ++y) {
        const int fx = static_cast<int>(FrontX(frontBase, y, sector));
        for (int x = 8; x < fx; ++x) c.Plot(x, y, Ink::RoundelRed, 60);
        c.Rect(fx - 1, y, 2, 1, Ink::RoundelRed);
    }
    if (sector <= sectors) {
        // The arrow of the next attack, into the sector of this level.
        const float x0 = frontBase - 6;
        const float x1 = SectorX(sectors, sector) - 2;
        const float y = kMapHeight * 0.45f;
        c.Capsule({x0, y}, {x1 - 6, y}, 2.5f, Ink::Brass1);
        c.Polygon({{x1 - 8, y - 7}, {x1 + 2, y}, {x1 - 8, y + 7}}, Ink::Brass1);
    }
    return c.Take();
}

Image PaintAdvertPoster() {
    constexpr int w = kPosterWidth, h = kPosterHeight;
    Canvas c(w, h);
    // Rays from a point a little above the middle, where the unit stands, in two paper tones.
    const float cx = w / 2.0f, cy = h * 0.46f;
    constexpr int kRays = 24;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float a = std::atan2(y - cy, x - cx);
            const int ray = static_cast<int>(std::floor((a + 3.14159265f) / 6.2831853f * kRays));
            const float n = ValueNoise(static_cast<float>(x), static_cast<float>(y), 7, 11u);
            const bool light = ray % 2 == 0;
            c.Plot(x, y, n > 0.7f ? Ink::Sand1 : light ? Ink::Sand3 : Ink::Sand2);
        }
    }
    // A darker ring where the rays meet, so the unit stands out (opaque: the card hides what
    // lies beneath it).
    c.Disc(cx, cy, 31, Ink::Sand1);
    c.Disc(cx, cy, 28, Ink::Sand2);
    // The frame: a red band inside a dark line, and a thin red line within.
    c.Rect(0, 0, w, 5, Ink::RoundelRed);
    c.Rect(0, h - 5, w, 5, Ink::RoundelRed);
    c.Rect(0, 0, 5, h, Ink::RoundelRed);
    c.Rect(w - 5, 0, 5, h, Ink::RoundelRed);
    c.Rect(8, 8, w - 16, 1, Ink::RoundelRed);
    c.Rect(8, h - 9, w - 16, 1, Ink::RoundelRed);
    c.Rect(8, 8, 1, h - 16, Ink::RoundelRed);
    c.Rect(w - 9, 8, 1, h - 16, Ink::RoundelRed);
    // Pins in the corners.
    for (auto [px, py] : {std::pair{12, 12}, std::pair{w - 13, 12}, std::pair{12, h - 13},
                          std::pair{w - 13, h - 13}}) {
        c.Disc(static_cast<float>(px), static_cast<float>(py), 2.2f, Ink::Steel2);
        c.Plot(px - 1, py - 1, Ink::Bone);
    }
    c.Outline(Ink::Outline);
    return c.Take();
}

}  // namespace platform
