/*
 * Paints the battlefield's backdrop and ground from noise and hashes with fixed seeds. The sky is
 * a dithered gradient; clouds, hills and trees are strips that join up with themselves at
 * kLayerWidth, and the mud is a square tile that repeats both ways. Fbm supplies the noise and
 * Dithered turns a value into an ink. The trench comes in two halves that share the same pit
 * columns and rows, so PaintTrench can lay one over the other. The painters keep no state and can
 * be called in any order.
 */
#include "platform/art/scenery_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/art/canvas.h"
#include "platform/art/noise.h"

namespace platform {
namespace {

constexpr float kPi = 3.14159265f;

// Fractal noise that repeats every `period` pixels across (period must be a multiple of `cell`).
float Fbm(float x, float y, float cell, uint32_t seed, int period, int periodY = 0) {
    // Each octave has half the strength and half the cell size of the one before, and dividing by
    // norm brings the sum back to the range of a single layer. ValueNoise wants its period in
    // cells, so it is worked out anew each time: 64 pixels with cell 16 are 4 cells, then 8, then
    // 16. A period of 0 switches the repeat off.
    float sum = 0;
    float amp = 0.55f;
    float norm = 0;
    for (int octave = 0; octave < 3; ++octave) {
        const int px = period > 0 ? static_cast<int>(period / cell) : 0;
        const int py = periodY > 0 ? static_cast<int>(periodY / cell) : 0;
        sum += amp * ValueNoise(x, y, cell, seed + octave * 101, px, py);
        norm += amp;
        amp *= 0.5f;
        cell *= 0.5f;
    }
    return sum / norm;
}

// Picks between consecutive inks of a ramp with ordered dithering, for smooth blends.
Ink Dithered(const Ink* inks, int count, float t, int x, int y) {
    // With five inks, t = 0.6 gives p = 2.4: ink 2 is the base, and ink 3 replaces it where the
    // threshold is under 0.4, on 6 of the 16 pixels in a 4x4 block. Values outside 0 to 1 end up
    // as the first or last ink.
    const float p = std::clamp(t, 0.0f, 0.9999f) * (count - 1);
    const int i = static_cast<int>(p);
    const float frac = p - i;
    return frac > BayerThreshold(x, y) ? inks[std::min(i + 1, count - 1)] : inks[i];
}

}  // namespace

Image PaintSkyGradient() {
    static constexpr Ink kSky[] = {Ink::Sky0, Ink::Sky1, Ink::Sky2, Ink::Sky3, Ink::Sky4};
    Canvas c(kSkyWidth, kSkyHeight);
    for (int y = 0; y < kSkyHeight; ++y) {
        // An exponent below 1 raises the middle values, so the paler horizon inks begin higher up:
        // halfway down, t is about 0.57 instead of 0.5.
        const float t = std::pow(static_cast<float>(y) / (kSkyHeight - 1), 0.8f);
        for (int x = 0; x < kSkyWidth; ++x) {
            c.Plot(x, y, Dithered(kSky, 5, t, x, y));
        }
    }
    return c.Take();
}

Image PaintClouds(bool nearLayer) {
    const int h = nearLayer ? 48 : 64;
    const uint32_t seed = nearLayer ? 200 : 300;
    static constexpr Ink kFar[] = {Ink::Sky1, Ink::Sky2, Ink::Sky3, Ink::Sky4};
    static constexpr Ink kNear[] = {Ink::Grey1, Ink::Grey2, Ink::Grey3, Ink::Grey4};
    const Ink* inks = nearLayer ? kNear : kFar;
    // Banks of round puffs cut off flat at their base, open sky between them; puffs are drawn
    // around the wrap so the strip repeats.
    std::vector<uint8_t> mask(static_cast<size_t>(kLayerWidth) * h, 0);
    const int banks = nearLayer ? 3 : 4;
    for (int b = 0; b < banks; ++b) {
        // One hash per bank is cut into bit fields for its place, base, width and puff count.
        // Centres are spaced evenly, then shifted by -10 to +9 pixels.
        const uint32_t hb = Hash32(b, 0, seed);
        const float centre = (b + 0.5f) * kLayerWidth / banks + static_cast<float>(hb % 20) - 10;
        const float base = h * (nearLayer ? 0.78f : 0.62f) + static_cast<float>((hb >> 8) % 7) - 3;
        const float span = (nearLayer ? 26.0f : 20.0f) + static_cast<float>((hb >> 12) % 16);
        const int puffs = 5 + static_cast<int>((hb >> 20) % 4);
        for (int p = 0; p < puffs; ++p) {
            const uint32_t hp = Hash32(b, p + 1, seed);
            const float t = puffs > 1 ? static_cast<float>(p) / (puffs - 1) - 0.5f : 0.0f;
            const float r = (nearLayer ? 7.0f : 6.0f) * (1.0f - std::abs(t)) + 3.0f +
                            static_cast<float>(hp % 5);
            const float px = centre + t * span * 2.0f + static_cast<float>((hp >> 8) % 5) - 2;
            // The centre sits low enough for the puff to cross the base, where the y <= base test
            // cuts it flat. With r = 10 the centre is 5.5 to 7.5 above the base, while the puff
            // would reach 8.7 below its centre.
            const float py = base - r * 0.55f - static_cast<float>((hp >> 12) % 3);
            for (int y = 0; y < h; ++y) {
                for (int x = static_cast<int>(px - r - 1); x <= static_cast<int>(px + r + 1); ++x) {
                    const float dx = x - px;
                    const float dy = (y - py) * 1.15f;
                    if (dx * dx + dy * dy <= r * r && y <= base) {
                        // Overlapping puffs merge in the mask, so the shading below follows the
                        // outline of the whole mass and not the rim of each puff.
                        mask[static_cast<size_t>(y) * kLayerWidth + WrapIndex(x, kLayerWidth)] = 1;
                    }
                }
            }
        }
    }
    auto in = [&](int x, int y) {
        return y >= 0 && y < h &&
               mask[static_cast<size_t>(y) * kLayerWidth + WrapIndex(x, kLayerWidth)];
    };
    Canvas c(kLayerWidth, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < kLayerWidth; ++x) {
            if (!in(x, y)) {
                continue;
            }
            // Lit from above and the left: bright rims, a shaded flat underside.
            int level = 2;
            // The first test that fits wins, so a pixel that is both upper rim and underside is
            // lit. The last two tests soften the step to the body ink by changing only the half of
            // the pixels with a low threshold.
            if (!in(x, y - 1) || !in(x - 1, y) || !in(x - 1, y - 2)) {
                level = 3;
            } else if (!in(x, y + 1)) {
                level = 0;
            } else if (!in(x, y + 2) || !in(x + 1, y + 1)) {
                level = 1;
            } else if (!in(x, y - 3) && BayerThreshold(x, y) < 0.5f) {
                level = 3;
            } else if (!in(x, y + 4) && BayerThreshold(x, y) < 0.5f) {
                level = 1;
            }
            c.Plot(x, y, inks[level]);
        }
    }
    return c.Take();
}

