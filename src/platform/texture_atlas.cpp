/*
 * Packs enlarged pictures into page textures and tells the caller which bands to copy. On a miss
 * Find calls Make, which bakes in mirror and tint, takes a place from ShelfPacker, uploads the
 * pixels and appends the bands from CutIntoPieces to one shared list. Entries refer to that list
 * by index because it may move as it grows. StartFrame can drop pages, entries and bands together,
 * so nothing obtained from Find may be kept across it.
 */
#include "platform/texture_atlas.h"

#include <algorithm>
#include <functional>

namespace platform {

uint32_t ModulatePixel(uint32_t p, uint32_t tint) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Adding 127 rounds to nearest: 200 by 128 is 25600, plus 127 over 255 gives 100. A tint
        // byte of 255 leaves the value unchanged.
        const uint32_t a = (p >> shift) & 0xff, b = (tint >> shift) & 0xff;
        out |= ((a * b + 127) / 255) << shift;
    }
    return out;
}

SDL_Rect VisibleBox(const Image& image) {
    // The box starts inside out and its right and lower edges are exclusive: a single visible
    // pixel at (3, 5) gives {3, 5, 1, 1}, and no visible pixel leaves x1 at 0.
    int x0 = image.width, y0 = image.height, x1 = 0, y1 = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (AlphaOf(image.At(x, y)) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y + 1);
        }
    }
    if (x1 <= x0 || y1 <= y0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// Finds the cheapest cut by dynamic programming over row counts, in time quadratic in the height.
// At scale 1, ten rows 100 wide above ten rows 10 wide within them cost 2000 + 600 = 2600 as one
// band, but 1600 + 700 = 2300 as two, so they are cut.
std::vector<SDL_Rect> CutIntoPieces(const Image& image, int scale, float pieceCost) {
    const int w = image.width, h = image.height;
    // Each row's reach: its first and one past its last visible column.
    std::vector<int> rowLeft(h, w), rowRight(h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (AlphaOf(image.At(x, y)) == 0) continue;
            rowLeft[y] = std::min(rowLeft[y], x);
            rowRight[y] = x + 1;
        }
    }
    const float pixel = static_cast<float>(scale) * static_cast<float>(scale);
    // cost[b]: the cheapest cut of the first b rows, whose last band starts at from[b] and
    // reaches over [left[b], right[b]) (nothing when empty).
    std::vector<float> cost(h + 1, 0);
    std::vector<int> from(h + 1, 0), left(h + 1, 0), right(h + 1, 0);
    for (int b = 1; b <= h; ++b) {
        cost[b] = -1;
        int l = w, r = 0;
        // The last band grows upwards from row b - 1, so its reach widens step by step without
        // rescanning rows.
        for (int a = b - 1; a >= 0; --a) {
            if (rowRight[a] > rowLeft[a]) {
                l = std::min(l, rowLeft[a]);
                r = std::max(r, rowRight[a]);
            }
            // A band without visible pixels is free, so empty rows split off at no cost and yield
            // no piece below.
            const float band =
                r > l ? static_cast<float>(r - l) * static_cast<float>(b - a) * pixel + pieceCost
                      : 0;
            if (cost[b] < 0 || cost[a] + band < cost[b]) {
                cost[b] = cost[a] + band;
                from[b] = a;
                left[b] = l;
                right[b] = r;
            }
        }
    }
    std::vector<SDL_Rect> pieces;
    // Follows the chosen band starts back from the last row, which gives the pieces bottom first.
    for (int b = h; b > 0; b = from[b]) {
        if (right[b] > left[b]) {
            pieces.push_back(SDL_Rect{left[b], from[b], right[b] - left[b], b - from[b]});
        }
    }
    // Top to bottom: pieces never overlap, so the order only changes how memory is visited.
    std::reverse(pieces.begin(), pieces.end());
    return pieces;
}

ShelfPacker::Place ShelfPacker::Add(int w, int h, int gap) {
    if (w <= 0 || h <= 0 || w > pageWidth || h > pageHeight) return {};
    if (pages == 0) {
        pages = 1;
        shelfX = shelfY = shelfHeight = 0;
    }
    // A new shelf under this one when the rectangle does not fit to the right, a new page when
    // it does not fit under it either.
    if (shelfX + w > pageWidth) {
        shelfY += shelfHeight;
        shelfX = 0;
        shelfHeight = 0;
    }
    if (shelfY + h > pageHeight) {
        ++pages;
        shelfX = shelfY = shelfHeight = 0;
    }
    const Place place{pages - 1, shelfX, shelfY};
    // On a page 10 wide, rectangles 4 wide with gap 1 land at 0 and 5, and the third opens a new
    // shelf. The gap is cut off at the page edge, so a rectangle as large as the page still fits.
    shelfX = std::min(pageWidth, shelfX + w + gap);
    shelfHeight = std::max(shelfHeight, std::min(h + gap, pageHeight - shelfY));
    return place;
}

