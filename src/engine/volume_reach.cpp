/*
 * Answers, for many reach volumes at once, which entries lie in each: how many, a sum of their id
 * prints, and the n-th of them. Build must run first; it sorts the reach volumes by left edge and
 * splits the entries into columns, one per layer and mask pair that some reach accepts. Each
 * column keeps its boxes by left and by right edge with running sums, so a reach that covers the
 * column's full height is answered from edge positions alone. Other reaches test their candidates
 * box by box. A reach is named by its rank after sorting, an entry by its column and its rank
 * there.
 */
#include "engine/volume_reach.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// A pick among no more candidates than this walks them; past it, it asks the order statistics.
constexpr uint32_t kWalkUpTo = 24;

// The mixing step of SplitMix64: neighbouring ids get unrelated values, so different sets of ids
// are very unlikely to have the same sum.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The groups of the reach volumes, each with the columns in which a volume shares it: an
// open-addressed table rebuilt every pass (groups are object ids, which a multiply spreads well).
class SharedGroups {
  public:
    // The size is a power of two at least twice the expected count, and shift keeps just enough
    // top bits of the product to index it. For 20 groups the size goes 16, 32, 64 and shift ends
    // at 58, which leaves 6 bits.
    void Reset(std::size_t expected) {
        std::size_t size = 16;
        shift = 60;
        while (size < expected * 2) {
            size *= 2;
            --shift;
        }
        groups.assign(size, kEmpty);
        columns.assign(size, 0);
    }
    // Clears the group's marks, so every Add must come before the first Meet. Adding a group twice
    // is harmless then.
    void Add(uint64_t group) { columns[Find(group)] = 0; }
    // A volume of this group in that column: marks the group if a reach volume has it.
    void Meet(uint64_t group, std::size_t column) {
        // Looks up without adding: only the groups of reach volumes take slots, which keeps the
        // table at most half full.
        const std::size_t i = Find(group, false);
        if (i != kNone) columns[i] |= uint64_t{1} << column;
    }
    uint64_t ColumnsOf(uint64_t group) const {
        // The cast is sound because Find writes nothing when add is false.
        const std::size_t i = const_cast<SharedGroups*>(this)->Find(group, false);
        return i == kNone ? 0 : columns[i];
    }

  private:
    static constexpr uint64_t kEmpty = ~uint64_t{0};
    static constexpr std::size_t kNone = ~std::size_t{0};
    // Probes slot by slot and wraps at the end. The loop stops because the table always has empty
    // slots.
    std::size_t Find(uint64_t group, bool add = true) {
        const std::size_t mask = groups.size() - 1;
        for (std::size_t i = (group * 0x9E3779B97F4A7C15ull) >> shift;; i = (i + 1) & mask) {
            if (groups[i] == group) return i;
            if (groups[i] == kEmpty) {
                if (!add) return kNone;
                groups[i] = group;
                return i;
            }
        }
    }
    std::vector<uint64_t> groups;
    std::vector<uint64_t> columns;  // a bit per column
    int shift = 60;
};

}  // namespace

uint64_t ReachPrint(int id) {
    // Going through uint32_t keeps a negative id from being sign-extended. Prints are added in
    // wrapping unsigned arithmetic, so the order does not matter and a part can be subtracted
    // again exactly.
    return Mix(static_cast<uint64_t>(static_cast<uint32_t>(id)));
}

