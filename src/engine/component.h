#pragma once
// A component is one job attached to an object. Hooks run only while the component is enabled and
// its object active in the hierarchy.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/handle.h"
#include "engine/sequence.h"

namespace engine {

class GameObject;
class Scene;
class World;
class BoxVolume;
struct AnimationEvent;

class Component : public std::enable_shared_from_this<Component> {
  public:
    virtual ~Component() = default;

    GameObject& Owner() const { return *owner; }
    Scene& GetScene() const;
    // The world of this component's scene: its clock, generator, stored settings, input and the
    // battle's class-wide values. Use it rather than the thread's current world.
    engine::World& World() const;
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    bool IsRemoved() const { return removed; }
    bool HasStarted() const { return started; }

    template <class T>
    Handle<T> HandleAs() {
        return Handle<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The frame hooks a component does not override mark themselves idle, so the scene stops
    // calling them.
    virtual void FixedUpdate() { idleHooks |= kIdleFixedUpdate; }
    virtual void Update() { idleHooks |= kIdleUpdate; }
    virtual void LateUpdate() { idleHooks |= kIdleLateUpdate; }
    // Something a resting Update waits for has happened: the update runs again in its place in
    // the frame's order, from the next update pass on.
    void WakeUpdate();
    // self is the volume of this component's object that touched other.
    // So do the event hooks: the volumes and the animator skip them from then on.
    virtual void OnOverlapBegin(BoxVolume& /*self*/, BoxVolume& /*other*/) {
        idleHooks |= kIdleOverlapBegin;
    }
    virtual void OnOverlapEnd(BoxVolume& /*self*/, BoxVolume& /*other*/) {
        idleHooks |= kIdleOverlapEnd;
    }
    // self is a reach volume of this object: the first volume it accepts came inside (or another,
    // while WantsEveryArrival); other left it, and maybe left it empty (VolumeSystem).
    virtual void OnReachBegin(BoxVolume& /*self*/) { idleHooks |= kIdleReachBegin; }
    virtual void OnReachEnd(BoxVolume& /*self*/, BoxVolume& /*other*/) {
        idleHooks |= kIdleReachEnd;
    }
    // Whether a volume coming into reach while others are inside matters now.
    virtual bool WantsEveryArrival(const BoxVolume& /*self*/) const { return false; }
    virtual void OnAnimationEvent(const AnimationEvent& /*event*/) {
        idleHooks |= kIdleAnimationEvent;
    }
    virtual void OnRemoved() {}

    // Timed sequences and repeating calls owned by this component; they end with it.
    void StartSequence(Sequence sequence);
    void StopAllSequences();
    void Invoke(std::string name, double delay, std::function<void()> call);
    void InvokeRepeating(std::string name, double first, double period, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

    // Works in game time: see RunOnGameTime.
    bool OnGameTime() const { return onGameTime; }

  protected:
    // Called from Update when it has nothing to do until something wakes it (WakeUpdate): the
    // scene stops calling it after this call.
    void RestUpdate() { idleHooks |= kIdleUpdate; }
    // For a component whose frame work is game time's (moving, aiming, fighting, the timed
    // sequences it starts): while the clock stands still (a pause, the end of a battle) the scene
    // runs neither its Update and LateUpdate nor its sequences, as no game time passes for them.
    // Called once, from the constructor.
    void RunOnGameTime() { onGameTime = true; }

  private:
    friend class GameObject;
    friend class Scene;
    friend class VolumeSystem;
    friend class Animator;
    static constexpr uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4;
    static constexpr uint8_t kIdleOverlapBegin = 8, kIdleOverlapEnd = 16, kIdleAnimationEvent = 32;
    static constexpr uint8_t kIdleReachBegin = 64, kIdleReachEnd = 128;
    GameObject* owner = nullptr;
    uint64_t attachOrder = 0;  // attachments in the scene so far when this one was attached
    uint8_t idleHooks = 0;
    bool enabled = true;
    bool started = false;
    bool removed = false;
    bool onGameTime = false;
    uint8_t unlistedHooks = 0;  // the frame hooks whose list the scene dropped this from
};

}  // namespace engine