void ShelfPacker::Clear() {
    pages = 0;
    shelfX = shelfY = shelfHeight = 0;
}

size_t TextureAtlas::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.image);
    h ^= (static_cast<size_t>(k.tint) * 0x9E3779B97F4A7C15ull) + static_cast<size_t>(k.scale) * 31 +
         (k.mirror ? 0x5bd1e995u : 0);
    return h;
}

TextureAtlas::~TextureAtlas() {
    Clear();
}

// All of these refer to one another, by texture, piece index or page number, so they are emptied
// together. The frame counter and the page limit survive.
void TextureAtlas::Clear() {
    for (SDL_Texture* t : pages) SDL_DestroyTexture(t);
    pages.clear();
    entries.clear();
    pieceList.clear();
    packer.Clear();
    tinted = 0;
}

void TextureAtlas::StartFrame() {
    ++frame;
    if (static_cast<int>(pages.size()) <= pageLimit) return;
    // With a limit of 8, a ninth page first clears everything; passing 8 again 50 frames later
    // raises the limit to 16 instead. lastClear starts at -120 so that even the first overflow
    // clears.
    if (frame - lastClear < kFramesToRegrow) {
        pageLimit *= 2;
        return;
    }
    Clear();
    lastClear = frame;
}

const TextureAtlas::Entry* TextureAtlas::Find(const Image& image, int scale, bool mirror,
                                              uint32_t tint) {
    scale = std::max(1, scale);
    const Key key{&image, scale, mirror, tint};
    auto it = entries.find(key);
    if (it != entries.end()) return &it->second;
    const bool tints = tint != 0xffffffffu;
    // Tinted copies already packed are still found above; the cap only stops new ones. Whatever
    // Make returns is kept, so an entry without a page is not retried until the atlas is cleared.
    if (tints && tinted >= kMaxTinted) return nullptr;
    if (tints) ++tinted;
    return &entries.emplace(key, Make(image, scale, mirror, tint)).first->second;
}

TextureAtlas::Entry TextureAtlas::Make(const Image& image, int scale, bool mirror, uint32_t tint) {
    // The picture as drawn (mirrored, tinted) in its own pixels, then its visible box.
    Image shown(image.width, image.height);
    bool opaque = true;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = image.At(mirror ? image.width - 1 - x : x, y);
            if (tint != 0xffffffffu) p = ModulatePixel(p, tint);
            // Judged after tinting, so a tint with partial alpha makes a solid picture count as
            // not opaque.
            opaque = opaque && AlphaOf(p) == 0xff;
            shown.At(x, y) = p;
        }
    }
    Entry entry;
    const SDL_Rect box = VisibleBox(shown);
    if (box.w == 0) return entry;
    const int w = box.w * scale, h = box.h * scale;
    const ShelfPacker::Place place = packer.Add(w, h);
    if (place.page < 0) {
        entry.tooLarge = true;
        return entry;
    }
    // The packer may just have opened a page; textures are created until its page number is a
    // valid index here.
    while (static_cast<int>(pages.size()) <= place.page) {
        SDL_Texture* t =
            SDL_CreateTexture(sdl, format, SDL_TEXTUREACCESS_STATIC, pageSize, pageSize);
        if (!t) return entry;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        pages.push_back(t);
    }
    scratch.resize(static_cast<size_t>(w) * h);
    const bool argb = format == SDL_PIXELFORMAT_ARGB8888;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Integer division repeats each pixel: at scale 3, output columns 0 to 2 all read
            // column box.x.
            uint32_t p = shown.At(box.x + x / scale, box.y + y / scale);
            // Rotates RGBA to ARGB by moving alpha to the top: 0x112233ff becomes 0xff112233.
            if (argb) p = p >> 8 | p << 24;
            scratch[static_cast<size_t>(y) * w + x] = p;
        }
    }
    const SDL_Rect stored{place.x, place.y, w, h};
    if (SDL_UpdateTexture(pages[place.page], &stored, scratch.data(), w * 4) != 0) {
        return entry;
    }
    entry.page = pages[place.page];
    entry.firstPiece = static_cast<uint32_t>(pieceList.size());
    const std::vector<SDL_Rect> pieces = CutIntoPieces(shown, scale);
    for (const SDL_Rect& b : pieces) {
        // The source is relative to the stored box, the offset to the whole picture: with box.x
        // 10, b.x 12, scale 3 and place.x 100, the source starts at 106 and the offset is 36.
        pieceList.push_back({SDL_Rect{place.x + (b.x - box.x) * scale,
                                      place.y + (b.y - box.y) * scale, b.w * scale, b.h * scale},
                             b.x * scale, b.y * scale});
    }
    entry.pieces = static_cast<uint32_t>(pieces.size());
    entry.opaque = opaque;
    return entry;
}

}  // namespace platform