// The entries must already be in order of left edge: the columns take them in the order given and
// are binary searched later. Only the reach volumes are sorted here, so a reach rank means the
// place in the sorted list, not in the one passed in.
void ReachIndex::Build(const std::vector<SweepEntry>& entries, std::vector<SweepEntry> given) {
    reaches = std::move(given);
    SortByLeftEdge(reaches);
    reachLeft.resize(reaches.size());
    widestReach = 0;
    for (std::size_t i = 0; i < reaches.size(); ++i) {
        reachLeft[i] = reaches[i].box.minX;
        widestReach = std::max(widestReach, reaches[i].box.maxX - reaches[i].box.minX);
    }
    // The kinds of reach volumes; a battle has one or two.
    std::vector<std::pair<uint32_t, uint32_t>> reachKinds;
    for (const SweepEntry& r : reaches) {
        const std::pair kind{r.layer, r.mask};
        if (std::find(reachKinds.begin(), reachKinds.end(), kind) == reachKinds.end())
            reachKinds.push_back(kind);
    }
    // Columns are emptied, not destroyed, so their vectors keep their memory for the next pass.
    // Those not refilled are dropped by the resize below.
    for (Column& c : columns) {
        c.ids.clear();
        c.boxes.clear();
        c.groups.clear();
        c.left.clear();
    }
    std::size_t used = 0;
    // Each kind of entry seen so far and its column (-1: no reach volume accepts it).
    struct Kind {
        uint32_t layer, mask;
        int column;
    };
    std::vector<Kind> kinds;
    places.assign(entries.size(), ReachPlace{});
    if (!reaches.empty()) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const SweepEntry& e = entries[i];
            auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) {
                return k.layer == e.layer && k.mask == e.mask;
            });
            if (kind == kinds.end()) {
                // Both sides must agree. A reach with layer 2 and mask 4 accepts an entry with
                // layer 4 and mask 2, but not one with layer 4 and mask 1. The answer is found
                // once per kind, not per entry.
                const bool accepted = std::any_of(
                    reachKinds.begin(), reachKinds.end(),
                    [&](const auto& rk) { return (e.layer & rk.second) && (rk.first & e.mask); });
                int column = -1;
                if (accepted) {
                    if (used == columns.size()) columns.emplace_back();
                    columns[used].layer = e.layer;
                    columns[used].mask = e.mask;
                    column = static_cast<int>(used++);
                }
                kinds.push_back({e.layer, e.mask, column});
                kind = kinds.end() - 1;
            }
            if (kind->column < 0) continue;
            Column& c = columns[static_cast<std::size_t>(kind->column)];
            // Taken before the pushes, so the size is the rank this entry is about to get.
            places[i] = {kind->column, static_cast<uint32_t>(c.ids.size())};
            c.ids.push_back(e.id);
            c.boxes.push_back(e.box);
            c.groups.push_back(e.group);
            c.left.push_back(e.box.minX);
        }
    }
    columns.resize(used);
    struct Right {
        float edge;
        uint32_t rank;  // by left edge
        uint64_t print;
    };
    thread_local std::vector<Right> rights;
    for (Column& c : columns) {
        const std::size_t n = c.ids.size();
        c.widest = 0;
        c.lowest = n ? c.boxes[0].minY : 0;
        c.highest = n ? c.boxes[0].maxY : 0;
        // Entry i is the sum of the first i prints, hence one more entry than boxes and a leading
        // 0. The sum for any leading run is then a single lookup.
        c.printsByLeft.resize(n + 1);
        c.printsByLeft[0] = 0;
        rights.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const Box& b = c.boxes[i];
            c.widest = std::max(c.widest, b.maxX - b.minX);
            c.lowest = std::min(c.lowest, b.minY);
            c.highest = std::max(c.highest, b.maxY);
            const uint64_t print = ReachPrint(c.ids[i]);
            c.printsByLeft[i + 1] = c.printsByLeft[i] + print;
            rights[i] = {b.maxX, static_cast<uint32_t>(i), print};
        }
        // Boxes of one width keep their order by right edge: an insertion sort only moves the few
        // wider or narrower ones.
        for (std::size_t i = 1; i < n; ++i) {
            const auto moving = rights[i];
            std::size_t j = i;
            // The strict comparison leaves boxes with equal right edges in left-edge order.
            while (j > 0 && rights[j - 1].edge > moving.edge) {
                rights[j] = rights[j - 1];
                --j;
            }
            rights[j] = moving;
        }
        c.right.resize(n);
        c.byRight.resize(n);
        c.printsByRight.resize(n + 1);
        c.printsByRight[0] = 0;
        for (std::size_t i = 0; i < n; ++i) {
            c.right[i] = rights[i].edge;
            // Maps a place in right-edge order back to the box's left rank, which is how the rest
            // of the column is indexed.
            c.byRight[i] = rights[i].rank;
            c.printsByRight[i + 1] = c.printsByRight[i] + rights[i].print;
        }
        c.pickReady = false;
    }
    // Reach volumes that share a group with a volume of a column they accept.
    sharedGroups.clear();
    if (reaches.empty() || columns.empty()) return;
    thread_local SharedGroups shared;
    shared.Reset(reaches.size());
    for (const SweepEntry& r : reaches) shared.Add(r.group);
    for (std::size_t k = 0; k < columns.size() && k < 64; ++k) {
        for (const uint64_t g : columns[k].groups) shared.Meet(g, k);
    }
    // Reach in the outer loop and column in the inner one give the keys in ascending order, which
    // the binary search in ByEdges needs. Reach 3 with column 1 becomes (3 << 32) | 1.
    for (std::size_t r = 0; r < reaches.size(); ++r) {
        const uint64_t met = shared.ColumnsOf(reaches[r].group);
        for (std::size_t k = 0; k < columns.size(); ++k) {
            // Past 64 columns (no battle has more than a handful) every reach counts box by box.
            const bool maybe = k >= 64 || (met >> k) & 1;
            if (maybe && columns[k].Accepts(reaches[r])) {
                sharedGroups.push_back((static_cast<uint64_t>(r) << 32) | k);
            }
        }
    }
}

