#include "platform/art/vehicle_art.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/art/canvas.h"
#include "platform/art/effect_art.h"
#include "platform/art/noise.h"

namespace platform {
namespace {

constexpr Ramp kOliveHull{Ink::Olive0, Ink::Olive1, Ink::Olive2, Ink::Olive3};
constexpr Ramp kBrownHull{Ink::Brown0, Ink::Brown1, Ink::Brown2, Ink::Brown3};
constexpr Ramp kGreyHull{Ink::Charcoal, Ink::Grey0, Ink::Grey1, Ink::Grey2};
constexpr Ramp kGreyLight{Ink::Grey0, Ink::Grey1, Ink::Grey2, Ink::Grey3};
constexpr Ramp kTrack{Ink::Outline, Ink::Black, Ink::Charcoal, Ink::Steel1};
constexpr Ramp kSteelRamp{Ink::Steel0, Ink::Steel1, Ink::Steel2, Ink::Steel3};
constexpr Ramp kDark{Ink::Outline, Ink::Outline, Ink::Black, Ink::Charcoal};

Ramp Flat(Ink ink) {
    return Ramp{ink, ink, ink, ink};
}

// Distance along a closed outline to the point nearest (x, y), and the distance to it.
void NearestOnOutline(const std::vector<Point>& poly, float x, float y, float& along, float& dist) {
    float run = 0;
    dist = 1e9f;
    along = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i];
        const Point b = poly[(i + 1) % poly.size()];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        float t = len > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / (len * len) : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        const float ex = a.x + dx * t - x;
        const float ey = a.y + dy * t - y;
        const float d = std::sqrt(ex * ex + ey * ey);
        if (d < dist) {
            dist = d;
            along = run + t * len;
        }
        run += len;
    }
}

// A band of track plates just inside an outline. The plates creep along the outline from frame
// to frame, so the tracks turn.
void PaintTrackBand(Sketch& sk, const std::vector<Point>& poly, float width, int frame, int z) {
    int x0 = 1 << 20, x1 = -(1 << 20), y0 = 1 << 20, y1 = -(1 << 20);
    for (const Point& p : poly) {
        x0 = std::min(x0, static_cast<int>(std::floor(p.x)));
        x1 = std::max(x1, static_cast<int>(std::ceil(p.x)));
        y0 = std::min(y0, static_cast<int>(std::floor(p.y)));
        y1 = std::max(y1, static_cast<int>(std::ceil(p.y)));
    }
    std::vector<bool> inside(static_cast<size_t>((x1 - x0 + 1) * (y1 - y0 + 1)), false);
    RasterPolygon(poly, [&](int i, int j) {
        if (i >= x0 && i <= x1 && j >= y0 && j <= y1) {
            inside[static_cast<size_t>((j - y0) * (x1 - x0 + 1) + (i - x0))] = true;
        }
    });
    const float phase = static_cast<float>(frame);  // one pixel a frame; three make a plate
    for (int j = y0; j <= y1; ++j) {
        for (int i = x0; i <= x1; ++i) {
            if (!inside[static_cast<size_t>((j - y0) * (x1 - x0 + 1) + (i - x0))]) {
                continue;
            }
            float along = 0;
            float dist = 0;
            NearestOnOutline(poly, static_cast<float>(i), static_cast<float>(j), along, dist);
            if (dist > width) {
                continue;
            }
            // Plates three pixels long: two of steel, one dark gap between them.
            const float u = along - phase;
            const int slot = WrapIndex(static_cast<int>(std::floor(u)), 3);
            if (slot == 2) {
                sk.SetPen(Flat(Ink::Outline), static_cast<uint8_t>(z), 0, Sketch::kFlat);
            } else if (dist < 1.0f) {
                sk.SetPen(Flat(slot == 0 ? Ink::Steel2 : Ink::Steel1), static_cast<uint8_t>(z), 0,
                          Sketch::kFlat);
            } else {
                sk.SetPen(Flat(Ink::Charcoal), static_cast<uint8_t>(z), 0, Sketch::kFlat);
            }
            sk.Plot(i, j);
        }
    }
}

