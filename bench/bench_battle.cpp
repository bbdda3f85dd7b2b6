// Cost of simulated frames of whole battles, as the headless runner steps them: soldiers walking,
// taking trenches and fighting, with the volume pass, animators and timed sequences.
//
// BM_SoldierFrame measures the cost per soldier of one frame at a fixed moment of a battle, from a
// skirmish to a big one. The field is cut into sectors a trench each, one squad of each side
// walking at it from either end, and the sectors lie far enough apart that neighbours never meet;
// so every size goes through the same phases at the same times, and a cost per soldier that grows
// with the size is the engine's, not a denser fight's.
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "engine/key_value_store.h"
#include "engine/runtime.h"
#include "engine/world.h"
#include "scenes/battle_field.h"
#include "scenes/trench_template.h"
#include "scenes/unit_templates.h"

namespace {

// Soldiers of each side in one sector.
constexpr int kSquad = 25;
// Sectors this far apart: two squads' reach and their walk stay well inside one.
constexpr float kSectorWidth = 40;
// Squads start this far either side of their trench and stand this far apart in their column.
constexpr float kStartDistance = 12;
constexpr float kColumnSpacing = 0.3f;
// The two moments measured, in frames after the start, and how many frames each window holds.
constexpr int kWalkingFrom = 60;
constexpr int kFightingFrom = 60 * 14;
constexpr int kWindow = 60;

enum Phase { kWalking = 0, kFighting = 1 };

// The window is timed in this thread's CPU seconds: a machine busy with other work stretches the
// wall clock of a window far more than its CPU time.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BuildSectors(engine::Scene& scene, int soldiers) {
    const int sectors = std::max(1, soldiers / (2 * kSquad));
    const float width = sectors * kSectorWidth / 2;
    game::BuildBattleField(scene, width);
    std::vector<float> trenches;
    for (int k = 0; k < sectors; ++k) trenches.push_back(-width + kSectorWidth * (k + 0.5f));
    game::CreateTrenches(scene, trenches);
    for (float centre : trenches) {
        for (int i = 0; i < kSquad; ++i) {
            const float behind = kColumnSpacing * static_cast<float>(i);
            game::CreateSoldier(scene, game::SoldierClassEnum::Riflemen, game::UnitOwner::Player,
                                game::FreePlaySide::Germans,
                                {centre - kStartDistance - behind, game::kTrenchHeight, 0});
            game::CreateSoldier(scene, game::SoldierClassEnum::Riflemen, game::UnitOwner::Computer,
                                game::FreePlaySide::British,
                                {centre + kStartDistance + behind, game::kTrenchHeight, 0});
        }
    }
}

void BM_SoldierFrame(benchmark::State& state) {
    const auto phase = static_cast<Phase>(state.range(0));
    const int soldiers = static_cast<int>(state.range(1));
    for (auto _ : state) {
        double seconds = 0;
        {
            // A runtime has its own clock, generator and in-memory settings.
            engine::Runtime runtime;
            engine::World::Scope scope(runtime.GetWorld());
            runtime.GetWorld().random.Seed(9);
            runtime.RegisterScene("FreeplayLevelTemplate", [soldiers](engine::Scene& scene) {
                BuildSectors(scene, soldiers);
            });
            runtime.LoadScene("FreeplayLevelTemplate");
            const int from = phase == kWalking ? kWalkingFrom : kFightingFrom;
            for (int i = 0; i < from; ++i) runtime.Step();
            const double start = ThreadSeconds();
            for (int i = 0; i < kWindow; ++i) runtime.Step();
            seconds = ThreadSeconds() - start;
        }
        state.SetIterationTime(seconds);
        state.counters["us_per_soldier"] = seconds / kWindow / soldiers * 1e6;
    }
}

// The whole of one frame in a crowded battle: both sides have met before measuring starts.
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
        for (int i = 0; i < 60 * 25; ++i) runtime.Step();
        for (auto _ : state) runtime.Step();
        state.counters["objects"] = static_cast<double>(runtime.ActiveScene()->ObjectCount());
        state.counters["pairs"] = static_cast<double>(runtime.ActiveScene()->Volumes().PairCount());
    }
}

}  // namespace

BENCHMARK(BM_SoldierFrame)
    ->ArgNames({"phase", "soldiers"})
    ->ArgsProduct({{kWalking, kFighting}, {250, 1000, 2000, 4000, 8000}})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFrame)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);