// True when edges alone decide: the reach covers the column from its lowest to its highest box,
// and no box there shares its group. A box is then inside exactly when the two overlap in x. False
// only costs a box by box test.
bool ReachIndex::ByEdges(const SweepEntry& reach, std::size_t reachRank, const Column& c) const {
    if (c.lowest < reach.box.minY || c.highest > reach.box.maxY) return false;
    if (sharedGroups.empty()) return true;
    // The column's index comes from its address, so c must be an element of columns, not a copy.
    const auto k = static_cast<uint64_t>(&c - columns.data());
    return !std::binary_search(sharedGroups.begin(), sharedGroups.end(),
                               (static_cast<uint64_t>(reachRank) << 32) | k);
}

void ReachIndex::Candidates(const SweepEntry& reach, const Column& c, uint32_t& from,
                            uint32_t& to) const {
    // No box is wider than widest, so one starting further left than that cannot touch the reach.
    // For a reach from 10 to 20 and a widest box of 4, the candidates start from 6 to 20. The
    // range runs from `from` up to but not including `to`.
    from = static_cast<uint32_t>(
        std::lower_bound(c.left.begin(), c.left.end(), reach.box.minX - c.widest) - c.left.begin());
    to = static_cast<uint32_t>(std::upper_bound(c.left.begin(), c.left.end(), reach.box.maxX) -
                               c.left.begin());
}

// A volume never counts those of its own group. Layers and masks are not checked here; callers ask
// Accepts first.
bool ReachIndex::InsideColumn(const SweepEntry& reach, const Column& c, uint32_t rank) const {
    return c.groups[rank] != reach.group && c.boxes[rank].Overlaps(reach.box);
}

bool ReachIndex::Inside(std::size_t reachRank, ReachPlace place) const {
    if (place.column < 0) return false;
    const Column& c = columns[static_cast<std::size_t>(place.column)];
    const SweepEntry& r = reaches[reachRank];
    return c.Accepts(r) && InsideColumn(r, c, place.rank);
}

void ReachIndex::SumAll(std::vector<ReachSum>& sums) const {
    sums.assign(reaches.size(), ReachSum{});
    for (const Column& c : columns) {
        const std::size_t n = c.left.size();
        // Both counters carry over from reach to reach, so the column is swept rather than
        // searched each time. Reaches come by left edge, so ends only grows; starts may step back
        // when a narrow reach follows a wide one.
        std::size_t starts = 0, ends = 0;
        for (std::size_t rank = 0; rank < reaches.size(); ++rank) {
            const SweepEntry& r = reaches[rank];
            if (!c.Accepts(r)) continue;
            ReachSum& sum = sums[rank];
            if (!ByEdges(r, rank, c)) {
                uint32_t from, to;
                Candidates(r, c, from, to);
                for (uint32_t i = from; i < to; ++i) {
                    if (!InsideColumn(r, c, i)) continue;
                    ++sum.count;
                    sum.print += ReachPrint(c.ids[i]);
                }
                // The counters stay where they were; the next reach that goes by edges moves them
                // on from there.
                continue;
            }
            // Left edges only grow from rank to rank; right edges nearly so.
            while (ends < n && c.right[ends] < r.box.minX) ++ends;
            while (starts < n && c.left[starts] <= r.box.maxX) ++starts;
            while (starts > 0 && c.left[starts - 1] > r.box.maxX) --starts;
            // Every box that ends before the reach also starts before its right edge, so
            // subtracting leaves just those inside. Boxes 0-2, 4-6 and 8-10 with a reach of 5-9
            // give starts 3 and ends 1: two inside. The prints follow the same subtraction.
            sum.count += static_cast<int>(starts) - static_cast<int>(ends);
            sum.print += c.printsByLeft[starts] - c.printsByRight[ends];
        }
    }
}

// Built at the first pick that needs it and kept until the next Build, since short walks and
// SumAll do without it.
void ReachIndex::ReadyPick(const Column& c) const {
    if (c.pickReady) return;
    const std::size_t n = c.byRight.size();
    c.pick.Build(c.byRight);
    c.rightRank.resize(n);
    // The inverse of byRight: byRight {2, 0, 1} gives rightRank {1, 2, 0}.
    for (std::size_t j = 0; j < n; ++j) c.rightRank[c.byRight[j]] = static_cast<uint32_t>(j);
    c.reachBefore.resize(n + 1);
    // Entry i is the furthest right edge among the first i boxes. Minus infinity for none lets the
    // test in NthInside pass when the candidates start at rank 0.
    c.reachBefore[0] = -std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < n; ++i)
        c.reachBefore[i + 1] = std::max(c.reachBefore[i], c.boxes[i].maxX);
    c.pickReady = true;
}

