/*
 * Draws the small pictures for shells, bursts, fire, smoke, craters, rain and markers. Solid
 * objects are built from parts on a Sketch and lit by Resolve, while soft or translucent ones are
 * painted on a Canvas with their alpha set here. Frame and kind numbers are wrapped or clamped
 * first, then drive size, position and fading. Noise and hashes use fixed seeds, so the same
 * arguments give the same pixels. The smoke pictures share SmokeBlob, which can lay several lumps
 * into one canvas.
 */
#include "platform/art/effect_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/art/canvas.h"
#include "platform/art/noise.h"

namespace platform {
namespace {

constexpr float kPi = 3.14159265f;

// With one ink at all four levels, neither lighting nor bias can change the colour.
Ramp Flat(Ink ink) {
    return Ramp{ink, ink, ink, ink};
}

constexpr Ramp kShellBody{Ink::Olive0, Ink::Olive1, Ink::Olive2, Ink::Olive3};
constexpr Ramp kSteelRamp{Ink::Steel0, Ink::Steel1, Ink::Steel2, Ink::Steel3};
constexpr Ramp kBrassRamp{Ink::Brass0, Ink::Brass0, Ink::Brass1, Ink::Brass2};
constexpr Ramp kMudRamp{Ink::Mud1, Ink::Mud2, Ink::Mud3, Ink::Mud4};

// Fire inks from the cool edge to the white-hot core.
constexpr Ink kFireInks[] = {Ink::Ember, Ink::Flame,  Ink::Orange,
                             Ink::Amber, Ink::Yellow, Ink::Flash};

// Gun smoke is pale; the smoke of bursts and fires is dark and earthy.
constexpr Ink kPaleSmoke[] = {Ink::Grey2, Ink::Grey3, Ink::Grey4, Ink::Bone};
// Ordered from shade to light like the pale list, since SmokeBlob picks by index. SmokeBlob also
// compares this array's address to choose the density, so a copy of these inks would be drawn as
// thinly as pale smoke.
constexpr Ink kDarkSmoke[] = {Ink::Charcoal, Ink::Grey0, Ink::Grey1, Ink::Grey2};

// A lump of smoke lit from the upper left, densest in its middle.
void SmokeBlob(Canvas& c, float cx, float cy, float r, float fade, uint32_t seed,
               const Ink* inks = kPaleSmoke) {
    const int x0 = static_cast<int>(std::floor(cx - r - 1));
    const int x1 = static_cast<int>(std::ceil(cx + r + 1));
    const int y0 = static_cast<int>(std::floor(cy - r - 1));
    const int y1 = static_cast<int>(std::ceil(cy + r + 1));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = x - cx;
            const float dy = y - cy;
            const float wobble =
                0.8f *
                (ValueNoise(static_cast<float>(x), static_cast<float>(y), 2.5f, seed) - 0.5f);
            // Distance in radii, 0 in the middle and 1 at the rim, plus noise that makes the edge
            // ragged. The box above has a pixel to spare for lumps that bulge outwards.
            const float d = std::sqrt(dx * dx + dy * dy) / r + wobble * 0.35f;
            if (d > 1.0f) {
                continue;
            }
            // Light from the upper left: lighter on that side of the blob.
            const float lit = -(dx + dy) / (2 * r) + 0.15f * (1 - d);
            // Ignoring noise, with r = 4 the centre has lit 0.15 and takes inks[2]; two pixels up
            // and left gives about 0.54 and inks[3]; two down and right gives about -0.46 and
            // inks[0].
            Ink ink = inks[0];
            if (lit > 0.35f) {
                ink = inks[3];
            } else if (lit > 0.05f) {
                ink = inks[2];
            } else if (lit > -0.3f) {
                ink = inks[1];
            }
            // With fade 1, dark smoke still has alpha 127 at the rim and pale smoke about 38; in
            // the middle both are capped at 235.
            const float dense = inks == kDarkSmoke ? 1.5f : 1.15f;
            const float a = std::clamp((dense - d) * 255.0f * fade, 0.0f, 235.0f);
            if (a < 20) {
                continue;
            }
            // Keep the denser of overlapping puffs.
            const uint32_t old = c.At(x, y);
            if (AlphaOf(old) >= static_cast<uint8_t>(a)) {
                continue;
            }
            c.Plot(x, y, ink, static_cast<uint8_t>(a));
        }
    }
}

}  // namespace

