#pragma once
// An animation controller is plain data: the parameters the battle logic and the animation share,
// and per layer the states, their lengths, the events that call named operations of the object at
// points of a state, and the transitions between states. The scenes author one per look (German,
// British) and an AnimatorMachine plays it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/look.h"

namespace engine {

enum class ParameterType { Bool, Int, Trigger };

struct ParameterDef {
    std::string name;
    ParameterType type;
    int defaultValue = 0;  // bools and triggers: 0 or 1
};

// What an event hands to the operation it names.
struct AnimationEvent {
    std::string function;
    std::string stringParameter;
    int intParameter = 0;
    float floatParameter = 0;
};

struct StateEvent {
    float time;  // seconds from entering the state, within [0, length]
    AnimationEvent event;
};

// If / IfNot test a bool or a trigger; the others compare an int with the threshold.
enum class ConditionMode { If, IfNot, Equals, NotEqual, Greater, Less };

struct Condition {
    std::string parameter;
    ConditionMode mode;
    int threshold = 0;

    static Condition If(std::string parameter) { return {std::move(parameter), ConditionMode::If}; }
    static Condition IfNot(std::string parameter) {
        return {std::move(parameter), ConditionMode::IfNot};
    }
    static Condition Equals(std::string parameter, int value) {
        return {std::move(parameter), ConditionMode::Equals, value};
    }
    static Condition NotEqual(std::string parameter, int value) {
        return {std::move(parameter), ConditionMode::NotEqual, value};
    }
    static Condition Greater(std::string parameter, int value) {
        return {std::move(parameter), ConditionMode::Greater, value};
    }
    static Condition Less(std::string parameter, int value) {
        return {std::move(parameter), ConditionMode::Less, value};
    }
};

struct Transition {
    std::string to;
    std::vector<Condition> conditions;
    // Below 0: no exit time. Otherwise the transition waits until the state's normalized time
    // (time / length) has reached it. Needs conditions or an exit time, else it is rejected.
    float exitTime = -1;
};

// A value a state writes into an animation-only parameter as it is entered.
struct ParameterWrite {
    std::string parameter;
    int value;
};

struct AnimatorState {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<ParameterWrite> onEnter;
    std::vector<StateEvent> events;
    std::vector<Transition> transitions;
};

struct AnimatorLayer {
    std::string name;
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<Transition> anyState;  // tested before the current state's own transitions
};

struct AnimatorController {
    std::string name;
    // What the animated thing looks like (the templates set it; the renderer reads it).
    Look look;
    std::vector<ParameterDef> parameters;
    std::vector<AnimatorLayer> layers;

    // Every authoring mistake found, one readable line each; empty when the controller is sound.
    std::vector<std::string> Validate() const;

    const ParameterDef* FindParameter(std::string_view parameter) const;
};

// Keeps authoring a controller readable: parameters first, then layers; State() opens a state of
// the current layer and the calls after it (Length, Loop, Write, Event, To) shape that state.
//
//   ControllerBuilder("German Rifleman")
//       .Bool("IsDead").Bool("CanAttack", true)
//       .Layer("Base Layer", "Default")
//       .State("Default").Loop().To("Fire", {Condition::If("Shoot")})
//       .State("Fire").Length(0.5f).Write("CanAttack", 0)
//           .Event(0.1f, "PlayShootSound").Event(0.5f, "SetVariableBool", "CanAttack", 1)
//           .To("Default", {}, 1.0f)
//       .AnyState("Dead", {Condition::If("IsDead")})
//       .Build();
class ControllerBuilder {
  public:
    explicit ControllerBuilder(std::string name);

    ControllerBuilder& Bool(std::string name, bool defaultValue = false);
    ControllerBuilder& Int(std::string name, int defaultValue = 0);
    ControllerBuilder& Trigger(std::string name);

    // Without a default state the layer's first state is its default.
    ControllerBuilder& Layer(std::string name, std::string defaultState = {});
    ControllerBuilder& AnyState(std::string to, std::vector<Condition> conditions,
                                float exitTime = -1);

    // Opens a state in the current layer (a "Base Layer" is made if none was opened). The calls
    // below shape the last opened state.
    ControllerBuilder& State(std::string name);
    ControllerBuilder& Length(float seconds);
    ControllerBuilder& Loop(bool loop = true);
    ControllerBuilder& Write(std::string parameter, int value);
    ControllerBuilder& Event(float time, std::string function, std::string stringParameter = {},
                             int intParameter = 0, float floatParameter = 0);
    ControllerBuilder& To(std::string to, std::vector<Condition> conditions, float exitTime = -1);

    AnimatorController Build() const { return controller; }

  private:
    AnimatorLayer& CurrentLayer();
    AnimatorState& CurrentState();

    AnimatorController controller;
};

}  // namespace engine
