#pragma once
// The pictures the battle draws every frame, packed into a few large textures so a frame of
// thousands of sprites is a few batches of geometry instead of one copy each. Each picture is
// enlarged by the screen's whole pixel scale (and mirrored, and tinted) once, as the renderer's
// single textures were, and cut to bands of its visible pixels: a soldier's frame is mostly empty
// around him, and every empty pixel is one the software renderer would walk to blend nothing.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/art/image.h"

namespace platform {

// The box of the pixels that are not wholly transparent; empty (w or h 0) when there is none.
SDL_Rect VisibleBox(const Image& image);

// The picture's visible pixels cut into bands of rows, each as wide as its rows reach: a band
// ends where the pixels its width would copy for nothing cost more than another copy does. Costs
// are in pixels of the picture enlarged by `scale`. Together the bands hold every visible pixel
// and never overlap; an empty picture has none.
std::vector<SDL_Rect> CutIntoPieces(const Image& image, int scale, float pieceCost = 600);

// Places rectangles on pages of a fixed size, shelf by shelf (a row as tall as its tallest
// rectangle, left to right), opening a new page when one is full. Pure bookkeeping: no pixels.
class ShelfPacker {
  public:
    ShelfPacker(int pageWidth, int pageHeight) : pageWidth(pageWidth), pageHeight(pageHeight) {}
    struct Place {
        int page = -1;  // -1: larger than a page, never placed
        int x = 0;
        int y = 0;
    };
    // A place for a w x h rectangle, which keeps `gap` pixels clear of its right and lower
    // neighbours.
    Place Add(int w, int h, int gap = 1);
    int Pages() const { return pages; }
    void Clear();

  private:
    int pageWidth;
    int pageHeight;
    int pages = 0;
    int shelfX = 0;
    int shelfY = 0;
    int shelfHeight = 0;
};

class TextureAtlas {
  public:
    // Side of a page in pixels: a power of two, so a place's texture coordinates are exact in
    // float and SDL's software renderer sees each quad as the rectangle copy it is.
    static constexpr int kPageSize = 2048;
    // Pages are let go of, and the pictures packed again as they are drawn, once a frame starts
    // with more than this many (16 MiB each): a long campaign at a large scale keeps few.
    static constexpr int kMaxPages = 8;
    // Grown past the limit again this many frames after letting go: the frames need that many
    // pages, so the limit doubles instead of every frame packing everything anew.
    static constexpr long kFramesToRegrow = 120;

    TextureAtlas(SDL_Renderer* renderer, uint32_t textureFormat, int pageSize = kPageSize,
                 int maxPages = kMaxPages)
        : sdl(renderer),
          format(textureFormat),
          pageSize(pageSize),
          pageLimit(maxPages),
          packer(pageSize, pageSize) {}
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // A band of the picture (CutIntoPieces), copied on its own.
    struct Piece {
        SDL_Rect source;  // its place on the page
        int offsetX;      // where it goes within the enlarged picture
        int offsetY;
    };
    struct Entry {
        SDL_Texture* page = nullptr;  // null: nothing to draw (empty picture or no room)
        uint32_t firstPiece = 0;      // in Pieces()
        uint32_t pieces = 0;
        bool opaque = false;    // every pixel of the picture is opaque: drawn without blending
        bool tooLarge = false;  // larger than a page: drawn from a texture of its own
    };
    const Piece* Pieces() const { return pieceList.data(); }

    // Tinted copies over this many are not made: the caller tints the plain one as it draws.
    static constexpr size_t kMaxTinted = 1500;

    // The picture enlarged by `scale`, mirrored left to right and multiplied by `tint` (RGBA
    // bytes; 0xffffffff is none), packed on first use. Its `page` is null when the picture shows
    // nothing or is larger than a page; null itself when it would be a tinted copy past
    // kMaxTinted.
    const Entry* Find(const Image& image, int scale, bool mirror, uint32_t tint = 0xffffffffu);
    // Entries are made lazily, so a picture seen for the first time costs one upload. Between
    // frames, drops everything when the pages have grown past the limit (kMaxPages at first).
    void StartFrame();
    int Pages() const { return static_cast<int>(pages.size()); }
    int PageLimit() const { return pageLimit; }
    size_t Entries() const { return entries.size(); }
    // Tinted copies made so far (fading pictures round their tint to a few steps).
    size_t TintedEntries() const { return tinted; }

  private:
    struct Key {
        const Image* image;
        int scale;
        bool mirror;
        uint32_t tint;
        bool operator==(const Key& o) const {
            return image == o.image && scale == o.scale && mirror == o.mirror && tint == o.tint;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    Entry Make(const Image& image, int scale, bool mirror, uint32_t tint);
    void Clear();

    SDL_Renderer* sdl;
    uint32_t format;
    int pageSize;
    int pageLimit;
    long frame = 0;
    long lastClear = -kFramesToRegrow;
    std::vector<Piece> pieceList;
    ShelfPacker packer;
    std::vector<SDL_Texture*> pages;
    // Looked up by the picture's address only, never walked: the drawing order never depends on
    // it.
    std::unordered_map<Key, Entry, KeyHash> entries;
    size_t tinted = 0;
    std::vector<uint32_t> scratch;
};

// Multiplies each byte of an RGBA pixel by the tint's, rounded.
uint32_t ModulatePixel(uint32_t pixel, uint32_t tint);

}  // namespace platform
