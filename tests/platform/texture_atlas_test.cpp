// The atlas's bookkeeping: places on pages never overlap, a picture's bands hold every visible
// pixel once, and what is packed reads back as the picture it came from.
#include "platform/texture_atlas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/art/art_library.h"

namespace {

using platform::Image;

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(ShelfPackerTest, PlacesNeverOverlapStayOnTheirPageAndOpenPagesWhenFull) {
    constexpr int kPage = 64;
    platform::ShelfPacker packer(kPage, kPage);
    // Sizes from a fixed sequence: tall, wide, tiny and page-sized rectangles mixed.
    std::vector<std::pair<int, SDL_Rect>> placed;
    uint32_t seed = 12345;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int w = 1 + static_cast<int>(seed >> 8) % (i % 17 == 0 ? kPage : 20);
        const int h = 1 + static_cast<int>(seed >> 20) % (i % 13 == 0 ? kPage : 20);
        const platform::ShelfPacker::Place p = packer.Add(w, h);
        ASSERT_GE(p.page, 0) << i;
        ASSERT_GE(p.x, 0);
        ASSERT_GE(p.y, 0);
        ASSERT_LE(p.x + w, kPage) << i;
        ASSERT_LE(p.y + h, kPage) << i;
        placed.push_back({p.page, SDL_Rect{p.x, p.y, w, h}});
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        for (size_t j = i + 1; j < placed.size(); ++j) {
            if (placed[i].first != placed[j].first) continue;
            EXPECT_FALSE(Overlap(placed[i].second, placed[j].second)) << i << " and " << j;
        }
    }
    EXPECT_GT(packer.Pages(), 5) << "300 rectangles of this size fill several 64x64 pages";
    // Pages fill in turn: a later place is never on an earlier page than one before it.
    for (size_t i = 1; i < placed.size(); ++i) EXPECT_GE(placed[i].first, placed[i - 1].first);
    // Larger than a page: no place. Nothing at all: no place either.
    EXPECT_EQ(packer.Add(kPage + 1, 4).page, -1);
    EXPECT_EQ(packer.Add(4, kPage + 1).page, -1);
    EXPECT_EQ(packer.Add(0, 4).page, -1);
    packer.Clear();
    const platform::ShelfPacker::Place first = packer.Add(kPage, kPage);
    EXPECT_EQ(first.page, 0);
    EXPECT_EQ(packer.Add(1, 1).page, 1) << "a full page takes nothing more";
}

Image Picture(int w, int h, std::initializer_list<std::pair<int, int>> visible,
              uint32_t pixel = 0x806040ffu) {
    Image image(w, h);
    for (auto [x, y] : visible) image.At(x, y) = pixel;
    return image;
}

TEST(VisibleBoxTest, BoundsEveryPixelThatIsNotWhollyTransparent) {
    struct Case {
        Image image;
        SDL_Rect box;
    };
    const Case cases[] = {
        {Image(5, 4), {0, 0, 0, 0}},
        {Picture(5, 4, {{2, 1}}), {2, 1, 1, 1}},
        {Picture(5, 4, {{0, 0}, {4, 3}}), {0, 0, 5, 4}},
        {Picture(5, 4, {{1, 3}, {3, 2}}), {1, 2, 3, 2}},
        // The faintest alpha still shows.
        {Picture(5, 4, {{4, 0}}, 0xffffff01u), {4, 0, 1, 1}},
        // Colour without alpha does not.
        {Picture(5, 4, {{4, 0}}, 0xffffff00u), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const SDL_Rect b = platform::VisibleBox(c.image);
        EXPECT_EQ(b.w == 0, c.box.w == 0);
        if (c.box.w == 0) continue;
        EXPECT_EQ(b.x, c.box.x);
        EXPECT_EQ(b.y, c.box.y);
        EXPECT_EQ(b.w, c.box.w);
        EXPECT_EQ(b.h, c.box.h);
    }
}

// Every visible pixel lies in exactly one piece, and every piece lies inside the picture.
void ExpectPiecesHoldEveryVisiblePixelOnce(const Image& image,
                                           const std::vector<SDL_Rect>& pieces) {
    std::vector<int> covered(static_cast<size_t>(image.width) * image.height, 0);
    for (const SDL_Rect& p : pieces) {
        ASSERT_GT(p.w, 0);
        ASSERT_GT(p.h, 0);
        ASSERT_GE(p.x, 0);
        ASSERT_GE(p.y, 0);
        ASSERT_LE(p.x + p.w, image.width);
        ASSERT_LE(p.y + p.h, image.height);
        for (int y = p.y; y < p.y + p.h; ++y) {
            for (int x = p.x; x < p.x + p.w; ++x)
                ++covered[static_cast<size_t>(y) * image.width + x];
        }
    }
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int n = covered[static_cast<size_t>(y) * image.width + x];
            EXPECT_LE(n, 1) << "pieces overlap at " << x << "," << y;
            if (platform::AlphaOf(image.At(x, y)) != 0) {
                EXPECT_EQ(n, 1) << "visible pixel left out at " << x << "," << y;
            }
        }
    }
}

