#include "engine/animator_machine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace engine {

namespace {

// Times add up frame by frame, so a state entered 30 frames of 1/60 s ago may sit a hair below
// 0.5 s. Events and exit times count as reached within this much of their time (far less than a
// frame), which keeps "the event at 0.5 s fires on frame 30" exact.
constexpr double kTimeSlack = 1e-6;

// A looping state shorter than a frame would otherwise fire its events without bound in a long
// frame; at most this many wraps of one state fire their events in one Advance.
constexpr int64_t kMaxLoopsPerAdvance = 8;

constexpr double kNever = std::numeric_limits<double>::infinity();

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const noexcept {
        return std::hash<std::string_view>{}(name);
    }
};

// The shared empty controller for a machine given none.
const std::shared_ptr<const AnimatorController>& EmptyController() {
    static const auto empty = std::make_shared<const AnimatorController>();
    return empty;
}

}  // namespace

ParameterId ParameterId::Of(std::string_view name) {
    // Ids are handed out in the order names are first seen; nothing the game does depends on
    // their values, only on two names never sharing one.
    static std::mutex guard;
    static std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    const std::lock_guard lock(guard);
    auto found = ids.find(name);
    if (found == ids.end()) {
        found = ids.emplace(std::string(name), static_cast<int>(ids.size())).first;
    }
    return ParameterId(found->second);
}

// The controller with every name resolved to an index, built once per controller a machine plays.
// A name that does not resolve becomes -1 and its transition or condition never holds.
struct AnimatorMachine::Plan {
    struct Test {
        int cell;  // -1: never holds
        ConditionMode mode;
        int threshold;
        bool trigger;
    };
    struct Jump {
        int target;
        double exitTime;
        std::vector<Test> tests;
    };
    struct State {
        double length;                            // 0 when the authored length is unusable
        bool loop;                                // only with a usable length
        std::vector<int> events;                  // valid events, ordered by time, then as authored
        std::vector<double> eventTimes;           // their times, in the same order
        std::vector<std::pair<int, int>> writes;  // cell, value
        std::vector<Jump> jumps;
        // The times (exitTime * length) at which an exit time of the state's or the any-state
        // transitions is reached, in order: until the next one the transitions can only change
        // their minds when a parameter does.
        std::vector<double> exitTimes;

        // A time no event of the state comes before once a frame has ended at `to` (and the
        // frames after start there).
        double NextEventAfter(double to) const {
            if (eventTimes.empty()) return kNever;
            if (!loop) {
                // Within a state that does not loop an event's time is just its authored time.
                const auto next = std::upper_bound(eventTimes.begin(), eventTimes.end(), to);
                return next == eventTimes.end() ? kNever : *next;
            }
            // The earliest loop time past `to`, from the loops around it (a later loop's events
            // come later still), less a margin for the rounding of loop * length, so that it
            // stays a bound.
            const auto around = static_cast<int64_t>(std::floor(to / length));
            double next = kNever;
            for (int64_t k = std::max<int64_t>(0, around - 1); k <= around + 2; ++k) {
                const double start = static_cast<double>(k) * length;
                for (double time : eventTimes) {
                    if (start + time > to) {
                        next = std::min(next, start + time);
                        break;  // the times are ordered
                    }
                }
            }
            return next - 1e-9 * (1 + std::fabs(next));
        }
    };
    struct Layer {
        int defaultState;  // -1 when the layer has no states
        std::vector<State> states;
        std::vector<Jump> anyState;
    };

    // Parameter names in an open-addressed table: a get or set hashes the name once and usually
    // compares one string, where a node-based map would chase pointers on every call.
    std::vector<int> table;  // slot + 1, 0 for an empty place; the size is a power of two
    std::vector<std::string> names;
    std::vector<ParameterType> types;
    std::vector<int> cells;         // by slot
    std::vector<int> cellById;      // by ParameterId index: cell * 4 + type, -1 for a name it lacks
    std::vector<uint8_t> defaults;  // the values' bytes as a machine starts them
    std::vector<Layer> layers;