// The driving band fills its column from top to bottom, so the outline breaks there and the brass
// shows at full height. The nose has a higher z than the body, which shades the body where they
// meet.
Image PaintArtilleryShell() {
    Sketch sk(12, 5);
    sk.SetPen(kShellBody, 1);
    sk.Capsule({1.5f, 2}, {7, 2}, 1.6f);
    sk.SetPen(kSteelRamp, 2);
    sk.Polygon({{7, 0.5f}, {9, 1}, {10.5f, 2}, {9, 3}, {7, 3.5f}});  // ogive nose
    sk.SetPen(kBrassRamp, 3);
    sk.Rect(2, 0, 1, 5);  // driving band
    return sk.Resolve();
}

Image PaintMortarShell() {
    Sketch sk(9, 5);
    sk.SetPen(kSteelRamp, 1, -1);
    sk.Rect(0, 0, 2, 5);  // fins
    sk.SetPen(kShellBody, 2, -1);
    sk.Capsule({3, 2}, {6, 2}, 1.6f);
    sk.SetPen(kBrassRamp, 3);
    sk.Plot(7, 2);
    return sk.Resolve();
}

Image PaintGrenade(Nation nation) {
    if (nation == Nation::German) {
        Sketch sk(11, 4);
        sk.SetPen(Ramp{Ink::Brown0, Ink::Brown1, Ink::Brown2, Ink::Brown3}, 1);
        sk.Rect(0, 1, 7, 2);  // wooden handle
        sk.SetPen(Ramp{Ink::Feld0, Ink::Feld1, Ink::Feld2, Ink::Feld3}, 2);
        sk.Rect(7, 0, 3, 4);  // the head
        return sk.Resolve();
    }
    Sketch sk(6, 7);
    sk.SetPen(Ramp{Ink::Olive0, Ink::Olive1, Ink::Olive2, Ink::Olive3}, 1);
    sk.Ellipse(2.5f, 4, 2.2f, 2.6f);
    // kOverOnly cuts the line to the body: it spans the full width, but columns outside the
    // ellipse stay empty.
    sk.SetPen(Flat(Ink::Olive0), 2, 0, Sketch::kFlat | Sketch::kOverOnly);
    sk.Line({0, 4}, {5, 4});  // segments
    sk.SetPen(kSteelRamp, 3);
    sk.Rect(2, 0, 2, 2);  // lever and pin
    sk.SetPen(Flat(Ink::Steel3), 4, 0, Sketch::kFlat);
    sk.Plot(4, 1);
    return sk.Resolve();
}

// t runs from 0 at the tail to 1 at x = 13, so alpha rises from 60 to 255. At x = 6, t is 0.46,
// which gives Yellow at about 150. The orange fringe starts at x = 8 with alpha 17 and reaches
// 120.
Image PaintTracer() {
    Canvas c(14, 3);
    for (int x = 0; x < 14; ++x) {
        const float t = static_cast<float>(x) / 13.0f;
        const Ink core = t > 0.75f ? Ink::Flash : (t > 0.4f ? Ink::Yellow : Ink::Amber);
        c.Plot(x, 1, core, static_cast<uint8_t>(60 + 195 * t));
        if (t > 0.55f) {
            c.Plot(x, 0, Ink::Orange, static_cast<uint8_t>(120 * (t - 0.55f) / 0.45f));
            c.Plot(x, 2, Ink::Orange, static_cast<uint8_t>(120 * (t - 0.55f) / 0.45f));
        }
    }
    return c.Take();
}

// The coarse noise shifts 4 rows a frame, 16 in four frames, which is 4 cells of 4 rows; the fine
// noise shifts 8, so 32, or 16 cells of 2. Scroll, cell size and repeat count must change together
// or the loop jumps.
Image PaintFire(int frame) {
    const int f = WrapIndex(frame, kFireFrames);
    constexpr int kW = 12;
    constexpr int kH = 16;
    Canvas c(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Tongues rise: the noise scrolls upwards with the frame and thins out with height.
            const float h = static_cast<float>(kH - 1 - y) / kH;  // 0 at the base
            // Both octaves repeat after the four frames' scroll, so the loop has no seam.
            const float n =
                ValueNoise(static_cast<float>(x), static_cast<float>(y + f * 4), 4.0f, 11, 0, 4) *
                    0.7f +
                ValueNoise(static_cast<float>(x), static_cast<float>(y + f * 8), 2.0f, 12, 0, 16) *
                    0.3f;
            const float dx = std::abs(x - (kW - 1) / 2.0f) / (kW / 2.0f);
            // Height and distance from the middle cool the flame. With n = 0.5 near the centre,
            // the base has a heat of about 1 and takes the hottest ink, while the top row falls to
            // about 0.01 and stays empty.
            const float heat = n * 1.3f - h * 1.05f - dx * dx * 0.9f + 0.35f;
            if (heat <= 0.05f) {
                continue;
            }
            const int level = std::clamp(static_cast<int>(heat * 7.0f), 0, 5);
            c.Plot(x, y, kFireInks[level]);
        }
    }
    return c.Take();
}

