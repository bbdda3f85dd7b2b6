#include "platform/art/ui_art.h"

#include <algorithm>
#include <cmath>

#include "platform/art/canvas.h"
#include "platform/art/effect_art.h"
#include "platform/art/noise.h"
#include "platform/art/vehicle_art.h"

namespace platform {
namespace {

Ramp Flat(Ink ink) {
    return Ramp{ink, ink, ink, ink};
}

// Copies the painted box of `src` centred into a square icon, dropping what does not fit.
Image CropCentred(const Image& src, int size, int biasY = 0) {
    int x0 = src.width, y0 = src.height, x1 = -1, y1 = -1;
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            if (src.At(x, y) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    Canvas c(size, size);
    if (x1 < 0) {
        return c.Take();
    }
    const int ox = (size - (x1 - x0 + 1)) / 2 - x0;
    const int oy = std::max(size - (y1 - y0 + 1), 0) / 2 - y0 + biasY;
    c.Blit(src, ox, oy);
    return c.Take();
}

}  // namespace

Image PaintUnitIcon(Nation nation, UnitClass unitClass) {
    // Each class shown in the pose that tells it best.
    Pose pose = Pose::StandAim;
    int frame = 0;
    switch (unitClass) {
        case UnitClass::Machinegunner:
            pose = Pose::CrouchFire;
            break;
        case UnitClass::Mortar:
            pose = Pose::MortarIdle;
            break;
        case UnitClass::Grenadier:
            pose = Pose::GrenadeThrow;
            frame = 1;
            break;
        case UnitClass::Officer:
            pose = Pose::Walk;
            frame = 1;
            break;
        case UnitClass::Marksman:
            pose = Pose::CrouchAim;
            break;
        default:
            break;
    }
    return CropCentred(PaintSoldierFrame(nation, unitClass, pose, frame), kIconSize, 1);
}

Image PaintTankIcon(Nation nation) {
    // The tank halved: every other pixel, which keeps its outline.
    const Image tank = PaintTank(nation, 0);
    Canvas small(tank.width / 2, tank.height / 2);
    for (int y = 0; y < small.Height(); ++y) {
        for (int x = 0; x < small.Width(); ++x) {
            uint32_t p = tank.At(x * 2, y * 2);
            // Prefer the dark outline where any of the four is outline, so the shape stays crisp.
            for (int k = 0; k < 4; ++k) {
                const uint32_t q = tank.At(x * 2 + k % 2, y * 2 + k / 2);
                if (q == InkRgba(Ink::Outline)) {
                    p = q;
                }
            }
            small.PlotRgba(x, y, p);
        }
    }
    return CropCentred(small.Picture(), kIconSize);
}

Image PaintAbilityIcon(Ability ability) {
    Canvas c(kIconSize, kIconSize);
    if (ability == Ability::ArtilleryStrike) {
        // A shell coming down onto a burst.
        const Image burst = PaintExplosion(1);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                c.PlotRgba(x + 4, y + 8, burst.At(x * 2, y * 2));
            }
        }
        Sketch sk(kIconSize, kIconSize);
        sk.SetPen(Ramp{Ink::Olive0, Ink::Olive1, Ink::Olive2, Ink::Olive3}, 1);
        sk.Capsule({5, 2}, {10, 7}, 1.7f);
        sk.SetPen(Ramp{Ink::Steel0, Ink::Steel1, Ink::Steel2, Ink::Steel3}, 2);
        sk.Capsule({10, 7}, {12, 9}, 1.2f);
        c.Blit(sk.Resolve(), 0, 0);
        c.Line(2, 6, 4, 8, Ink::Grey4, 150);
        c.Line(1, 3, 3, 5, Ink::Grey4, 100);
        return c.Take();
    }
    // A diving aircraft with its guns' streaks.
    const Image plane = PaintPlane(Nation::British, 3);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 24; ++x) {
            c.PlotRgba(x, y + 2, plane.At(x * 2, y * 2));
        }
    }
    const Image tracer = PaintTracer();
    for (int k = 0; k < 3; ++k) {
        for (int x = 0; x < 7; ++x) {
            const uint32_t p = tracer.At(x * 2, 1);
            c.PlotRgba(15 + x - k * 3, 15 + x / 2 + k * 2, p);
        }
    }
    c.Rect(2, 21, 20, 1, Ink::Mud3);
    c.Plot(8, 20, Ink::Grey3, 160);
    c.Plot(14, 20, Ink::Grey3, 160);
    return c.Take();
}

Image PaintButtonFace(bool lit) {
    const Ink face = lit ? Ink::Khaki2 : Ink::Grey1;
    const Ink light = lit ? Ink::Khaki3 : Ink::Grey2;
    const Ink shade = lit ? Ink::Khaki1 : Ink::Grey0;
    const Ink rim = lit ? Ink::Brass1 : Ink::Grey2;
    Canvas c(kButtonSize, kButtonSize);
    const int s = kButtonSize;
    c.Rect(1, 0, s - 2, s, Ink::Outline);
    c.Rect(0, 1, s, s - 2, Ink::Outline);
    c.Rect(1, 1, s - 2, s - 2, rim);
    c.Rect(2, 2, s - 4, s - 4, shade);
    c.Rect(2, 2, s - 5, s - 5, light);
    c.Rect(3, 3, s - 6, s - 6, face);
    // Canvas weave on the face, very faint.
    for (int y = 4; y < s - 4; ++y) {
        for (int x = 4; x < s - 4; ++x) {
            if ((Hash32(x, y, lit ? 700 : 701) & 15) == 0) {
                c.Plot(x, y, (x + y) % 2 ? light : shade);
            }
        }
    }
    // Rivets in the corners.
    for (int k = 0; k < 4; ++k) {
        const int x = k % 2 ? s - 4 : 3;
        const int y = k / 2 ? s - 4 : 3;
        c.Plot(x, y, lit ? Ink::Brass2 : Ink::Grey3);
    }
    return c.Take();
}