TEST(CutIntoPiecesTest, BandsHoldEveryVisiblePixelOnceAndCutOnlyWhereItPays) {
    // An L: a tall thin stem and a wide foot. Cheap copies cut it in two, dear ones keep its box.
    Image l(20, 20);
    for (int y = 0; y < 20; ++y) l.At(2, y) = 0x102030ffu;
    for (int x = 2; x < 20; ++x) l.At(x, 19) = 0x102030ffu;
    const std::vector<SDL_Rect> cut = platform::CutIntoPieces(l, 1, 1.0f);
    ExpectPiecesHoldEveryVisiblePixelOnce(l, cut);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].w, 1) << "the stem alone";
    EXPECT_EQ(cut[1].w, 18) << "then the foot";
    const std::vector<SDL_Rect> whole = platform::CutIntoPieces(l, 1, 1e9f);
    ExpectPiecesHoldEveryVisiblePixelOnce(l, whole);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].w, 18);
    EXPECT_EQ(whole[0].h, 20);
    // Empty rows between two blobs are never copied.
    const Image two = Picture(6, 9, {{1, 0}, {1, 1}, {4, 7}, {4, 8}});
    const std::vector<SDL_Rect> gap = platform::CutIntoPieces(two, 1, 0.5f);
    ExpectPiecesHoldEveryVisiblePixelOnce(two, gap);
    int area = 0;
    for (const SDL_Rect& p : gap) area += p.w * p.h;
    EXPECT_EQ(area, 4);
    EXPECT_TRUE(platform::CutIntoPieces(Image(7, 3), 5).empty());
}

TEST(CutIntoPiecesTest, EverySoldierFrameIsHeldWholeInFewerPixelsThanItsBox) {
    const platform::ArtLibrary art = platform::ArtLibrary::Build();
    long boxes = 0, cut = 0;
    for (const std::string& key : art.Keys()) {
        if (key.rfind("Soldier/", 0) != 0 && key.rfind("Tank/", 0) != 0) continue;
        const Image& image = *art.Find(key);
        const std::vector<SDL_Rect> pieces = platform::CutIntoPieces(image, 5);
        ExpectPiecesHoldEveryVisiblePixelOnce(image, pieces);
        if (HasFailure()) FAIL() << key;
        const SDL_Rect box = platform::VisibleBox(image);
        int area = 0;
        for (const SDL_Rect& p : pieces) area += p.w * p.h;
        EXPECT_LE(area, box.w * box.h) << key;
        boxes += box.w * box.h;
        cut += area;
    }
    ASSERT_GT(boxes, 0);
    EXPECT_LT(cut, boxes * 9 / 10) << "the bands spare a tenth of the boxes' pixels at least";
}