// Index counts from 0 over the columns in turn, by left edge within each, and passes over the
// places in skip. Skip must be sorted by ReachPlaceLess and hold no place twice, since it is
// binary searched and its ranges are counted. Each column that is too short lowers index by what
// it held.
ReachPlace ReachIndex::NthInside(std::size_t reachRank, int index,
                                 const std::vector<ReachPlace>& skip) const {
    const SweepEntry& r = reaches[reachRank];
    auto skipped = [&](int column, uint32_t rank) {
        return std::binary_search(skip.begin(), skip.end(), ReachPlace{column, rank},
                                  ReachPlaceLess);
    };
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const Column& c = columns[k];
        if (!c.Accepts(r)) continue;
        const int column = static_cast<int>(k);
        uint32_t from, to;
        Candidates(r, c, from, to);
        if (!ByEdges(r, reachRank, c)) {
            for (uint32_t i = from; i < to; ++i) {
                if (!InsideColumn(r, c, i) || skipped(column, i)) continue;
                if (index-- == 0) return {column, i};
            }
            continue;
        }
        // Only boxes starting left of the reach's left edge may end short of it; the rest of the
        // candidates all lie inside and are counted, not visited.
        const auto block = static_cast<uint32_t>(
            std::lower_bound(c.left.begin() + from, c.left.begin() + to, r.box.minX) -
            c.left.begin());
        if (block - from > kWalkUpTo) {
            ReadyPick(c);
            // When every box before the candidates ends short of the reach, what lies inside is
            // every box starting by its right edge less those ending before its left edge: the
            // boxes of the right-edge order from `ends` on whose left rank is below `to`.
            if (c.reachBefore[from] < r.box.minX) {
                // The test above compares stored edges, so it does not depend on rounding in the
                // candidates' lower bound. If it fails, the walk below answers instead.
                const auto ends = static_cast<std::size_t>(
                    std::lower_bound(c.right.begin(), c.right.end(), r.box.minX) - c.right.begin());
                const std::size_t n = c.right.size();
                const auto first = std::lower_bound(skip.begin(), skip.end(), ReachPlace{column, 0},
                                                    ReachPlaceLess);
                const auto last =
                    std::lower_bound(first, skip.end(), ReachPlace{column, to}, ReachPlaceLess);
                auto skippedInside = [&](const ReachPlace& p) {
                    return c.rightRank[p.rank] >= ends;
                };
                // All boxes that end short have a left rank below `to`, so with `to` 50 and `ends`
                // 10 there are 40 inside.
                const auto inside = static_cast<int>(to - ends);
                const auto skipped = static_cast<int>(std::count_if(first, last, skippedInside));
                if (index >= inside - skipped) {
                    index -= inside - skipped;
                    continue;
                }
                // Each skipped box at or before the pick moves it one further.
                auto k = static_cast<std::size_t>(index);
                // Here k is a position among the boxes inside, not a column. With ranks 12, 15, 18
                // and 20 inside, 15 skipped and index 1, k starts at 1; 15 sits at position 1, so
                // k becomes 2 and the pick is 18. Skips must come in ascending order, as each
                // shift can bring the next one into play.
                for (auto it = first; it != last; ++it) {
                    if (!skippedInside(*it)) continue;
                    if (c.pick.CountBelow(ends, n, it->rank) > k) break;
                    ++k;
                }
                return {column, c.pick.KthSmallest(ends, n, k)};
            }
        }
        // Only the right edge needs a test: ByEdges has settled height and group, and these boxes
        // start left of the reach.
        for (uint32_t i = from; i < block; ++i) {
            if (c.boxes[i].maxX < r.box.minX || skipped(column, i)) continue;
            if (index-- == 0) return {column, i};
        }
        const auto first =
            std::lower_bound(skip.begin(), skip.end(), ReachPlace{column, block}, ReachPlaceLess);
        const auto last =
            std::lower_bound(first, skip.end(), ReachPlace{column, to}, ReachPlaceLess);
        const auto available = static_cast<int>(to - block) - static_cast<int>(last - first);
        if (index >= available) {
            index -= available;
            continue;
        }
        uint32_t rank = block + static_cast<uint32_t>(index);
        // With block 30, index 2 and ranks 30 and 33 skipped, rank goes from 32 to 33 to 34, the
        // third box that is not skipped.
        for (auto it = first; it != last && it->rank <= rank; ++it) ++rank;
        return {column, rank};
    }
    // Reached when the columns together hold no more than index boxes that are not skipped.
    return {};
}

}  // namespace engine
