#include "engine/volume_system.h"

#include <algorithm>
#include <cstring>

#include "engine/game_object.h"
#include "engine/volume_reach.h"

namespace engine {

namespace {

// Loops over volumes in x order ask for the slot this many volumes ahead (their ids, and so
// their slots, lie in creation order).
constexpr std::size_t kSlotAhead = 8;

// Below this many keys a comparison sort is quicker than counting passes.
constexpr std::size_t kRadixFrom = 512;

// A stable sort of keys by their bits [from, from + bits), in as few passes as cover them with
// digits of no more buckets than about the number of keys (so the counts stay in the cache and
// clearing them costs no more than the pass), and never more than sixteen bits.
void RadixSort(std::vector<uint64_t>& keys, int from, int bits) {
    int maxDigit = 8;
    while (maxDigit < 16 && (std::size_t{1} << maxDigit) < keys.size()) ++maxDigit;
    const int passes = (bits + maxDigit - 1) / maxDigit;
    const int digit = (bits + passes - 1) / passes;
    const uint64_t mask = (uint64_t{1} << digit) - 1;
    thread_local std::vector<uint64_t> buffer;
    thread_local std::vector<std::size_t> counts;
    buffer.resize(keys.size());
    for (int shift = from; shift < from + bits; shift += digit) {
        counts.assign(std::size_t{1} << digit, 0);
        for (const uint64_t k : keys) ++counts[(k >> shift) & mask];
        std::size_t sum = 0;
        for (std::size_t& c : counts) {
            const std::size_t here = c;
            c = sum;
            sum += here;
        }
        for (const uint64_t k : keys) buffer[counts[(k >> shift) & mask]++] = k;
        keys.swap(buffer);
    }
}

// Volumes of one layer and mask: the sweep runs per pair of kinds that accept each other, so a
// crowd of friends or of range volumes standing at one x is never scanned by volumes that ignore
// it.
struct Kind {
    uint32_t layer;
    uint32_t mask;
    std::vector<uint32_t> members;  // places in the x-sorted snapshot, in x order
};

void PairWithin(const std::vector<SweepEntry>& entries, const std::vector<uint32_t>& list,
                std::vector<PairKey>& out) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        const SweepEntry& a = entries[list[i]];
        for (std::size_t j = i + 1; j < n; ++j) {
            const SweepEntry& b = entries[list[j]];
            if (b.box.minX > a.box.maxX) break;
            if (a.group == b.group) continue;
            if (a.box.minY > b.box.maxY || b.box.minY > a.box.maxY) continue;
            out.push_back(MakePairKey(a.id, b.id));
        }
    }
}

// Each pair is found from the member that starts further left; on equal starts, from the first
// list, so no pair is reported twice.
void PairAcross(const std::vector<SweepEntry>& entries, const std::vector<uint32_t>& first,
                const std::vector<uint32_t>& second, std::vector<PairKey>& out) {
    auto scan = [&](const std::vector<uint32_t>& from, const std::vector<uint32_t>& into,
                    bool strict) {
        std::size_t begin = 0;
        for (const uint32_t i : from) {
            const SweepEntry& a = entries[i];
            // `into` is sorted by left edge: skip what starts before a.
            while (begin < into.size() && (strict ? entries[into[begin]].box.minX <= a.box.minX
                                                  : entries[into[begin]].box.minX < a.box.minX)) {
                ++begin;
            }
            for (std::size_t j = begin; j < into.size(); ++j) {
                const SweepEntry& b = entries[into[j]];
                if (b.box.minX > a.box.maxX) break;
                if (a.group == b.group) continue;
                if (a.box.minY > b.box.maxY || b.box.minY > a.box.maxY) continue;
                out.push_back(MakePairKey(a.id, b.id));
            }
        }
    };
    scan(first, second, false);
    scan(second, first, true);
}

// Always inlined: the compiler sees no effect in a function that only fetches and drops its calls.
[[gnu::always_inline]] inline void FetchLines(const void* at, std::size_t bytes) {
    const char* p = static_cast<const char*>(at);
    for (std::size_t b = 0; b < bytes; b += 64) __builtin_prefetch(p + b);
}

}  // namespace

