// Pair finding against Box2D's broad phase (a dynamic tree of fattened boxes, re-inserting what
// leaves its fat box and keeping the touching pairs as contacts, as a Box2D world does). Both are
// given the same boxes frame after frame and must report the same pairs, which is checked over a
// run of frames before anything is timed.
//
// Two workloads: the uniform walk of bench_volumes (everyone shifting a little each frame) and a
// battle-like one: both sides walking at each other, crowds standing at one x in trenches, and
// soldiers dying and new ones arriving every frame.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/volume_system.h"

namespace {

using engine::PairKey;
using engine::SweepEntry;

constexpr uint32_t kGermanBody = 1, kBritishBody = 2, kSensor = 4;

// A small generator of its own, so the workloads never touch the game's.
struct Lcg {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

// The boxes of one frame, with the ids that left since the frame before.
struct Frame {
    std::vector<SweepEntry> boxes;
    std::vector<int> gone;
};

class Workload {
  public:
    virtual ~Workload() = default;
    virtual void Next(Frame& frame) = 0;
};

// Every soldier shifts the same small step each frame (bench_volumes' walk).
class UniformWalk : public Workload {
  public:
    explicit UniformWalk(int volumes) : soldiers(volumes / 2) {}
    void Next(Frame& frame) override {
        frame.boxes.clear();
        frame.gone.clear();
        const float fieldWidth = 15.0f + soldiers * 0.4f;
        Lcg lcg{12345};
        for (int i = 0; i < soldiers; ++i) {
            const float x = -fieldWidth / 2 + lcg.Next() * fieldWidth + shift;
            const float y = -13.9f + lcg.Next() * 0.4f;
            const bool right = i % 2 == 0;
            const float range = 4.0f + lcg.Next() * 1.3f;
            const float rangeCentre = right ? x + range / 2 : x - range / 2;
            const auto group = static_cast<uint64_t>(i);
            frame.boxes.push_back({2 * i + 1, group, {x - 0.2f, y - 0.5f, x + 0.2f, y + 0.5f}, 1});
            frame.boxes.push_back(
                {2 * i + 2,
                 group,
                 {rangeCentre - range / 2, y - 10, rangeCentre + range / 2, y + 10},
                 2,
                 1});
        }
        shift += 1.0f / 60.0f;
    }

  private:
    int soldiers;
    float shift = 0;
};

// Two sides walking at each other over a field with a trench every ten units; a trench holds a
// crowd standing at its x for a few seconds; a few soldiers die each frame and as many new ones
// come up from behind their lines (with new volume ids, as the game gives them).
class Battle : public Workload {
  public:
    explicit Battle(int volumes) : lcg{777} {
        const int soldiers = volumes / 2;
        halfWidth = (15.0f + soldiers * 0.4f) / 2;
        for (float x = -halfWidth + 5; x < halfWidth - 4; x += 10) trenches.push_back({x, 0});
        // Each side's men come up from a band behind the front that deepens with their number.
        depth = 10 + 0.02f * static_cast<float>(soldiers);
        for (int i = 0; i < soldiers; ++i) men.push_back(Spawn(i % 2 == 0));
        deathsPerFrame = std::max(1, soldiers / 800);
    }

