/*
 * Turns shapes into calls on whole pixels, without knowing anything of images or colours. Filled
 * shapes scan a bounding box or the rows they span, while lines step from one end to the other,
 * and every hit goes straight to the caller's `plot`. Nothing is kept between calls. RasterDisc
 * and the Point form of RasterLine only prepare arguments for another rasteriser, so a change to
 * that one changes them too.
 */
#pragma once

// Shape rasterisers shared by the painters. A point (x, y) with whole coordinates is the centre
// of pixel (x, y). Each rasteriser calls `plot(x, y)` for every covered pixel; callers clip.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform {

struct Point {
    float x = 0;
    float y = 0;
};

inline Point Lerp(Point a, Point b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
inline Point Offset(Point p, float dx, float dy) {
    return {p.x + dx, p.y + dy};
}
// The point at `length` from `from` in the direction of `angle` (radians, 0 = right, positive =
// down on screen).
inline Point Toward(Point from, float angle, float length) {
    return {from.x + std::cos(angle) * length, from.y + std::sin(angle) * length};
}

template <class Plot>
void RasterRect(int x, int y, int w, int h, Plot&& plot) {
    // The right and bottom limits are exclusive: x = 2 with w = 3 fills columns 2 to 4, and a zero
    // or negative size plots nothing.
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            plot(i, j);
        }
    }
}

template <class Plot>
void RasterEllipse(float cx, float cy, float rx, float ry, Plot&& plot) {
    if (rx <= 0 || ry <= 0) {
        return;
    }
    const int x0 = static_cast<int>(std::floor(cx - rx));
    const int x1 = static_cast<int>(std::ceil(cx + rx));
    const int y0 = static_cast<int>(std::floor(cy - ry));
    const int y1 = static_cast<int>(std::ceil(cy + ry));
    for (int j = y0; j <= y1; ++j) {
        for (int i = x0; i <= x1; ++i) {
            const float dx = (i - cx) / rx;
            const float dy = (j - cy) / ry;
            // The rim counts as inside, so a radius of 1 around a whole-numbered centre gives five
            // pixels: the centre and its four direct neighbours.
            if (dx * dx + dy * dy <= 1.0f) {
                plot(i, j);
            }
        }
    }
}

template <class Plot>
void RasterDisc(float cx, float cy, float r, Plot&& plot) {
    RasterEllipse(cx, cy, r, r, plot);
}

// A thick segment with round ends: every pixel within `r` of the segment a-b.
template <class Plot>
void RasterCapsule(Point a, Point b, float r, Plot&& plot) {
    const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - r));
    const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + r));
    const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - r));
    const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + r));
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    for (int j = y0; j <= y1; ++j) {
        for (int i = x0; i <= x1; ++i) {
            // t is the pixel's projection onto the segment, and clamping it rounds the ends. With
            // zero length there is nothing to divide by, so t stays 0 and the shape becomes a disc
            // around a.
            float t = len2 > 0 ? ((i - a.x) * dx + (j - a.y) * dy) / len2 : 0.0f;
            t = std::clamp(t, 0.0f, 1.0f);
            const float ex = a.x + dx * t - i;
            const float ey = a.y + dy * t - j;
            if (ex * ex + ey * ey <= r * r) {
                plot(i, j);
            }
        }
    }
}

// A one-pixel line (Bresenham) between two pixels, both ends included.
template <class Plot>
void RasterLine(int x0, int y0, int x1, int y1, Plot&& plot) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(x0, y0);
        if (x0 == x1 && y0 == y1) {
            return;
        }
        // Both tests use the error from before the step, so x and y can move together: (0, 0) to
        // (4, 2) passes through (1, 1), (2, 1) and (3, 2).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

template <class Plot>
void RasterLine(Point a, Point b, Plot&& plot) {
    RasterLine(static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
               static_cast<int>(std::lround(b.x)), static_cast<int>(std::lround(b.y)), plot);
}

// A filled polygon (even-odd rule), sampled at pixel centres.
template <class Plot>
void RasterPolygon(const std::vector<Point>& pts, Plot&& plot) {
    if (pts.size() < 3) {
        return;
    }
    float minY = pts[0].y;
    float maxY = pts[0].y;
    for (const Point& p : pts) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    std::vector<float> xs;
    for (int j = static_cast<int>(std::floor(minY)); j <= static_cast<int>(std::ceil(maxY)); ++j) {
        xs.clear();
        const float y = static_cast<float>(j);
        for (size_t k = 0; k < pts.size(); ++k) {
            const Point& a = pts[k];
            const Point& b = pts[(k + 1) % pts.size()];
            // An edge owns its upper end but not its lower one, so crossings come in pairs even at
            // vertices. Horizontal edges never match, which keeps the divisor from being zero.
            // Corners at y 0 and 4 fill rows 0 to 3.
            if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) {
                xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
            }
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // The span reaches about half a pixel past the crossings: 2.4 and 5.6 give columns 2
            // to 6. Adding 0.49 rather than 0.5 keeps a crossing at 5.5 out of column 6.
            for (int i = static_cast<int>(std::ceil(xs[k] - 0.5f));
                 i <= static_cast<int>(std::floor(xs[k + 1] + 0.49f)); ++i) {
                plot(i, j);
            }
        }
    }
}

}  // namespace platform
