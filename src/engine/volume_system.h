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

// Pair finders over one snapshot of boxes; the pairs come out sorted.
void SweepAndPrunePairs(std::vector<SweepEntry>& entries, std::vector<PairKey>& out);
void BruteForcePairs(std::span<const SweepEntry> entries, std::vector<PairKey>& out);

class VolumeSystem {
  public:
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

  private:
    struct Slot {
        std::weak_ptr<Component> volume;
        BoxVolume* registered = nullptr;  // set while the volume is in the system (and alive)
        bool used = false;                // the id was handed out and its slot not yet freed
    };
    // Ids are handed out in order, so a slot is found by subtracting the first id still held.
    Slot* FindSlot(int id);
    void Deliver(const std::vector<PairKey>& pairs, bool begin);
    void FreeLeftSlots(std::size_t count);  // the first count of left

    int nextId = 1;
    int firstId = 1;          // the id of slots[0]
    std::vector<Slot> slots;  // by id - firstId
    std::size_t liveSlots = 0;
    std::vector<int> left;  // ids that left since the last pass, their open pairs not yet ended
    std::vector<PairKey> current;
    std::vector<SweepEntry> scratch;
    std::vector<PairKey> found;
    std::vector<PairKey> ended, began;  // this pass's changes
};

}  // namespace engine