// The black cross edged in white, 7 pixels square, top-left at (x, y).
void Cross(Sketch& sk, int x, int y, int z, bool overOnly = false) {
    const uint8_t flags = Sketch::kFlat | (overOnly ? Sketch::kOverOnly : 0);
    sk.SetPen(Flat(Ink::Bone), static_cast<uint8_t>(z), 0, flags);
    sk.Rect(x + 2, y, 3, 7);
    sk.Rect(x, y + 2, 7, 3);
    sk.SetPen(Flat(Ink::Black), static_cast<uint8_t>(z + 1), 0, flags);
    sk.Rect(x + 3, y + 1, 1, 5);
    sk.Rect(x + 1, y + 3, 5, 1);
}

void Rivets(Sketch& sk, int x0, int y, int x1, int step, Ink ink, int z) {
    sk.SetPen(Flat(ink), static_cast<uint8_t>(z), 0, Sketch::kFlat | Sketch::kOverOnly);
    for (int x = x0; x <= x1; x += step) {
        sk.Plot(x, y);
    }
}

Image MarkIv(int frame) {
    Sketch sk(kTankWidth, kTankHeight);
    // The rhomboid: the tracks run right round the hull, the nose raised high to climb.
    const std::vector<Point> outer = {{8, 8},   {49, 4},  {56, 4},  {61, 7}, {63, 12},
                                      {63, 15}, {50, 31}, {15, 31}, {1, 20}, {1, 13}};
    sk.SetPen(kOliveHull, 2);
    sk.Polygon(outer);
    PaintTrackBand(sk, outer, 2.8f, frame, 3);
    // Side plate of the track frame, inside the track.
    const std::vector<Point> plate = {{10, 11}, {49, 7},  {55, 7}, {59, 10}, {60, 14},
                                      {48, 27}, {17, 27}, {5, 19}, {5, 14}};
    sk.SetPen(kOliveHull, 4);
    sk.Polygon(plate);
    Rivets(sk, 12, 12, 52, 4, Ink::Olive3, 5);
    Rivets(sk, 19, 26, 45, 4, Ink::Olive0, 5);
    // Unditching beam on its rails, the cab and the exhaust.
    sk.SetPen(kBrownHull, 1);
    sk.Rect(12, 4, 18, 3);
    sk.SetPen(kBrownHull, 1);
    sk.Rect(38, 1, 12, 5);
    sk.SetPen(Flat(Ink::Outline), 6, 0, Sketch::kFlat);
    sk.Rect(45, 2, 3, 1);  // vision slit
    sk.SetPen(kDark, 1);
    sk.Rect(32, 2, 2, 4);
    // The sponson on the side, with its six-pounder.
    sk.SetPen(kBrownHull, 7);
    sk.Polygon({{24, 13}, {38, 13}, {41, 17}, {41, 24}, {36, 27}, {26, 27}, {24, 24}});
    sk.SetPen(Flat(Ink::Outline), 8, 0, Sketch::kFlat);
    sk.Rect(27, 17, 2, 1);  // pistol port
    sk.SetPen(kSteelRamp, 8);
    sk.Capsule({41, 18.5f}, {52, 18.5f}, 1.0f);
    sk.SetPen(kDark, 9);
    sk.Capsule({38, 18.5f}, {41.5f, 18.5f}, 2.0f);  // gun mantlet
    Rivets(sk, 26, 14, 37, 3, Ink::Brown3, 8);
    return sk.Resolve();
}

