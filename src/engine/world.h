#pragma once
// Everything one battle owns that game code reaches by class-wide names: its clock, its generator,
// its stored settings, its input and the per-battle values the game keeps class-wide (the hubs'
// `current` pointers, event streams, the end-of-battle flag). Each runtime owns one world; while a
// runtime steps, loads a scene or is otherwise in use on a thread, its world is that thread's
// current world, so several battles can run in one process, side by side or on threads.
//
// The class-wide names stay thin lookups: `static inline CurrentPointer<AIEvents> current;` reads
// and writes the current world's pointer, `WorldValue` does the same for any value and
// `WorldEvent` for an event.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/clock.h"
#include "engine/device_role.h"
#include "engine/event.h"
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

    // The world being run on this thread: the innermost Scope's, else that of the runtime made
    // last on this thread that is still alive, else a world of the thread's own.
    static World& Current();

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
    T* Get() const { return World::Current().Local<CurrentPointer, T*>(); }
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
    T& Get() const { return World::Current().Local<Key, T>(); }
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
    Event<Args...>& Get() const { return World::Current().Local<Key, Event<Args...>>(); }
    int Subscribe(Listener listener) const { return Get().Subscribe(std::move(listener)); }
    void Unsubscribe(int id) const { Get().Unsubscribe(id); }
    void Raise(Args... args) const { Get().Raise(args...); }
    bool HasListeners() const { return Get().HasListeners(); }
    void Clear() const { Get().Clear(); }
};

}  // namespace engine