    explicit Plan(const AnimatorController& controller) {
        std::size_t size = 8;
        while (size < controller.parameters.size() * 2) size *= 2;
        table.assign(size, 0);
        for (const ParameterDef& parameter : controller.parameters) {
            int slot = static_cast<int>(types.size());
            if (Find(parameter.name) < 0) {  // a name defined twice keeps its first slot
                std::size_t at = HashName(parameter.name) & (size - 1);
                while (table[at] != 0) at = (at + 1) & (size - 1);
                table[at] = slot + 1;
            }
            names.push_back(parameter.name);
            types.push_back(parameter.type);
        }
        PlaceValues(controller);
        for (const AnimatorLayer& authored : controller.layers) {
            layers.push_back(MakeLayer(authored));
        }
    }

    // Ints first, four bytes each, then the flags, one byte each.
    void PlaceValues(const AnimatorController& controller) {
        const std::size_t count = types.size();
        std::size_t ints = 0;
        for (ParameterType type : types) ints += type == ParameterType::Int ? 1 : 0;
        std::size_t nextInt = 0;
        std::size_t nextFlag = ints * sizeof(int);
        defaults.assign(nextFlag + (count - ints), 0);
        for (std::size_t slot = 0; slot < count; ++slot) {
            const bool isInt = types[slot] == ParameterType::Int;
            std::size_t& offset = isInt ? nextInt : nextFlag;
            const int cell = static_cast<int>(offset * 2 + (isInt ? 1 : 0));
            offset += isInt ? sizeof(int) : 1;
            cells.push_back(cell);
            const int value = controller.parameters[slot].defaultValue;
            Store(defaults.data(), cell, isInt ? value : value != 0);
            const int id = ParameterId::Of(names[slot]).Index();
            if (static_cast<std::size_t>(id) >= cellById.size()) cellById.resize(id + 1, -1);
            if (cellById[id] < 0) cellById[id] = cell * 4 + static_cast<int>(types[slot]);
        }
    }

    // A name that resolves to a parameter of that type, or -1.
    int CellOf(std::string_view name, ParameterType type) const {
        const int slot = Find(name);
        return slot >= 0 && types[slot] == type ? cells[slot] : -1;
    }

    // The length and three letters: parameter names differ there, and a get or set hashes its
    // name on every call, so this stays a handful of instructions. Collisions just probe on.
    static std::size_t HashName(std::string_view name) {
        const std::size_t n = name.size();
        if (n == 0) return 0;
        const auto at = [&](std::size_t i) {
            return static_cast<uint64_t>(static_cast<unsigned char>(name[i]));
        };
        const uint64_t h =
            (n * 0x9E3779B97F4A7C15ull) ^ (at(0) << 8) ^ (at(n / 2) << 16) ^ (at(n - 1) << 24);
        return static_cast<std::size_t>((h * 0xFF51AFD7ED558CCDull) >> 40);
    }

    int Find(std::string_view name) const {
        const std::size_t mask = table.size() - 1;
        for (std::size_t at = HashName(name) & mask; table[at] != 0; at = (at + 1) & mask) {
            const int slot = table[at] - 1;
            if (names[slot] == name) return slot;
        }
        return -1;
    }

    int SlotOf(const std::string& name) const { return Find(name); }

    Layer MakeLayer(const AnimatorLayer& authored) const {
        std::unordered_map<std::string, int, NameHash, std::equal_to<>> stateIndex;
        for (size_t i = 0; i < authored.states.size(); ++i) {
            stateIndex.emplace(authored.states[i].name, static_cast<int>(i));  // first one wins
        }
        auto indexOf = [&](const std::string& name) {
            auto found = stateIndex.find(name);
            return found == stateIndex.end() ? -1 : found->second;
        };

        Layer layer;
        layer.defaultState = indexOf(authored.defaultState);
        if (layer.defaultState < 0 && !authored.states.empty()) {
            layer.defaultState = 0;
        }
        for (const Transition& transition : authored.anyState) {
            layer.anyState.push_back(MakeJump(transition, indexOf));
        }
        for (const AnimatorState& authoredState : authored.states) {
            State state;
            bool usable = std::isfinite(authoredState.length) && authoredState.length > 0;
            state.length = usable ? authoredState.length : 0;
            state.loop = usable && authoredState.loop;
            for (size_t i = 0; i < authoredState.events.size(); ++i) {
                float time = authoredState.events[i].time;
                if (time >= 0 && time <= state.length) {
                    state.events.push_back(static_cast<int>(i));
                }
            }
            std::stable_sort(state.events.begin(), state.events.end(), [&](int a, int b) {
                return authoredState.events[a].time < authoredState.events[b].time;
            });
            for (int index : state.events) {
                state.eventTimes.push_back(authoredState.events[index].time);
            }
            for (const ParameterWrite& write : authoredState.onEnter) {
                int slot = SlotOf(write.parameter);
                if (slot >= 0) {
                    int value = types[slot] == ParameterType::Int ? write.value : write.value != 0;
                    state.writes.emplace_back(cells[slot], value);
                }
            }
            for (const Transition& transition : authoredState.transitions) {
                state.jumps.push_back(MakeJump(transition, indexOf));
            }
            for (const auto* jumps : {&layer.anyState, &state.jumps}) {
                for (const Jump& jump : *jumps) {
                    if (jump.target >= 0 && jump.exitTime >= 0) {
                        state.exitTimes.push_back(jump.exitTime * state.length);
                    }
                }
            }
            std::sort(state.exitTimes.begin(), state.exitTimes.end());
            layer.states.push_back(std::move(state));
        }
        return layer;
    }