void SortByLeftEdge(std::vector<SweepEntry>& entries) {
    const std::size_t n = entries.size();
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
    if (n < kRadixFrom) {
        std::sort(order.begin(), order.end());
    } else {
        // The places below the edge bits already run in order, so a stable pass on the edge
        // bits alone sorts the whole key.
        RadixSort(order, 32, 32);
    }
    moved.resize(n);
    for (std::size_t i = 0; i < n; ++i) moved[i] = entries[order[i] & 0xFFFFFFFFu];
    entries.swap(moved);
}

void SweepAndPrunePairs(std::vector<SweepEntry>& entries, std::vector<PairKey>& out) {
    out.clear();
    const std::size_t n = entries.size();
    SortByLeftEdge(entries);
    // Kinds in order of first appearance along x; a battle has a handful.
    thread_local std::vector<Kind> kinds;
    for (Kind& k : kinds) k.members.clear();
    std::size_t kindCount = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const SweepEntry& e = entries[i];
        std::size_t k = 0;
        while (k < kindCount && (kinds[k].layer != e.layer || kinds[k].mask != e.mask)) ++k;
        if (k == kindCount) {
            if (kindCount == kinds.size()) kinds.emplace_back();
            kinds[k].layer = e.layer;
            kinds[k].mask = e.mask;
            kinds[k].members.clear();
            ++kindCount;
        }
        kinds[k].members.push_back(static_cast<uint32_t>(i));
    }
    for (std::size_t a = 0; a < kindCount; ++a) {
        for (std::size_t b = a; b < kindCount; ++b) {
            const Kind& ka = kinds[a];
            const Kind& kb = kinds[b];
            if (!(ka.layer & kb.mask) || !(kb.layer & ka.mask)) continue;
            if (a == b) {
                PairWithin(entries, ka.members, out);
            } else {
                PairAcross(entries, ka.members, kb.members, out);
            }
        }
    }
    if (out.size() < kRadixFrom || n >= (std::size_t{1} << 16)) {
        std::sort(out.begin(), out.end());
        return;
    }
    // Rank the ids among this frame's volumes (which keeps their order), so a pair becomes a number
    // below n * n that a few counting passes sort in time linear in the pairs.
    int minId = entries[0].id, maxId = entries[0].id;
    for (const SweepEntry& e : entries) {
        minId = std::min(minId, e.id);
        maxId = std::max(maxId, e.id);
    }
    thread_local std::vector<int> rank;
    thread_local std::vector<int> idOfRank;
    rank.assign(static_cast<std::size_t>(maxId - minId) + 1, 0);
    for (const SweepEntry& e : entries) rank[e.id - minId] = 1;
    idOfRank.clear();
    for (std::size_t i = 0; i < rank.size(); ++i) {
        if (!rank[i]) continue;
        rank[i] = static_cast<int>(idOfRank.size());
        idOfRank.push_back(minId + static_cast<int>(i));
    }
    int bits = 1;
    while ((std::size_t{1} << bits) < idOfRank.size()) ++bits;
    for (PairKey& k : out) {
        k = (static_cast<uint64_t>(rank[PairFirst(k) - minId]) << bits) |
            static_cast<uint64_t>(rank[PairSecond(k) - minId]);
    }
    RadixSort(out, 0, 2 * bits);
    const uint64_t low = (uint64_t{1} << bits) - 1;
    for (PairKey& k : out) {
        k = MakePairKey(idOfRank[k >> bits], idOfRank[k & low]);
    }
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

VolumeSystem::VolumeSystem() {
    index[0] = std::make_unique<ReachIndex>();
    index[1] = std::make_unique<ReachIndex>();
}

VolumeSystem::~VolumeSystem() = default;

int VolumeSystem::Register(BoxVolume& volume) {
    const int id = nextId++;
    live.push_back(&volume);
    Slot& slot = slots.emplace_back();
    slot.volume = volume.weak_from_this();
    slot.registered = &volume;
    slot.used = true;
    ++liveSlots;
    return id;
}

void VolumeSystem::Unregister(int volumeId) {
    if (Slot* slot = FindSlot(volumeId); slot && slot->registered) {
        slot->registered = nullptr;
        live[static_cast<std::size_t>(volumeId - firstId)] = nullptr;
        slot->leftAt = ++leaves;
        left.push_back(volumeId);
    }
}

