// Cost of one simulated frame of a whole battle: soldiers walking, taking trenches and fighting,
// with the volume pass, animators and timed sequences, as the headless runner steps it.
#include <benchmark/benchmark.h>

#include "engine/clock.h"
#include "engine/key_value_store.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "scenes/battle_field.h"
#include "scenes/trench_template.h"
#include "scenes/unit_templates.h"

namespace {

void BM_BattleFrame(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0));
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    {
        engine::Runtime runtime;
        runtime.GetWorld().UseStore(&store);
        runtime.GetWorld().random.Seed(9);
        runtime.RegisterScene("FreeplayLevelTemplate", [perSide](engine::Scene& scene) {
            // A front wide enough for the crowd: a trench every ten units.
            const float width = 20.0f + perSide * 0.05f;
            game::BuildBattleField(scene, width);
            std::vector<float> trenches;
            for (float x = -width + 8; x < width - 7; x += 10) trenches.push_back(x);
            game::CreateTrenches(scene, trenches);
            for (int i = 0; i < perSide; ++i) {
                const float behind = 0.3f * static_cast<float>(i % 40);
                game::CreateSoldier(scene, game::SoldierClassEnum::Riflemen,
                                    game::UnitOwner::Player, game::FreePlaySide::Germans,
                                    {-width - 1 - behind, game::kTrenchHeight, 0});
                game::CreateSoldier(scene, game::SoldierClassEnum::Riflemen,
                                    game::UnitOwner::Computer, game::FreePlaySide::British,
                                    {width + 1 + behind, game::kTrenchHeight, 0});
            }
        });
        runtime.LoadScene("FreeplayLevelTemplate");
        // Into the thick of it: both sides have met before measuring starts.
        for (int i = 0; i < 60 * 25; ++i) runtime.Step();
        for (auto _ : state) runtime.Step();
        state.counters["objects"] = static_cast<double>(runtime.ActiveScene()->ObjectCount());
    }
}

}  // namespace

BENCHMARK(BM_BattleFrame)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);