Image A7v(int frame) {
    Sketch sk(kTankWidth, kTankHeight);
    // Low running gear under the skirt.
    const std::vector<Point> track = {{8, 24}, {56, 24}, {59, 27}, {55, 31}, {9, 31}, {5, 27}};
    sk.SetPen(kTrack, 1);
    sk.Polygon(track);
    PaintTrackBand(sk, track, 1.6f, frame, 2);
    sk.SetPen(kSteelRamp, 3);
    for (int x = 12; x <= 52; x += 6) {
        sk.Disc(static_cast<float>(x), 28, 1.6f);  // road wheels
    }
    // The armoured box, its sloped nose and tail.
    sk.SetPen(kGreyHull, 5);
    sk.Polygon({{4, 12}, {10, 8}, {52, 8}, {61, 14}, {62, 22}, {58, 26}, {6, 26}, {2, 22}});
    sk.SetPen(kGreyLight, 6, 0, Sketch::kOverOnly);
    sk.Polygon({{4, 12}, {10, 8}, {52, 8}, {61, 14}, {61, 15}, {3, 15}});
    // Skirt line and rivets.
    sk.SetPen(Flat(Ink::Charcoal), 7, 0, Sketch::kFlat | Sketch::kOverOnly);
    sk.Line({3, 16}, {61, 16});
    Rivets(sk, 8, 10, 52, 4, Ink::Grey3, 7);
    Rivets(sk, 6, 24, 58, 4, Ink::Charcoal, 7);
    // Machine-gun ports along the side.
    sk.SetPen(Flat(Ink::Outline), 8, 0, Sketch::kFlat);
    for (int x = 14; x <= 46; x += 10) {
        sk.Rect(x, 18, 2, 2);
    }
    // Commander's cupola.
    sk.SetPen(kGreyLight, 4);
    sk.Rect(26, 3, 14, 6);
    sk.SetPen(Flat(Ink::Outline), 8, 0, Sketch::kFlat);
    sk.Rect(29, 5, 8, 1);
    // The nose gun.
    sk.SetPen(kSteelRamp, 9);
    sk.Capsule({58, 18}, {63, 18}, 1.0f);
    // Field camouflage: ochre and green patches sprayed over the grey.
    const Point patches[] = {{9, 19}, {31, 21}, {50, 19}, {40, 11}, {14, 11}, {57, 22}};
    for (size_t i = 0; i < std::size(patches); ++i) {
        const Ink ink = i % 2 ? Ink::Olive1 : Ink::Mud3;
        sk.SetPen(Flat(ink), 6, 0, Sketch::kFlat | Sketch::kOverOnly);
        sk.Ellipse(patches[i].x, patches[i].y, 3.5f + (i % 3), 1.8f);
    }
    // Keep the edges lit and shaded over the paint.
    sk.SetPen(Flat(Ink::Grey3), 7, 0, Sketch::kFlat | Sketch::kOverOnly);
    sk.Line({10, 8}, {52, 8});
    sk.SetPen(Flat(Ink::Charcoal), 7, 0, Sketch::kFlat | Sketch::kOverOnly);
    sk.Line({6, 25}, {58, 25});
    // Machine-gun ports and the cross go on top of the paint.
    sk.SetPen(Flat(Ink::Outline), 8, 0, Sketch::kFlat);
    for (int x = 14; x <= 46; x += 10) {
        sk.Rect(x, 18, 2, 2);
    }
    Cross(sk, 19, 9, 10);
    return sk.Resolve();
}

// Burnt: every ink of the hull darkened towards soot, with embers where paint was light.
Ink Charred(uint32_t rgba, int x, int y) {
    const uint32_t rgb = rgba >> 8;
    const int r = static_cast<int>((rgb >> 16) & 0xff);
    const int g = static_cast<int>((rgb >> 8) & 0xff);
    const int b = static_cast<int>(rgb & 0xff);
    const int lum = (r * 3 + g * 6 + b) / 10;
    if (lum < 40) {
        return Ink::Outline;
    }
    if (lum < 70) {
        return Ink::Black;
    }
    if (lum < 100) {
        return (Hash32(x, y, 77) & 63) == 0 ? Ink::Ember : Ink::Charcoal;
    }
    return (Hash32(x, y, 78) & 7) == 0 ? Ink::Mud2 : Ink::Grey0;
}

}  // namespace

