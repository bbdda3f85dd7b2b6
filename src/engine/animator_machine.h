#pragma once
// Plays an AnimatorController for one object: holds the parameter values, runs each layer's
// current state, fires the state's events at their times and follows the transitions.
//
// One Advance, per layer in order:
//  1. the state's time grows by dt; every event whose time lies in (previous, current] fires
//     (the events at time 0 fire on the first Advance after entering); a looping state wraps and
//     fires its events again each loop, a non-looping one holds at its end;
//  2. any-state transitions, then the state's own, are tested in authored order; the first whose
//     conditions all hold (and whose exit time is reached) is taken: the triggers it tested are
//     consumed and the target state is entered, writing its onEnter values at once. Its time-0
//     events wait for the next Advance, so one frame fires a bounded set of events. At most one
//     transition per layer per Advance; an any-state transition never re-enters the current state.
// With dt 0 (the game clock stopped) nothing happens at all.
//
// Events go synchronously to the handler, which may set parameters (they count for the
// transitions of the same Advance) or even swap the controller (the rest of that Advance is then
// dropped). Everything observable runs in authored order, so the machine is deterministic.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animator_controller.h"

namespace engine {

// A parameter name turned into a small number once, so a caller that gets or sets it every frame
// neither hashes nor compares the name. The same name always gives the same id in one process;
// every controller's plan maps the ids of its own names to its slots when it is built.
class ParameterId {
  public:
    ParameterId() = default;
    static ParameterId Of(std::string_view name);
    int Index() const { return index; }

  private:
    explicit ParameterId(int index) : index(index) {}
    int index = -1;  // -1: no name
};

class AnimatorMachine {
  public:
    using EventHandler = std::function<void(const AnimationEvent&)>;

    // Parameters start at their defaults and every layer enters its default state. A controller
    // that fails Validate still runs: what cannot be resolved never fires.
    explicit AnimatorMachine(std::shared_ptr<const AnimatorController> controller);

    // Swaps the look at run time: parameters that exist in both with the same type keep their
    // values, the others take the new defaults; every layer restarts in its default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController& Controller() const { return *controller; }

    // Set* return false when the parameter is missing or of another type (the caller logs it);
    // Get* then read false / 0.
    bool HasParameter(std::string_view name, ParameterType type) const;
    bool SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    bool SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool SetTrigger(std::string_view name);
    bool ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // The same by id, for the callers that get or set a parameter every frame.
    bool SetBool(ParameterId id, bool value);
    bool GetBool(ParameterId id) const;
    bool SetInteger(ParameterId id, int value);
    int GetInteger(ParameterId id) const;

    void Advance(float dt, const EventHandler& onEvent);

    int LayerCount() const { return static_cast<int>(layers.size()); }
    // An unknown layer (or one without states) reads "" and 0.
    const std::string& CurrentStateName(int layer = 0) const;
    float TimeInState(int layer = 0) const;
    // Time over length; a looping state keeps growing past 1 (1.37 is 37% into its second loop).
    float NormalizedTime(int layer = 0) const;

  private:
    struct Plan;
    struct LayerRun {
        int state = -1;  // -1: the layer has no state to run
        double time = 0;
        bool entered = true;  // no Advance since entering: events at time 0 are still due
        // No event fires in a frame that ends before this, so most frames skip the event walk.
        double nextEvent = 0;
        // The transitions found none to take with the parameters as of `changes` == checkedAt,
        // and the next exit time is reached at nextExit: until either moves, none will.
        double nextExit = 0;
        unsigned checkedAt = 0;
    };

    static std::shared_ptr<const Plan> SharedPlan(
        const std::shared_ptr<const AnimatorController>& controller);
    int Slot(std::string_view name, ParameterType type) const;
    int Slot(ParameterId id, ParameterType type) const;
    void Start();
    // Every change of a value counts in `changes`, so the transitions know when to look again.
    void Write(int slot, int value);
    void Enter(int layer, int state);
    // False when the handler swapped the controller and the Advance must stop.
    bool FireEvents(int layer, double previous, double current, bool entered,
                    const EventHandler& onEvent);
    void TakeTransition(int layer);
    const AnimatorState* StateOf(int layer) const;

    std::shared_ptr<const AnimatorController> controller;
    std::shared_ptr<const Plan> plan;
    std::vector<int> values;  // by parameter slot (the controller's parameter order)
    std::vector<LayerRun> layers;
    unsigned generation = 0;  // grows with every SetController
    unsigned changes = 0;     // grows with every parameter value that changes
};

}  // namespace engine
