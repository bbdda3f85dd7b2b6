#pragma once
// A scene holds the objects of one screen, finds them by tag and name through indexes, runs their
// components frame by frame, and owns the timed sequences, repeating calls and volumes.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/volume_system.h"

namespace engine {

class Scene;
class World;
// A template builds an object tree at a position and returns its root.
using Template = std::function<GameObject&(Scene&, Vec3)>;

class Scene {
  public:
    // The runtime names the world it makes the scene in; a scene made on its own (tests, tools)
    // belongs to the world current when it is made.
    explicit Scene(std::string name, engine::World* world = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    // The world this scene's battle runs in: its clock, generator, store, input and hubs.
    engine::World& World() const { return *world; }

    GameObject& CreateObject(std::string objectName, GameObject* parent = nullptr);
    GameObject& Instantiate(const Template& objectTemplate, Vec3 position) {
        return objectTemplate(*this, position);
    }
    // Removal happens at the end of the frame, or after delay seconds of game time.
    void Destroy(GameObject& object, double delay = 0);
    void Destroy(Component& component);

    // Moves the object to the top of the tree and keeps it (with its children) when the runtime
    // loads the next scene. Its timed sequences and repeating calls end at the load.
    void DontDestroyOnLoad(GameObject& object);
    // Used by the runtime at a load: the kept trees leave this scene (creation order) and join
    // the new one before its builder runs, so the new scene's components see them from the start.
    std::vector<std::shared_ptr<GameObject>> ReleaseKeptObjects();
    void AdoptKeptObjects(std::vector<std::shared_ptr<GameObject>> kept);

    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view objectName) const;
    template <class T>
    T* FindComponent() const {
        for (const auto& o : objects) {
            if (o->beingRemoved) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    // Objects in creation order.
    std::vector<GameObject*> Objects() const;
    std::size_t ObjectCount() const { return objects.size(); }

    VolumeSystem& Volumes() { return volumes; }

    // One frame: start new components, fixed step and volume events (skipped while the clock is
    // stopped), update, sequences and repeating calls, late update, then end-of-frame removals.
    // While the clock is stopped the components that run on game time sit the frame out.
    void Step();
    // Timed sequences not yet finished.
    std::size_t SequenceCount() const;

    // Used by components.
    void AddSequence(Component& owner, Sequence sequence);
    void StopSequences(const Component& owner);
    void AddInvoke(Component& owner, std::string invokeName, double first, double period,
                   std::function<void()> call);
    void CancelInvoke(const Component& owner, std::string_view invokeName);
    bool IsInvoking(const Component& owner, std::string_view invokeName) const;
    void QueueStart(Component& component);
    // A component the scene dropped from a hook's list (its hook rested) goes back in its place
    // in frame order at the list's next pass.
    void Rejoin(Component& component, uint8_t idleBit);
    // Something may have turned a waiting component on (an object activated or moved, a component
    // enabled): the next frame looks at every waiting start again.
    void WakeStarts() { startsMayWake = true; }
    void IndexTag(GameObject& object, const std::string& oldTag);
    void IndexName(GameObject& object, const std::string& oldName);

  private:
    friend class GameObject;
    // A started component in frame order: its object's creation, then its attachment.
    struct Running {
        uint64_t objectId;
        uint64_t attachOrder;
        Component* component;
        const GameObject* object;  // its owner, fetched ahead of the walk
        bool Before(const Running& o) const {
            return objectId != o.objectId ? objectId < o.objectId : attachOrder < o.attachOrder;
        }
    };
    // One frame hook's started components in frame order, and those woken since its last pass.
    struct HookList {
        std::vector<Running> running;
        std::vector<Running> rejoining;
    };
    struct SequenceEntry {
        std::weak_ptr<Component> owner;
        // Alive while owner has not expired; read without locking, which costs an atomic count
        // change per sequence and frame once battles run on threads.
        Component* component;
        Sequence sequence;
        bool Running() const {
            return !owner.expired() && !component->IsRemoved() && !sequence.Done();
        }
    };
    struct InvokeEntry {
        std::weak_ptr<Component> owner;
        Component* component;
        std::string name;
        double due;
        double period;  // negative: once
        std::function<void()> call;
        bool cancelled = false;
    };
    struct DelayedRemoval {
        std::weak_ptr<GameObject> object;
        double due;
    };
    using Index = std::map<std::string, std::vector<GameObject*>, std::less<>>;

    void RunStarts();
    // Calls hook on every running component of the list in frame order, dropping those whose hook
    // turned out idle.
    template <class Hook>
    void ForEachRunning(HookList& list, uint8_t idleBit, Hook hook);
    static void TakeBackRejoining(HookList& list);
    HookList& ListOf(uint8_t idleBit);
    static Running EntryOf(Component& component);
    void AddRunning(Component& component);
    void DropRunning(std::vector<Component*> freed);
    void RunSequences(bool clockRunning);
    void RunInvokes();
    void EndOfFrame();
    void MarkForRemoval(GameObject& object);
    static void IndexRemove(Index& index, const std::string& key, GameObject* object);
    static void IndexAdd(Index& index, const std::string& key, GameObject* object);

    std::string name;
    engine::World* world;
    uint64_t nextObjectId = 1;
    uint64_t nextAttachOrder = 0;
    // One dense list per frame hook, so a frame touches only components that have work, not every
    // object and its children.
    HookList fixedUpdates, updates, lateUpdates;
    std::vector<std::shared_ptr<GameObject>> objects;
    Index byTag;
    Index byName;
    VolumeSystem volumes;
    // Alive while the weak reference has not expired; read without locking (see SequenceEntry).
    struct PendingStart {
        std::weak_ptr<Component> weak;
        Component* component;
    };
    std::vector<PendingStart> pendingStarts;
    // The first waitingStarts of pendingStarts were off at the last look; unless something woke
    // them since, they are still off and are not looked at again (a big battle keeps thousands).
    std::size_t waitingStarts = 0;
    bool startsMayWake = true;
    std::vector<SequenceEntry> sequences;
    std::vector<InvokeEntry> invokes;
    std::vector<DelayedRemoval> delayedRemovals;
    std::vector<std::weak_ptr<GameObject>> removals;
    std::vector<GameObject*> marked;  // marked for removal at this frame's end
    std::vector<std::weak_ptr<Component>> componentRemovals;
};

}  // namespace engine