    template <typename IndexOf>
    Jump MakeJump(const Transition& transition, const IndexOf& indexOf) const {
        Jump jump{indexOf(transition.to), transition.exitTime, {}};
        if (transition.conditions.empty() && transition.exitTime < 0) {
            jump.target = -1;  // would fire every frame
        }
        for (const Condition& condition : transition.conditions) {
            int slot = SlotOf(condition.parameter);
            bool testsFlag =
                condition.mode == ConditionMode::If || condition.mode == ConditionMode::IfNot;
            if (slot >= 0 && testsFlag != (types[slot] != ParameterType::Int)) {
                slot = -1;  // a test that does not fit the parameter's type never holds
            }
            bool trigger = slot >= 0 && types[slot] == ParameterType::Trigger;
            jump.tests.push_back(
                {slot >= 0 ? cells[slot] : -1, condition.mode, condition.threshold, trigger});
        }
        return jump;
    }
};

// Controllers are shared by every soldier of a class and look, so each is resolved once and its
// plan shared, rather than one copy of every table per animated object.
std::shared_ptr<const AnimatorMachine::Plan> AnimatorMachine::SharedPlan(
    const std::shared_ptr<const AnimatorController>& controller) {
    struct Entry {
        std::weak_ptr<const AnimatorController> controller;
        std::shared_ptr<const Plan> plan;
    };
    static std::mutex guard;
    // Keyed by address for lookup only (never iterated for behaviour); the weak reference tells a
    // live controller from a new one that happens to reuse a freed one's address.
    static std::map<const AnimatorController*, Entry> plans;
    const std::lock_guard lock(guard);
    auto found = plans.find(controller.get());
    if (found != plans.end()) {
        if (found->second.controller.lock() == controller) return found->second.plan;
        plans.erase(found);
    }
    std::erase_if(plans, [](const auto& entry) { return entry.second.controller.expired(); });
    auto plan = std::make_shared<const Plan>(*controller);
    plans.emplace(controller.get(), Entry{controller, plan});
    return plan;
}

AnimatorMachine::AnimatorMachine(std::shared_ptr<const AnimatorController> played) {
    SetController(std::move(played));
}

void AnimatorMachine::SetController(std::shared_ptr<const AnimatorController> next) {
    if (!next) {
        next = EmptyController();
    }
    auto nextPlan = SharedPlan(next);
    std::vector<uint8_t> nextValues = nextPlan->defaults;
    if (plan) {
        for (size_t slot = 0; slot < nextPlan->cells.size(); ++slot) {
            int old = CellOf(next->parameters[slot].name, nextPlan->types[slot]);
            if (old >= 0) {
                Store(nextValues.data(), nextPlan->cells[slot], Read(old));
            }
        }
    }
    controller = std::move(next);
    plan = std::move(nextPlan);
    idCells = plan->cellById.data();
    idCellCount = static_cast<uint32_t>(plan->cellById.size());
    valueBytes = static_cast<uint32_t>(nextValues.size());
    inlineValues.fill(0);
    spilledValues.reset();
    if (valueBytes > kInlineValueBytes) spilledValues = std::make_unique<uint8_t[]>(valueBytes);
    std::copy(nextValues.begin(), nextValues.end(), Bytes());
    ++generation;
    ++changes;
    Start();
}