Image PaintHills() {
    constexpr int kH = 40;
    Canvas c(kLayerWidth, kH);
    auto ridge = [&](int x, float base, float amp, uint32_t seed) {
        // The sines make 1, 2 and 5 whole waves across the strip and the noise repeats at
        // kLayerWidth, so the last column meets the first. Their weights add up to 1, so amp
        // limits the waves: base 16, amp 9 and up to 3 rows of noise keep the far ridge within
        // rows 4 to 25.
        const float t = 2 * kPi * static_cast<float>(x) / kLayerWidth;
        const float phase = static_cast<float>(seed % 7);
        return base -
               amp * (0.55f * std::sin(t + phase) + 0.3f * std::sin(2 * t + phase * 2) +
                      0.15f * std::sin(5 * t + phase * 3)) -
               3.0f * Fbm(static_cast<float>(x), 0, 16.0f, seed, kLayerWidth);
    };
    for (int x = 0; x < kLayerWidth; ++x) {
        const float far = ridge(x, 16, 9, 3);
        const float near = ridge(x, 28, 6, 5);
        for (int y = 0; y < kH; ++y) {
            // The nearer ridge is tested first, so it hides the far one where they overlap.
            if (y >= near) {
                // Nearer ridge: darker, a lit crest.
                const Ink ink = y < near + 1 ? Ink::Grey2 : (y > 34 ? Ink::Grey0 : Ink::Grey1);
                c.Plot(x, y, ink);
            } else if (y >= far) {
                const Ink ink = y < far + 1 ? Ink::Sky3 : Ink::Sky2;
                c.Plot(x, y, ink);
            }
        }
    }
    // A few far poplars and a ruined steeple on the far ridge.
    for (int i = 0; i < 9; ++i) {
        const int x = static_cast<int>(Hash32(i, 0, 17) % kLayerWidth);
        // These arguments must match those of `far` above, or the trees would float over the ridge
        // or sink into it.
        const int top = static_cast<int>(ridge(x, 16, 9, 3));
        const int hgt = 3 + static_cast<int>(Hash32(i, 1, 17) % 4);
        c.Rect(x, top - hgt, 1, hgt, Ink::Sky1);
        c.Plot(WrapIndex(x - 1, kLayerWidth), top - hgt / 2, Ink::Sky1);
    }
    {
        const int x = 170;
        const int top = static_cast<int>(ridge(x, 16, 9, 3));
        c.Rect(x, top - 7, 3, 7, Ink::Sky1);
        c.Plot(x + 1, top - 9, Ink::Sky1);
        c.Plot(x + 1, top - 8, Ink::Sky1);
        c.Plot(x + 2, top - 5, Ink::Sky2);  // a hole shot through it
    }
    return c.Take();
}