VolumeSystem::Slot* VolumeSystem::FindSlot(int id) {
    if (id < firstId || id >= nextId) return nullptr;
    Slot& slot = slots[static_cast<std::size_t>(id - firstId)];
    return slot.used ? &slot : nullptr;
}

BoxVolume* VolumeSystem::VolumeOf(int id) {
    Slot* slot = FindSlot(id);
    if (!slot) return nullptr;
    if (slot->registered) return slot->registered;
    // Left the system but may still be alive, for its end events.
    return static_cast<BoxVolume*>(slot->volume.lock().get());
}

bool VolumeSystem::AreOverlapping(const BoxVolume& a, const BoxVolume& b) const {
    return std::binary_search(current.begin(), current.end(),
                              MakePairKey(a.VolumeId(), b.VolumeId()));
}

void VolumeSystem::DeliverPair(PairKey key, bool begin) {
    BoxVolume* a = VolumeOf(PairFirst(key));
    BoxVolume* b = VolumeOf(PairSecond(key));
    if (!a || !b) return;
    for (auto [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
        // A handler may add components to its object: those wait for the next event. Nothing
        // is freed before the end of the frame, so the components stay valid.
        const auto& components = self->Owner().Components();
        const std::size_t count = components.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = components[i].get();
            if (c->IsRemoved() && begin) continue;
            if (c->idleHooks &
                (begin ? Component::kIdleOverlapBegin : Component::kIdleOverlapEnd)) {
                continue;
            }
            if (begin) {
                c->OnOverlapBegin(*self, *other);
            } else {
                c->OnOverlapEnd(*self, *other);
            }
        }
    }
}

void VolumeSystem::DeliverReach(const ReachEvent& event, bool begin) {
    Slot* slot = FindSlot(event.id);
    BoxVolume* self = VolumeOf(event.id);
    BoxVolume* other = nullptr;
    if (!begin && slot) {
        // The volume that left comes off the count just before its end is heard.
        if (slot->departing) {
            ReachLists& l = ListsOf(*slot);
            auto& leaving = l.leaving;
            if (l.leavingNext < leaving.size() && leaving[l.leavingNext] == event.other) {
                ++l.leavingNext;
            } else {
                leaving.erase(
                    std::remove(leaving.begin() + static_cast<std::ptrdiff_t>(l.leavingNext),
                                leaving.end(), event.other),
                    leaving.end());
            }
        } else if (slot->inside.count > 0) {
            --slot->inside.count;
            slot->inside.print -= ReachPrint(event.other);
            auto& gone = ListsOf(*slot).gone;
            auto it = std::find_if(gone.begin(), gone.end(),
                                   [&](const Gone& g) { return g.id == event.other; });
            if (it != gone.end()) {
                it->heard = true;
            } else {
                gone.push_back({event.other, true});
                slot->anyGone = true;
            }
        }
        other = VolumeOf(event.other);
        if (!other) return;
    }
    if (!self) return;
    const auto& components = self->Owner().Components();
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components[i].get();
        if (c->IsRemoved() && begin) continue;
        if (c->idleHooks & (begin ? Component::kIdleReachBegin : Component::kIdleReachEnd)) {
            continue;
        }
        if (begin) {
            c->OnReachBegin(*self);
        } else {
            c->OnReachEnd(*self, *other);
        }
    }
}

void VolumeSystem::EndsOfAll(const ReachIndex& in, int rank, int id, bool fromPass) {
    Slot* slot = FindSlot(id);
    if (!slot) return;
    slot->departing = true;
    ReachLists& l = ListsOf(*slot);
    l.leaving.clear();
    l.leavingOff.clear();
    l.leavingNext = 0;
    departing.push_back(id);
    in.ForEachInside(static_cast<std::size_t>(rank), [&](ReachPlace place) {
        const int other = in.IdAt(place);
        const Slot* volume = FindSlot(other);
        if (fromPass ? volume && volume->flushed  // heard at the end of a frame
                     : std::any_of(l.gone.begin(), l.gone.end(),
                                   [&](const Gone& g) { return g.id == other && g.heard; })) {
            return true;
        }
        reachEnds.push_back({MakePairKey(id, other), id, other});
        l.leaving.push_back(other);
        if (volume && !volume->registered) l.leavingOff.push_back(other);
        return true;
    });
    // Heard in the order of their ids, the order of the pairs they stand for.
    std::sort(l.leaving.begin(), l.leaving.end());
}