    void Next(Frame& frame) override {
        frame.boxes.clear();
        frame.gone.clear();
        for (int d = 0; d < deathsPerFrame; ++d) {
            const auto i = static_cast<std::size_t>(lcg.Next() * static_cast<float>(men.size()));
            Replace(men[std::min(i, men.size() - 1)], frame.gone);
        }
        // The front sways slowly; each side walks up to its own distance short of it and fights
        // from there, so crowds face each other within reach.
        front = 0.1f * halfWidth * std::sin(static_cast<float>(frames++) / 600.0f);
        for (Soldier& s : men) {
            if (s.trench >= 0 && --s.stay <= 0) {
                // Out of the trench and on towards the enemy.
                --trenches[static_cast<std::size_t>(s.trench)].held;
                s.trench = -1;
                s.x += s.german ? 0.5f : -0.5f;
            } else if (s.trench < 0) {
                const float stop = s.german ? front - s.standOff : front + s.standOff;
                const float step = s.speed / 60.0f;
                // Short of the stop a soldier walks on; at or past it, it stands and fights.
                if (s.german ? s.x + step < stop : s.x - step > stop)
                    s.x += s.german ? step : -step;
                for (std::size_t t = 0; t < trenches.size(); ++t) {
                    Trench& trench = trenches[t];
                    const bool reached = std::abs(s.x - trench.x) < step / 2;
                    if (reached && trench.held < kTrenchHolds && lcg.Next() < 0.5f) {
                        s.x = trench.x;  // the whole crowd at one x
                        s.trench = static_cast<int>(t);
                        s.stay = static_cast<int>(60 * (2 + 4 * lcg.Next()));
                        ++trench.held;
                    }
                }
            }
            const float range = s.range;
            const float rangeCentre = s.german ? s.x + range / 2 : s.x - range / 2;
            const auto group = static_cast<uint64_t>(s.body);
            frame.boxes.push_back({s.body,
                                   group,
                                   {s.x - 0.2f, s.y - 0.6f, s.x + 0.2f, s.y + 0.6f},
                                   s.german ? kGermanBody : kBritishBody,
                                   kSensor});
            frame.boxes.push_back(
                {s.body + 1,
                 group,
                 {rangeCentre - range / 2, s.y - 10, rangeCentre + range / 2, s.y + 10},
                 kSensor,
                 s.german ? kBritishBody : kGermanBody});
        }
    }

  private:
    static constexpr int kTrenchHolds = 30;
    struct Soldier {
        int body;  // the range volume is body + 1
        bool german;
        float x, y, speed, range;
        int trench = -1;
        int stay = 0;  // frames left in the trench
        float standOff = 0;
    };
    struct Trench {
        float x;
        int held;
    };

    Soldier Spawn(bool german) {
        const float behind = 1 + lcg.Next() * depth;
        Soldier s{nextId,
                  german,
                  german ? front - behind : front + behind,
                  -13.9f + lcg.Next() * 0.4f,
                  0.8f + lcg.Next() * 0.4f,
                  4.0f + lcg.Next() * 1.3f};
        s.standOff = 0.5f + 3.5f * lcg.Next();
        nextId += 2;
        return s;
    }
    void Replace(Soldier& s, std::vector<int>& gone) {
        gone.push_back(s.body);
        gone.push_back(s.body + 1);
        if (s.trench >= 0) --trenches[static_cast<std::size_t>(s.trench)].held;
        s = Spawn(s.german);
    }

    Lcg lcg;
    float halfWidth;
    float depth;
    float front = 0;
    int nextId = 1;
    int frames = 0;
    int deathsPerFrame;
    std::vector<Trench> trenches;
    std::vector<Soldier> men;
};

// Box2D's broad phase used as a world uses it: boxes move their proxies, UpdatePairs offers the
// new candidate pairs of what moved, and the contact list keeps each pair until the fat boxes part;
// a contact whose real boxes touch this frame is a pair.
class Box2DPairs {
  public:
    void Step(const Frame& frame, std::vector<PairKey>& out) {
        for (const int id : frame.gone) {
            if (static_cast<std::size_t>(id) < proxies.size() && proxies[id] != kNone) {
                broadPhase.DestroyProxy(proxies[id]);
                proxies[id] = kNone;
            }
        }
        if (!frame.gone.empty()) {
            // A destroyed proxy takes its contacts with it.
            std::erase_if(contacts, [&](PairKey k) {
                return proxies[engine::PairFirst(k)] == kNone ||
                       proxies[engine::PairSecond(k)] == kNone;
            });
        }
        for (const SweepEntry& e : frame.boxes) {
            const auto id = static_cast<std::size_t>(e.id);
            if (id >= proxies.size()) {
                proxies.resize(id + 1, kNone);
                entries.resize(id + 1);
            }
            const b2AABB aabb{{e.box.minX, e.box.minY}, {e.box.maxX, e.box.maxY}};
            if (proxies[id] == kNone) {
                proxies[id] = broadPhase.CreateProxy(aabb, reinterpret_cast<void*>(id));
            } else {
                const Box& old = entries[id].box;
                const b2Vec2 moved{e.box.minX - old.minX, e.box.minY - old.minY};
                broadPhase.MoveProxy(proxies[id], aabb, moved);
            }
            entries[id] = e;
        }
        fresh.clear();
        broadPhase.UpdatePairs(this);
        std::sort(fresh.begin(), fresh.end());
        fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
        merged.clear();
        std::set_union(contacts.begin(), contacts.end(), fresh.begin(), fresh.end(),
                       std::back_inserter(merged));
        contacts.clear();
        out.clear();
        for (const PairKey k : merged) {
            const int a = engine::PairFirst(k), b = engine::PairSecond(k);
            if (!broadPhase.TestOverlap(proxies[a], proxies[b])) continue;
            contacts.push_back(k);
            if (entries[a].box.Overlaps(entries[b].box)) out.push_back(k);
        }
    }