Image PaintRuinedTrees() {
    constexpr int kH = 64;
    Canvas c(kLayerWidth, kH);
    auto plot = [&](int x, int y, Ink ink) { c.Plot(WrapIndex(x, kLayerWidth), y, ink); };
    // Ground line they stand on.
    for (int x = 0; x < kLayerWidth; ++x) {
        // Noise lifts the surface by 0 to 2 rows from row 60, the row where the trunks have their
        // feet, so no gap opens under them.
        const int top =
            kH - 4 - static_cast<int>(3 * Fbm(static_cast<float>(x), 0, 16, 400, kLayerWidth));
        for (int y = top; y < kH; ++y) {
            plot(x, y, y == top ? Ink::Mud2 : Ink::Mud1);
        }
    }
    constexpr int kTrees = 11;
    for (int i = 0; i < kTrees; ++i) {
        const uint32_t h = Hash32(i, 3, 401);
        const int x = i * kLayerWidth / kTrees + static_cast<int>(h % 13);
        // Heights run from 14 to 51 rows. With the foot on row 60 and up to 4 rows of splinters,
        // the tallest tree ends at row 6, inside the picture.
        const int height = 14 + static_cast<int>((h >> 8) % 38);
        const float lean = (static_cast<float>((h >> 16) % 100) / 100.0f - 0.5f) * 0.25f;
        const float width = 1.5f + static_cast<float>((h >> 4) % 3) * 0.5f;
        const int base = kH - 4;
        for (int y = base; y > base - height; --y) {
            const float t = static_cast<float>(base - y) / height;
            const float cx = x + lean * (base - y);
            // The trunk tapers towards 45% of its width at the top. With width 2 its foot covers
            // five columns: one lit, three in the body ink and one black.
            const float half = width * (1.0f - 0.55f * t);
            for (int xx = static_cast<int>(std::floor(cx - half));
                 xx <= static_cast<int>(std::ceil(cx + half)); ++xx) {
                const bool lit = xx <= static_cast<int>(std::floor(cx - half)) + 0;
                plot(xx, y, lit ? Ink::Mud2 : (xx >= cx + half - 0.5f ? Ink::Black : Ink::Mud1));
            }
        }
        // Splintered top.
        const float topX = x + lean * height;
        for (int k = -1; k <= 1; ++k) {
            const int len = 1 + static_cast<int>(Hash32(i, k + 5, 402) % 4);
            for (int j = 0; j < len; ++j) {
                plot(static_cast<int>(topX) + k, base - height - j, Ink::Mud1);
            }
        }
        // One or two broken branches.
        const int branches = 1 + static_cast<int>((h >> 24) % 2);
        for (int b = 0; b < branches; ++b) {
            const uint32_t bh = Hash32(i, b + 10, 403);
            const int by = base - height / 3 - static_cast<int>(bh % std::max(1, height / 2));
            const int dir = (bh >> 8) & 1 ? 1 : -1;
            const int len = 3 + static_cast<int>((bh >> 12) % 6);
            const float bx = x + lean * (base - by);
            for (int j = 1; j <= len; ++j) {
                // The branch climbs a row every two columns and bends up more steeply past its
                // middle: with len 6 it is 1 row up at j = 3, 3 rows at j = 4 and 5 at the tip.
                plot(static_cast<int>(bx) + dir * j, by - j / 2 - (j > len / 2 ? j / 3 : 0),
                     j == 1 ? Ink::Mud1 : Ink::Black);
            }
        }
    }
    return c.Take();
}

