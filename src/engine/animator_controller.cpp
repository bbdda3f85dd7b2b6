/*
 * Assembles animation controllers call by call and checks finished ones for authoring mistakes.
 * The builder's calls append to the last layer and the last state in it, so the order of calls
 * decides what each one shapes. Nothing is rejected while building; the check is a separate pass
 * that walks parameters, layers, states and transitions and gathers a line per problem instead of
 * stopping at the first. References between states and to parameters are plain names, which is why
 * they can be resolved only once the whole controller exists.
 */
#include "engine/animator_controller.h"

#include <cmath>
#include <set>
#include <sstream>

namespace engine {

namespace {

const char* ModeName(ConditionMode mode) {
    switch (mode) {
        case ConditionMode::If:
            return "If";
        case ConditionMode::IfNot:
            return "IfNot";
        case ConditionMode::Equals:
            return "Equals";
        case ConditionMode::NotEqual:
            return "NotEqual";
        case ConditionMode::Greater:
            return "Greater";
        case ConditionMode::Less:
            return "Less";
    }
    return "?";
}

const char* TypeName(ParameterType type) {
    switch (type) {
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Int:
            return "int";
        case ParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// True when both sides agree on being a flag or not. Equals on an Int gives false == false, which
// fits; Greater on a Bool gives false == true, which does not. Triggers count as flags, like
// bools.
bool ModeFitsType(ConditionMode mode, ParameterType type) {
    bool testsFlag = mode == ConditionMode::If || mode == ConditionMode::IfNot;
    return testsFlag == (type != ParameterType::Int);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string Number(float value) {
    // A stream drops trailing zeros, so 0.5 reads "0.5" in a message where std::to_string would
    // give "0.500000".
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string Seconds(float value) {
    return Number(value) + " s";
}

// Keeps only a reference to the controller, so it must not outlive it, and serves a single run
// because Run moves the problem list out.
class Checker {
  public:
    explicit Checker(const AnimatorController& checked) : controller(checked) {}

    std::vector<std::string> Run() {
        std::set<std::string, std::less<>> parameterNames;
        for (const ParameterDef& parameter : controller.parameters) {
            if (parameter.name.empty()) {
                problems.push_back("a parameter has no name");
            } else if (!parameterNames.insert(parameter.name).second) {
                problems.push_back("parameter " + Quoted(parameter.name) + " is defined twice");
            }
        }
        for (const AnimatorLayer& layer : controller.layers) {
            CheckLayer(layer);
        }
        // A member is not moved implicitly on return; without the move the list would be copied.
        return std::move(problems);
    }

  private:
    void CheckLayer(const AnimatorLayer& layer) {
        std::string where = "layer " + Quoted(layer.name);
        // The names of the whole layer are gathered before any transition is checked, so a
        // transition may lead to a state listed later. The set is per layer, so a state of another
        // layer counts as unknown.
        std::set<std::string, std::less<>> names;
        for (const AnimatorState& state : layer.states) {
            if (state.name.empty()) {
                problems.push_back(where + ": a state has no name");
            } else if (!names.insert(state.name).second) {
                problems.push_back(where + ": state " + Quoted(state.name) + " is defined twice");
            }
        }
        if (layer.defaultState.empty()) {
            problems.push_back(where + " has no default state");
        } else if (!names.contains(layer.defaultState)) {
            problems.push_back(where + ": default state " + Quoted(layer.defaultState) +
                               " does not exist");
        }
        for (const Transition& transition : layer.anyState) {
            CheckTransition(where + ", any state", transition, names, nullptr);
        }
        for (const AnimatorState& state : layer.states) {
            CheckState(where + ", state " + Quoted(state.name), state, names);
        }
    }

    void CheckState(const std::string& where, const AnimatorState& state,
                    const std::set<std::string, std::less<>>& names) {
        // The finite test is there for infinity, which would pass the comparison with 0; NaN fails
        // the comparison by itself.
        bool lengthOk = std::isfinite(state.length) && state.length > 0;
        if (!lengthOk) {
            problems.push_back(where + ": length " + Seconds(state.length) +
                               " must be more than 0");
        }
        for (const StateEvent& event : state.events) {
            // Written so that a NaN time is caught too.
            if (!(event.time >= 0 && event.time <= state.length)) {
                problems.push_back(where + ": event " + Quoted(event.event.function) + " at " +
                                   Seconds(event.time) + " lies outside the state (0 to " +
                                   Seconds(state.length) + ")");
            }
        }
        for (const ParameterWrite& write : state.onEnter) {
            // Only the parameter's existence is checked here; its type and the written value are
            // not compared.
            if (controller.FindParameter(write.parameter) == nullptr) {
                problems.push_back(where + ": writes unknown parameter " + Quoted(write.parameter));
            }
        }
        for (const Transition& transition : state.transitions) {
            CheckTransition(where, transition, names, &state);
        }
    }

    // `from` is null for any-state transitions, whose exit time applies to whichever state runs.
    void CheckTransition(const std::string& where, const Transition& transition,
                         const std::set<std::string, std::less<>>& names,
                         const AnimatorState* from) {
        std::string what = where + ": transition to " + Quoted(transition.to);
        if (!names.contains(transition.to)) {
            problems.push_back(where + ": transition to unknown state " + Quoted(transition.to));
        }
        // Any negative value means no exit time, while 0 is a real one and is enough for a
        // transition without conditions.
        bool hasExitTime = transition.exitTime >= 0;
        if (transition.conditions.empty() && !hasExitTime) {
            problems.push_back(what + " has neither conditions nor an exit time");
        }
        // Exit times are in state lengths: 1.5 is reported for a state that plays once, 1 is
        // accepted, and a looping state may wait past 1.
        if (from != nullptr && hasExitTime && !from->loop && transition.exitTime > 1) {
            problems.push_back(what + " waits for exit time " + Number(transition.exitTime) +
                               " but the state stops at its end (1)");
        }
        for (const Condition& condition : transition.conditions) {
            const ParameterDef* parameter = controller.FindParameter(condition.parameter);
            if (parameter == nullptr) {
                problems.push_back(what + " tests unknown parameter " +
                                   Quoted(condition.parameter));
            } else if (!ModeFitsType(condition.mode, parameter->type)) {
                problems.push_back(what + " tests " + TypeName(parameter->type) + " " +
                                   Quoted(condition.parameter) + " with " +
                                   ModeName(condition.mode));
            }
        }
    }

    const AnimatorController& controller;
    std::vector<std::string> problems;
};

}  // namespace

std::vector<std::string> AnimatorController::Validate() const {
    return Checker(*this).Run();
}

// Linear search that returns the first match, or null when there is none. The pointer leads into
// the parameters vector, so adding a parameter may invalidate it.
const ParameterDef* AnimatorController::FindParameter(std::string_view parameter) const {
    for (const ParameterDef& def : parameters) {
        if (def.name == parameter) {
            return &def;
        }
    }
    return nullptr;
}

ControllerBuilder::ControllerBuilder(std::string name) {
    controller.name = std::move(name);
}

ControllerBuilder& ControllerBuilder::Bool(std::string name, bool defaultValue) {
    // Defaults of all parameter types share one int field, so a bool is stored as 1 or 0.
    controller.parameters.push_back({std::move(name), ParameterType::Bool, defaultValue ? 1 : 0});
    return *this;
}

ControllerBuilder& ControllerBuilder::Int(std::string name, int defaultValue) {
    controller.parameters.push_back({std::move(name), ParameterType::Int, defaultValue});
    return *this;
}

ControllerBuilder& ControllerBuilder::Trigger(std::string name) {
    controller.parameters.push_back({std::move(name), ParameterType::Trigger, 0});
    return *this;
}

ControllerBuilder& ControllerBuilder::Layer(std::string name, std::string defaultState) {
    AnimatorLayer layer;
    layer.name = std::move(name);
    layer.defaultState = std::move(defaultState);
    // The new layer becomes the current one, and later states and any-state transitions go to it;
    // an earlier layer cannot be reopened.
    controller.layers.push_back(std::move(layer));
    return *this;
}

ControllerBuilder& ControllerBuilder::AnyState(std::string to, std::vector<Condition> conditions,
                                               float exitTime) {
    // Belongs to the layer, not to a state, so it can stand between state calls without changing
    // which state they shape.
    CurrentLayer().anyState.push_back({std::move(to), std::move(conditions), exitTime});
    return *this;
}

ControllerBuilder& ControllerBuilder::State(std::string name) {
    AnimatorLayer& layer = CurrentLayer();
    // Must run before the name is moved into the state below, or the default would be taken from a
    // moved-from string. A default given to Layer is kept.
    if (layer.defaultState.empty()) {
        layer.defaultState = name;
    }
    AnimatorState state;
    state.name = std::move(name);
    layer.states.push_back(std::move(state));
    return *this;
}

ControllerBuilder& ControllerBuilder::Length(float seconds) {
    CurrentState().length = seconds;
    return *this;
}

ControllerBuilder& ControllerBuilder::Loop(bool loop) {
    CurrentState().loop = loop;
    return *this;
}

ControllerBuilder& ControllerBuilder::Write(std::string parameter, int value) {
    CurrentState().onEnter.push_back({std::move(parameter), value});
    return *this;
}

ControllerBuilder& ControllerBuilder::Event(float time, std::string function,
                                            std::string stringParameter, int intParameter,
                                            float floatParameter) {
    // Events stay in the order they were authored; they are not sorted by time.
    CurrentState().events.push_back(
        {time, {std::move(function), std::move(stringParameter), intParameter, floatParameter}});
    return *this;
}

ControllerBuilder& ControllerBuilder::To(std::string to, std::vector<Condition> conditions,
                                         float exitTime) {
    // The target is stored as a name and may be opened after this call; Validate reports it if it
    // never is.
    CurrentState().transitions.push_back({std::move(to), std::move(conditions), exitTime});
    return *this;
}

AnimatorLayer& ControllerBuilder::CurrentLayer() {
    if (controller.layers.empty()) {
        // Made without a default state, so the first State call supplies one.
        Layer("Base Layer");
    }
    return controller.layers.back();
}

// A state call before any State() opens an unnamed state, which Validate reports.
AnimatorState& ControllerBuilder::CurrentState() {
    AnimatorLayer& layer = CurrentLayer();
    if (layer.states.empty()) {
        // Starts from the struct's defaults, a length of 1 and no loop. The layer's default state
        // is left alone, so a later State call can still fill it.
        layer.states.emplace_back();
    }
    // The reference is good only until the next state is added, since the vector may then
    // reallocate; callers use it at once.
    return layer.states.back();
}

}  // namespace engine
