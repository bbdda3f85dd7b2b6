#pragma once
// Finds the pairs of volumes that began or ceased to overlap this frame and delivers both events to
// the components of both objects. The battlefield is a horizontal strip, so a sort-and-sweep along
// x keeps pair finding near O(n log n + pairs). Volumes under the same root object never pair.
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/box_volume.h"

namespace engine {

class ReachIndex;
struct ReachSum {
    int count = 0;
    uint64_t print = 0;  // a sum of the mixed ids inside: which ones
    bool operator==(const ReachSum&) const = default;
};
struct ReachPlace {
    int column = -1;    // the layer and mask in the pass's index, -1 for none
    uint32_t rank = 0;  // by left edge in it
};

struct SweepEntry {
    int id;          // volume id, unique and increasing in creation order
    uint64_t group;  // volumes of one group never pair
    Box box;
    uint32_t layer = 1;           // this volume's layer bit
    uint32_t mask = 0xFFFFFFFFu;  // the layers it pairs with (both sides must agree)
    bool Accepts(const SweepEntry& o) const { return (layer & o.mask) && (o.layer & mask); }
};

// A pair of volume ids as one sortable number: the lower id in the high half.
using PairKey = uint64_t;
inline PairKey MakePairKey(int a, int b) {
    const auto lo = static_cast<uint32_t>(a < b ? a : b), hi = static_cast<uint32_t>(a < b ? b : a);
    return (static_cast<uint64_t>(lo) << 32) | hi;
}
inline int PairFirst(PairKey key) {
    return static_cast<int>(key >> 32);
}
inline int PairSecond(PairKey key) {
    return static_cast<int>(key & 0xFFFFFFFFu);
}

// Sorts a snapshot by left edge (then by place in it).
void SortByLeftEdge(std::vector<SweepEntry>& entries);

// Pair finders over one snapshot of boxes; the pairs come out sorted.
void SweepAndPrunePairs(std::vector<SweepEntry>& entries, std::vector<PairKey>& out);
void BruteForcePairs(std::span<const SweepEntry> entries, std::vector<PairKey>& out);

// Reach volumes (BoxVolume::reach) pair with nothing: each pass counts the volumes they accept
// inside them, and their object hears OnReachBegin when the first comes into reach (or another,
// while a component wants every arrival) and OnReachEnd for each that left when none stayed (or
// when it left the system), in the place of the pair events they stand for. What is inside is
// asked for with InReach and InReachAt.
class VolumeSystem {
  public:
    VolumeSystem();
    ~VolumeSystem();
    VolumeSystem(const VolumeSystem&) = delete;
    VolumeSystem& operator=(const VolumeSystem&) = delete;

    int Register(BoxVolume& volume);
    // The volume leaves the system; its open pairs end at the next pass.
    void Unregister(int volumeId);

    // One pass: end events for vanished pairs, then begin events for new ones, each in pair order.
    void Step();
    // Ends every open pair of volumes that left the system (before their owners are freed).
    void FlushRemoved();

    std::size_t VolumeCount() const { return liveSlots; }
    // Pairs overlapping after the last pass.
    std::size_t PairCount() const { return current.size(); }
    bool AreOverlapping(const BoxVolume& a, const BoxVolume& b) const;
    // The volume of an id while it is in the system or its open pairs have not yet ended, else
    // nullptr: ids are never reused, so a list of ids is a list of weak references.
    BoxVolume* VolumeOf(int id);

    // The accepted volumes inside a reach volume at the last pass that are still on the field
    // (neither removed nor on an object removed or inactive), in a fixed order: InReachAt(r, i)
    // for i below InReach(r).
    int InReach(const BoxVolume& reach);
    BoxVolume* InReachAt(const BoxVolume& reach, int index);
    // Counts once a moment ago: volumes that have left the field since the mark (LeaveMark, taken
    // then) still count, as in a list cleaned at that moment.
    int InReachAsOf(const BoxVolume& reach, uint64_t mark);
    uint64_t LeaveMark() const { return leaves; }

