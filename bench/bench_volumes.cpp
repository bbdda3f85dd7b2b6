// Cost of one frame of pair finding for soldier-like volume sets moving along the battlefield
// strip: each soldier has a small body box and a wide range box on a child; the sweep is compared
// with a brute-force pairing of the same boxes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/volume_system.h"

namespace {

constexpr uint32_t kBodyLayer = 1;
constexpr uint32_t kRangeLayer = 2;

// Soldiers spread over a field that grows with their number, as on a real battlefield.
std::vector<engine::SweepEntry> SoldierBoxes(int volumes, float shift) {
    std::vector<engine::SweepEntry> boxes;
    const int soldiers = volumes / 2;
    // About two and a half soldiers a unit of ground: a crowded front line.
    const float fieldWidth = 15.0f + soldiers * 0.4f;
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < soldiers; ++i) {
        const float x = -fieldWidth / 2 + next() * fieldWidth + shift;
        const float y = -13.9f + next() * 0.4f;
        const bool right = i % 2 == 0;
        const float range = 4.0f + next() * 1.3f;
        const float rangeCentre = right ? x + range / 2 : x - range / 2;
        const auto group = static_cast<uint64_t>(i);
        boxes.push_back({2 * i + 1, group, {x - 0.2f, y - 0.5f, x + 0.2f, y + 0.5f}, kBodyLayer});
        // Range volumes look for bodies only, as the soldier template sets them up.
        boxes.push_back({2 * i + 2,
                         group,
                         {rangeCentre - range / 2, y - 10, rangeCentre + range / 2, y + 10},
                         kRangeLayer,
                         kBodyLayer});
    }
    return boxes;
}

void BM_SweepAndPrune(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<engine::PairKey> pairs;
    float shift = 0;
    std::size_t pairCount = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto boxes = SoldierBoxes(n, shift);
        shift += 1.0f / 60.0f;
        state.ResumeTiming();
        engine::SweepAndPrunePairs(boxes, pairs);
        pairCount = pairs.size();
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["pairs"] = static_cast<double>(pairCount);
    state.SetComplexityN(n);
}

void BM_BruteForce(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<engine::PairKey> pairs;
    const auto boxes = SoldierBoxes(n, 0);
    for (auto _ : state) {
        engine::BruteForcePairs(boxes, pairs);
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_SweepAndPrune)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_BruteForce)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Complexity(benchmark::oNSquared);
