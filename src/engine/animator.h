/*
 * Puts an AnimatorMachine on a game object and forwards parameters and state queries to it.
 * Setting a parameter only stores its value; the transitions it allows are tested when LateUpdate
 * next advances the machine. Play and SetController enter a state at once.
 */
#pragma once
// The animation state machine of an object: advances after every update by the frame's game time
// and delivers its events to the object's components (OnAnimationEvent).
#include <memory>
#include <string_view>

#include "engine/animator_machine.h"
#include "engine/component.h"

namespace engine {

class Animator : public Component {
  public:
    explicit Animator(std::shared_ptr<const AnimatorController> controller)
        : machine(std::move(controller)) {}

    // Values whose name and type both controllers share carry over, the others take the new
    // defaults, and each layer restarts in its default state. Null plays an empty controller.
    void SetController(std::shared_ptr<const AnimatorController> controller) {
        machine.SetController(std::move(controller));
    }
    const AnimatorController& Controller() const { return machine.Controller(); }

    bool SetBool(std::string_view name, bool value) { return machine.SetBool(name, value); }
    // A name that is missing or of another type reads as false, and as 0 in GetInteger.
    bool GetBool(std::string_view name) const { return machine.GetBool(name); }
    bool SetInteger(std::string_view name, int value) { return machine.SetInteger(name, value); }
    int GetInteger(std::string_view name) const { return machine.GetInteger(name); }
    bool SetTrigger(std::string_view name) { return machine.SetTrigger(name); }
    bool ResetTrigger(std::string_view name) { return machine.ResetTrigger(name); }
    bool SetBool(ParameterId id, bool value) { return machine.SetBool(id, value); }
    bool GetBool(ParameterId id) const { return machine.GetBool(id); }
    bool SetInteger(ParameterId id, int value) { return machine.SetInteger(id, value); }
    int GetInteger(ParameterId id) const { return machine.GetInteger(id); }

    const std::string& CurrentStateName(int layer = 0) const {
        return machine.CurrentStateName(layer);
    }
    float TimeInState(int layer = 0) const { return machine.TimeInState(layer); }
    int CurrentState(int layer = 0) const { return machine.CurrentState(layer); }
    // Re-entering the current state restarts it from time 0.
    bool Play(int layer, int state) { return machine.Play(layer, state); }
    void SetTransitionsEnabled(bool enabled) { machine.SetTransitionsEnabled(enabled); }
    bool TransitionsEnabled() const { return machine.TransitionsEnabled(); }
    // A loop counts on past 1: 3 s into a 2 s loop gives 1.5.
    float NormalizedTime(int layer = 0) const { return machine.NormalizedTime(layer); }

    // Animation speed multiplier (1 = authored timing).
    float speed = 1;

    void LateUpdate() override;

  private:
    AnimatorMachine machine;
};

}  // namespace engine