Image PaintSmokePuff(int kind, int frame) {
    const int k = std::clamp(kind, 0, kSmokePuffKinds - 1);
    const int f = WrapIndex(frame, kSmokePuffFrames);
    const int size = 10 + 4 * k;
    Canvas c(size, size);
    const float grow = 0.55f + 0.15f * f;
    const float fade = 1.0f - 0.22f * f;
    const float r = size * 0.3f * grow;
    const float mid = (size - 1) / 2.0f;
    // A cluster of three lumps that spreads and thins out.
    SmokeBlob(c, mid - r * 0.5f, mid + r * 0.3f, r * 0.85f, fade, 20 + k);
    SmokeBlob(c, mid + r * 0.5f, mid + r * 0.2f, r * 0.75f, fade, 30 + k);
    SmokeBlob(c, mid, mid - r * 0.4f, r, fade, 40 + k);
    // The spark is drawn last because plotting replaces the smoke beneath it.
    if (f == 0) {
        c.Disc(mid, mid, 1.0f + k * 0.5f, Ink::Yellow, 220);
    }
    return c.Take();
}

// The frame is clamped, not wrapped: a burst does not loop, and a late frame number holds the last
// picture.
Image PaintExplosion(int frame) {
    const int f = std::clamp(frame, 0, kExplosionFrames - 1);
    constexpr int kS = 32;
    Canvas c(kS, kS);
    const float cx = 15.5f;
    const float base = 27.0f;
    if (f == 0) {
        // The flash: a white-hot core with rays.
        for (int k = 0; k < 8; ++k) {
            // Angles run from pi to 2 pi. With y pointing down, this fans the rays from the left
            // over the top to the right.
            const float a = kPi * (1.0f + k / 7.0f);
            c.Line(Point{cx, base - 3}, Point{cx + std::cos(a) * 9, base - 3 + std::sin(a) * 7},
                   k % 2 ? Ink::Amber : Ink::Yellow);
        }
        c.Ellipse(cx, base - 3, 6, 4, Ink::Amber);
        c.Ellipse(cx, base - 3, 4, 3, Ink::Yellow);
        c.Ellipse(cx, base - 3, 2.5f, 1.5f, Ink::Flash);
        return c.Take();
    }
    const float rise = static_cast<float>(f - 1);
    const float fade = 1.0f - 0.2f * rise;
    // Smoke column and the dirt thrown up with it.
    SmokeBlob(c, cx - 5, base - 4 - rise, 5.0f + rise * 0.6f, fade, 60, kDarkSmoke);
    SmokeBlob(c, cx + 5, base - 5 - rise, 5.0f + rise * 0.6f, fade, 61, kDarkSmoke);
    // This lump climbs 2.5 rows a frame and the side lumps 1, so the cloud stretches into a
    // column: its centre goes from row 17 in frame 1 to 9.5 in frame 4.
    SmokeBlob(c, cx, base - 10 - rise * 2.5f, 6.0f + rise, fade, 62, kDarkSmoke);
    if (f == 1) {
        // The fireball still inside the smoke.
        for (int y = 0; y < kS; ++y) {
            for (int x = 0; x < kS; ++x) {
                const float dx = (x - cx) / 8.0f;
                const float dy = (y - (base - 6)) / 6.0f;
                const float d =
                    std::sqrt(dx * dx + dy * dy) +
                    0.4f *
                        (ValueNoise(static_cast<float>(x), static_cast<float>(y), 2.5f, 51) - 0.5f);
                if (d < 1.0f) {
                    c.Plot(x, y, kFireInks[std::clamp(static_cast<int>((1.0f - d) * 7.0f), 0, 5)]);
                }
            }
        }
    }
    // The hash ignores the frame, so each clod keeps its angle and speed and follows one arc.
    // Thrown straight up at speed 5, it is at row 20.9 in frame 1, 19.6 in frame 2 and 22.4 in
    // frame 4, as the squared term pulls it down.
    for (int k = 0; k < 9; ++k) {
        const uint32_t h = Hash32(k, 0, 63);
        const float a = kPi * (1.08f + 0.84f * static_cast<float>(h % 100) / 100.0f);
        const float speed = 5.0f + static_cast<float>((h >> 8) % 5);
        const float t = static_cast<float>(f);
        const float x = cx + std::cos(a) * speed * t * 0.7f;
        const float y = base - 3 + std::sin(a) * speed * t * 0.8f + 0.9f * t * t;
        if (y < base + 2) {
            c.Plot(static_cast<int>(x), static_cast<int>(y), (h >> 16) % 2 ? Ink::Mud1 : Ink::Mud3);
            if ((h >> 20) % 3 == 0) {
                c.Plot(static_cast<int>(x) + 1, static_cast<int>(y), Ink::Mud2);
            }
        }
    }
    return c.Take();
}