Image PaintMudGround() {
    constexpr int kS = kGroundTile;
    // Only the deepest hollows hold water: the tile repeats, and a pool in every tile reads as a
    // pattern rather than a battlefield.
    constexpr float kPoolLevel = 0.14f;
    Canvas c(kS, kS);
    static constexpr Ink kMud[] = {Ink::Mud1, Ink::Mud2, Ink::Mud3, Ink::Mud4};
    // Wrapped coordinates let x + 1 and y + 1 on the last column or row read the opposite edge, so
    // the shading shows no seam between tiles.
    auto height = [&](int x, int y) {
        return Fbm(static_cast<float>(WrapIndex(x, kS)), static_cast<float>(WrapIndex(y, kS)),
                   16.0f, 500, kS, kS);
    };
    for (int y = 0; y < kS; ++y) {
        for (int x = 0; x < kS; ++x) {
            const float hgt = height(x, y);
            // Lit from the upper left: slopes facing it are lighter.
            const float slope = (hgt - height(x + 1, y + 1)) * 6.0f;
            const float pool =
                Fbm(static_cast<float>(x), static_cast<float>(y), 32.0f, 510, kS, kS);
            if (pool < kPoolLevel) {
                // Standing water reflecting the sky, its far edge dark, its near edge lit.
                const bool rim = Fbm(static_cast<float>(x), static_cast<float>(y - 1), 32.0f, 510,
                                     kS, kS) >= kPoolLevel;
                const bool nearRim = Fbm(static_cast<float>(x), static_cast<float>(y + 1), 32.0f,
                                         510, kS, kS) >= kPoolLevel;
                Ink ink = Ink::Sky0;
                // The far edge wins where a pool is one row deep. In open water the modulus test
                // lights one pixel in every 11 along a row.
                if (rim) {
                    ink = Ink::Mud0;
                } else if (nearRim) {
                    ink = Ink::Mud3;
                } else if ((x * 7 + y * 3) % 11 == 0) {
                    ink = Ink::Sky2;
                }
                c.Plot(x, y, ink);
                continue;
            }
            // A height of 0.5 with no slope gives t = 0.45, which Dithered turns into Mud2 with
            // Mud3 on 6 of 16 pixels.
            const float t = std::clamp(hgt * 0.8f + slope * 0.8f + 0.05f, 0.0f, 0.999f);
            c.Plot(x, y, Dithered(kMud, 4, t, x, y));
        }
    }
    // Dead grass tufts and stones.
    for (int i = 0; i < 48; ++i) {
        const uint32_t h = Hash32(i, 0, 520);
        const int x = static_cast<int>(h % kS);
        const int y = static_cast<int>((h >> 8) % kS);
        // About a third are stones, shaded on the right and below to suit the light; the rest are
        // tufts with a taller middle blade. Wrapped offsets carry whatever the tile's edge cuts
        // over to the other side.
        if ((h >> 20) % 3 == 0) {
            c.Plot(x, y, Ink::Grey2);
            c.Plot(WrapIndex(x + 1, kS), y, Ink::Grey0);
            c.Plot(x, WrapIndex(y + 1, kS), Ink::Mud0);
        } else {
            for (int k = 0; k < 3; ++k) {
                c.Plot(WrapIndex(x + k - 1, kS), WrapIndex(y - (k == 1 ? 2 : 1), kS),
                       k == 1 ? Ink::Grass2 : Ink::Grass1);
                c.Plot(WrapIndex(x + k - 1, kS), y, Ink::Grass0);
            }
        }
    }
    return c.Take();
}

namespace {

// The cut: its walls slope in a little towards the duckboards.
constexpr int kPitLeft = 12;
constexpr int kPitRight = 42;
constexpr int kSlope = 2;

// Moves in whole columns from the ground row to the floor row: 12 at the top, 13 from halfway down
// and 14 at the floor. PitRightAt mirrors it from 42 to 40. Both are meant for rows between these
// two.
int PitLeftAt(int y) {
    return kPitLeft + (y - kTrenchGroundRow) * kSlope / (kTrenchFloorRow - kTrenchGroundRow);
}
int PitRightAt(int y) {
    return kPitRight - (y - kTrenchGroundRow) * kSlope / (kTrenchFloorRow - kTrenchGroundRow);
}

void Sandbag(Sketch& sk, float x, float y, float w, uint8_t z) {
    // Points are pixel centres, so the segment ends at x + w - 1 to hold w columns, and the radius
    // adds the round ends. The sketch is left with the tie's pen, so callers set their own before
    // drawing anything else.
    sk.SetPen(Ramp{Ink::Sand0, Ink::Sand1, Ink::Sand2, Ink::Sand3}, z);
    sk.Capsule({x, y}, {x + w - 1, y}, 1.3f);
    sk.SetPen(Ramp{Ink::Sand0, Ink::Sand0, Ink::Sand0, Ink::Sand0}, z, 0,
              Sketch::kFlat | Sketch::kOverOnly);
    sk.Plot(static_cast<int>(x + w / 2), static_cast<int>(y));  // the tie
}

}  // namespace