void VolumeSystem::EndDeparting() {
    for (const int id : departing) {
        if (Slot* slot = FindSlot(id)) {
            slot->departing = false;
            if (slot->lists) {
                slot->lists->leaving.clear();
                slot->lists->leavingOff.clear();
            }
        }
    }
    departing.clear();
}

void VolumeSystem::Deliver(const std::vector<PairKey>& pairs, std::vector<ReachEvent>& reach,
                           bool begin) {
    // The reach events go where the pair event they stand for would have gone.
    std::sort(reach.begin(), reach.end(), [](const ReachEvent& a, const ReachEvent& b) {
        return a.key != b.key ? a.key < b.key : a.id != b.id ? a.id < b.id : a.other < b.other;
    });
    std::size_t r = 0;
    for (const PairKey key : pairs) {
        while (r < reach.size() && reach[r].key < key) DeliverReach(reach[r++], begin);
        DeliverPair(key, begin);
    }
    while (r < reach.size()) DeliverReach(reach[r++], begin);
}

bool VolumeSystem::WantsEveryArrival(int id) {
    BoxVolume* self = VolumeOf(id);
    if (!self) return false;
    for (const auto& c : self->Owner().Components()) {
        if (!c->IsRemoved() && c->WantsEveryArrival(*self)) return true;
    }
    return false;
}

bool VolumeSystem::WasInside(const Slot& reach, const Slot& volume) const {
    const int was = (pass & 1) ^ 1;
    if (reach.seenPass[was] != pass - 1 || reach.reachRank[was] < 0) return false;
    if (volume.seenPass[was] != pass - 1 || volume.flushed) return false;
    return index[was]->Inside(static_cast<std::size_t>(reach.reachRank[was]), volume.place[was]);
}

int VolumeSystem::MinIdInside(const ReachIndex& in, int rank, bool onlyArrivals) {
    const Slot* reach = FindSlot(in.Reaches()[static_cast<std::size_t>(rank)].id);
    int lowest = 0;
    in.ForEachInside(static_cast<std::size_t>(rank), [&](ReachPlace place) {
        const int id = in.IdAt(place);
        if (lowest && id >= lowest) return true;
        if (onlyArrivals) {
            const Slot* volume = FindSlot(id);
            if (reach && volume && WasInside(*reach, *volume)) return true;
        }
        lowest = id;
        return true;
    });
    return lowest;
}

int VolumeSystem::MaxIdInside(const ReachIndex& in, int rank) {
    int highest = 0;
    in.ForEachInside(static_cast<std::size_t>(rank), [&](ReachPlace place) {
        const int id = in.IdAt(place);
        const Slot* volume = FindSlot(id);
        if (!volume || !volume->flushed) highest = std::max(highest, id);
        return true;
    });
    return highest;
}

void VolumeSystem::FindReachChanges() {
    reachEnds.clear();
    reachBegins.clear();
    departing.clear();
    const int now = pass & 1, was = now ^ 1;
    const ReachIndex& in = *index[now];
    const ReachIndex& before = *index[was];
    const auto& reaches = in.Reaches();
    in.SumAll(sums);
    for (std::size_t rank = 0; rank < reaches.size(); ++rank) {
        if (rank + kSlotAhead < reaches.size()) FetchSlot(reaches[rank + kSlotAhead].id);
        const int id = reaches[rank].id;
        Slot& slot = *FindSlot(id);
        const ReachSum had = slot.inside;
        const ReachSum has = sums[rank];
        slot.inside = has;
        if (has == had) continue;
        const int r = static_cast<int>(rank);
        // Begins: the first came, or another while one is wanted. Ends: one for each that left,
        // but only when none stayed, for only then can one leave the reach empty.
        if (had.count == 0) {
            reachBegins.push_back({MakePairKey(id, MinIdInside(in, r, false)), id});
            continue;
        }
        const int wasRank = slot.seenPass[was] == pass - 1 ? slot.reachRank[was] : -1;
        bool stayed = false;
        in.ForEachInside(rank, [&](ReachPlace place) {
            const Slot* volume = FindSlot(in.IdAt(place));
            stayed = volume && WasInside(slot, *volume);
            return !stayed;
        });
        if (!stayed) {
            if (wasRank >= 0) EndsOfAll(before, wasRank, id, true);
            if (has.count > 0) {
                reachBegins.push_back({MakePairKey(id, MinIdInside(in, r, false)), id});
            }
        } else if (WantsEveryArrival(id)) {
            if (const int first = MinIdInside(in, r, true))
                reachBegins.push_back({MakePairKey(id, first), id});
        }
    }
    // Reach volumes of the last pass that are gone from this one hear everything leave.
    for (std::size_t rank = 0; rank < before.Reaches().size(); ++rank) {
        const int id = before.Reaches()[rank].id;
        Slot* slot = FindSlot(id);
        if (!slot || slot->seenPass[now] == pass || slot->inside.count == 0) continue;
        slot->inside = {};
        EndsOfAll(before, static_cast<int>(rank), id, true);
    }
}

