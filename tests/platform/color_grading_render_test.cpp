/*
 * Draws one battle scene twice into an in-memory surface with SDL's software renderer, first
 * plain, then with a ColorGrading at saturation -100. Sampled pixels are counted after each draw:
 * over 100 must show colour before, none after.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/color_grading.h"
#include "engine/input.h"
#include "engine/key_value_store.h"
#include "engine/runtime.h"
#include "platform/art/art_library.h"
#include "platform/renderer.h"
#include "scenes/battle_field.h"

namespace {

// The black-and-white look turns the whole battle grey; without grading the sky keeps its colour.
TEST(ColorGradingRenderTest, BlackAndWhiteGreysTheBattle) {
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_RGBA8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    const platform::ArtLibrary art = platform::ArtLibrary::Build();
    {
        // This block ends the runtime and the renderer built on sdl before SDL_DestroyRenderer
        // runs.
        engine::Runtime runtime;
        engine::World::Scope runtimeScope{runtime.GetWorld()};
        runtime.GetWorld().UseStore(&store);
        runtime.RegisterScene("Battle", [](engine::Scene& s) { game::BuildBattleField(s, 15); });
        runtime.LoadScene("Battle");
        engine::Scene& scene = *runtime.ActiveScene();
        platform::Renderer renderer(sdl, art);
        engine::Camera camera;
        platform::FitCamera(camera, 640, 360);
        const auto pixels = static_cast<const uint32_t*>(surface->pixels);
        const auto colourful = [&] {
            int count = 0;
            // 97 shares no factor with the width of 640, so the 2376 samples shift columns from
            // row to row.
            for (int i = 0; i < 640 * 360; i += 97) {
                const uint32_t p = pixels[i];
                // RGBA8888 keeps red in the top byte: 0x80808AFF gives 128, 128, 138 and counts as
                // coloured, since green and blue differ by 10.
                const int r = p >> 24, g = (p >> 16) & 0xFF, b = (p >> 8) & 0xFF;
                if (std::abs(r - g) > 2 || std::abs(g - b) > 2) ++count;
            }
            return count;
        };
        renderer.DrawFrame(scene, camera);
        EXPECT_GT(colourful(), 100);
        auto& grading = scene.CreateObject("PostProcessing").AddComponent<engine::ColorGrading>();
        grading.saturation = -100;
        renderer.DrawFrame(scene, camera);
        EXPECT_EQ(colourful(), 0);
    }
    // The software renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