Image PaintTrenchBack() {
    Canvas c(kTrenchWidth, kTrenchHeight);
    for (int y = kTrenchGroundRow; y < kTrenchHeight; ++y) {
        const bool floorOrBelow = y > kTrenchFloorRow;
        const int left = PitLeftAt(std::min(y, kTrenchFloorRow));
        const int right = PitRightAt(std::min(y, kTrenchFloorRow));
        for (int x = 0; x < kTrenchWidth; ++x) {
            const float n = Fbm(static_cast<float>(x), static_cast<float>(y), 4.0f, 600, 0);
            const bool inPit = !floorOrBelow && x >= left && x <= right;
            Ink ink;
            if (inPit) {
                // The back wall in the shade of the cut: darkest near the top lip.
                ink = (y - kTrenchGroundRow) < 2 ? Ink::Mud0 : (n > 0.6f ? Ink::Mud2 : Ink::Mud1);
            } else {
                // Earth seen in section, the surface lit.
                ink = n > 0.55f ? Ink::Mud3 : Ink::Mud2;
                // Later tests overwrite earlier ones, so the column right of the cut is dark all
                // the way up, even on the lit surface rows.
                if (y == kTrenchGroundRow) {
                    ink = Ink::Mud4;
                } else if (y == kTrenchGroundRow + 1) {
                    ink = Ink::Mud3;
                }
                if (x == left - 1 && !floorOrBelow) {
                    ink = Ink::Mud4;  // the lit edge of the far wall
                }
                if (x == right + 1 && !floorOrBelow) {
                    ink = Ink::Mud1;
                }
            }
            c.Plot(x, y, ink);
        }
    }
    // Revetment on the back wall: stakes holding woven wattle.
    for (int x = kPitLeft + 4; x < kPitRight - 2; x += 6) {
        c.Rect(x, kTrenchGroundRow + 2, 1, kTrenchFloorRow - kTrenchGroundRow - 2, Ink::Brown1);
        c.Plot(x, kTrenchGroundRow + 1, Ink::Brown2);
    }
    // The wattle goes on after the stakes, so it crosses in front of them. Skipping every third
    // pixel, shifted from row to row, lets stake and wall show through like a weave.
    for (int y = kTrenchGroundRow + 3; y < kTrenchFloorRow - 1; y += 2) {
        for (int x = PitLeftAt(y) + 1; x < PitRightAt(y); ++x) {
            if ((x + y) % 3 != 0) {
                c.Plot(x, y, (x / 3 + y / 2) % 2 ? Ink::Brown1 : Ink::Brown0);
            }
        }
    }
    // The fire step along the front wall: packed earth with a plank on top.
    for (int y = kTrenchFloorRow - kTrenchFireStep + 1; y <= kTrenchFloorRow; ++y) {
        // The step is kTrenchFireStep rows high with its foot on the floor row. It has to come
        // after the wattle, which it covers.
        for (int x = kTrenchFireStepLeft; x <= PitRightAt(y); ++x) {
            c.Plot(x, y, x == kTrenchFireStepLeft ? Ink::Mud1 : Ink::Mud3);
        }
    }
    c.Rect(kTrenchFireStepLeft, kTrenchFloorRow - kTrenchFireStep + 1,
           PitRightAt(kTrenchFloorRow) - kTrenchFireStepLeft + 1, 1, Ink::Brown2);
    // Duckboards on the floor, and the water under them.
    const int floor = kTrenchFloorRow + 1;
    // The floor row still belongs to the pit, so the boards go in the row beneath it and the water
    // in the row under that.
    c.Rect(PitLeftAt(kTrenchFloorRow), floor,
           PitRightAt(kTrenchFloorRow) - PitLeftAt(kTrenchFloorRow) + 1, 1, Ink::Brown1);
    for (int x = PitLeftAt(kTrenchFloorRow); x <= PitRightAt(kTrenchFloorRow); x += 2) {
        c.Plot(x, floor, Ink::Brown3);
        c.Plot(x + 1, floor, Ink::Brown2);
    }
    c.Rect(PitLeftAt(kTrenchFloorRow) + 2, floor + 1, 8, 1, Ink::Sky1);
    // Tufts on the surface.
    for (int x : {3, 8, 50}) {
        // The tufts stand clear of the cut, which spans columns 12 to 42 at the surface.
        c.Plot(x, kTrenchGroundRow - 1, Ink::Grass1);
        c.Plot(x + 1, kTrenchGroundRow - 2, Ink::Grass2);
    }
    return c.Take();
}