void VolumeSystem::FreeLeftSlots(std::size_t count) {
    // Their open pairs have ended: the slots can go. Volumes that left while this pass delivered
    // its events still have pairs open; they keep their slots for the next pass's end events.
    for (std::size_t i = 0; i < count; ++i) {
        if (Slot* slot = FindSlot(left[i]); slot && !slot->registered) {
            *slot = Slot{};
            --liveSlots;
        }
    }
    left.erase(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(count));
    // Drop the freed slots at the front once they are a good share of the table.
    std::size_t freed = 0;
    while (freed < slots.size() && !slots[freed].used) ++freed;
    if (freed >= 256 && freed * 2 >= slots.size()) {
        slots.erase(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(freed));
        live.erase(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(freed));
        firstId += static_cast<int>(freed);
    }
}

inline void VolumeSystem::FetchAhead(std::size_t i) const {
    // A big battle's volumes and their objects lie all over the heap, and each needs the one
    // before it: the volume's line names its object, the object's its parent. So the volume is
    // asked for furthest ahead, its object once it has come, the parent once that has.
    constexpr std::size_t kVolumeAhead = 24, kObjectAhead = 12, kParentAhead = 6;
    const std::size_t count = live.size();
    if (i + kVolumeAhead < count) {
        if (const BoxVolume* v = live[i + kVolumeAhead]) FetchLines(v, sizeof(BoxVolume));
    }
    if (i + kObjectAhead < count) {
        if (const BoxVolume* v = live[i + kObjectAhead])
            FetchLines(&v->Owner(), sizeof(GameObject));
    }
    if (i + kParentAhead < count) {
        if (const BoxVolume* v = live[i + kParentAhead]) {
            if (const GameObject* parent = v->Owner().Parent())
                FetchLines(parent, sizeof(GameObject));
        }
    }
}

