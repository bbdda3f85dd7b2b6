/*
 * Paints small pictures in two ways. Canvas writes ink colours into its image at once, so what is
 * drawn last is what shows. Sketch only records a material, depth, bias and flags in a grid of
 * cells; colours appear when Resolve compares each painted cell with its four neighbours and then
 * rings the figure. Both take shapes from the same Raster functions and clip in the per-pixel
 * callback, so shapes may hang over the border.
 */
#include "platform/art/canvas.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/art/noise.h"

namespace platform {

void Canvas::Plot(int x, int y, Ink ink, uint8_t alpha) {
    if (image_.Contains(x, y)) {
        image_.At(x, y) = InkRgba(ink, alpha);
    }
}

void Canvas::PlotRgba(int x, int y, uint32_t rgba) {
    if (image_.Contains(x, y)) {
        image_.At(x, y) = rgba;
    }
}

// Keeps the alpha of the pixel it recolours, so a detail on a translucent part stays just as
// translucent.
void Canvas::PlotOver(int x, int y, Ink ink) {
    if (IsSet(x, y)) {
        image_.At(x, y) = InkRgba(ink, AlphaOf(image_.At(x, y)));
    }
}

void Canvas::Rect(int x, int y, int w, int h, Ink ink, uint8_t alpha) {
    RasterRect(x, y, w, h, [&](int i, int j) { Plot(i, j, ink, alpha); });
}

void Canvas::Disc(float cx, float cy, float r, Ink ink, uint8_t alpha) {
    RasterDisc(cx, cy, r, [&](int i, int j) { Plot(i, j, ink, alpha); });
}

void Canvas::Ellipse(float cx, float cy, float rx, float ry, Ink ink, uint8_t alpha) {
    RasterEllipse(cx, cy, rx, ry, [&](int i, int j) { Plot(i, j, ink, alpha); });
}

void Canvas::Capsule(Point a, Point b, float r, Ink ink, uint8_t alpha) {
    RasterCapsule(a, b, r, [&](int i, int j) { Plot(i, j, ink, alpha); });
}

void Canvas::Line(Point a, Point b, Ink ink, uint8_t alpha) {
    RasterLine(a, b, [&](int i, int j) { Plot(i, j, ink, alpha); });
}

void Canvas::Line(int x0, int y0, int x1, int y1, Ink ink, uint8_t alpha) {
    RasterLine(x0, y0, x1, y1, [&](int i, int j) { Plot(i, j, ink, alpha); });
}

void Canvas::Polygon(const std::vector<Point>& pts, Ink ink, uint8_t alpha) {
    RasterPolygon(pts, [&](int i, int j) { Plot(i, j, ink, alpha); });
}

// With h = 5, t0 = 0 and t1 = 1, row 2 gets 0.5, so `b` goes where the Bayer threshold is below
// 0.5. The threshold is looked up by canvas position, not by position in the rectangle, so
// neighbouring rectangles continue one pattern.
void Canvas::DitherRect(int x, int y, int w, int h, Ink a, Ink b, float t0, float t1) {
    for (int j = 0; j < h; ++j) {
        const float t = h > 1 ? t0 + (t1 - t0) * static_cast<float>(j) / (h - 1) : t0;
        for (int i = 0; i < w; ++i) {
            Plot(x + i, y + j, t > BayerThreshold(x + i, y + j) ? b : a);
        }
    }
}

// Only a pixel whose whole value is 0 counts as empty. A faint but painted pixel replaces what
// lies beneath it, alpha included.
void Canvas::Blit(const Image& src, int x, int y, bool flipX) {
    for (int j = 0; j < src.height; ++j) {
        for (int i = 0; i < src.width; ++i) {
            const uint32_t p = src.At(flipX ? src.width - 1 - i : i, j);
            if (p != 0) {
                PlotRgba(x + i, y + j, p);
            }
        }
    }
}

void Canvas::BlitScaled(const Image& src, int x, int y, int scale) {
    for (int j = 0; j < src.height * scale; ++j) {
        for (int i = 0; i < src.width * scale; ++i) {
            const uint32_t p = src.At(i / scale, j / scale);
            if (p != 0) {
                PlotRgba(x + i, y + j, p);
            }
        }
    }
}

// Neighbours are read from a copy; testing the picture being changed would let fresh outline
// pixels count as painted and spread across the empty area.
void Canvas::Outline(Ink ink) {
    const Image before = image_;
    for (int y = 0; y < before.height; ++y) {
        for (int x = 0; x < before.width; ++x) {
            if (before.At(x, y) != 0) {
                continue;
            }
            const bool edge = (x > 0 && before.At(x - 1, y) != 0) ||
                              (y > 0 && before.At(x, y - 1) != 0) ||
                              (x + 1 < before.width && before.At(x + 1, y) != 0) ||
                              (y + 1 < before.height && before.At(x, y + 1) != 0);
            if (edge) {
                image_.At(x, y) = InkRgba(ink);
            }
        }
    }
}

Sketch::Sketch(int width, int height)
    : width_(width), height_(height), cells_(static_cast<size_t>(width) * height) {}

bool Sketch::IsSet(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ &&
           cells_[static_cast<size_t>(y) * width_ + x].set;
}

// The drawing calls all end here. Depth is not compared: a later shape replaces the cell even when
// its z is lower, so overlapping parts must be drawn from back to front. z serves only the
// lighting in Resolve.
void Sketch::Put(int x, int y, const Pen& pen) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    Cell& c = cells_[static_cast<size_t>(y) * width_ + x];
    if ((pen.flags & kOverOnly) != 0 && !c.set) {
        return;
    }
    // A ramp with a Clear body ink empties the cell. The default pen has one, which Erase relies
    // on.
    if (pen.ramp.mid == Ink::Clear) {
        c = Cell{};
        return;
    }
    c.ramp = pen.ramp;
    c.z = pen.z;
    c.bias = pen.bias;
    c.flags = pen.flags;
    c.set = true;
}

