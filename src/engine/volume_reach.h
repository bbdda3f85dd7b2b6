#pragma once
// What lies inside each reach volume of one snapshot of the volume pass, answered without a pair
// per volume inside: the accepted volumes of each layer and mask are kept sorted by left edge and,
// apart, by right edge, with running fingerprints of their ids. In a melee a soldier's reach holds
// hundreds of enemies; how many, and whether they are the same ones as last frame, is then a few
// binary searches instead of hundreds of pairs stored, sorted and compared every frame.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/box_volume.h"
#include "engine/rank_select.h"
#include "engine/volume_system.h"

namespace engine {

// The fingerprint of one id in a ReachSum.
uint64_t ReachPrint(int id);
inline bool ReachPlaceLess(const ReachPlace& a, const ReachPlace& b) {
    return a.column != b.column ? a.column < b.column : a.rank < b.rank;
}

class ReachIndex {
  public:
    // entries: the snapshot's pairing volumes sorted by left edge; reaches: its reach volumes. Only
    // volumes some reach volume accepts are indexed.
    void Build(const std::vector<SweepEntry>& entries, std::vector<SweepEntry> reaches);

    // The reach volumes by left edge.
    const std::vector<SweepEntry>& Reaches() const { return reaches; }
    // Where the indexed volume of each entry went (entries in the order given to Build), or none.
    const std::vector<ReachPlace>& PlacesOfEntries() const { return places; }

    // Reach volumes are named by their rank in Reaches().
    // What is inside every reach volume, by rank: the reach volumes run by left edge, so the edges
    // they count are found by walking forward, not searched for one by one.
    void SumAll(std::vector<ReachSum>& sums) const;
    // Whether the volume at this place lies inside the reach volume.
    bool Inside(std::size_t reachRank, ReachPlace place) const;
    int IdAt(ReachPlace place) const { return columns[place.column].ids[place.rank]; }

    // Calls visit(place) for every volume inside the reach volume, column by column and by left
    // edge within a column; stops when visit returns false.
    template <class Visit>
    void ForEachInside(std::size_t reachRank, Visit&& visit) const;
    // The place of the index-th volume inside the reach volume in that order, skipping the places
    // in skip (sorted by ReachPlaceLess); no place (column -1) past the last.
    ReachPlace NthInside(std::size_t reachRank, int index,
                         const std::vector<ReachPlace>& skip) const;

    // Reach volumes whose box may hold this indexed volume's: their ranks in Reaches().
    template <class Visit>
    void ForEachReachAround(ReachPlace place, Visit&& visit) const;

  private:
    struct Column {
        uint32_t layer = 0, mask = 0;
        std::vector<int> ids;                               // by left edge
        std::vector<Box> boxes;                             // by left edge
        std::vector<uint64_t> groups;                       // by left edge
        std::vector<float> left;                            // the left edges, sorted
        std::vector<float> right;                           // the right edges, sorted on their own
        std::vector<uint64_t> printsByLeft, printsByRight;  // running sums, one longer
        std::vector<uint32_t> byRight;  // the ranks by left edge, in right-edge order
        float widest = 0;
        float lowest = 0, highest = 0;  // the column's extent in y
        bool Accepts(const SweepEntry& r) const { return (layer & r.mask) && (r.layer & mask); }
        // Made when a pick first needs them in a pass: the ranks by left edge in right-edge order
        // as order statistics, each box's place by right edge, and the furthest right edge of the
        // boxes before each rank.
        mutable bool pickReady = false;
        mutable RankSelect pick;
        mutable std::vector<uint32_t> rightRank;
        mutable std::vector<float> reachBefore;
    };
    void ReadyPick(const Column& c) const;
    // A reach volume counts a column by edges alone when every box of the column lies within its
    // height and none of the column shares its group; otherwise box by box.
    bool ByEdges(const SweepEntry& reach, std::size_t reachRank, const Column& c) const;
    // The candidate ranks [from, to) of a column: boxes starting between the reach's left edge less
    // the widest box and its right edge.
    void Candidates(const SweepEntry& reach, const Column& c, uint32_t& from, uint32_t& to) const;
    bool InsideColumn(const SweepEntry& reach, const Column& c, uint32_t rank) const;

    std::vector<Column> columns;
    std::vector<SweepEntry> reaches;
    std::vector<float> reachLeft;  // the reach volumes' left edges
    float widestReach = 0;
    std::vector<ReachPlace> places;
    // (reach rank, column) of reach volumes that share their group with a volume of a column
    // they accept: they count that column box by box.
    std::vector<uint64_t> sharedGroups;
};

template <class Visit>
void ReachIndex::ForEachInside(std::size_t reachRank, Visit&& visit) const {
    const SweepEntry& reach = reaches[reachRank];
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const Column& c = columns[k];
        if (!c.Accepts(reach)) continue;
        uint32_t from, to;
        Candidates(reach, c, from, to);
        for (uint32_t i = from; i < to; ++i) {
            if (!InsideColumn(reach, c, i)) continue;
            if (!visit(ReachPlace{static_cast<int>(k), i})) return;
        }
    }
}

template <class Visit>
void ReachIndex::ForEachReachAround(ReachPlace place, Visit&& visit) const {
    const Box& box = columns[place.column].boxes[place.rank];
    // Reach volumes starting between the box's left edge less the widest reach and its right edge.
    auto first = std::lower_bound(reachLeft.begin(), reachLeft.end(), box.minX - widestReach);
    for (auto it = first; it != reachLeft.end() && *it <= box.maxX; ++it) {
        visit(static_cast<std::size_t>(it - reachLeft.begin()));
    }
}

}  // namespace engine
