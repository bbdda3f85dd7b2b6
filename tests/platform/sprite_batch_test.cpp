// Batched drawing shows the same picture as one copy per sprite: the same pixels, in the same
// layering, in far fewer calls.
#include "platform/sprite_batch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/runtime.h"
#include "engine/sprite.h"
#include "platform/art/art_library.h"
#include "platform/renderer.h"
#include "scenes/battle_field.h"
#include "scenes/trench_template.h"
#include "scenes/unit_templates.h"

namespace {

// A software renderer drawing into a surface, read back as RGBA pixels.
struct Target {
    // If the surface cannot be made, sdl stays null too, so a test needs to check only sdl.
    Target(int w, int h) : w(w), h(h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
        sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    // The renderer draws into the surface, so it is destroyed before the surface is freed.
    ~Target() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    // The pitch is in bytes, four to a pixel. In this packed format red is the top byte of each
    // value and alpha the lowest, whatever the machine's byte order.
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> out(static_cast<size_t>(w) * h);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA8888, out.data(), w * 4);
        return out;
    }
    int w, h;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
};

// A texture of stripes with every kind of alpha: clear, faint, half and opaque.
SDL_Texture* Stripes(SDL_Renderer* sdl, int w, int h) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t alpha[] = {0x00, 0x10, 0x80, 0xff};
            // Red grows with x, green with y, so a copy taken from the wrong place shows. Red
            // wraps past 255: x = 29 gives 261, which the shift cuts to 5. The alpha stripes are
            // three pixels wide and move along with each row: x = 4, y = 2 gives (1 + 2) % 4 = 3,
            // opaque.
            pixels[static_cast<size_t>(y) * w + x] = static_cast<uint32_t>(x * 9) << 24 |
                                                     static_cast<uint32_t>(y * 7) << 16 | 0x5000u |
                                                     alpha[(x / 3 + y) % 4];
        }
    }
    SDL_Texture* t =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    return t;
}