Image PaintTrenchFront() {
    Sketch sk(kTrenchWidth, kTrenchHeight);
    // Parados: a low bank of spoil and a few bags on the rear lip.
    sk.SetPen(Ramp{Ink::Mud1, Ink::Mud2, Ink::Mud3, Ink::Mud4}, 1);
    sk.Ellipse(7, kTrenchGroundRow, 7, 2.0f);
    Sandbag(sk, 6, kTrenchGroundRow - 1.0f, 4, 2);
    // Parapet: two courses of sandbags on the lip facing the enemy, their tops on the parapet
    // row, where the men rest their rifles.
    const float bottom = kTrenchGroundRow - 0.5f;
    const float top = kTrenchParapetRow + 0.5f;
    for (int k = 0; k < 4; ++k) {
        // The lower bags start at columns 35, 39, 43 and 47 and the upper ones at 37, 41 and 45,
        // so each upper bag sits over a joint.
        Sandbag(sk, kPitRight - 7 + k * 4.0f, bottom, 4, 3);
    }
    for (int k = 0; k < 3; ++k) {
        Sandbag(sk, kPitRight - 5 + k * 4.0f, top, 4, 4);
    }
    // Stakes for the wire out in front.
    const Ramp wood{Ink::Brown0, Ink::Brown1, Ink::Brown2, Ink::Brown3};
    for (int x : {48, 54}) {
        sk.SetPen(wood, 6);
        sk.Line({static_cast<float>(x), static_cast<float>(kTrenchGroundRow)},
                {static_cast<float>(x + 1), static_cast<float>(kTrenchGroundRow - 9)});
    }
    // The wire is plotted straight onto the finished canvas, over the stakes, so the sketch has to
    // be resolved first.
    Canvas c(sk.Resolve());
    for (int x = 46; x < kTrenchWidth; ++x) {
        // Two sagging strands with barbs.
        const float t = static_cast<float>(x - 48) / 6.0f;
        // The sine is 0 at the stakes, x = 48 and 54, and its absolute value makes every span sag
        // downwards. After rounding the strand hangs 0 rows at the stakes and 1 row at columns 49
        // to 53.
        const int y1 = kTrenchGroundRow - 8 +
                       static_cast<int>(std::lround(std::abs(std::sin(t * kPi)) * 1.2f));
        const int y2 = kTrenchGroundRow - 4 +
                       static_cast<int>(std::lround(std::abs(std::sin(t * kPi)) * 1.2f));
        c.Plot(x, y1, Ink::Steel1);
        c.Plot(x, y2, Ink::Steel1);
        if (x % 3 == 0) {
            c.Plot(x, y1 - 1, Ink::Steel2);
            c.Plot(x, y2 + 1, Ink::Steel2);
        }
    }
    // Loose coils at the foot of the stakes.
    for (int k = 0; k < 3; ++k) {
        const float cx = 47.0f + 3.5f * k;
        const float cy = kTrenchGroundRow - 1.5f;
        for (int a = 0; a < 12; ++a) {
            // Twelve points, 30 degrees apart, outline a coil. As y grows downwards, the first six
            // run through the lower half and get the darker steel.
            const float ang = kPi * a / 6.0f;
            c.Plot(static_cast<int>(std::lround(cx + 1.8f * std::cos(ang))),
                   static_cast<int>(std::lround(cy + 1.5f * std::sin(ang))),
                   a < 6 ? Ink::Steel1 : Ink::Steel2);
        }
    }
    return c.Take();
}

Image PaintTrench() {
    // Both halves have the same size and need no offset. The front goes on second, or the earth of
    // the back would cover the foot of the sandbags.
    Canvas c(PaintTrenchBack());
    c.Blit(PaintTrenchFront(), 0, 0);
    return c.Take();
}

}  // namespace platform