void VolumeSystem::Step() {
    const std::size_t leftBefore = left.size();
    ++pass;
    const int now = pass & 1;
    scratch.clear();
    reachScratch.clear();
    const std::size_t count = live.size();
    for (std::size_t i = 0; i < count; ++i) {
        FetchAhead(i);
        BoxVolume* v = live[i];
        if (!v || v->IsRemoved()) continue;
        if (v->Owner().IsBeingRemoved()) continue;
        Box box;
        uint64_t root = 0;
        if (!v->WorldBoxIfActive(box, root)) continue;
        (v->reach ? reachScratch : scratch)
            .push_back({firstId + static_cast<int>(i), root, box, v->layer, v->mask});
    }
    SweepAndPrunePairs(scratch, found);
    ReachIndex& in = *index[now];
    in.Build(scratch, reachScratch);
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        if (i + kSlotAhead < scratch.size()) FetchSlot(scratch[i + kSlotAhead].id);
        Slot& slot = slots[static_cast<std::size_t>(scratch[i].id - firstId)];
        slot.seenPass[now] = pass;
        slot.place[now] = in.PlacesOfEntries()[i];
        slot.reachRank[now] = -1;
    }
    for (std::size_t rank = 0; rank < in.Reaches().size(); ++rank) {
        if (rank + kSlotAhead < in.Reaches().size()) FetchSlot(in.Reaches()[rank + kSlotAhead].id);
        Slot& slot = slots[static_cast<std::size_t>(in.Reaches()[rank].id - firstId)];
        slot.seenPass[now] = pass;
        slot.place[now] = {};
        slot.reachRank[now] = static_cast<int>(rank);
        if (slot.anyGone) {
            slot.lists->gone.clear();
            slot.anyGone = false;
        }
    }
    // What left before this pass is not in its snapshot.
    goneSeen = leftBefore;

    // One merge of the two sorted lists gives both what ended and what began; most pairs persist
    // from frame to frame, so runs of equal pairs are skipped in a tight loop first.
    ended.clear();
    began.clear();
    const PairKey* was = current.data();
    const PairKey* wasEnd = was + current.size();
    const PairKey* is = found.data();
    const PairKey* isEnd = is + found.size();
    while (was != wasEnd && is != isEnd) {
        while (was != wasEnd && is != isEnd && *was == *is) {
            ++was;
            ++is;
        }
        if (was == wasEnd || is == isEnd) break;
        if (*was < *is) {
            ended.push_back(*was++);
        } else {
            began.push_back(*is++);
        }
    }
    ended.insert(ended.end(), was, wasEnd);
    began.insert(began.end(), is, isEnd);
    current.swap(found);
    FindReachChanges();
    Deliver(ended, reachEnds, false);
    EndDeparting();
    Deliver(began, reachBegins, true);
    FreeLeftSlots(leftBefore);
    goneSeen -= leftBefore;
}

void VolumeSystem::FlushRemoved() {
    if (left.empty()) return;
    // Only a pass over the open pairs with a flag per id, and only when something left.
    const int lowest = *std::min_element(left.begin(), left.end());
    const int highest = *std::max_element(left.begin(), left.end());
    thread_local std::vector<char> gone;
    gone.assign(static_cast<std::size_t>(highest - lowest) + 1, 0);
    for (const int id : left) {
        if (const Slot* slot = FindSlot(id); slot && !slot->registered) gone[id - lowest] = 1;
    }
    auto isGone = [&](int id) { return id >= lowest && id <= highest && gone[id - lowest]; };
    std::vector<PairKey> closing;
    auto kept = std::remove_if(current.begin(), current.end(), [&](PairKey pair) {
        if (!isGone(PairFirst(pair)) && !isGone(PairSecond(pair))) return false;
        closing.push_back(pair);
        return true;
    });
    current.erase(kept, current.end());

    // The reach volumes that held a volume that left hear it leave now; one that left itself hears
    // everything inside leave.
    reachEnds.clear();
    departing.clear();
    const int now = pass & 1;
    const ReachIndex& in = *index[now];
    if (pass > 0) CatchUpGone();
    for (const int id : left) {
        Slot* slot = FindSlot(id);
        if (!slot || slot->registered || slot->flushed) continue;
        if (pass == 0 || slot->seenPass[now] != pass || slot->reachRank[now] < 0) continue;
        slot->flushed = true;
        if (slot->inside.count > 0) EndsOfAll(in, slot->reachRank[now], id, false);
        slot->inside = {};
    }
    for (const int id : left) {
        Slot* slot = FindSlot(id);
        if (!slot || slot->registered || slot->flushed) continue;
        slot->flushed = true;
        if (pass == 0 || slot->seenPass[now] != pass) continue;
        const ReachPlace place = slot->place[now];
        if (place.column < 0) continue;
        in.ForEachReachAround(place, [&](std::size_t rank) {
            if (!in.Inside(rank, place)) return;
            const int reachId = in.Reaches()[rank].id;
            const Slot* reach = FindSlot(reachId);
            // A reach volume that left with it has its ends already.
            if (!reach || reach->inside.count == 0 || (!reach->registered && reach->flushed))
                return;
            reachEnds.push_back({MakePairKey(reachId, id), reachId, id});
        });
    }
    if (!closing.empty() || !reachEnds.empty()) Deliver(closing, reachEnds, false);
    EndDeparting();
}

VolumeSystem::Slot* VolumeSystem::ReachSlot(const BoxVolume& reach, int& rank) {
    const int id = reach.VolumeId() ? reach.VolumeId() : reach.LastVolumeId();
    Slot* slot = FindSlot(id);
    if (slot && slot->departing) return slot;
    const int now = pass & 1;
    if (!slot || pass == 0 || slot->seenPass[now] != pass || slot->reachRank[now] < 0) {
        return nullptr;
    }
    rank = slot->reachRank[now];
    return slot;
}

