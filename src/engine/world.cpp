#include "engine/world.h"

#include <atomic>

#include "engine/key_value_store.h"

namespace engine {
namespace {

// Worlds entered on this thread, innermost first. Plain pointers, so nothing here is torn down
// before the thread's last world.
thread_local World::Entry* innermost = nullptr;
thread_local World* threadWorld = nullptr;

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
    thread_local World own;
    threadWorld = &own;
    return own;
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