Image PaintTank(Nation nation, int trackFrame) {
    const int f = WrapIndex(trackFrame, kTankTrackFrames);
    return nation == Nation::British ? MarkIv(f) : A7v(f);
}

Image PaintTankWreck(Nation nation) {
    const Image tank = PaintTank(nation, 0);
    Canvas c(tank.width, tank.height + 16);
    for (int y = 0; y < tank.height; ++y) {
        for (int x = 0; x < tank.width; ++x) {
            const uint32_t p = tank.At(x, y);
            if (p != 0) {
                c.Plot(x, y + 16, Charred(p, x, y));
            }
        }
    }
    // A broken track: a gap torn out near the front.
    for (int y = 16 + 24; y < c.Height(); ++y) {
        for (int x = 44; x < 48; ++x) {
            if (c.IsSet(x, y) && y > 16 + 27) {
                c.Plot(x, y, Ink::Clear);
            }
        }
    }
    // Flames through the hatches and the smoke above them.
    const Image fire = PaintFire(1);
    c.Blit(fire, 24, 6);
    c.Blit(PaintFire(3), 40, 9);
    PaintSmokeColumn(c, 33, 8, 5);
    return c.Take();
}

Image PaintPlane(Nation nation, int propellerFrame) {
    const int frame = WrapIndex(propellerFrame, kPlanePropellerFrames);
    const bool british = nation == Nation::British;
    const Ramp skin = british ? Ramp{Ink::Olive0, Ink::Olive1, Ink::Olive2, Ink::Khaki3}
                              : Ramp{Ink::Feld0, Ink::Feld1, Ink::Feld2, Ink::Feld3};
    const Ramp under = british ? Ramp{Ink::Sand0, Ink::Sand1, Ink::Sand2, Ink::Sand3}
                               : Ramp{Ink::Grey1, Ink::Grey2, Ink::Sky2, Ink::Sky3};
    Sketch sk(kPlaneWidth, kPlaneHeight);
    // Lower wing behind the fuselage, struts, then the fuselage, cockpit and upper wing.
    sk.SetPen(under, 1);
    sk.Capsule({19, 14.5f}, {35, 14.5f}, 1.0f);
    sk.SetPen(Ramp{Ink::Brown0, Ink::Brown1, Ink::Brown2, Ink::Brown3}, 2, 0, Sketch::kFlat);
    sk.Line({22, 5}, {23, 14});
    sk.Line({33, 5}, {33, 14});
    sk.SetPen(kDark, 2, 0, Sketch::kFlat);
    sk.Line({33, 14}, {31, 18});
    sk.Line({33, 14}, {36, 18});
    // Fuselage: deep at the engine, tapering to the tail.
    sk.SetPen(skin, 4);
    sk.Polygon({{41, 8}, {42, 13}, {34, 14}, {12, 11.5f}, {4, 10.5f}, {4, 9}, {14, 8}, {30, 7}});
    sk.SetPen(under, 5, 0, Sketch::kOverOnly);
    sk.Polygon({{42, 12}, {42, 14}, {4, 11}, {4, 10.5f}, {14, 11}, {34, 12.5f}});
    // Tail fin and rudder, tailplane.
    sk.SetPen(skin, 3);
    sk.Polygon({{3, 3}, {6, 3}, {9, 9}, {2, 10}, {1, 6}});
    sk.SetPen(under, 6);
    sk.Capsule({2, 10.5f}, {10, 10.5f}, 0.7f);
    // Engine cowling.
    sk.SetPen(kSteelRamp, 6);
    sk.Polygon({{40, 7.5f}, {44, 8.5f}, {44, 12.5f}, {40, 13.5f}});
    sk.SetPen(Flat(Ink::Charcoal), 7, 0, Sketch::kFlat | Sketch::kOverOnly);
    sk.Line({41, 9}, {41, 12});
    // Pilot in a leather helmet behind a little windscreen.
    sk.SetPen(Ramp{Ink::Brown0, Ink::Brown1, Ink::Brown2, Ink::Brown3}, 3);
    sk.Disc(27, 6, 1.6f);
    sk.SetPen(Flat(Ink::Skin1), 3, 0, Sketch::kFlat);
    sk.Plot(28, 7);
    sk.SetPen(Flat(Ink::Sky3), 8, 0, Sketch::kFlat);
    sk.Line({30, 6}, {31, 7});
    // Upper wing.
    sk.SetPen(skin, 9);
    sk.Capsule({16, 4.5f}, {38, 4.5f}, 1.1f);
    // Wheels.
    sk.SetPen(kDark, 9);
    sk.Disc(33.5f, 19, 1.9f);
    sk.SetPen(Flat(Ink::Grey2), 10, 0, Sketch::kFlat);
    sk.Plot(33, 19);
    // Markings.
    if (british) {
        // Roundel on the fuselage, stripes on the rudder.
        sk.SetPen(Flat(Ink::RoundelBlue), 8, 0, Sketch::kFlat);
        sk.Disc(17, 9.5f, 2.3f);
        sk.SetPen(Flat(Ink::Bone), 9, 0, Sketch::kFlat);
        sk.Disc(17, 9.5f, 1.5f);
        sk.SetPen(Flat(Ink::RoundelRed), 10, 0, Sketch::kFlat);
        sk.Disc(17, 9.5f, 0.6f);
        sk.SetPen(Flat(Ink::RoundelBlue), 4, 0, Sketch::kFlat | Sketch::kOverOnly);
        sk.Rect(6, 3, 1, 7);
        sk.SetPen(Flat(Ink::Bone), 4, 0, Sketch::kFlat | Sketch::kOverOnly);
        sk.Rect(4, 3, 2, 7);
        sk.SetPen(Flat(Ink::RoundelRed), 4, 0, Sketch::kFlat | Sketch::kOverOnly);
        sk.Rect(1, 3, 3, 7);
    } else {
        // Black crosses on white on the fuselage and the rudder.
        Cross(sk, 14, 6, 8);
        sk.SetPen(Flat(Ink::Bone), 4, 0, Sketch::kFlat | Sketch::kOverOnly);
        sk.Rect(1, 3, 7, 7);
        Cross(sk, 1, 3, 4, true);
    }
    Canvas c(sk.Resolve());
    // Propeller: long blade, turning, edge-on, then a blur.
    const int px = 45;
    switch (frame) {
        case 0:
            c.Line(px, 2, px, 19, Ink::Brown1);
            c.Line(px + 1, 3, px + 1, 18, Ink::Outline);
            break;
        case 1:
            c.Line(px - 1, 5, px + 2, 16, Ink::Brown1);
            break;
        case 2:
            c.Line(px, 8, px, 13, Ink::Brown1);
            break;
        default:
            c.Ellipse(static_cast<float>(px), 10.5f, 1.2f, 8.5f, Ink::Grey3, 90);
            c.Line(px, 9, px, 12, Ink::Brown1);
            break;
    }
    c.Plot(px, 10, Ink::Steel2);
    c.Plot(px, 11, Ink::Steel1);
    return c.Take();
}

Image PaintPlaneShadow() {
    Canvas c(40, 6);
    c.Ellipse(19.5f, 2.5f, 19.5f, 2.6f, Ink::Outline, 70);
    c.Ellipse(19.5f, 2.5f, 14.0f, 1.8f, Ink::Outline, 110);
    return c.Take();
}

}  // namespace platform