TEST(SpriteBatchTest, QuadsDrawWhatCopiesDrawInTheirOrderAndRunsOfATextureAreOneCall) {
    // The texture is an index, not a pointer, because the same list is drawn on two renderers,
    // each with textures of its own.
    struct Copy {
        int texture;  // 0 or 1
        SDL_BlendMode blend;
        SDL_Rect source;
        SDL_Rect destination;
        SDL_Color color;
    };
    // Overlapping copies, partly off the target, tinted and faded, from two textures and with
    // both blend modes, so any reordering or lost tint shows.
    const std::vector<Copy> copies = {
        {0, SDL_BLENDMODE_BLEND, {0, 0, 32, 32}, {-5, -3, 32, 32}, {255, 255, 255, 255}},
        {0, SDL_BLENDMODE_BLEND, {8, 4, 20, 12}, {10, 10, 20, 12}, {255, 255, 255, 255}},
        {0, SDL_BLENDMODE_BLEND, {3, 3, 16, 16}, {20, 14, 16, 16}, {200, 120, 255, 160}},
        {1, SDL_BLENDMODE_BLEND, {0, 0, 16, 16}, {18, 12, 16, 16}, {255, 255, 255, 255}},
        {0, SDL_BLENDMODE_NONE, {4, 0, 10, 10}, {30, 20, 10, 10}, {255, 255, 255, 255}},
        {0, SDL_BLENDMODE_BLEND, {0, 16, 32, 16}, {40, 30, 32, 16}, {255, 255, 255, 255}},
        {0, SDL_BLENDMODE_BLEND, {0, 0, 8, 8}, {60, 40, 8, 8}, {255, 255, 255, 128}},
    };
    Target byCopy(72, 48), byBatch(72, 48);
    ASSERT_NE(byCopy.sdl, nullptr);
    ASSERT_NE(byBatch.sdl, nullptr);
    // Both targets start from the same colour, since blended copies mix with what lies beneath. In
    // hex it is 1e 3c 5a, the value the drawn count below looks for.
    for (Target* t : {&byCopy, &byBatch}) {
        SDL_SetRenderDrawColor(t->sdl, 30, 60, 90, 255);
        SDL_RenderClear(t->sdl);
    }
    // An SDL texture can be drawn only by the renderer that made it, so each target gets its own
    // pair with the same pixels.
    SDL_Texture* copyTextures[2] = {Stripes(byCopy.sdl, 32, 32), Stripes(byCopy.sdl, 16, 16)};
    SDL_Texture* batchTextures[2] = {Stripes(byBatch.sdl, 32, 32), Stripes(byBatch.sdl, 16, 16)};
    for (const Copy& c : copies) {
        SDL_Texture* t = copyTextures[c.texture];
        // Blend mode and tint stay on a texture until changed, so all are set before each copy;
        // otherwise the third copy's tint would carry over to the fifth.
        SDL_SetTextureBlendMode(t, c.blend);
        SDL_SetTextureColorMod(t, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(t, c.color.a);
        SDL_RenderCopy(byCopy.sdl, t, &c.source, &c.destination);
    }
    platform::SpriteBatch batch(byBatch.sdl);
    for (const Copy& c : copies) {
        batch.Add(batchTextures[c.texture], c.blend, c.source, c.destination, c.color);
    }
    // Sends the quads still gathered. It has to come before the pixels are read and before the
    // textures are destroyed.
    batch.Flush();
    EXPECT_EQ(batch.Quads(), 7);
    // Texture 0 blended three times running, texture 1, texture 0 unblended, texture 0 blended
    // twice running.
    EXPECT_EQ(batch.Calls(), 4);
    const std::vector<uint32_t> want = byCopy.Pixels();
    const std::vector<uint32_t> got = byBatch.Pixels();
    int differ = 0;
    for (size_t i = 0; i < want.size(); ++i) differ += want[i] != got[i];
    EXPECT_EQ(differ, 0);
    // Something was drawn: the copies changed the cleared target.
    int drawn = 0;
    // Counts pixels that no longer hold the clear colour, so two targets left blank cannot pass as
    // equal.
    for (uint32_t p : want) drawn += p != 0x1e3c5aff;
    EXPECT_GT(drawn, 1000);
    // Flushing an empty batch sends nothing.
    batch.ResetCounts();
    batch.Flush();
    EXPECT_EQ(batch.Calls(), 0);
    // Destroyed by hand while both renderers still live; the targets go only at the end of the
    // test.
    for (SDL_Texture* t : copyTextures) SDL_DestroyTexture(t);
    for (SDL_Texture* t : batchTextures) SDL_DestroyTexture(t);
}

class BatchedBattleTest : public ::testing::Test {
  protected:
    // A crowded field: soldiers of both sides and several classes, walking both ways, in and
    // out of a trench, faded, tinted and in the rainbow look, with lines and a text between and
    // over them.
    void Build(engine::Scene& scene) {
        game::BuildBattleField(scene, 20);
        game::CreateTrenches(scene, {2});
        const game::SoldierClassEnum classes[] = {
            game::SoldierClassEnum::Riflemen, game::SoldierClassEnum::Machinegunner,
            game::SoldierClassEnum::Officer, game::SoldierClassEnum::Grenadier};
        for (int i = 0; i < 60; ++i) {
            // Sides alternate while classes go round in fours, so the Germans are all riflemen and
            // officers, and the British all machinegunners and grenadiers.
            const bool german = i % 2 == 0;
            // 7 and 60 share no factor, so the 60 soldiers take 60 different places from -4 to
            // about 3.67. Soldiers made one after another stand apart (i = 0 at -4, i = 1 at
            // -3.09), while neighbours on the field come from different turns of the loop.
            const float x = -4.0f + 0.13f * static_cast<float>(i * 7 % 60);
            game::CreateSoldier(scene, classes[i % 4],
                                german ? game::UnitOwner::Player : game::UnitOwner::Computer,
                                german ? game::FreePlaySide::Germans : game::FreePlaySide::British,
                                {x, -13.9f, static_cast<float>(i % 3)});
        }
        // The line and the text are not sprites. If sprites gathered for a batch reached the
        // target on the wrong side of them, the layering would change and the pixels would differ.
        engine::GameObject& line = scene.CreateObject("line");
        auto& l = line.AddComponent<engine::LineRenderer>();
        l.start = {-3, -13.5f, 0};
        l.end = {3, -13.2f, 0};
        l.width = 0.1f;
        l.order = 0;
        engine::GameObject& text = scene.CreateObject("text");
        text.SetPosition({0, -13.4f, 0});
        text.AddComponent<engine::TextRenderer>("10 / 10").order = 1;
    }
    // Counts only objects that have a sprite. A later rule overwrites the colour of an earlier
    // one: the 35th sprite matches both 5 and 7 and ends up tinted, not faded. The hue shift is a
    // field of its own and adds to either, as on the 55th.
    void Tint(engine::Scene& scene) {
        int i = 0;
        for (engine::GameObject* o : scene.Objects()) {
            auto* s = o->GetComponent<engine::SpriteRenderer>();
            if (!s) continue;
            ++i;
            if (i % 5 == 0) s->color = {1, 1, 1, 0.45f};
            if (i % 7 == 0) s->color = {0.6f, 0.9f, 1, 1};
            if (i % 11 == 0) s->hueShift = 0.3f;
        }
    }
    // Builds the whole world anew on each call, with the same seed and the same number of steps,
    // so that two calls differ only in batching. The counts come back through the two references.
    std::vector<uint32_t> Draw(bool batching, int& sprites, int& batches) {
        // Declared before the renderer, so it is destroyed after it.
        Target target(480, 270);
        // EXPECT and not ASSERT, because ASSERT returns without a value and will not compile in a
        // function that returns one.
        EXPECT_NE(target.sdl, nullptr);
        platform::Renderer renderer(target.sdl, art);
        renderer.SetBatching(batching);
        engine::Runtime runtime;
        engine::World::Scope scope(runtime.GetWorld());
        // Seeded before the scene loads, so that whatever is drawn from this generator while
        // building or walking is the same in both runs.
        runtime.GetWorld().random.Seed(7);
        runtime.RegisterScene("Crowd", [this](engine::Scene& s) { Build(s); });
        runtime.LoadScene("Crowd");
        for (int i = 0; i < 90; ++i) runtime.Step();  // walking, some into the trench
        // Done after the last step, so no update can change the colours again before the frame is
        // drawn.
        Tint(*runtime.ActiveScene());
        engine::Camera camera;
        platform::FitCamera(camera, 480, 270);
        camera.position.x = 0;
        renderer.DrawFrame(*runtime.ActiveScene(), camera);
        sprites = renderer.SpritesDrawn();
        batches = renderer.SpriteBatches();
        return target.Pixels();
    }
    const platform::ArtLibrary art = platform::ArtLibrary::Build();
};

TEST_F(BatchedBattleTest, ACrowdDrawnInBatchesLooksAsDrawnOneCopyEach) {
    int spritesOne = 0, batchesOne = 0, sprites = 0, batches = 0;
    const std::vector<uint32_t> one = Draw(false, spritesOne, batchesOne);
    const std::vector<uint32_t> batched = Draw(true, sprites, batches);
    // The loop below indexes both pictures by the size of the first, so unequal sizes must stop
    // the test here.
    ASSERT_EQ(one.size(), batched.size());
    EXPECT_EQ(sprites, spritesOne);
    EXPECT_GT(sprites, 100) << "the crowd is on screen";
    EXPECT_EQ(batchesOne, 0);
    EXPECT_GT(batches, 0);
    // Whole-number division: 120 sprites would allow at most 29 batches.
    EXPECT_LT(batches, sprites / 4) << "most sprites share a batch";
    int differ = 0;
    for (size_t i = 0; i < one.size(); ++i) differ += one[i] != batched[i];
    EXPECT_EQ(differ, 0) << "pixels that differ between the two ways of drawing";
}

}  // namespace
