// Time to draw one 1280x720 frame of the battlefield with many soldiers on screen, through SDL's
// software renderer into a memory surface (no display needed).
#ifdef NML_HAVE_SDL
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/input.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/world.h"
#include "platform/art/art_library.h"
#include "platform/renderer.h"
#include "scenes/battle_field.h"
#include "scenes/unit_templates.h"

namespace {

// The art is built on the first call and shared by every later run, so its cost falls in the setup
// and never inside a timed loop.
const platform::ArtLibrary& Art() {
    static const platform::ArtLibrary art = platform::ArtLibrary::Build();
    return art;
}

void BM_DrawBattleFrame(benchmark::State& state) {
    const int soldiers = static_cast<int>(state.range(0));
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        // This inner block makes the renderer and the runtime go away before the SDL renderer they
        // draw through is destroyed below.
        platform::Renderer renderer(sdl, Art());
        engine::Runtime runtime;
        engine::World::Scope scope(runtime.GetWorld());
        // Seeded before the scene is loaded, so the random x positions repeat from run to run.
        runtime.GetWorld().random.Seed(3);
        runtime.RegisterScene("Bench", [soldiers](engine::Scene& scene) {
            game::BuildBattleField(scene, 40);
            for (int i = 0; i < soldiers; ++i) {
                // Sides alternate and every fifth soldier is a machinegunner: of i = 0 to 9, 0
                // (German) and 5 (British) are, so both sides get the same mix.
                const bool german = i % 2 == 0;
                const float x = engine::Random::Range(-12.0f, 12.0f);
                game::CreateSoldier(
                    scene,
                    i % 5 == 0 ? game::SoldierClassEnum::Machinegunner
                               : game::SoldierClassEnum::Riflemen,
                    german ? game::UnitOwner::Player : game::UnitOwner::Computer,
                    german ? game::FreePlaySide::Germans : game::FreePlaySide::British,
                    {x, -13.9f, 0});
            }
        });
        runtime.LoadScene("Bench");
        runtime.Step();  // soldiers start, face their way and pick a pose
        engine::Camera camera;
        platform::FitCamera(camera, 1280, 720);
        camera.position.x = 0;
        // Only drawing is timed; the runtime isn't stepped here, so the battle stays at its first
        // frame.
        for (auto _ : state) {
            renderer.DrawFrame(*runtime.ActiveScene(), camera);
            benchmark::ClobberMemory();
        }
        state.counters["sprites"] = renderer.SpritesDrawn();
        state.counters["batches"] = renderer.SpriteBatches();
        state.counters["quads"] = renderer.SpriteQuads();
    }
    // The software renderer draws into the surface, so it has to go first.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
// Zero soldiers gives the cost of the bare field, to subtract from the other sizes.
BENCHMARK(BM_DrawBattleFrame)
    ->Arg(0)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
#endif  // NML_HAVE_SDL