Image PaintPanel() {
    constexpr int kS = kPanelSize;
    Canvas c(kS, kS);
    c.Rect(1, 0, kS - 2, kS, Ink::Outline);
    c.Rect(0, 1, kS, kS - 2, Ink::Outline);
    // Wooden frame lit from the upper left.
    c.Rect(1, 1, kS - 2, kS - 2, Ink::Brown1);
    c.Rect(1, 1, kS - 3, 1, Ink::Brown3);
    c.Rect(1, 1, 1, kS - 3, Ink::Brown3);
    c.Rect(2, 2, kS - 4, kS - 4, Ink::Brown2);
    c.Rect(4, 4, kS - 8, kS - 8, Ink::Brown0);
    // Dark canvas inset.
    for (int y = 5; y < kS - 5; ++y) {
        for (int x = 5; x < kS - 5; ++x) {
            c.Plot(x, y, ((x + y) % 4 == 0) ? Ink::Mud2 : Ink::Mud1);
        }
    }
    for (int k = 0; k < 4; ++k) {
        c.Plot(k % 2 ? kS - 3 : 2, k / 2 ? kS - 3 : 2, Ink::Brass2);
    }
    return c.Take();
}

Image PaintPauseIcon() {
    Sketch sk(12, 12);
    sk.SetPen(Ramp{Ink::Grey2, Ink::Grey3, Ink::Grey4, Ink::Bone}, 1);
    sk.Rect(2, 1, 3, 10);
    sk.Rect(7, 1, 3, 10);
    return sk.Resolve();
}

Image PaintLock(bool closed) {
    Sketch sk(12, 15);
    // Shackle: seated in the body when closed; lifted, its right leg out of its hole, when open.
    sk.SetPen(Ramp{Ink::Steel0, Ink::Steel1, Ink::Steel2, Ink::Steel3}, 1);
    const int top = closed ? 2 : 0;
    sk.Rect(3, top, 6, 1);
    sk.Rect(2, top + 1, 1, 7 - top - 1);
    sk.Rect(9, top + 1, 1, closed ? 7 - top - 1 : 2);
    sk.SetPen(Ramp{Ink::Brass0, Ink::Brass1, Ink::Brass2, Ink::Yellow}, 2);
    sk.Rect(1, 7, 10, 7);
    sk.SetPen(Flat(Ink::Outline), 3, 0, Sketch::kFlat);
    sk.Rect(5, 9, 2, 2);  // keyhole
    sk.Plot(5, 11);
    return sk.Resolve();
}

}  // namespace platform

namespace platform {

Image PaintAimMark() {
    // A ring with a dot: one end of the strafing line, easy to see on mud and sky alike.
    Canvas c(13, 13);
    c.Disc(6, 6, 6, Ink::Outline, 200);
    c.Disc(6, 6, 5, Ink::Bone);
    c.Disc(6, 6, 3.6f, Ink::Clear);
    c.Disc(6, 6, 1.2f, Ink::Bone);
    return c.Take();
}

Image PaintAimArrow() {
    // Points up in its own frame (a turn of 0 is straight up); the aiming turns it along the line.
    Canvas c(11, 21);
    c.Rect(4, 8, 3, 13, Ink::Outline);
    c.Rect(5, 8, 1, 13, Ink::Bone);
    c.Polygon({{0, 9.5f}, {10.5f, 9.5f}, {5.25f, 0}}, Ink::Outline);
    c.Polygon({{1.8f, 8.5f}, {8.7f, 8.5f}, {5.25f, 2}}, Ink::Bone);
    return c.Take();
}

Image PaintTutorialArrow(ArrowPoints points) {
    // Drawn pointing down, then turned: a bone face in a dark outline, tinted by its user.
    Canvas c(21, 27);
    c.Rect(6, 0, 9, 15, Ink::Outline);
    c.Rect(8, 1, 5, 14, Ink::Bone);
    c.Polygon({{0, 12}, {21, 12}, {10.5f, 27}}, Ink::Outline);
    c.Polygon({{3, 13.5f}, {18, 13.5f}, {10.5f, 24}}, Ink::Bone);
    Image down = c.Take();
    if (points == ArrowPoints::Down) return down;
    Image turned(down.height, down.width);
    for (int y = 0; y < down.height; ++y) {
        for (int x = 0; x < down.width; ++x) {
            // Down becomes right (x from y) or left (mirrored).
            const int tx = points == ArrowPoints::Right ? y : down.height - 1 - y;
            turned.pixels[static_cast<std::size_t>(x) * turned.width + tx] =
                down.pixels[static_cast<std::size_t>(y) * down.width + x];
        }
    }
    return turned;
}

}  // namespace platform