// What the atlas packs reads back, piece by piece, as the enlarged, mirrored and tinted picture.
TEST(TextureAtlasTest, PackedPiecesReadBackAsTheEnlargedMirroredTintedPicture) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA8888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
    {
        platform::TextureAtlas atlas(sdl, SDL_PIXELFORMAT_RGBA8888);
        Image image(6, 5);
        image.At(1, 0) = 0xff0000ffu;
        image.At(4, 2) = 0x00ff0080u;
        image.At(2, 4) = 0x0000ffffu;
        const uint32_t tint = 0x80ff40c0u;
        constexpr int kScale = 3;
        for (const bool mirror : {false, true}) {
            for (const uint32_t t : {0xffffffffu, tint}) {
                const platform::TextureAtlas::Entry* e = atlas.Find(image, kScale, mirror, t);
                ASSERT_NE(e, nullptr);
                ASSERT_NE(e->page, nullptr);
                EXPECT_FALSE(e->opaque);
                EXPECT_EQ(atlas.Find(image, kScale, mirror, t), e) << "found again, not made";
                // Each piece drawn alone onto a cleared target, read back against the picture.
                for (uint32_t i = 0; i < e->pieces; ++i) {
                    const platform::TextureAtlas::Piece& piece = atlas.Pieces()[e->firstPiece + i];
                    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
                    SDL_RenderClear(sdl);
                    SDL_SetTextureBlendMode(e->page, SDL_BLENDMODE_NONE);
                    const SDL_Rect to{piece.offsetX, piece.offsetY, piece.source.w, piece.source.h};
                    ASSERT_EQ(SDL_RenderCopy(sdl, e->page, &piece.source, &to), 0);
                    std::vector<uint32_t> read(64 * 64);
                    ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA8888,
                                                   read.data(), 64 * 4),
                              0);
                    for (int y = to.y; y < to.y + to.h; ++y) {
                        for (int x = to.x; x < to.x + to.w; ++x) {
                            const int sx = x / kScale, sy = y / kScale;
                            uint32_t want = image.At(mirror ? image.width - 1 - sx : sx, sy);
                            if (t != 0xffffffffu) want = platform::ModulatePixel(want, t);
                            ASSERT_EQ(read[static_cast<size_t>(y) * 64 + x], want)
                                << "mirror " << mirror << " tint " << std::hex << t << " at "
                                << std::dec << x << "," << y;
                        }
                    }
                }
            }
        }
        EXPECT_EQ(atlas.TintedEntries(), 2u);
        EXPECT_EQ(atlas.Pages(), 1);
        // A picture with nothing to show has no page; one larger than a page is told apart.
        const platform::TextureAtlas::Entry* empty = atlas.Find(Image(4, 4), kScale, false);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->page, nullptr);
        EXPECT_FALSE(empty->tooLarge);
        Image wide(platform::TextureAtlas::kPageSize / 2 + 1, 1);
        for (int x = 0; x < wide.width; ++x) wide.At(x, 0) = 0xffffffffu;
        const platform::TextureAtlas::Entry* large = atlas.Find(wide, 2, false);
        ASSERT_NE(large, nullptr);
        EXPECT_EQ(large->page, nullptr);
        EXPECT_TRUE(large->tooLarge);
        // Wholly opaque pictures are drawn without blending.
        Image solid(3, 3);
        for (uint32_t& p : solid.pixels) p = 0x404040ffu;
        EXPECT_TRUE(atlas.Find(solid, 1, false)->opaque);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

// Pages are let go of between frames once past the limit, and the limit grows when the frames
// soon need that many again, instead of packing everything anew every frame.
TEST(TextureAtlasTest, LetsGoOfPagesPastTheLimitAndGrowsItWhenTheFramesNeedThem) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA8888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
    {
        // Pages of 16x16 hold one 10x10 picture each.
        platform::TextureAtlas atlas(sdl, SDL_PIXELFORMAT_RGBA8888, 16, 2);
        std::vector<Image> pictures(4, Image(10, 10));
        for (size_t i = 0; i < pictures.size(); ++i) {
            for (uint32_t& p : pictures[i].pixels) p = 0x102030ffu + static_cast<uint32_t>(i << 8);
        }
        const auto drawAll = [&] {
            atlas.StartFrame();
            for (const Image& p : pictures) ASSERT_NE(atlas.Find(p, 1, false)->page, nullptr);
        };
        // Long after the start, the first time past the limit lets everything go.
        for (long f = 0; f < platform::TextureAtlas::kFramesToRegrow; ++f) atlas.StartFrame();
        drawAll();
        EXPECT_EQ(atlas.Pages(), 4);
        atlas.StartFrame();
        EXPECT_EQ(atlas.Pages(), 0) << "past the limit of 2: let go";
        EXPECT_EQ(atlas.Entries(), 0u);
        for (const Image& p : pictures) ASSERT_NE(atlas.Find(p, 1, false)->page, nullptr);
        // Past it again at once: the frames need four pages, so they are kept.
        atlas.StartFrame();
        EXPECT_EQ(atlas.Pages(), 4);
        EXPECT_EQ(atlas.PageLimit(), 4);
        const size_t entries = atlas.Entries();
        for (int f = 0; f < 10; ++f) drawAll();
        EXPECT_EQ(atlas.Pages(), 4);
        EXPECT_EQ(atlas.Entries(), entries) << "nothing packed again";
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

}  // namespace
