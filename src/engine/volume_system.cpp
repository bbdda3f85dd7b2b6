#include "engine/volume_system.h"

#include <algorithm>
#include <cstring>

#include "engine/game_object.h"

namespace engine {

void SweepAndPrunePairs(std::vector<SweepEntry>& entries, std::vector<PairKey>& out) {
    out.clear();
    const std::size_t n = entries.size();
    {
        // Sort small keys (left edge, then place in the snapshot) rather than whole entries.
        thread_local std::vector<uint64_t> order;
        thread_local std::vector<SweepEntry> moved;
        order.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            uint32_t bits;
            std::memcpy(&bits, &entries[i].box.minX, sizeof bits);
            // Flip so the unsigned order of the bits is the order of the floats.
            bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
            order[i] = (static_cast<uint64_t>(bits) << 32) | static_cast<uint32_t>(i);
        }
        std::sort(order.begin(), order.end());
        moved.resize(n);
        for (std::size_t i = 0; i < n; ++i) moved[i] = entries[order[i] & 0xFFFFFFFFu];
        entries.swap(moved);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const SweepEntry& a = entries[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            const SweepEntry& b = entries[j];
            if (b.box.minX > a.box.maxX) break;
            if (a.group == b.group || !a.Accepts(b)) continue;
            if (a.box.minY > b.box.maxY || b.box.minY > a.box.maxY) continue;
            out.push_back(MakePairKey(a.id, b.id));
        }
    }
    if (out.size() < 256 || n == 0) {
        std::sort(out.begin(), out.end());
        return;
    }
    // Bucket the pairs by their lower id (ranked among this frame's volumes), then order each small
    // bucket: linear in the pairs, where a comparison sort of them would dominate the frame.
    int minId = entries[0].id, maxId = entries[0].id;
    for (const SweepEntry& e : entries) {
        minId = std::min(minId, e.id);
        maxId = std::max(maxId, e.id);
    }
    thread_local std::vector<int> rank;
    thread_local std::vector<std::size_t> start;
    thread_local std::vector<PairKey> sorted;
    rank.assign(static_cast<std::size_t>(maxId - minId) + 1, 0);
    for (const SweepEntry& e : entries) rank[e.id - minId] = 1;
    int next = 0;
    for (int& r : rank) r = r ? next++ : -1;
    start.assign(static_cast<std::size_t>(next) + 1, 0);
    for (PairKey k : out) ++start[rank[PairFirst(k) - minId] + 1];
    for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    sorted.resize(out.size());
    {
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (PairKey k : out) sorted[fill[rank[PairFirst(k) - minId]]++] = k;
    }
    for (std::size_t b = 0; b + 1 < start.size(); ++b) {
        std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(start[b]),
                  sorted.begin() + static_cast<std::ptrdiff_t>(start[b + 1]));
    }
    out.swap(sorted);
}

void BruteForcePairs(std::span<const SweepEntry> entries, std::vector<PairKey>& out) {
    out.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            const SweepEntry& a = entries[i];
            const SweepEntry& b = entries[j];
            if (a.group == b.group || !a.Accepts(b) || !a.box.Overlaps(b.box)) continue;
            out.push_back(MakePairKey(a.id, b.id));
        }
    }
    std::sort(out.begin(), out.end());
}

int VolumeSystem::Register(BoxVolume& volume) {
    const int id = nextId++;
    volumes.push_back({id, volume.weak_from_this(), true});
    return id;
}

void VolumeSystem::Unregister(int volumeId) {
    if (Slot* slot = FindSlot(volumeId)) slot->registered = false;
}

VolumeSystem::Slot* VolumeSystem::FindSlot(int id) {
    auto it = std::lower_bound(volumes.begin(), volumes.end(), id,
                               [](const Slot& s, int v) { return s.id < v; });
    return it != volumes.end() && it->id == id ? &*it : nullptr;
}

bool VolumeSystem::AreOverlapping(const BoxVolume& a, const BoxVolume& b) const {
    return std::binary_search(current.begin(), current.end(),
                              MakePairKey(a.VolumeId(), b.VolumeId()));
}

void VolumeSystem::Deliver(const std::vector<PairKey>& pairs, bool begin) {
    for (const PairKey key : pairs) {
        Slot* slotA = FindSlot(PairFirst(key));
        Slot* slotB = FindSlot(PairSecond(key));
        if (!slotA || !slotB) continue;
        auto a = std::static_pointer_cast<BoxVolume>(slotA->volume.lock());
        auto b = std::static_pointer_cast<BoxVolume>(slotB->volume.lock());
        if (!a || !b) continue;
        for (auto [self, other] : {std::pair{a.get(), b.get()}, std::pair{b.get(), a.get()}}) {
            // Copy: a handler may add components to its object.
            const auto components = self->Owner().Components();
            for (const auto& c : components) {
                if (c->IsRemoved() && begin) continue;
                if (begin) {
                    c->OnOverlapBegin(*self, *other);
                } else {
                    c->OnOverlapEnd(*self, *other);
                }
            }
        }
    }
}

void VolumeSystem::Step() {
    scratch.clear();
    for (const Slot& slot : volumes) {
        if (!slot.registered) continue;
        auto v = std::static_pointer_cast<BoxVolume>(slot.volume.lock());
        if (!v || v->IsRemoved()) continue;
        GameObject& owner = v->Owner();
        if (owner.IsBeingRemoved() || !owner.ActiveInHierarchy()) continue;
        scratch.push_back({slot.id, owner.Root().Id(), v->WorldBox(), v->layer, v->mask});
    }
    SweepAndPrunePairs(scratch, found);

    std::vector<PairKey> ended, began;
    std::set_difference(current.begin(), current.end(), found.begin(), found.end(),
                        std::back_inserter(ended));
    std::set_difference(found.begin(), found.end(), current.begin(), current.end(),
                        std::back_inserter(began));
    current.swap(found);
    Deliver(ended, false);
    Deliver(began, true);
    // Slots of volumes that left and have no open pairs can go.
    volumes.erase(
        std::remove_if(volumes.begin(), volumes.end(), [](const Slot& s) { return !s.registered; }),
        volumes.end());
}

void VolumeSystem::FlushRemoved() {
    std::vector<PairKey> ended;
    std::vector<PairKey> kept;
    for (const PairKey pair : current) {
        Slot* a = FindSlot(PairFirst(pair));
        Slot* b = FindSlot(PairSecond(pair));
        const bool open = a && b && a->registered && b->registered;
        (open ? kept : ended).push_back(pair);
    }
    if (ended.empty()) return;
    current.swap(kept);
    Deliver(ended, false);
}

}  // namespace engine
