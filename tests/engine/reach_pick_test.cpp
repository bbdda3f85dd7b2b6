/*
 * Checks two indexed lookups against slower answers worked out in the tests: order statistics over
 * stretches of a list, and the k-th volume inside a reach. For the first, the stretch is copied
 * and sorted, and its elements and counts are compared. For the second, the places that
 * ForEachInside visits, less the skipped ones, are the expected picks of NthInside. The inputs are
 * drawn from fixed seeds, and both indexes are built before they are asked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/rank_select.h"
#include "engine/volume_reach.h"
#include "engine/volume_system.h"

namespace {

using namespace engine;

// A stretch runs from `from` up to but not including `to`, and k starts at 0. If it holds 7, 2 and
// 5, the smallest with k = 1 is 5, and the count below 5 is 1.
TEST(RankSelectTest, AgreesWithSortingEveryStretch) {
    struct Case {
        std::size_t size;
        bool repeats;  // values drawn with repeats rather than a permutation
    };
    // The sizes include 64 and both its neighbours, and 130 goes past twice that.
    for (const Case& c : {Case{1, false}, Case{2, false}, Case{63, false}, Case{64, false},
                          Case{65, true}, Case{130, false}, Case{130, true}}) {
        // The seed depends on the case, so size 130 uses 910 without repeats and 911 with them.
        std::mt19937 rng(static_cast<unsigned>(c.size) * 7 + c.repeats);
        std::vector<uint32_t> values(c.size);
        for (std::size_t i = 0; i < c.size; ++i) values[i] = static_cast<uint32_t>(i);
        if (c.repeats) {
            for (auto& v : values) v = static_cast<uint32_t>(rng() % c.size);
        } else {
            std::shuffle(values.begin(), values.end(), rng);
        }
        RankSelect pick;
        pick.Build(values);
        for (std::size_t from = 0; from <= c.size; ++from) {
            // Starting at `from` includes the empty stretch: it has no k to ask for, but its count
            // must be 0.
            for (std::size_t to = from; to <= c.size; ++to) {
                std::vector<uint32_t> part(values.begin() + static_cast<std::ptrdiff_t>(from),
                                           values.begin() + static_cast<std::ptrdiff_t>(to));
                std::sort(part.begin(), part.end());
                for (std::size_t k = 0; k < part.size(); ++k) {
                    ASSERT_EQ(pick.KthSmallest(from, to, k), part[k])
                        << c.size << " [" << from << ", " << to << ") k " << k;
                }
                // Bounds may pass the largest value: for size 63 the last bound is 63 while the
                // values end at 62, so the whole stretch counts.
                for (uint32_t bound = 0; bound <= c.size + 1; bound += 3) {
                    const auto below = static_cast<std::size_t>(
                        std::lower_bound(part.begin(), part.end(), bound) - part.begin());
                    ASSERT_EQ(pick.CountBelow(from, to, bound), below)
                        << c.size << " [" << from << ", " << to << ") below " << bound;
                }
            }
        }
    }
}

// A reach's k-th volume (less those skipped) is the k-th of what ForEachInside visits, whether
// the pick walks the candidates or asks the order statistics: crowds standing across the reach's
// edges, boxes of several widths, two accepted layers, skips inside and outside the reach.
TEST(ReachPickTest, TheKthPickIsTheKthVolumeInsideLessTheSkipped) {
    struct Case {
        int crowd;     // bodies in each crowd
        float spread;  // how far a crowd's bodies stand apart, in units
        bool widths;   // bodies of three widths rather than one
        unsigned seed;
    };
    // Separate bits, so kBodyA | kBodyB accepts two layers in one mask and leaves kOther out.
    constexpr uint32_t kBodyA = 1, kBodyB = 2, kOther = 4, kRange = 8;
    for (const Case& c :
         {Case{5, 0.3f, false, 1}, Case{40, 0.0f, false, 2}, Case{40, 0.01f, true, 3},
          Case{120, 0.02f, false, 4}, Case{120, 0.05f, true, 5}}) {
        std::mt19937 rng(c.seed);
        std::uniform_real_distribution<float> unit(0, 1);
        std::vector<SweepEntry> bodies;
        int id = 1;
        // Crowds at the reaches' left edges, inside them, and past them.
        for (const float centre : {-2.1f, -2.0f, -1.5f, 0.0f, 1.9f, 2.05f, 3.0f}) {
            for (int i = 0; i < c.crowd; ++i) {
                const float half = c.widths ? 0.1f + 0.1f * static_cast<float>(rng() % 3) : 0.2f;
                // The offset reaches five times the spread to either side: 0.3 gives up to 1.5
                // units, while 0 puts the whole crowd on one spot and so tests ties.
                const float x = centre + c.spread * (unit(rng) - 0.5f) * 10;
                const uint32_t layer = rng() % 5 == 0 ? kOther : (rng() % 2 ? kBodyA : kBodyB);
                bodies.push_back({id, static_cast<uint64_t>(1000 + id),
                                  Box{x - half, -0.6f, x + half, 0.6f}, layer, kRange});
                ++id;
            }
        }
        std::vector<SweepEntry> reaches;
        for (const float left : {-2.0f, -0.1f, 1.95f}) {
            // Each reach is 4 wide and far taller than the bodies, so height never decides who is
            // inside.
            reaches.push_back({id, static_cast<uint64_t>(id), Box{left, -10, left + 4, 10}, kRange,
                               kBodyA | kBodyB});
            ++id;
        }
        SortByLeftEdge(bodies);
        ReachIndex index;
        index.Build(bodies, reaches);
        for (std::size_t r = 0; r < index.Reaches().size(); ++r) {
            std::vector<ReachPlace> inside;
            index.ForEachInside(r, [&](ReachPlace p) {
                inside.push_back(p);
                return true;
            });
            // With nothing inside, the loops below would pass without comparing a pick.
            ASSERT_FALSE(inside.empty());
            // No skips, every third inside, and places outside the reach or of other columns.
            std::vector<std::vector<ReachPlace>> skipSets(3);
            for (std::size_t i = 0; i < inside.size(); i += 3) skipSets[1].push_back(inside[i]);
            for (const ReachPlace& p : index.PlacesOfEntries()) {
                if (p.column >= 0 && rng() % 4 == 0) skipSets[2].push_back(p);
            }
            for (auto& skip : skipSets) {
                // The binary search below needs this order, and dropping doubles leaves each
                // skipped place in the list once.
                std::sort(skip.begin(), skip.end(), ReachPlaceLess);
                skip.erase(std::unique(skip.begin(), skip.end(),
                                       [](const ReachPlace& a, const ReachPlace& b) {
                                           return a.column == b.column && a.rank == b.rank;
                                       }),
                           skip.end());
                std::vector<ReachPlace> expected;
                for (const ReachPlace& p : inside) {
                    if (!std::binary_search(skip.begin(), skip.end(), p, ReachPlaceLess))
                        expected.push_back(p);
                }
                for (std::size_t k = 0; k < expected.size(); ++k) {
                    const ReachPlace got = index.NthInside(r, static_cast<int>(k), skip);
                    ASSERT_EQ(got.column, expected[k].column)
                        << "crowd " << c.crowd << " reach " << r << " pick " << k;
                    ASSERT_EQ(got.rank, expected[k].rank)
                        << "crowd " << c.crowd << " reach " << r << " pick " << k;
                }
                // One pick past the last gives column -1, also when the skips leave nothing and
                // the first pick is already too far.
                EXPECT_EQ(index.NthInside(r, static_cast<int>(expected.size()), skip).column, -1);
            }
        }
    }
}

}  // namespace
