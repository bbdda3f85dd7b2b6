#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/art/image.h"
#include "platform/art/palette.h"
#include "platform/art/raster.h"

namespace platform {

// Paints palette inks straight into a picture. A plot replaces the pixel (no blending inside a
// picture: translucency is for the renderer to blend against the scene), so every pixel stays a
// palette ink.
class Canvas {
  public:
    Canvas(int width, int height) : image_(width, height) {}
    explicit Canvas(Image image) : image_(std::move(image)) {}

    int Width() const { return image_.width; }
    int Height() const { return image_.height; }
    bool IsSet(int x, int y) const { return image_.Contains(x, y) && image_.At(x, y) != 0; }
    uint32_t At(int x, int y) const { return image_.Contains(x, y) ? image_.At(x, y) : 0u; }

    void Plot(int x, int y, Ink ink, uint8_t alpha = 255);
    void PlotRgba(int x, int y, uint32_t rgba);
    // Plots only over pixels that are already painted (details on a body).
    void PlotOver(int x, int y, Ink ink);
    void Rect(int x, int y, int w, int h, Ink ink, uint8_t alpha = 255);
    void Disc(float cx, float cy, float r, Ink ink, uint8_t alpha = 255);
    void Ellipse(float cx, float cy, float rx, float ry, Ink ink, uint8_t alpha = 255);
    void Capsule(Point a, Point b, float r, Ink ink, uint8_t alpha = 255);
    void Line(Point a, Point b, Ink ink, uint8_t alpha = 255);
    void Line(int x0, int y0, int x1, int y1, Ink ink, uint8_t alpha = 255);
    void Polygon(const std::vector<Point>& pts, Ink ink, uint8_t alpha = 255);
    // A vertical blend between two inks by ordered dithering: `t0` at row y, `t1` at row y + h - 1
    // (0 = all `a`, 1 = all `b`).
    void DitherRect(int x, int y, int w, int h, Ink a, Ink b, float t0, float t1);
    // Copies the painted pixels of `src` with its top-left corner at (x, y).
    void Blit(const Image& src, int x, int y, bool flipX = false);
    // Copies `src` enlarged by a whole factor.
    void BlitScaled(const Image& src, int x, int y, int scale);
    // Rings every painted pixel with `ink` on its empty four neighbours.
    void Outline(Ink ink);

    const Image& Picture() const { return image_; }
    Image Take() { return std::move(image_); }

  private:
    Image image_;
};

// Paints shapes as materials and lets the light do the shading. Every shape is drawn with the
// current pen: a material ramp, a depth (`z`: higher is nearer the viewer), a bias (-1 puts a part
// in the shade, e.g. the far arm) and flags. `Resolve` lights each part from the upper left: edges
// open to the upper left catch the light, edges open to the lower right fall into shadow, pixels
// just below or right of a nearer part are shaded by it; then the figure gets a dark outline.
class Sketch {
  public:
    enum Flags : uint8_t {
        kFlat = 1,       // body ink only, no lighting
        kNoOutline = 2,  // casts no outline (glows, thin wisps)
        kOverOnly = 4,   // paints only over pixels already painted (belts, straps, markings)
    };
    struct Pen {
        Ramp ramp{Ink::Clear, Ink::Clear, Ink::Clear, Ink::Clear};
        uint8_t z = 1;
        int8_t bias = 0;
        uint8_t flags = 0;
    };
    enum class OutlineMode { Dark, Selective, None };

    Sketch(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetPen(const Pen& pen) { pen_ = pen; }
    void SetPen(Ramp ramp, uint8_t z, int8_t bias = 0, uint8_t flags = 0) {
        pen_ = Pen{ramp, z, bias, flags};
    }
    const Pen& CurrentPen() const { return pen_; }
    bool IsSet(int x, int y) const;

    void Plot(int x, int y);
    void Rect(int x, int y, int w, int h);
    void Disc(float cx, float cy, float r);
    void Ellipse(float cx, float cy, float rx, float ry);
    void Capsule(Point a, Point b, float r);
    void Line(Point a, Point b);
    void Polygon(const std::vector<Point>& pts);
    // Draws a small hand-made stamp: each character of `rows` picks a pen from `pens` by its
    // position in `keys`; other characters are left alone. (x, y) is the stamp's top-left.
    void Stamp(int x, int y, const std::vector<const char*>& rows, const char* keys,
               const std::vector<Pen>& pens, bool flipX = false);
    void Erase(int x, int y);

    Image Resolve(OutlineMode mode = OutlineMode::Dark, Ink outline = Ink::Outline) const;

  private:
    struct Cell {
        Ramp ramp{Ink::Clear, Ink::Clear, Ink::Clear, Ink::Clear};
        uint8_t z = 0;
        int8_t bias = 0;
        uint8_t flags = 0;
        bool set = false;
    };
    void Put(int x, int y, const Pen& pen);

    int width_;
    int height_;
    std::vector<Cell> cells_;
    Pen pen_;
};

}  // namespace platform