void Sketch::Plot(int x, int y) {
    Put(x, y, pen_);
}
void Sketch::Erase(int x, int y) {
    Put(x, y, Pen{});
}

void Sketch::Rect(int x, int y, int w, int h) {
    RasterRect(x, y, w, h, [&](int i, int j) { Put(i, j, pen_); });
}

void Sketch::Disc(float cx, float cy, float r) {
    RasterDisc(cx, cy, r, [&](int i, int j) { Put(i, j, pen_); });
}

void Sketch::Ellipse(float cx, float cy, float rx, float ry) {
    RasterEllipse(cx, cy, rx, ry, [&](int i, int j) { Put(i, j, pen_); });
}

void Sketch::Capsule(Point a, Point b, float r) {
    RasterCapsule(a, b, r, [&](int i, int j) { Put(i, j, pen_); });
}

void Sketch::Line(Point a, Point b) {
    RasterLine(a, b, [&](int i, int j) { Put(i, j, pen_); });
}

void Sketch::Polygon(const std::vector<Point>& pts) {
    RasterPolygon(pts, [&](int i, int j) { Put(i, j, pen_); });
}

// flipX mirrors each row within its own length, so rows of uneven length still start at x. In a
// row of five, character 0 lands at x + 4.
void Sketch::Stamp(int x, int y, const std::vector<const char*>& rows, const char* keys,
                   const std::vector<Pen>& pens, bool flipX) {
    for (size_t j = 0; j < rows.size(); ++j) {
        const std::string_view row(rows[j]);
        for (size_t i = 0; i < row.size(); ++i) {
            const char* k =
                std::char_traits<char>::find(keys, std::char_traits<char>::length(keys), row[i]);
            if (k == nullptr) {
                continue;
            }
            const size_t which = static_cast<size_t>(k - keys);
            if (which < pens.size()) {
                const int px =
                    flipX ? x + static_cast<int>(row.size() - 1 - i) : x + static_cast<int>(i);
                Put(px, y + static_cast<int>(j), pens[which]);
            }
        }
    }
}

Image Sketch::Resolve(OutlineMode mode, Ink outline) const {
    Image out(width_, height_);
    enum class Side { Open, Same, Nearer };
    // A farther neighbour counts as open, so a part keeps its own lit and dark edges in front of
    // another. Where z 2 meets z 1, the z 2 cell sees Open and the z 1 cell sees Nearer.
    auto side = [&](const Cell& c, int x, int y) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            return Side::Open;
        }
        const Cell& n = cells_[static_cast<size_t>(y) * width_ + x];
        if (!n.set || n.z < c.z) {
            return Side::Open;
        }
        return n.z > c.z ? Side::Nearer : Side::Same;
    };
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Cell& c = cells_[static_cast<size_t>(y) * width_ + x];
            if (!c.set) {
                continue;
            }
            int level = 2;
            if ((c.flags & kFlat) == 0) {
                const Side up = side(c, x, y - 1);
                const Side left = side(c, x - 1, y);
                const Side down = side(c, x, y + 1);
                const Side right = side(c, x + 1, y);
                // The order settles thin shapes: a part one row high is lit, since an open top
                // wins, while a column one pixel wide is dark below its top, since the right side
                // is tested before the left.
                if (up == Side::Open) {
                    level = 3;
                } else if (down == Side::Open || right == Side::Open) {
                    level = 1;
                } else if (left == Side::Open) {
                    level = 3;
                } else if (up == Side::Nearer || left == Side::Nearer || down == Side::Nearer ||
                           right == Side::Nearer) {
                    level = 1;  // in the shade of a nearer part, which also sets it apart
                }
            }
            // Bias shifts flat cells too. With -1 a lit edge drops from light to body ink and a
            // shadow edge from dark to deep; without a negative bias the deep ink is not reached
            // here.
            level = std::clamp(level + c.bias, 0, 3);
            const Ink inks[4] = {c.ramp.deep, c.ramp.dark, c.ramp.mid, c.ramp.light};
            out.At(x, y) = InkRgba(inks[level]);
        }
    }
    if (mode == OutlineMode::None) {
        return out;
    }
    // The ring goes only into unset cells inside the picture, so a figure touching the border has
    // no outline on that side. Testing cells rather than `out` keeps the ring one pixel wide.
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (cells_[static_cast<size_t>(y) * width_ + x].set) {
                continue;
            }
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= width_ || ny[k] >= height_) {
                    continue;
                }
                const Cell& n = cells_[static_cast<size_t>(ny[k]) * width_ + nx[k]];
                if (n.set && (n.flags & kNoOutline) == 0) {
                    // The first neighbour that casts an outline decides, in the order left, right,
                    // above, below. This matters in Selective mode, where touching parts can have
                    // different deep inks.
                    out.At(x, y) = InkRgba(mode == OutlineMode::Selective ? n.ramp.deep : outline);
                    break;
                }
            }
        }
    }
    return out;
}

}  // namespace platform