void AnimatorMachine::Start() {
    layerCount = static_cast<int>(plan->layers.size());
    otherLayers.reset();
    if (layerCount > 1) otherLayers = std::make_unique<LayerRun[]>(layerCount - 1);
    for (int i = 0; i < layerCount; ++i) {
        Enter(i, plan->layers[i].defaultState);
    }
}

void AnimatorMachine::Enter(int layer, int state) {
    LayerRun& run = Run(layer);
    run = LayerRun{0, kNever, -kNever, state, 0, true};
    if (state < 0) {
        return;
    }
    const Plan::State& entered = plan->layers[layer].states[state];
    // The first Advance fires everything from time 0 on, and no event lies before the first.
    if (!entered.eventTimes.empty()) run.nextEvent = entered.eventTimes.front();
    for (const auto& [cell, value] : entered.writes) {
        Write(cell, value);
    }
}

int AnimatorMachine::CellOf(std::string_view name, ParameterType type) const {
    return plan->CellOf(name, type);
}

bool AnimatorMachine::HasParameter(std::string_view name, ParameterType type) const {
    return CellOf(name, type) >= 0;
}

bool AnimatorMachine::SetBool(std::string_view name, bool value) {
    return Set(CellOf(name, ParameterType::Bool), value ? 1 : 0);
}

bool AnimatorMachine::GetBool(std::string_view name) const {
    const int cell = CellOf(name, ParameterType::Bool);
    return cell >= 0 && Read(cell) != 0;
}

bool AnimatorMachine::SetInteger(std::string_view name, int value) {
    return Set(CellOf(name, ParameterType::Int), value);
}

int AnimatorMachine::GetInteger(std::string_view name) const {
    const int cell = CellOf(name, ParameterType::Int);
    return cell >= 0 ? Read(cell) : 0;
}

bool AnimatorMachine::SetTrigger(std::string_view name) {
    return Set(CellOf(name, ParameterType::Trigger), 1);
}

bool AnimatorMachine::ResetTrigger(std::string_view name) {
    return Set(CellOf(name, ParameterType::Trigger), 0);
}

bool AnimatorMachine::IsTriggerSet(std::string_view name) const {
    const int cell = CellOf(name, ParameterType::Trigger);
    return cell >= 0 && Read(cell) != 0;
}

void AnimatorMachine::Advance(float dt, const EventHandler& onEvent) {
    if (!(dt > 0)) {
        return;  // a stopped clock freezes the animation, transitions included
    }
    for (int i = 0; i < LayerCount(); ++i) {
        LayerRun& run = Run(i);
        if (run.state < 0) {
            continue;
        }
        const Plan::State& state = plan->layers[i].states[run.state];
        double previous = run.time;
        double current = previous + dt;
        if (!state.loop) {
            current = std::min(current, state.length);  // holds at its end
        }
        bool entered = run.entered;
        run.time = current;
        run.entered = false;
        const double to = current + kTimeSlack;
        if (to >= run.nextEvent) {
            if (!FireEvents(i, previous, current, entered, onEvent)) {
                return;  // the handler swapped the controller
            }
            run.nextEvent = state.NextEventAfter(to);
        }
        if (transitionsEnabled &&
            (run.checkedAt != changes || run.time + kTimeSlack >= run.nextExit)) {
            TakeTransition(i);
        }
    }
}

bool AnimatorMachine::FireEvents(int layer, double previous, double current, bool entered,
                                 const EventHandler& onEvent) {
    int stateIndex = Run(layer).state;
    const Plan::State& state = plan->layers[layer].states[stateIndex];
    const AnimatorState& authored = controller->layers[layer].states[stateIndex];
    // Taken before the first handler runs, so that one swapping the controller cannot pull the
    // event it was handed (or the rest of this loop) away.
    std::shared_ptr<const AnimatorController> playing;
    std::shared_ptr<const Plan> playingPlan;
    const unsigned startGeneration = generation;

    // Events strictly after `from` and up to `to` fire; a fresh entry takes time 0 in too.
    const double from = entered ? -1.0 : previous + kTimeSlack;
    const double to = current + kTimeSlack;
    int64_t firstLoop = 0;
    int64_t lastLoop = 0;
    if (state.loop) {
        // One loop early as well, in case rounding put `from` just past a loop's end.
        firstLoop = std::max<int64_t>(0, static_cast<int64_t>(std::floor(from / state.length)) - 1);
        lastLoop = static_cast<int64_t>(std::floor(to / state.length));
        firstLoop = std::max(firstLoop, lastLoop - kMaxLoopsPerAdvance + 1);
    }
    for (int64_t loop = firstLoop; loop <= lastLoop; ++loop) {
        const double start = static_cast<double>(loop) * state.length;
        for (int index : state.events) {
            const StateEvent& event = authored.events[index];
            double at = start + event.time;
            if (at > from && at <= to) {
                if (!playing) {
                    playing = controller;
                    playingPlan = plan;
                }
                if (onEvent) {
                    onEvent(event.event);
                }
                if (generation != startGeneration) {
                    return false;
                }
            }
        }
    }
    return true;
}

