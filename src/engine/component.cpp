#include "engine/component.h"

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace engine {

Scene& Component::GetScene() const {
    return owner->GetScene();
}

engine::World& Component::World() const {
    // A component on no object yet (made by hand in a tool or test) belongs to the current world.
    return owner ? owner->GetScene().World() : World::Current();
}

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    // Compared before and after the change, so enabling a component under an inactive object calls
    // no hook.
    const bool wasRunning = IsActiveAndEnabled();
    enabled = value;
    const bool running = IsActiveAndEnabled();
    if (wasRunning && !running) OnDisable();
    if (!wasRunning && running) {
        if (!started) GetScene().WakeStarts();
        OnEnable();
    }
}

void Component::WakeUpdate() {
    idleHooks &= static_cast<uint8_t>(~kIdleUpdate);
    // A component still in the list runs on; one that is going is not put back.
    if ((unlistedHooks & kIdleUpdate) && !removed) GetScene().Rejoin(*this, kIdleUpdate);
}

bool Component::IsActiveAndEnabled() const {
    return enabled && !removed && owner && owner->ActiveInHierarchy();
}

void Component::StartSequence(Sequence sequence) {
    GetScene().AddSequence(*this, std::move(sequence));
}

void Component::StopAllSequences() {
    GetScene().StopSequences(*this);
}

void Component::Invoke(std::string name, double delay, std::function<void()> call) {
    // The period of -1 sets a single call apart from a repeating one.
    GetScene().AddInvoke(*this, std::move(name), delay, -1, std::move(call));
}

void Component::InvokeRepeating(std::string name, double first, double period,
                                std::function<void()> call) {
    GetScene().AddInvoke(*this, std::move(name), first, period, std::move(call));
}

void Component::CancelInvoke(std::string_view name) {
    GetScene().CancelInvoke(*this, name);
}

bool Component::IsInvoking(std::string_view name) const {
    // Before it is attached a component has no owner to ask, and answers false.
    return owner && owner->GetScene().IsInvoking(*this, name);
}

}  // namespace engine