// Lumps never exceed alpha 235, so SmokeBlob leaves opaque pixels of the caller's canvas alone and
// the column seems to rise behind them. Each puff is higher, larger and fainter than the last; at
// k = 9 the fade reaches 0, so further puffs add nothing.
void PaintSmokeColumn(Canvas& canvas, float x, float y, int puffs) {
    for (int k = 0; k < puffs; ++k) {
        const float drift = 1.5f * k + ((k % 2) ? 1.0f : -1.0f);
        SmokeBlob(canvas, x + drift, y - 2.2f * k, 2.5f + 0.4f * k, 0.9f - 0.1f * k, 80 + k,
                  kDarkSmoke);
    }
}

Image PaintSmokeParticle(int kind) {
    const int k = std::clamp(kind, 0, kSmokeParticleKinds - 1);
    const int size = 6 + 2 * k;
    Canvas c(size, size);
    SmokeBlob(c, (size - 1) / 2.0f, (size - 1) / 2.0f, size / 2.0f - 0.5f, 0.75f, 70 + k);
    return c.Take();
}

// The picture is two pixels larger than the clod each way, which leaves a free border for the
// outline. Selective mode draws it in the ramp's deep mud, not the dark outline ink.
Image PaintDirtClod(int kind) {
    const int k = std::clamp(kind, 0, kDirtClodKinds - 1);
    const int w = 3 + k;
    const int h = 3 + k / 2;
    Sketch sk(w + 2, h + 2);
    sk.SetPen(kMudRamp, 1);
    sk.Ellipse(w / 2.0f + 0.5f, h / 2.0f + 0.5f, w / 2.0f, h / 2.0f);
    return sk.Resolve(Sketch::OutlineMode::Selective);
}

Image PaintCrater(int kind) {
    const int k = std::clamp(kind, 0, kCraterKinds - 1);
    const int widths[kCraterKinds] = {28, 36, 44};
    const int w = widths[k];
    const int h = 8 + 2 * k;
    Canvas c(w, h);
    const float cx = (w - 1) / 2.0f;
    const float cy = h * 0.55f;
    const float rx = w * 0.42f;
    const float ry = h * 0.33f;
    // Thrown-up rim, lit on its far (upper) side.
    c.Ellipse(cx, cy, rx + 3, ry + 2.5f, Ink::Mud3);
    // This light ellipse sits 0.8 higher and the next, darker one 0.6 lower on top of it, so the
    // light ink survives mainly as a crescent along the upper rim.
    c.Ellipse(cx, cy - 0.8f, rx + 2, ry + 1.5f, Ink::Mud4);
    c.Ellipse(cx, cy + 0.6f, rx + 1.5f, ry + 1.2f, Ink::Mud3);
    // The bowl: dark, with the near wall lit where it faces the sky.
    c.Ellipse(cx, cy, rx, ry, Ink::Mud1);
    // Smaller and moved right and down, so Mud1 stays visible about three pixels wide on the left
    // and one on the right.
    c.Ellipse(cx + 1, cy + 0.5f, rx - 2, ry - 1, Ink::Mud0);
    c.Ellipse(cx + rx * 0.3f, cy + ry * 0.45f, rx * 0.35f, 0.8f, Ink::Sky1);  // rain water
    for (int i = 0; i < 6 + 2 * k; ++i) {
        const uint32_t hsh = Hash32(i, k, 91);
        const float a = static_cast<float>(hsh % 628) / 100.0f;
        const float x = cx + std::cos(a) * (rx + 3 + (hsh >> 12) % 3);
        const float y = cy + std::sin(a) * (ry + 2);
        c.Rect(static_cast<int>(x), static_cast<int>(y), 1 + (hsh >> 20) % 2, 1,
               (hsh & 1) ? Ink::Mud2 : Ink::Mud4);
    }
    return c.Take();
}