void AnimatorMachine::TakeTransition(int layer) {
    LayerRun& run = Run(layer);
    const Plan::Layer& planLayer = plan->layers[layer];
    const Plan::State& state = planLayer.states[run.state];

    auto holds = [&](const Plan::Jump& jump) {
        if (jump.target < 0) {
            return false;
        }
        if (jump.exitTime >= 0 && run.time + kTimeSlack < jump.exitTime * state.length) {
            return false;
        }
        for (const Plan::Test& test : jump.tests) {
            if (test.cell < 0) {
                return false;
            }
            int value = Read(test.cell);
            bool ok = false;
            switch (test.mode) {
                case ConditionMode::If:
                    ok = value != 0;
                    break;
                case ConditionMode::IfNot:
                    ok = value == 0;
                    break;
                case ConditionMode::Equals:
                    ok = value == test.threshold;
                    break;
                case ConditionMode::NotEqual:
                    ok = value != test.threshold;
                    break;
                case ConditionMode::Greater:
                    ok = value > test.threshold;
                    break;
                case ConditionMode::Less:
                    ok = value < test.threshold;
                    break;
            }
            if (!ok) {
                return false;
            }
        }
        return true;
    };
    auto take = [&](const Plan::Jump& jump) {
        for (const Plan::Test& test : jump.tests) {
            if (test.trigger) {
                Write(test.cell, 0);
            }
        }
        Enter(layer, jump.target);
    };

    for (const Plan::Jump& jump : planLayer.anyState) {
        if (jump.target != run.state && holds(jump)) {
            take(jump);
            return;
        }
    }
    for (const Plan::Jump& jump : state.jumps) {
        if (holds(jump)) {
            take(jump);
            return;
        }
    }
    // None holds: none will before a parameter changes or another exit time is reached.
    run.checkedAt = changes;
    const auto next =
        std::upper_bound(state.exitTimes.begin(), state.exitTimes.end(), run.time + kTimeSlack);
    run.nextExit = next == state.exitTimes.end() ? kNever : *next;
}

const AnimatorState* AnimatorMachine::StateOf(int layer) const {
    if (layer < 0 || layer >= LayerCount() || Run(layer).state < 0) {
        return nullptr;
    }
    return &controller->layers[layer].states[Run(layer).state];
}

int AnimatorMachine::CurrentState(int layer) const {
    return layer >= 0 && layer < LayerCount() ? Run(layer).state : -1;
}

bool AnimatorMachine::Play(int layer, int state) {
    if (layer < 0 || layer >= LayerCount() || state < 0 ||
        state >= static_cast<int>(plan->layers[layer].states.size())) {
        return false;
    }
    Enter(layer, state);
    return true;
}

const std::string& AnimatorMachine::CurrentStateName(int layer) const {
    static const std::string none;
    const AnimatorState* state = StateOf(layer);
    return state ? state->name : none;
}

float AnimatorMachine::TimeInState(int layer) const {
    return StateOf(layer) ? static_cast<float>(Run(layer).time) : 0.0f;
}

float AnimatorMachine::NormalizedTime(int layer) const {
    if (!StateOf(layer)) {
        return 0;
    }
    const LayerRun& run = Run(layer);
    double length = plan->layers[layer].states[run.state].length;
    // A state without a usable length is over as soon as it starts.
    return length > 0 ? static_cast<float>(run.time / length) : 1.0f;
}

}  // namespace engine