  private:
    struct Gone {
        int id;
        bool heard;  // its end was delivered and it is off the count
    };
    struct ReachLists {
        std::vector<Gone> gone;  // volumes inside at the pass that left since
        // While the reach volume hears everything inside leave (none stayed, or it left itself):
        // the ids in the order heard, the next one, and those off the system when it began.
        std::vector<int> leaving;
        std::size_t leavingNext = 0;
        std::vector<int> leavingOff;
    };
    // A cache line each: the pass reads the slots in the order of the volumes along x, not of
    // their ids, so each read is a miss unless what it reads shares one line.
    struct alignas(64) Slot {
        // What every pass reads of every volume comes first.
        bool used = false;     // the id was handed out and its slot not yet freed
        bool flushed = false;  // left, and its reach volumes have heard it (FlushRemoved)
        bool departing = false;
        bool anyGone = false;  // its lists hold gone volumes (asked before reading them)
        // Its place in the snapshots of the last two passes, by the pass's parity.
        int seenPass[2] = {0, 0};
        int reachRank[2] = {-1, -1};  // a reach volume's rank in that pass's index
        ReachPlace place[2];
        ReachSum inside;  // a reach volume: what was inside at its last pass, less what left since
        BoxVolume* registered = nullptr;  // set while the volume is in the system (and alive)
        std::weak_ptr<Component> volume;
        uint64_t leftAt = 0;  // the leave mark when it left
        // A reach volume's lists, made when first needed: most volumes never have one.
        std::unique_ptr<ReachLists> lists;
    };
    static ReachLists& ListsOf(Slot& slot) {
        if (!slot.lists) slot.lists = std::make_unique<ReachLists>();
        return *slot.lists;
    }
    struct ReachEvent {
        PairKey key;    // where it is delivered among the pair events
        int id;         // the reach volume
        int other = 0;  // an end's volume that left
    };
    // Ids are handed out in order, so a slot is found by subtracting the first id still held.
    Slot* FindSlot(int id);
    // Asks for the slot of an id, a few volumes before it is read.
    void FetchSlot(int id) const {
        const auto at = static_cast<std::size_t>(id - firstId);
        if (id >= firstId && at < slots.size()) __builtin_prefetch(&slots[at]);
    }
    void Deliver(const std::vector<PairKey>& pairs, std::vector<ReachEvent>& reach, bool begin);
    void DeliverPair(PairKey key, bool begin);
    void DeliverReach(const ReachEvent& event, bool begin);
    // One end per volume that was inside the reach volume at the last pass (less those heard).
    void EndsOfAll(const ReachIndex& index, int rank, int id, bool fromPass);
    void EndDeparting();
    // Reach volumes whose contents changed in this pass.
    void FindReachChanges();
    bool WantsEveryArrival(int id);
    // The reach volume's slot and rank in the last pass's index, if it was in it.
    Slot* ReachSlot(const BoxVolume& reach, int& rank);
    // Volumes inside that left since the pass and are off the field (or heard leaving): how many
    // (left before the mark, when given), or their places.
    int GoneInside(Slot& reach, const uint64_t* mark);
    void CatchUpGone();
    int StillLeaving(const Slot& reach, const uint64_t* mark);
    bool OnField(int id);
    bool WasInside(const Slot& reach, const Slot& volume) const;
    int MinIdInside(const ReachIndex& index, int rank, bool onlyArrivals);
    int MaxIdInside(const ReachIndex& index, int rank);
    void FreeLeftSlots(std::size_t count);  // the first count of left
    // Asks for what the snapshot reads of the volumes some places after live[i].
    [[gnu::always_inline]] inline void FetchAhead(std::size_t i) const;

    int nextId = 1;
    int firstId = 1;          // the id of slots[0]
    std::vector<Slot> slots;  // by id - firstId
    std::vector<BoxVolume*>
        live;  // slots' registered volumes, apart for the pass's sweep over them
    std::size_t liveSlots = 0;
    std::vector<int> left;  // ids that left since the last pass, their open pairs not yet ended
    std::vector<PairKey> current;
    std::vector<SweepEntry> scratch;
    std::vector<PairKey> found;
    std::vector<PairKey> ended, began;  // this pass's changes
    std::vector<SweepEntry> reachScratch;
    std::unique_ptr<ReachIndex> index[2];  // the last two passes' reach indexes, by parity
    int pass = 0;
    uint64_t leaves = 0;
    std::vector<ReachEvent> reachEnds, reachBegins;
    std::vector<int> departing;  // reach volumes whose ends the pass is delivering
    std::vector<ReachSum> sums;
    std::vector<ReachPlace> skip;
    std::size_t goneSeen = 0;  // the first ids of left already put on the reach volumes' lists
};

}  // namespace engine
