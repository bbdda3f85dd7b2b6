#include "engine/world.h"

#include <atomic>
#include <cassert>
#include <map>
#include <mutex>

#include "engine/key_value_store.h"
#include "engine/log.h"

namespace engine {
namespace {

// Worlds entered on this thread, innermost first. Plain pointers, so nothing here is torn down
// before the thread's last world.
thread_local World::Entry* innermost = nullptr;
thread_local World* threadWorld = nullptr;
thread_local bool reachAcrossLogged = false;
// A thread's address of its own; a runtime may go on another thread than the one that made it.
thread_local const char threadMark = 0;

// Runtimes alive, by the thread that made them. Read only when the current world is reached with
// no scope open, so the common path takes no lock.
std::atomic<int> runtimesAlive{0};
std::mutex runtimesMutex;
std::map<const void*, int>& RuntimesByThread() {
    static std::map<const void*, int> byThread;
    return byThread;
}

bool RuntimeOnThisThread() {
    if (runtimesAlive.load(std::memory_order_relaxed) == 0) return false;
    std::lock_guard<std::mutex> lock(runtimesMutex);
    auto it = RuntimesByThread().find(&threadMark);
    return it != RuntimesByThread().end() && it->second > 0;
}

}  // namespace

World::World() = default;

World::~World() {
    if (threadWorld == this) threadWorld = nullptr;
}

KeyValueStore& World::Store() {
    if (named) return *named;
    if (!own) own = std::make_unique<KeyValueStore>(KeyValueStore::InMemory());
    return *own;
}

void World::UseStore(KeyValueStore* store) {
    named = store;
}

void World::ForgetStore(const KeyValueStore* store) {
    for (Entry* e = innermost; e; e = e->outer) {
        if (e->world->named == store) e->world->named = nullptr;
    }
    if (threadWorld && threadWorld->named == store) threadWorld->named = nullptr;
}

std::size_t World::NewLocalId() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

World& World::Current() {
    if (innermost) return *innermost->world;
    if (RuntimeOnThisThread()) {
        // Between steps: a touch, a stored setting or a draw would land in no battle, or in
        // whichever one happened to be current. Name the world (Component::World(), a runtime's
        // world, or a Scope).
        assert(!"the current world was reached with no scope open while a runtime lives");
        if (!reachAcrossLogged) {
            reachAcrossLogged = true;
            Log::Error(
                "The current world was reached with no runtime stepping on this thread: what "
                "was meant for a battle reaches none. Name the world or open a World::Scope.");
        }
    }
    thread_local World own;
    threadWorld = &own;
    return own;
}

bool World::AnyCurrent() {
    return innermost != nullptr;
}

const void* World::ThisThread() {
    return &threadMark;
}

void World::RuntimeMade() {
    std::lock_guard<std::mutex> lock(runtimesMutex);
    ++RuntimesByThread()[&threadMark];
    reachAcrossLogged = false;  // each runtime's first fault is told
    runtimesAlive.fetch_add(1, std::memory_order_relaxed);
}

void World::RuntimeGone(const void* madeOn) {
    std::lock_guard<std::mutex> lock(runtimesMutex);
    auto it = RuntimesByThread().find(madeOn);
    if (it != RuntimesByThread().end() && --it->second <= 0) RuntimesByThread().erase(it);
    runtimesAlive.fetch_sub(1, std::memory_order_relaxed);
}

void World::Enter(Entry& entry, World& world) {
    entry.world = &world;
    entry.outer = innermost;
    entry.inner = nullptr;
    if (innermost) innermost->inner = &entry;
    innermost = &entry;
}

void World::Leave(Entry& entry) {
    // Runtimes may go in any order, so an entry leaves from wherever it stands.
    if (entry.inner) {
        entry.inner->outer = entry.outer;
    } else {
        innermost = entry.outer;
    }
    if (entry.outer) entry.outer->inner = entry.inner;
    entry.outer = entry.inner = nullptr;
}

World::Scope::Scope(World& w) {
    Enter(entry, w);
}

World::Scope::~Scope() {
    Leave(entry);
}

}  // namespace engine