Image PaintRainDrop() {
    Canvas c(3, 7);
    c.Line(2, 0, 0, 6, Ink::Sky3, 110);
    c.Plot(0, 6, Ink::Sky4, 170);
    c.Plot(1, 4, Ink::Sky4, 150);
    return c.Take();
}

// Alpha falls from 200 to 150 to 100 while the drops move outwards. In frame 2 the outer pair is
// at columns 0 and 8, the picture's edges, so more frames would need a wider picture.
Image PaintSplash(int frame) {
    const int f = WrapIndex(frame, kSplashFrames);
    Canvas c(9, 5);
    const uint8_t a = static_cast<uint8_t>(200 - 50 * f);
    if (f == 0) {
        c.Rect(3, 3, 3, 1, Ink::Sky4, a);
        c.Plot(4, 2, Ink::Sky4, a);
    } else {
        const int spread = 1 + f;
        c.Plot(4 - spread, 3 - f, Ink::Sky4, a);
        c.Plot(4 + spread, 3 - f, Ink::Sky4, a);
        c.Plot(4 - spread - 1, 4 - f / 2, Ink::Sky3, a);
        c.Plot(4 + spread + 1, 4 - f / 2, Ink::Sky3, a);
        c.Rect(2, 4, 5, 1, Ink::Sky3, static_cast<uint8_t>(a / 2));
    }
    return c.Take();
}

// The inner ellipse replaces the outer one's pixels, so the middle has alpha 100, not the sum of
// the two.
Image PaintShadow() {
    Canvas c(16, 5);
    c.Ellipse(7.5f, 2, 7.5f, 2.2f, Ink::Outline, 60);
    c.Ellipse(7.5f, 2, 5.5f, 1.4f, Ink::Outline, 100);
    return c.Take();
}

Image PaintCombatMarker() {
    // Crossed rifles on a small red pennant.
    Sketch sk(11, 11);
    sk.SetPen(Ramp{Ink::Ember, Ink::Ember, Ink::RoundelRed, Ink::Flame}, 1);
    sk.Polygon({{5, 0}, {10, 5}, {5, 10}, {0, 5}});
    sk.SetPen(Flat(Ink::Bone), 2, 0, Sketch::kFlat);
    sk.Line({3, 3}, {7, 7});
    sk.Line({7, 3}, {3, 7});
    // Brown replaces the lower ends of both lines, so it must be drawn after them.
    sk.SetPen(Flat(Ink::Brown2), 3, 0, Sketch::kFlat);
    sk.Plot(3, 7);
    sk.Plot(7, 7);
    return sk.Resolve();
}

namespace {

// Ten corners, 36 degrees apart from straight up, alternate between outer and inner radius: size 9
// with inner 0.45 gives 4.7 and about 2.2. The top point reaches a full radius up but the lower
// ones only 0.81 of it down, which the shift of 0.3 helps to balance.
Image Star(int size, Ramp ramp, float inner) {
    Sketch sk(size + 2, size + 2);
    const float c = (size + 1) / 2.0f;
    std::vector<Point> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + kPi * i / 5.0f;
        const float r = (i % 2 == 0 ? size / 2.0f : size / 2.0f * inner) + 0.2f;
        pts.push_back({c + std::cos(a) * r, c + std::sin(a) * r + 0.3f});
    }
    sk.SetPen(ramp, 1);
    sk.Polygon(pts);
    return sk.Resolve();
}

}  // namespace

Image PaintOfficerStar() {
    return Star(9, Ramp{Ink::Brass0, Ink::Brass1, Ink::Brass2, Ink::Yellow}, 0.45f);
}

// Drawn light so the game's tint and fading show through.
Image PaintBoostStar() {
    return Star(6, Ramp{Ink::Grey4, Ink::Grey4, Ink::Bone, Ink::Flash}, 0.45f);
}

// As in PaintShadow, the inner ellipse replaces rather than adds, so the centre has alpha 170.
Image PaintMortarWarning() {
    Canvas c(13, 5);
    c.Ellipse(6, 2, 6, 2, Ink::RoundelRed, 110);
    c.Ellipse(6, 2, 3.5f, 1.0f, Ink::Flame, 170);
    return c.Take();
}

}  // namespace platform