    // Called by UpdatePairs for each candidate: the same filter a contact filter would apply.
    void AddPair(void* userA, void* userB) {
        const auto a = static_cast<int>(reinterpret_cast<std::intptr_t>(userA));
        const auto b = static_cast<int>(reinterpret_cast<std::intptr_t>(userB));
        const SweepEntry& ea = entries[a];
        const SweepEntry& eb = entries[b];
        if (ea.group == eb.group || !ea.Accepts(eb)) return;
        fresh.push_back(engine::MakePairKey(a, b));
    }

  private:
    using Box = engine::Box;
    static constexpr int32 kNone = -1;
    b2BroadPhase broadPhase;
    std::vector<int32> proxies;       // by volume id
    std::vector<SweepEntry> entries;  // by volume id: the latest box
    std::vector<PairKey> contacts, fresh, merged;
};

// The game's sweep, fed the same frames (the volume system copies its snapshot each pass too).
class SweepPairs {
  public:
    void Step(const Frame& frame, std::vector<PairKey>& out) {
        snapshot = frame.boxes;
        engine::SweepAndPrunePairs(snapshot, out);
    }

  private:
    std::vector<SweepEntry> snapshot;
};

// Frames played before timing, so the fronts have met and the crowds stand in their trenches.
constexpr int kWarmUpFrames = 600;

template <class W>
bool SamePairsForAWhile(int volumes) {
    W workload(volumes);
    SweepPairs sweep;
    Box2DPairs box2d;
    Frame frame;
    std::vector<PairKey> ours, theirs;
    for (int f = 0; f < kWarmUpFrames + 120; ++f) {
        workload.Next(frame);
        sweep.Step(frame, ours);
        box2d.Step(frame, theirs);
        if (ours != theirs) return false;
    }
    return true;
}

template <class W, class Finder>
void BM_Pairs(benchmark::State& state) {
    const int volumes = static_cast<int>(state.range(0));
    if (!SamePairsForAWhile<W>(volumes)) {
        state.SkipWithError("the two pair finders disagree");
        return;
    }
    W workload(volumes);
    Finder finder;
    Frame frame;
    std::vector<PairKey> pairs;
    for (int f = 0; f < kWarmUpFrames; ++f) {
        workload.Next(frame);
        finder.Step(frame, pairs);
    }
    for (auto _ : state) {
        state.PauseTiming();
        workload.Next(frame);
        state.ResumeTiming();
        finder.Step(frame, pairs);
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
}

}  // namespace

BENCHMARK(BM_Pairs<UniformWalk, SweepPairs>)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000);
BENCHMARK(BM_Pairs<UniformWalk, Box2DPairs>)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000);
BENCHMARK(BM_Pairs<Battle, SweepPairs>)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000);
BENCHMARK(BM_Pairs<Battle, Box2DPairs>)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000);
