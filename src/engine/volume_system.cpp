#include "engine/volume_system.h"

#include <algorithm>

#include "engine/game_object.h"

namespace engine {

void SweepAndPrunePairs(std::vector<SweepEntry>& entries, std::vector<std::pair<int, int>>& out) {
    out.clear();
    std::sort(entries.begin(), entries.end(), [](const SweepEntry& a, const SweepEntry& b) {
        return a.box.minX < b.box.minX || (a.box.minX == b.box.minX && a.id < b.id);
    });
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        const SweepEntry& a = entries[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            const SweepEntry& b = entries[j];
            if (b.box.minX > a.box.maxX) break;
            if (a.group == b.group) continue;
            if (a.box.minY > b.box.maxY || b.box.minY > a.box.maxY) continue;
            out.emplace_back(std::min(a.id, b.id), std::max(a.id, b.id));
        }
    }
    std::sort(out.begin(), out.end());
}

void BruteForcePairs(std::span<const SweepEntry> entries, std::vector<std::pair<int, int>>& out) {
    out.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            const SweepEntry& a = entries[i];
            const SweepEntry& b = entries[j];
            if (a.group == b.group || !a.box.Overlaps(b.box)) continue;
            out.emplace_back(std::min(a.id, b.id), std::max(a.id, b.id));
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
    const std::pair<int, int> key{std::min(a.VolumeId(), b.VolumeId()),
                                  std::max(a.VolumeId(), b.VolumeId())};
    return std::binary_search(current.begin(), current.end(), key);
}

void VolumeSystem::Deliver(const std::vector<std::pair<int, int>>& pairs, bool begin) {
    for (const auto& [idA, idB] : pairs) {
        Slot* slotA = FindSlot(idA);
        Slot* slotB = FindSlot(idB);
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
        scratch.push_back({slot.id, owner.Root().Id(), v->WorldBox()});
    }
    SweepAndPrunePairs(scratch, found);

    std::vector<std::pair<int, int>> ended, began;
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
    std::vector<std::pair<int, int>> ended;
    std::vector<std::pair<int, int>> kept;
    for (const auto& pair : current) {
        Slot* a = FindSlot(pair.first);
        Slot* b = FindSlot(pair.second);
        const bool open = a && b && a->registered && b->registered;
        (open ? kept : ended).push_back(pair);
    }
    if (ended.empty()) return;
    current.swap(kept);
    Deliver(ended, false);
}

}  // namespace engine
