#pragma once
// Everything one battle owns: its clock, its generator, its stored settings, its input and the
// per-battle values the game keeps class-wide (the hubs' `current` pointers, event streams, the
// end-of-battle flag). Each runtime owns one world, and a component reaches it through its scene
// (Component::World()), so several battles live in one process and one thread, side by side or on
// threads, and what is aimed at one never lands in another.
//
// While a runtime steps or loads a scene its world is the thread's current one; outside that,
// code that still reaches for the current world must name it with a Scope. Reaching for it with
// no scope open while a runtime lives on the thread is a fault: nobody can tell whose world was
// meant (see Current()).
//
// The class-wide names stay thin lookups: `static inline CurrentPointer<AIEvents> current;` reads
// and writes the current world's pointer (`current.In(world)` a named world's), `WorldValue` does
// the same for any value and `WorldEvent` for an event.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/clock.h"
#include "engine/device_role.h"
#include "engine/event.h"
#include "engine/input.h"
#include "engine/random.h"

namespace engine {

class KeyValueStore;

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Clock clock;
    RandomGenerator random;
    // The hand of the player of this world: the platform, a test or a tool writes it.
    InputState input;
    // Set where a networked battle learns which side of the link this device is; offline else.
    DeviceRole deviceRole = DeviceRole::Offline;

    // The stored settings this world reads and writes: the one named by UseStore, else an
    // in-memory store of its own.
    KeyValueStore& Store();
    // nullptr goes back to the world's own in-memory store. The store must outlive its use here.
    void UseStore(KeyValueStore* store);

    // The world's one value of type T under Key, made on first use from Key::Initial() when Key
    // has one, else value-initialised.
    template <class Key, class T>
    T& Local() {
        static const std::size_t id = NewLocalId();
        if (id >= locals.size()) locals.resize(id + 1);
        std::unique_ptr<LocalBase>& slot = locals[id];
        if (!slot) {
            auto made = std::make_unique<LocalValue<T>>();
            if constexpr (requires { Key::Initial(); }) made->value = Key::Initial();
            slot = std::move(made);
        }
        return static_cast<LocalValue<T>&>(*slot).value;
    }

    // The world being run on this thread: the innermost Scope's, else a world of the thread's
    // own (tools and tests that run no runtime). Reached with no scope open while a runtime lives
    // on this thread, it is a fault: it asserts in a debug build and logs an error once per
    // thread otherwise, and answers with the thread's own world, which belongs to no battle.
    static World& Current();
    // Whether a Scope is open on this thread.
    static bool AnyCurrent();

    // A world's place in this thread's list of entered worlds (the innermost is current).
    struct Entry {
        World* world = nullptr;
        Entry* outer = nullptr;
        Entry* inner = nullptr;
    };

    // Makes a world current on this thread while it lives. Scopes nest; a scope ends on the
    // thread that began it.
    class Scope {
      public:
        explicit Scope(World& world);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        Entry entry;
    };

    // A store that goes stops being the store of the worlds entered on this thread.
    static void ForgetStore(const KeyValueStore* store);

  private:
    friend class Runtime;
    // Counts the runtimes alive on the thread that makes them.
    static void RuntimeMade();
    static void RuntimeGone(const void* madeOn);
    static const void* ThisThread();
    struct LocalBase {
        virtual ~LocalBase() = default;
    };
    template <class T>
    struct LocalValue : LocalBase {
        T value{};
    };
    static std::size_t NewLocalId();
    static void Enter(Entry& entry, World& world);
    static void Leave(Entry& entry);

    std::vector<std::unique_ptr<LocalBase>> locals;
    KeyValueStore* named = nullptr;
    std::unique_ptr<KeyValueStore> own;
};

// A class-wide pointer held by the current world.
template <class T>
class CurrentPointer {
  public:
    T* Get() const { return In(World::Current()); }
    T*& In(World& world) const { return world.Local<CurrentPointer, T*>(); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    CurrentPointer& operator=(T* p) {
        World::Current().Local<CurrentPointer, T*>() = p;
        return *this;
    }
};

// A class-wide value held by the current world; Key tells values of one type apart.
template <class Key, class T>
class WorldValue {
  public:
    T& Get() const { return In(World::Current()); }
    T& In(World& world) const { return world.Local<Key, T>(); }
    operator T&() const { return Get(); }
    T* operator->() const { return &Get(); }
    WorldValue& operator=(const T& value) {
        Get() = value;
        return *this;
    }
};

// A class-wide event held by the current world: listeners hear the battle they subscribed in.
template <class Key, class... Args>
class WorldEvent {
  public:
    using Listener = typename Event<Args...>::Listener;
    Event<Args...>& Get() const { return In(World::Current()); }
    Event<Args...>& In(World& world) const { return world.Local<Key, Event<Args...>>(); }
    int Subscribe(Listener listener) const { return Get().Subscribe(std::move(listener)); }
    void Unsubscribe(int id) const { Get().Unsubscribe(id); }
    void Raise(Args... args) const { Get().Raise(args...); }
    bool HasListeners() const { return Get().HasListeners(); }
    void Clear() const { Get().Clear(); }
};

}  // namespace engine