bool VolumeSystem::OnField(int id) {
    const BoxVolume* v = VolumeOf(id);
    return v && !v->IsRemoved() && !v->Owner().IsBeingRemoved() && v->Owner().ActiveInHierarchy();
}

void VolumeSystem::CatchUpGone() {
    // Each volume that left since the pass is put on the lists of the reach volumes that hold it,
    // once, when someone next asks; most reach volumes then find their list empty.
    const int now = pass & 1;
    const ReachIndex& in = *index[now];
    for (; goneSeen < left.size(); ++goneSeen) {
        const int id = left[goneSeen];
        const Slot* slot = FindSlot(id);
        if (!slot || slot->seenPass[now] != pass || slot->place[now].column < 0) continue;
        const ReachPlace place = slot->place[now];
        in.ForEachReachAround(place, [&](std::size_t rank) {
            if (!in.Inside(rank, place)) return;
            if (Slot* reach = FindSlot(in.Reaches()[rank].id)) {
                ListsOf(*reach).gone.push_back({id, false});
                reach->anyGone = true;
            }
        });
    }
}

int VolumeSystem::GoneInside(Slot& reach, const uint64_t* mark) {
    const int now = pass & 1;
    int count = 0;
    skip.clear();
    CatchUpGone();
    if (!reach.anyGone) return 0;
    for (const Gone& g : reach.lists->gone) {
        const int id = g.id;
        const Slot* slot = FindSlot(id);
        if (!slot || slot->seenPass[now] != pass || slot->place[now].column < 0) continue;
        if (g.heard) {
            skip.push_back(slot->place[now]);  // already taken off the count
            continue;
        }
        if (slot->registered) continue;
        if (OnField(id) || (mark && slot->leftAt > *mark)) continue;
        skip.push_back(slot->place[now]);
        ++count;
    }
    if (skip.size() > 1) std::sort(skip.begin(), skip.end(), ReachPlaceLess);
    return count;
}

int VolumeSystem::StillLeaving(const Slot& reach, const uint64_t* mark) {
    // What is yet to be heard leaving counts, unless it left the field before the mark.
    if (!reach.lists) return 0;
    const ReachLists& l = *reach.lists;
    const std::size_t next = l.leavingNext;
    int count = static_cast<int>(l.leaving.size() - next);
    const int firstUnheard = next < l.leaving.size() ? l.leaving[next] : 0;
    for (const int id : l.leavingOff) {
        if (next >= l.leaving.size() || id < firstUnheard) continue;  // heard already
        const Slot* slot = FindSlot(id);
        if (!OnField(id) && (!mark || (slot && slot->leftAt <= *mark))) --count;
    }
    return count;
}

int VolumeSystem::InReach(const BoxVolume& reach) {
    int rank;
    Slot* slot = ReachSlot(reach, rank);
    if (slot && slot->departing) return StillLeaving(*slot, nullptr);
    if (!slot || slot->inside.count == 0) return 0;
    return slot->inside.count - GoneInside(*slot, nullptr);
}

int VolumeSystem::InReachAsOf(const BoxVolume& reach, uint64_t mark) {
    int rank;
    Slot* slot = ReachSlot(reach, rank);
    if (slot && slot->departing) return StillLeaving(*slot, &mark);
    if (!slot || slot->inside.count == 0) return 0;
    return slot->inside.count - GoneInside(*slot, &mark);
}

BoxVolume* VolumeSystem::InReachAt(const BoxVolume& reach, int i) {
    int rank;
    Slot* slot = ReachSlot(reach, rank);
    if (!slot || slot->departing || slot->inside.count == 0 || i < 0) return nullptr;
    if (i >= slot->inside.count - GoneInside(*slot, nullptr)) return nullptr;
    const ReachIndex& in = *index[pass & 1];
    const ReachPlace place = in.NthInside(static_cast<std::size_t>(rank), i, skip);
    return place.column < 0 ? nullptr : VolumeOf(in.IdAt(place));
}

}  // namespace engine
