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
#include <array>
#include <cstdint>
#include <cstring>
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
    // The same by id, for the callers that get or set a parameter every frame: inline, and they
    // touch nothing but the machine itself and its controller's (shared) table of ids.
    bool SetBool(ParameterId id, bool value) {
        return Set(CellOf(id, ParameterType::Bool), value ? 1 : 0);
    }
    bool GetBool(ParameterId id) const {
        const int cell = CellOf(id, ParameterType::Bool);
        return cell >= 0 && Read(cell) != 0;
    }
    bool SetInteger(ParameterId id, int value) {
        return Set(CellOf(id, ParameterType::Int), value);
    }
    int GetInteger(ParameterId id) const {
        const int cell = CellOf(id, ParameterType::Int);
        return cell >= 0 ? Read(cell) : 0;
    }

    void Advance(float dt, const EventHandler& onEvent);

    int LayerCount() const { return layerCount; }
    // The index of a layer's current state in its controller's list (-1: none).
    int CurrentState(int layer = 0) const;
    // Enters a state of a layer at once, as a transition would (its onEnter values written, its
    // time-0 events due on the next Advance). False for a layer or state that does not exist.
    bool Play(int layer, int state);
    // Off: the layers stay in their states (looping or held at the end) until Play moves them,
    // for a copy that mirrors another device's animation. Kept across SetController.
    void SetTransitionsEnabled(bool enabled) { transitionsEnabled = enabled; }
    bool TransitionsEnabled() const { return transitionsEnabled; }
    // An unknown layer (or one without states) reads "" and 0.
    const std::string& CurrentStateName(int layer = 0) const;
    float TimeInState(int layer = 0) const;
    // Time over length; a looping state keeps growing past 1 (1.37 is 37% into its second loop).
    float NormalizedTime(int layer = 0) const;

  private:
    struct Plan;
    struct LayerRun {
        double time = 0;
        // No event fires in a frame that ends before this, so most frames skip the event walk.
        double nextEvent = 0;
        // The transitions found none to take with the parameters as of `changes` == checkedAt,
        // and the next exit time is reached at nextExit: until either moves, none will.
        double nextExit = 0;
        int state = -1;  // -1: the layer has no state to run
        unsigned checkedAt = 0;
        bool entered = true;  // no Advance since entering: events at time 0 are still due
    };

    // Values lie in bytes: every int in four (first, so they stay aligned), every bool and
    // trigger in one. A cell is where one lies: its byte offset times two, plus one for an int.
    // Room for the soldier's score of flags and its int, so its values sit inside the machine.
    static constexpr std::size_t kInlineValueBytes = 32;
    static int Load(const uint8_t* bytes, int cell) {
        if ((cell & 1) == 0) return bytes[cell >> 1];
        int value;
        std::memcpy(&value, bytes + (cell >> 1), sizeof value);
        return value;
    }
    static void Store(uint8_t* bytes, int cell, int value) {
        if ((cell & 1) == 0) {
            bytes[cell >> 1] = static_cast<uint8_t>(value);
        } else {
            std::memcpy(bytes + (cell >> 1), &value, sizeof value);
        }
    }
    const uint8_t* Bytes() const {
        return valueBytes > kInlineValueBytes ? spilledValues.get() : inlineValues.data();
    }
    uint8_t* Bytes() {
        return valueBytes > kInlineValueBytes ? spilledValues.get() : inlineValues.data();
    }
    int Read(int cell) const { return Load(Bytes(), cell); }
    // Every change of a value counts in `changes`, so the transitions know when to look again.
    void Write(int cell, int value) {
        if (Read(cell) != value) {
            Store(Bytes(), cell, value);
            ++changes;
        }
    }
    bool Set(int cell, int value) {
        if (cell < 0) return false;
        Write(cell, value);
        return true;
    }
    // The ids' table holds cell * 4 + type, or -1 for a name the controller lacks.
    int CellOf(ParameterId id, ParameterType type) const {
        const auto index = static_cast<std::size_t>(id.Index());
        if (index >= idCellCount) return -1;  // also the id of no name (-1)
        const int entry = idCells[index];
        return entry >= 0 && (entry & 3) == static_cast<int>(type) ? entry >> 2 : -1;
    }
    int CellOf(std::string_view name, ParameterType type) const;
    LayerRun& Run(int layer) { return layer == 0 ? firstLayer : otherLayers[layer - 1]; }
    const LayerRun& Run(int layer) const {
        return layer == 0 ? firstLayer : otherLayers[layer - 1];
    }

    static std::shared_ptr<const Plan> SharedPlan(
        const std::shared_ptr<const AnimatorController>& controller);
    void Start();
    void Enter(int layer, int state);
    // False when the handler swapped the controller and the Advance must stop.
    bool FireEvents(int layer, double previous, double current, bool entered,
                    const EventHandler& onEvent);
    void TakeTransition(int layer);
    const AnimatorState* StateOf(int layer) const;

    // What every frame reads comes first, packed together, and lies in the machine itself (so in
    // the animator's own allocation) rather than behind pointers: with thousands of soldiers,
    // values and layers of their own on the heap cost a cache miss each per frame. First what
    // Advance reads, then what the parameters' getters and setters read; the rest is seldom
    // needed. (Aligning the groups to cache lines measured slower in a big battle.)
    std::shared_ptr<const Plan> plan;
    int layerCount = 0;
    unsigned changes = 0;  // grows with every parameter value that changes
    LayerRun firstLayer;

    const int* idCells = nullptr;  // the plan's, by ParameterId index
    uint32_t idCellCount = 0;
    uint32_t valueBytes = 0;
    std::array<uint8_t, kInlineValueBytes> inlineValues{};

    std::shared_ptr<const AnimatorController> controller;
    std::unique_ptr<LayerRun[]> otherLayers;   // the layers after the first
    std::unique_ptr<uint8_t[]> spilledValues;  // all the values, when they do not fit inline
    unsigned generation = 0;                   // grows with every SetController
    bool transitionsEnabled = true;
};

}  // namespace engine
