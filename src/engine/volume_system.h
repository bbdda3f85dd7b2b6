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
};

// Pair finders over one snapshot of boxes. Pairs come out as (lower id, higher id), sorted.
void SweepAndPrunePairs(std::vector<SweepEntry>& entries, std::vector<std::pair<int, int>>& out);
void BruteForcePairs(std::span<const SweepEntry> entries, std::vector<std::pair<int, int>>& out);

class VolumeSystem {
  public:
    int Register(BoxVolume& volume);
    // The volume leaves the system; its open pairs end at the next pass.
    void Unregister(int volumeId);

    // One pass: end events for vanished pairs, then begin events for new ones, each in pair order.
    void Step();
    // Ends every open pair of volumes that left the system (before their owners are freed).
    void FlushRemoved();

    std::size_t VolumeCount() const { return volumes.size(); }
    bool AreOverlapping(const BoxVolume& a, const BoxVolume& b) const;

  private:
    struct Slot {
        int id;
        std::weak_ptr<Component> volume;
        bool registered;
    };
    Slot* FindSlot(int id);
    void Deliver(const std::vector<std::pair<int, int>>& pairs, bool begin);

    int nextId = 1;
    std::vector<Slot> volumes;  // sorted by id
    std::vector<std::pair<int, int>> current;
    std::vector<SweepEntry> scratch;
    std::vector<std::pair<int, int>> found;
};

}  // namespace engine
