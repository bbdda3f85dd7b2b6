/*
 * Builds small controllers in code, plays them on an AnimatorMachine in fixed time steps and
 * checks the exact frame on which events fire and states change. A ControllerBuilder's result goes
 * through Share into a machine, and Advance hands due events to a callback, which Player notes
 * with a running frame number. The expected numbers rest on one order within a frame: the current
 * state's events fire first, then transitions are tested, and a state entered that way fires its
 * own events from the next frame on. Values written on entry count at once. The last test spoils a
 * sound controller in one way at a time and checks both the report and that the machine still
 * plays it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animator_controller.h"
#include "engine/animator_machine.h"

namespace engine {
namespace {

// Expected frames follow from seconds times 60: an event at 0.25 s belongs to frame 15, a state of
// 0.5 s ends on frame 30.
constexpr float kFrame = 1.0f / 60.0f;

// The result is const and shared because several machines may play one controller, and a test may
// keep it to swap back to later.
std::shared_ptr<const AnimatorController> Share(const ControllerBuilder& builder) {
    return std::make_shared<const AnimatorController>(builder.Build());
}

// Plays frames of 1/60 s and notes on which frame (counting from 1) each event fired.
struct Player {
    // Building the machine already enters the default state, so that state's writes show before
    // the first frame is played.
    explicit Player(std::shared_ptr<const AnimatorController> controller)
        : machine(std::move(controller)) {}

    // The frame number goes up before Advance, so events of the very first step are noted as frame
    // 1. It runs on over several calls: after Frames(120), the next step is frame 121.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            machine.Advance(kFrame, [&](const AnimationEvent& event) {
                // Noted before the handler runs, so an event whose handler swaps the controller
                // still appears in the list, and its name is copied out beforehand.
                fired.emplace_back(frame, event.function);
                // Most tests set no handler, and calling an empty std::function would throw.
                if (onEvent) {
                    onEvent(event);
                }
            });
        }
    }

    // Frames until the first layer leaves `state`; returns the frame it left on, or -1.
    int FramesUntilLeaving(const std::string& state, int limit) {
        // The limit counts further frames, while the result is the running frame number. Called
        // after frame 15, a state that lasts 15 more frames gives 30, not 15. A frame is played
        // before the first check, so the state should be the current one when this is called.
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            if (machine.CurrentStateName() != state) {
                return frame;
            }
        }
        // No real frame is negative, so a state that never ends within the limit fails a
        // comparison with any expected frame.
        return -1;
    }

    AnimatorMachine machine;
    // Frames played so far through Frames; a test that calls machine.Advance itself leaves it
    // unchanged.
    int frame = 0;
    // Pairs of frame number and event function, in the order the machine reported them, so
    // comparing the whole list checks order, timing and that nothing extra fired.
    std::vector<std::pair<int, std::string>> fired;
    // Runs inside Advance, so whatever it changes on the machine takes effect in the middle of a
    // frame.
    std::function<void(const AnimationEvent&)> onEvent;
};

using Fired = std::vector<std::pair<int, std::string>>;

TEST(AnimatorMachine, ParametersStartAtDefaultsAndRefuseTheWrongType) {
    Player player(Share(ControllerBuilder("Soldier")
                            .Bool("IsDead")
                            .Bool("CanAttack", true)
                            .Bool("CanBeAttacked", true)
                            .Int("WalkSelector", 2)
                            .Trigger("GrenadeThrow")
                            .State("Default")
                            .Write("CanBeAttacked", 0)));
    // No frame is played in this test: what is read below is the state right after construction.
    AnimatorMachine& m = player.machine;
    EXPECT_FALSE(m.GetBool("IsDead"));
    EXPECT_TRUE(m.GetBool("CanAttack"));
    EXPECT_FALSE(m.GetBool("CanBeAttacked"));  // the default state's write counts on entering
    EXPECT_EQ(m.GetInteger("WalkSelector"), 2);
    EXPECT_FALSE(m.IsTriggerSet("GrenadeThrow"));

    // A setter tells by its result whether the name exists with that type. A getter has no such
    // sign: it gives false or 0 for a wrong name or type, the same as a real value of false or 0.
    EXPECT_FALSE(m.SetBool("WalkSelector", true));
    EXPECT_FALSE(m.SetInteger("IsDead", 1));
    EXPECT_FALSE(m.SetTrigger("IsDead"));
    EXPECT_FALSE(m.SetBool("Missing", true));
    // A refused call must leave the stored value alone, hence the second look at both parameters.
    EXPECT_EQ(m.GetInteger("WalkSelector"), 2);
    EXPECT_FALSE(m.GetBool("IsDead"));
    EXPECT_FALSE(m.GetBool("Missing"));
    EXPECT_EQ(m.GetInteger("Missing"), 0);

    // Name and type must both match for a parameter to count as present.
    EXPECT_TRUE(m.HasParameter("GrenadeThrow", ParameterType::Trigger));
    EXPECT_FALSE(m.HasParameter("GrenadeThrow", ParameterType::Bool));
    EXPECT_TRUE(m.SetTrigger("GrenadeThrow"));
    EXPECT_TRUE(m.IsTriggerSet("GrenadeThrow"));
    EXPECT_FALSE(m.GetBool("GrenadeThrow"));  // a trigger is not a bool
    EXPECT_TRUE(m.ResetTrigger("GrenadeThrow"));
    EXPECT_FALSE(m.IsTriggerSet("GrenadeThrow"));
}

// Machines playing one controller share its resolved tables but never their values.
TEST(AnimatorMachine, MachinesOnOneControllerKeepTheirOwnValues) {
    // Each machine changes a different parameter and both are read from both sides. Were the
    // values shared, the second would read IsDead as true and the first would read 5 instead of
    // its default 2.
    const auto controller =
        Share(ControllerBuilder("Soldier").Bool("IsDead").Int("WalkSelector", 2).State("Default"));
    AnimatorMachine first(controller);
    AnimatorMachine second(controller);
    EXPECT_TRUE(first.SetBool("IsDead", true));
    EXPECT_TRUE(second.SetInteger("WalkSelector", 5));
    EXPECT_TRUE(first.GetBool("IsDead"));
    EXPECT_FALSE(second.GetBool("IsDead"));
    EXPECT_EQ(first.GetInteger("WalkSelector"), 2);
    EXPECT_EQ(second.GetInteger("WalkSelector"), 5);
}

// Many names, some differing in one letter, a name defined twice and one that is only a prefix:
// every lookup finds its own parameter.
TEST(AnimatorMachine, EveryParameterOfALargeControllerIsFoundByItsName) {
    ControllerBuilder builder("Many");
    for (int i = 0; i < 70; ++i) builder.Int("Value" + std::to_string(i), i);
    // Value7 is defined again with 700, but the loop below expects 7 for it, so the first
    // definition must win. "Value" is the beginning of all the numbered names and has another
    // type.
    builder.Int("Value7", 700).Bool("Value", true).State("Default");
    AnimatorMachine m(Share(builder));
    // Reading and writing alternate: once Value5 holds 1005, Value6 must still read 6, so a write
    // that spilled into the next parameter would show.
    for (int i = 0; i < 70; ++i) {
        EXPECT_EQ(m.GetInteger("Value" + std::to_string(i)), i) << i;
        EXPECT_TRUE(m.SetInteger("Value" + std::to_string(i), 1000 + i));
    }
    // A second pass after all writes catches a later write that landed on an earlier parameter.
    for (int i = 0; i < 70; ++i) EXPECT_EQ(m.GetInteger("Value" + std::to_string(i)), 1000 + i);
    EXPECT_TRUE(m.GetBool("Value"));
    // The names end at Value69, so this one is just past the last and reads as 0.
    EXPECT_EQ(m.GetInteger("Value70"), 0);
    // A piece of a name and the empty name must not match, however many names begin with them.
    EXPECT_FALSE(m.HasParameter("Valu", ParameterType::Bool));
    EXPECT_FALSE(m.HasParameter("", ParameterType::Int));
}

// Ints and flags authored in turns each keep their own value, whatever the others hold.
TEST(AnimatorMachine, IntsAndFlagsSideBySideKeepTheirOwnValues) {
    AnimatorMachine m(Share(ControllerBuilder("Mixed")
                                .Bool("A", true)
                                .Int("B", -1)
                                .Trigger("C")
                                .Int("D", 7)
                                .Bool("E")
                                .State("Default")));
    // The extreme ints fill all their bits, so a value cut short or overlapping a flag beside it
    // would be noticed. The flags are set after the ints and everything is read only at the end.
    EXPECT_TRUE(m.SetInteger("B", std::numeric_limits<int>::min()));
    EXPECT_TRUE(m.SetInteger("D", std::numeric_limits<int>::max()));
    EXPECT_TRUE(m.SetBool("E", true));
    EXPECT_TRUE(m.SetBool("A", false));
    EXPECT_TRUE(m.SetTrigger("C"));
    EXPECT_EQ(m.GetInteger("B"), std::numeric_limits<int>::min());
    EXPECT_EQ(m.GetInteger("D"), std::numeric_limits<int>::max());
    EXPECT_FALSE(m.GetBool("A"));
    EXPECT_TRUE(m.IsTriggerSet("C"));
    EXPECT_TRUE(m.GetBool("E"));
}

// A controller with many parameters keeps its values elsewhere than one with few: a swap either
// way still carries the shared ones over.
TEST(AnimatorMachine, ValuesCarryOverBetweenControllersWithFewAndManyParameters) {
    // This controller has 41 parameters against three in the other, and Value3 and IsDead are the
    // two they share.
    ControllerBuilder many("Many");
    for (int i = 0; i < 40; ++i) many.Int("Value" + std::to_string(i), i);
    many.Bool("IsDead").State("Default");
    const auto few =
        Share(ControllerBuilder("Few").Int("Value3").Bool("IsDead").Bool("Extra").State("Idle"));
    AnimatorMachine m(few);
    EXPECT_TRUE(m.SetInteger("Value3", 33));
    EXPECT_TRUE(m.SetBool("IsDead", true));
    // Value3 brings its 33 along instead of taking this controller's default of 3, while Value39,
    // unknown to the previous controller, starts at its own default.
    m.SetController(Share(many));
    EXPECT_EQ(m.GetInteger("Value3"), 33);
    EXPECT_EQ(m.GetInteger("Value39"), 39);
    EXPECT_TRUE(m.GetBool(ParameterId::Of("IsDead")));
    // The new value differs from the 33 set earlier and from the default 0, so reading -5 after
    // the way back proves it came from the controller just left and not from older storage.
    EXPECT_TRUE(m.SetInteger(ParameterId::Of("Value3"), -5));
    EXPECT_TRUE(m.SetBool("IsDead", false));
    m.SetController(few);
    EXPECT_EQ(m.GetInteger("Value3"), -5);
    EXPECT_FALSE(m.GetBool("IsDead"));
    // Extra is not among the parameters of the larger controller, so there is nothing to carry
    // over and it has its default.
    EXPECT_FALSE(m.GetBool("Extra"));
}

// An id is taken before any controller knows its name and held across a swap to a look whose
// parameters lie in another order: it reads and writes the same value as the name would.
TEST(AnimatorMachine, AParameterByIdIsTheParameterOfThatName) {
    // Ids are taken from names alone, with no controller at hand. The same name gives the same
    // index each time and different names give different ones, which is what lets an id outlive a
    // swap.
    const ParameterId early = ParameterId::Of("BornBeforeItsController");
    const ParameterId dead = ParameterId::Of("IsDead");
    const ParameterId walk = ParameterId::Of("WalkSelector");
    EXPECT_EQ(ParameterId::Of("IsDead").Index(), dead.Index());
    EXPECT_NE(dead.Index(), walk.Index());
    const auto first = Share(ControllerBuilder("First")
                                 .Bool("IsDead")
                                 .Int("WalkSelector", 2)
                                 .Bool("IsDead", true)  // defined twice: the first one counts
                                 .Bool("BornBeforeItsController")
                                 .State("Default"));
    // WalkSelector and IsDead stand at other positions here than in the first controller, and
    // WalkSelector's default of 4 differs from the 3 it will hold by then. An id tied to a
    // position would reach the wrong value after the swap.
    const auto second = Share(ControllerBuilder("Second")
                                  .Int("Other", 9)
                                  .Int("WalkSelector", 4)
                                  .Bool("IsDead")
                                  .State("Default"));
    AnimatorMachine m(first);
    EXPECT_FALSE(m.GetBool(dead));
    EXPECT_EQ(m.GetInteger(walk), 2);
    // Values are written by id and read by name, then the other way round, so both ways must lead
    // to the same storage.
    EXPECT_TRUE(m.SetBool(early, true));
    EXPECT_TRUE(m.GetBool("BornBeforeItsController"));
    EXPECT_TRUE(m.SetBool(dead, true));
    EXPECT_TRUE(m.GetBool("IsDead"));
    EXPECT_TRUE(m.SetInteger("WalkSelector", 3));
    EXPECT_EQ(m.GetInteger(walk), 3);
    // The wrong type, a name the controller lacks and an id of no name are refused like names.
    EXPECT_FALSE(m.SetInteger(dead, 1));
    EXPECT_FALSE(m.SetBool(walk, true));
    // The bool is true at this point, yet reading it as an int gives 0, not 1: a value of another
    // type is refused, not converted.
    EXPECT_EQ(m.GetInteger(dead), 0);
    const ParameterId missing = ParameterId::Of("NoControllerHasThis");
    EXPECT_FALSE(m.SetBool(missing, true));
    EXPECT_FALSE(m.GetBool(missing));
    // A default-made id stands for no name: writing through it is refused and reading gives 0.
    EXPECT_FALSE(m.SetBool(ParameterId(), true));
    EXPECT_EQ(m.GetInteger(ParameterId()), 0);

    m.SetController(second);  // values of the same name and type carry over
    EXPECT_TRUE(m.GetBool(dead));
    EXPECT_EQ(m.GetInteger(walk), 3);
    // It was true under the first controller, but the second has no such parameter, so the id
    // reads false and refuses writes until a controller with that name is set.
    EXPECT_FALSE(m.GetBool(early));
    EXPECT_FALSE(m.SetBool(early, true));
    EXPECT_TRUE(m.SetInteger(walk, 7));
    EXPECT_EQ(m.GetInteger("WalkSelector"), 7);
    EXPECT_EQ(m.GetInteger("Other"), 9);
}

// One row: the parameter is given value, the condition compares it with threshold, and fires says
// whether the transition must be taken. For a bool or trigger, any value but 0 means set.
struct ConditionCase {
    ConditionMode mode;
    ParameterType type;
    int value;
    int threshold;
    bool fires;
};

TEST(AnimatorMachine, EachConditionModeDecidesTheTransition) {
    // The value stands on the left of the comparison: Greater with value 4 and threshold 3 is 4 >
    // 3 and fires, while 3 against 3 does not. Equal values are listed for both Greater and Less
    // to pin down that neither includes the threshold.
    const ConditionCase cases[] = {
        {ConditionMode::If, ParameterType::Bool, 1, 0, true},
        {ConditionMode::If, ParameterType::Bool, 0, 0, false},
        {ConditionMode::IfNot, ParameterType::Bool, 0, 0, true},
        {ConditionMode::IfNot, ParameterType::Bool, 1, 0, false},
        {ConditionMode::If, ParameterType::Trigger, 1, 0, true},
        {ConditionMode::If, ParameterType::Trigger, 0, 0, false},
        {ConditionMode::Equals, ParameterType::Int, 3, 3, true},
        {ConditionMode::Equals, ParameterType::Int, 2, 3, false},
        {ConditionMode::NotEqual, ParameterType::Int, 2, 3, true},
        {ConditionMode::NotEqual, ParameterType::Int, 3, 3, false},
        {ConditionMode::Greater, ParameterType::Int, 4, 3, true},
        {ConditionMode::Greater, ParameterType::Int, 3, 3, false},
        {ConditionMode::Less, ParameterType::Int, 2, 3, true},
        {ConditionMode::Less, ParameterType::Int, 3, 3, false},
        {ConditionMode::Less, ParameterType::Int, -1, 0, true},
    };
    // Each row gets its own controller and machine, so no value or trigger is left over from the
    // row before.
    for (const ConditionCase& c : cases) {
        ControllerBuilder builder("Test");
        if (c.type == ParameterType::Bool) {
            builder.Bool("P");
        } else if (c.type == ParameterType::Int) {
            builder.Int("P");
        } else {
            builder.Trigger("P");
        }
        builder.State("Idle").Loop().To("Next", {Condition{"P", c.mode, c.threshold}});
        builder.State("Next").Loop();
        AnimatorMachine m(Share(builder));
        if (c.type == ParameterType::Bool) {
            m.SetBool("P", c.value != 0);
        } else if (c.type == ParameterType::Int) {
            // Set between construction and the first frame, so that the single Advance below
            // already sees the value.
            m.SetInteger("P", c.value);
        } else if (c.value != 0) {
            m.SetTrigger("P");
        }
        // One frame is enough because the transition has no exit time. The event callback may be
        // null.
        m.Advance(kFrame, nullptr);
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " value "
                                        << c.value << " threshold " << c.threshold);
        EXPECT_EQ(m.CurrentStateName(), c.fires ? "Next" : "Idle");
    }
}

// Looking at a trigger does not use it up; only taking the transition does. Otherwise the first of
// the five waiting frames would swallow the throw, and it would be lost by the time CanAttack
// comes.
TEST(AnimatorMachine, TriggerIsConsumedOnlyByTheTransitionThatTestedIt) {
    Player player(
        Share(ControllerBuilder("Grenadier")
                  .Bool("CanAttack")
                  .Trigger("GrenadeThrow")
                  .Trigger("Explosion")
                  .State("Aim")
                  .Loop()
                  .To("Throw", {Condition::If("GrenadeThrow"), Condition::If("CanAttack")})
                  .State("Throw")
                  .Loop()));
    AnimatorMachine& m = player.machine;
    m.SetTrigger("GrenadeThrow");
    m.SetTrigger("Explosion");
    player.Frames(5);  // every condition must hold: the throw waits, the trigger stays set
    EXPECT_EQ(m.CurrentStateName(), "Aim");
    EXPECT_TRUE(m.IsTriggerSet("GrenadeThrow"));

    m.SetBool("CanAttack", true);
    player.Frames(1);
    EXPECT_EQ(m.CurrentStateName(), "Throw");
    EXPECT_FALSE(m.IsTriggerSet("GrenadeThrow"));
    EXPECT_TRUE(m.IsTriggerSet("Explosion"));  // not tested, so not used up
}

// Frame by frame: 1 enters Walk, 2 enters Fire, 3 enters Dead, and DeathStart follows on frame 4.
// Default has two transitions that hold on frame 1, so only their order in the list decides
// between them.
TEST(AnimatorMachine, AnyStateComesFirstAndNeverReentersTheCurrentState) {
    Player player(Share(ControllerBuilder("Rifleman")
                            .Bool("IsDead")
                            .Bool("IsWalking")
                            .Bool("Shoot")
                            .AnyState("Dead", {Condition::If("IsDead")})
                            .State("Default")
                            .Loop()
                            .To("Walk", {Condition::If("IsWalking")})
                            .To("Fire", {Condition::If("IsWalking")})
                            .State("Walk")
                            .Loop()
                            .To("Fire", {Condition::If("Shoot")})
                            .State("Fire")
                            .Loop()
                            .State("Dead")
                            .Length(2)
                            .Event(0, "DeathStart")));
    AnimatorMachine& m = player.machine;
    m.SetBool("IsWalking", true);
    m.SetBool("Shoot", true);
    player.Frames(1);
    EXPECT_EQ(m.CurrentStateName(), "Walk");  // the first listed of two that hold, one per frame
    player.Frames(1);
    EXPECT_EQ(m.CurrentStateName(), "Fire");

    // Fire has no transition of its own, so the any-state one is the only way out.
    m.SetBool("IsDead", true);
    player.Frames(1);
    EXPECT_EQ(m.CurrentStateName(), "Dead");
    player.Frames(30);  // IsDead still holds: the state runs on instead of starting again
    EXPECT_EQ(m.CurrentStateName(), "Dead");
    // Entering Dead again on each frame would put this time back to 0 and repeat DeathStart.
    // Instead, the 30 frames after entering add up to 0.5 s.
    EXPECT_NEAR(m.TimeInState(), 30 * kFrame, 1e-4);
    EXPECT_EQ(player.fired, (Fired{{4, "DeathStart"}}));
}

struct ExitCase {
    float length;
    bool loop;
    float exitTime;
    bool withCondition;
    int expectedFrame;
};

TEST(AnimatorMachine, ExitTimeHoldsTheTransitionBackUntilReached) {
    const ExitCase cases[] = {
        {0.5f, false, 1.0f, false, 30},  // leaves as the shot ends
        {0.5f, false, 0.5f, false, 15},
        {0.5f, false, 0.5f, true, 15},  // a condition that holds throughout still waits
        {1.0f, true, 1.5f, false, 90},  // a loop's normalized time keeps growing past 1
        {1.0f, false, 0.0f, true, 1},
    };
    for (const ExitCase& c : cases) {
        // Left empty, the transition depends on its exit time alone. The condition, when added, is
        // true from the start, so only the exit time can hold it back.
        std::vector<Condition> conditions;
        if (c.withCondition) {
            conditions.push_back(Condition::If("Shoot"));
        }
        Player player(Share(ControllerBuilder("Test")
                                .Bool("Shoot", true)
                                .State("Fire")
                                .Length(c.length)
                                .Loop(c.loop)
                                .To("Default", conditions, c.exitTime)
                                .State("Default")));
        SCOPED_TRACE(testing::Message() << "length " << c.length << " exit " << c.exitTime);
        // The limit of 200 lies well beyond the longest case of 90 frames, so a transition that is
        // never taken shows up as -1.
        EXPECT_EQ(player.FramesUntilLeaving("Fire", 200), c.expectedFrame);
    }
}

TEST(AnimatorMachine, EventsFireOnTheFrameTheirTimeIsReached) {
    // The events are listed out of order on purpose; they must fire by time. One at 0 belongs to
    // frame 1, and one exactly at the end of the state, here 1 s, still fires on frame 60.
    Player player(Share(ControllerBuilder("Rifleman")
                            .Trigger("Go")
                            .State("Fire")
                            .Length(1)
                            .Event(1.0f, "End")
                            .Event(0.5f, "SetVariableBool", "CanAttack", 1)
                            .Event(0, "PlayShootSound")
                            .Event(0.25f, "Quarter")
                            .To("Reload", {Condition::If("Go")})
                            .State("Reload")
                            .Length(0.5f)
                            .Event(0, "ReloadStart")));
    player.Frames(120);  // a non-looping state holds at its end and fires nothing more
    EXPECT_EQ(
        player.fired,
        (Fired{{1, "PlayShootSound"}, {15, "Quarter"}, {30, "SetVariableBool"}, {60, "End"}}));
    // Two seconds have passed in a state one second long, yet its normalized time stops at 1.
    EXPECT_FLOAT_EQ(player.machine.NormalizedTime(), 1.0f);

    // Emptied so that the comparisons below see only what Reload fires; the frame number is not
    // reset and stays at 120.
    player.fired.clear();
    player.machine.SetTrigger("Go");
    player.Frames(1);  // frame 121 enters Reload; its time-0 event waits for the next frame
    EXPECT_EQ(player.machine.CurrentStateName(), "Reload");
    EXPECT_TRUE(player.fired.empty());
    player.Frames(1);
    EXPECT_EQ(player.fired, (Fired{{122, "ReloadStart"}}));
}

TEST(AnimatorMachine, SlowClockStillFiresOnTheFrameTheTimeIsReached) {
    // At 0.3 of normal speed a frame is 0.005 s of game time, which a float holds a hair short:
    // 100 of them add up to just under 0.5 s, yet that is the frame the shot belongs to.
    const float dt = 0.005f;
    Player player(Share(ControllerBuilder("Rifleman")
                            .State("Fire")
                            .Length(1)
                            .Event(0.5f, "PlayShootSound")
                            .To("Default", {}, 1.0f)
                            .State("Default")));
    int leftOn = -1;
    // Advance is called directly because Frames plays steps of 1/60 s. The loop ends once the
    // state is left, and the 50 frames beyond the expected 200 leave room to report a late exit by
    // its number.
    for (int frame = 1; frame <= 250 && leftOn < 0; ++frame) {
        player.machine.Advance(dt, [&](const AnimationEvent& event) {
            player.fired.emplace_back(frame, event.function);
        });
        if (player.machine.CurrentStateName() != "Fire") {
            leftOn = frame;
        }
    }
    EXPECT_EQ(player.fired, (Fired{{100, "PlayShootSound"}}));
    EXPECT_EQ(leftOn, 200);
}

TEST(AnimatorMachine, LoopingStateFiresItsEventsEveryLoop) {
    // One loop is 30 frames. The event at time 0 fires on the first frame and then on each frame
    // that completes a loop, so 30 and 60 are both the end of one loop and the start of the next.
    Player player(Share(ControllerBuilder("Walker")
                            .State("Walk")
                            .Length(0.5f)
                            .Loop()
                            .Event(0.25f, "Step")
                            .Event(0, "LoopStart")));
    player.Frames(75);
    EXPECT_EQ(player.fired, (Fired{{1, "LoopStart"},
                                   {15, "Step"},
                                   {30, "LoopStart"},
                                   {45, "Step"},
                                   {60, "LoopStart"},
                                   {75, "Step"}}));
    // 75 frames are 1.25 s, or 2.5 lengths of 0.5 s: a loop's normalized time counts whole loops
    // too.
    EXPECT_NEAR(player.machine.NormalizedTime(), 2.5f, 1e-4);
}

TEST(AnimatorMachine, LongFrameFiresEveryEventItSpansInTimeOrder) {
    Player player(
        Share(ControllerBuilder("Walker").State("Walk").Length(0.5f).Loop().Event(0.4f, "B").Event(
            0.1f, "A")));
    // From 0 to 1.2 s the events lie at 0.1, 0.4, 0.6, 0.9 and 1.1 s; the next B would be at 1.4
    // s. The frame noted is 0 because this single step bypasses the counter.
    player.machine.Advance(
        1.2f, [&](const AnimationEvent& event) { player.fired.emplace_back(0, event.function); });
    EXPECT_EQ(player.fired, (Fired{{0, "A"}, {0, "B"}, {0, "A"}, {0, "B"}, {0, "A"}}));
}

// A step of zero must do nothing at all, although an event at time 0 is waiting and the
// transition's condition already holds.
TEST(AnimatorMachine, StoppedClockFreezesEverything) {
    Player player(Share(ControllerBuilder("Test")
                            .Bool("Go", true)
                            .State("Idle")
                            .Event(0, "Begin")
                            .To("Next", {Condition::If("Go")})
                            .State("Next")));
    player.machine.Advance(0,
                           [&](const AnimationEvent&) { ADD_FAILURE() << "event while paused"; });
    EXPECT_EQ(player.machine.CurrentStateName(), "Idle");
    EXPECT_EQ(player.machine.TimeInState(), 0);
    // The first real step does both: Begin fires although Idle is left on the same frame, because
    // events come before transitions.
    player.Frames(1);
    EXPECT_EQ(player.fired, (Fired{{1, "Begin"}}));
    EXPECT_EQ(player.machine.CurrentStateName(), "Next");
}

TEST(AnimatorMachine, HandlerSettingAParameterCountsForTheSameFrame) {
    // Entering Fire turns CanAttack off over its default of true, which blocks the way to Default
    // until the event at 0.5 s turns it on again.
    Player player(Share(ControllerBuilder("Rifleman")
                            .Bool("CanAttack", true)
                            .Bool("Shoot", true)
                            .State("Fire")
                            .Length(1)
                            .Write("CanAttack", 0)
                            .Event(0.5f, "SetVariableBool", "CanAttack", 1)
                            .To("Default", {Condition::If("CanAttack")})
                            .State("Default")
                            .Loop()
                            .To("Fire", {Condition::If("Shoot")})));
    AnimatorMachine& m = player.machine;
    // The handler writes to the machine that is calling it. Since transitions are tested after the
    // events, Fire is left on frame 30 itself; testing them first would give 31.
    player.onEvent = [&](const AnimationEvent& event) {
        if (event.function == "SetVariableBool") {
            EXPECT_TRUE(m.SetBool(event.stringParameter, event.intParameter != 0));
        }
    };
    EXPECT_FALSE(m.GetBool("CanAttack"));
    EXPECT_EQ(player.FramesUntilLeaving("Fire", 100), 30);
    EXPECT_EQ(m.CurrentStateName(), "Default");
    EXPECT_TRUE(m.GetBool("CanAttack"));
    // Shoot has been true all along, so Default is left after a single frame.
    player.Frames(1);  // back to firing: the write takes CanAttack away again at once
    EXPECT_EQ(m.CurrentStateName(), "Fire");
    EXPECT_FALSE(m.GetBool("CanAttack"));
}

// The two controllers list their parameters in a different order, disagree on the type of Smoke
// and each have one the other lacks, so carrying over must go by name and type.
TEST(AnimatorMachine, SwappingTheControllerKeepsSharedValuesAndRestarts) {
    auto german = Share(ControllerBuilder("German Rifleman")
                            .Bool("IsWalking")
                            .Int("WalkSelector", 1)
                            .Bool("Smoke", true)
                            .Int("GermanOnly")
                            .Trigger("GrenadeThrow")
                            .State("Default")
                            .Loop()
                            .To("Walk", {Condition::If("IsWalking")})
                            .State("Walk")
                            .Loop());
    // The layer names Idle as its default although Walk is listed first, so the state after the
    // swap shows that the named default is used.
    auto british = Share(ControllerBuilder("British Rifleman")
                             .Int("WalkSelector", 1)
                             .Int("Smoke", 7)  // same name, other type: takes its own default
                             .Bool("IsWalking")
                             .Trigger("GrenadeThrow")
                             .Bool("CanBeAttacked", true)
                             .Layer("Base Layer", "Idle")
                             .State("Walk")
                             .Loop()
                             .State("Idle")
                             .Loop()
                             .Write("CanBeAttacked", 0));
    Player player(german);
    AnimatorMachine& m = player.machine;
    // The values set here differ from the defaults, so they can be told apart after the swap.
    m.SetBool("IsWalking", true);
    m.SetInteger("WalkSelector", 2);
    m.SetInteger("GermanOnly", 5);
    m.SetTrigger("GrenadeThrow");
    player.Frames(10);
    // Stops the test here if Walk was not reached, since without it the return to a default state
    // would prove nothing about restarting.
    ASSERT_EQ(m.CurrentStateName(), "Walk");

    m.SetController(british);
    // The machine plays the very object it was given, not a copy of it.
    EXPECT_EQ(&m.Controller(), british.get());
    EXPECT_EQ(m.CurrentStateName(), "Idle");
    EXPECT_EQ(m.TimeInState(), 0);
    EXPECT_TRUE(m.GetBool("IsWalking"));
    EXPECT_EQ(m.GetInteger("WalkSelector"), 2);
    // No German transition tests this trigger, so it was still set when the controller was swapped
    // and is carried over like any other value.
    EXPECT_TRUE(m.IsTriggerSet("GrenadeThrow"));
    EXPECT_EQ(m.GetInteger("Smoke"), 7);
    EXPECT_FALSE(m.HasParameter("GermanOnly", ParameterType::Int));
    EXPECT_FALSE(m.GetBool("CanBeAttacked"));  // the new default state's write

    m.SetController(german);  // and back: a value the British look lacked starts over
    // The 5 is gone because the British controller had no place to keep it. Smoke likewise returns
    // to true, since its value under the other controller was an int.
    EXPECT_EQ(m.GetInteger("GermanOnly"), 0);
    EXPECT_TRUE(m.GetBool("Smoke"));
    // IsWalking is still true, but a swap only enters the default state. Leaving for Walk would
    // take another frame.
    EXPECT_EQ(m.CurrentStateName(), "Default");
}

TEST(AnimatorMachine, HandlerMaySwapTheControllerMidFrame) {
    auto plain = Share(ControllerBuilder("Plain").State("Still").Loop().Event(0, "Still"));
    // The test keeps no pointer of its own to this controller, so the swap can release it while
    // Advance is still going through its events.
    Player player(Share(ControllerBuilder("Two layers")
                            .Layer("Body")
                            .State("Run")
                            .Event(0, "Swap")
                            .Event(0, "AfterSwap")
                            .Layer("Arms")
                            .State("Wave")
                            .Event(0, "Wave")));
    player.onEvent = [&](const AnimationEvent& event) {
        if (event.function == "Swap") {
            player.machine.SetController(plain);
        }
    };
    player.Frames(2);
    // The rest of frame 1 is dropped after the swap: neither AfterSwap, due at the same time, nor
    // Wave on the second layer fires. The new controller's event at time 0 waits for frame 2, as
    // after entering a state.
    EXPECT_EQ(player.fired, (Fired{{1, "Swap"}, {2, "Still"}}));
    EXPECT_EQ(player.machine.LayerCount(), 1);
    EXPECT_EQ(player.machine.CurrentStateName(), "Still");
}

// The machine only looks at its transitions again once a parameter changed or an exit time
// came due, and only walks a state's events once one is due: the frames must stay the same.
TEST(AnimatorMachine, ExitTimeReachedWhileWaitingStillCountsWhenTheConditionComes) {
    // Exit time 1.5 on a length of 0.5 s is 0.75 s, or frame 45. The parameter changes last on
    // frame 20, so the exit time coming due must make the machine look at the transition again by
    // itself.
    Player player(Share(ControllerBuilder("Rifleman")
                            .Bool("Ready")
                            .State("Aim")
                            .Length(0.5f)
                            .Loop()
                            .To("Fire", {Condition::If("Ready")}, 1.5f)
                            .State("Fire")));
    AnimatorMachine& m = player.machine;
    player.Frames(20);
    m.SetBool("Ready", true);  // set long before the exit time, then left alone
    EXPECT_EQ(player.FramesUntilLeaving("Aim", 200), 45);

    // Now the other way round: the exit time passes first and the condition comes later.
    // Normalized time stays at 1 once the state has ended, so the exit time still counts as
    // reached and the change of Ready alone must bring the transition on.
    Player late(Share(ControllerBuilder("Rifleman")
                          .Bool("Ready")
                          .State("Aim")
                          .Length(0.5f)
                          .To("Fire", {Condition::If("Ready")}, 1.0f)
                          .State("Fire")));
    late.Frames(60);  // the exit time passed on frame 30 with the condition false
    EXPECT_EQ(late.machine.CurrentStateName(), "Aim");
    late.machine.SetBool("Ready", true);
    late.Frames(1);
    EXPECT_EQ(late.machine.CurrentStateName(), "Fire");
}

TEST(AnimatorMachine, AValueSetBackBeforeTheFrameChangesNothing) {
    Player player(Share(ControllerBuilder("Walker")
                            .Bool("IsWalking")
                            .Int("WalkSelector", 1)
                            .State("Default")
                            .Loop()
                            .To("Walk", {Condition::If("IsWalking")})
                            .To("Run", {Condition::Equals("WalkSelector", 2)})
                            .State("Walk")
                            .Loop()
                            .State("Run")
                            .Loop()));
    AnimatorMachine& m = player.machine;
    // A few frames first, so that the machine has already looked at its transitions once and found
    // none to take.
    player.Frames(3);
    m.SetBool("IsWalking", true);
    // Transitions go by the values at the time of the frame, not by the changes in between:
    // neither the short walk nor the short 2 leaves a trace.
    m.SetBool("IsWalking", false);
    m.SetInteger("WalkSelector", 2);
    m.SetInteger("WalkSelector", 1);
    player.Frames(3);
    EXPECT_EQ(m.CurrentStateName(), "Default");
    // Writing a value that is already there must not hide the real change that follows it.
    m.SetBool("IsWalking", false);  // the same value again
    m.SetInteger("WalkSelector", 2);
    player.Frames(1);
    EXPECT_EQ(m.CurrentStateName(), "Run");
}

TEST(AnimatorMachine, ATriggerSetByAnEventIsUsedUpInTheSameFrame) {
    Player player(Share(ControllerBuilder("Mortar")
                            .Trigger("ShootMortar")
                            .State("Idle")
                            .Length(0.5f)
                            .Loop()
                            .Event(0.25f, "Load")
                            .To("Fire", {Condition::If("ShootMortar")})
                            .State("Fire")
                            .Length(0.25f)
                            .To("Idle", {}, 1.0f)));
    AnimatorMachine& m = player.machine;
    // The trigger is set while frame 15 is being played. Its transition is tested later in the
    // same frame and uses it up, so it is already clear when the frame ends.
    player.onEvent = [&](const AnimationEvent& event) {
        if (event.function == "Load") {
            EXPECT_TRUE(m.SetTrigger("ShootMortar"));
        }
    };
    EXPECT_EQ(player.FramesUntilLeaving("Idle", 100), 15);
    EXPECT_FALSE(m.IsTriggerSet("ShootMortar"));
    // Fire lasts 0.25 s, or 15 frames, so it is left on running frame 30.
    EXPECT_EQ(player.FramesUntilLeaving("Fire", 100), 30);
    // Idle starts over: its event and so the trigger come a quarter second later again.
    EXPECT_EQ(player.FramesUntilLeaving("Idle", 100), 45);
    // Each stay in Idle fires Load once, 15 frames after it is entered: on 15, and on 30 + 15 =
    // 45.
    EXPECT_EQ(player.fired, (Fired{{15, "Load"}, {45, "Load"}}));
}

TEST(AnimatorMachine, ALoopingStateKeepsItsBeatAfterAFrameTooLongToFireIt) {
    Player player(Share(ControllerBuilder("Walker")
                            .State("Walk")
                            .Length(0.5f)
                            .Loop()
                            .Event(0.25f, "Step")
                            .Event(0.5f, "LoopEnd")));
    int steps = 0;
    // 12 s are 24 loops of two events, 48 in all, but the machine caps the catching up at seven
    // loops, which gives 7 x 2 = 14. They are only counted, so the player's list stays empty.
    player.machine.Advance(12.0f, [&](const AnimationEvent&) { ++steps; });
    EXPECT_EQ(steps, 14);  // only the last seven loops of a long frame fire
    // 12 s is a whole number of loops, so the next loop starts fresh and Step comes 15 frames
    // later. The LoopEnd at exactly 12 s belonged to the long frame and must not fire again on
    // frame 1.
    player.Frames(45);
    EXPECT_EQ(player.fired, (Fired{{15, "Step"}, {30, "LoopEnd"}, {45, "Step"}}));
}

TEST(AnimatorMachine, ASlowClockKeepsALoopsBeat) {
    Player player(
        Share(ControllerBuilder("Walker").State("Walk").Length(0.5f).Loop().Event(0, "LoopStart")));
    // One loop is 0.5 s, or 100 frames of 0.005 s. The small error of each float step must neither
    // push a beat to 101 nor build up over three loops; the fourth, at 400, lies beyond the 350
    // frames played.
    std::vector<int> frames;
    for (int frame = 1; frame <= 350; ++frame) {
        player.machine.Advance(0.005f, [&](const AnimationEvent&) { frames.push_back(frame); });
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 100, 200, 300}));
}

// One way to break a sound controller. The change is made in place on a copy, and the text to look
// for is only a part of the message, so the rest of its wording may change.
struct ValidateCase {
    const char* what;
    std::function<void(AnimatorController&)> spoil;
    const char* expected;  // a piece of the one problem reported
};

TEST(AnimatorController, ValidateNamesEachKindOfMistake) {
    // States are reached by index below: 0 is Default, 1 is Walk and 2 is Dead. Reordering them
    // here would make the rows spoil something else. Events exactly at the end of Walk and Dead
    // are allowed.
    const AnimatorController sound = ControllerBuilder("Rifleman")
                                         .Bool("IsDead")
                                         .Int("WalkSelector")
                                         .Trigger("GrenadeThrow")
                                         .Layer("Base Layer", "Default")
                                         .AnyState("Dead", {Condition::If("IsDead")})
                                         .State("Default")
                                         .Loop()
                                         .To("Walk", {Condition::Equals("WalkSelector", 1)})
                                         .State("Walk")
                                         .Length(0.5f)
                                         .Write("IsDead", 0)
                                         .Event(0.5f, "StartMovement")
                                         .To("Default", {}, 1.0f)
                                         .State("Dead")
                                         .Length(2)
                                         .Event(2, "IsDead")
                                         .Build();
    // Must hold before the rows mean anything: with a problem in the starting point, each spoilt
    // copy would report more than one.
    ASSERT_TRUE(sound.Validate().empty()) << sound.Validate().front();

    // The return type is spelled out as a reference. Without it the lambda would return a copy of
    // the state and the rows would change that copy instead of the controller.
    auto walk = [](AnimatorController& c) -> AnimatorState& { return c.layers[0].states[1]; };
    // Each row must cause exactly one problem, so the spot is chosen with care. A length of 0 is
    // put on Default, for instance, because that state has no events that would then lie outside
    // it. Exit time 1.5 goes on Walk, which does not loop and so stops at 1.
    const ValidateCase cases[] = {
        {"transition to a missing state",
         [&](AnimatorController& c) { walk(c).transitions[0].to = "Idle"; },
         "unknown state \"Idle\""},
        {"any-state transition to a missing state",
         [](AnimatorController& c) { c.layers[0].anyState[0].to = "Death"; },
         "unknown state \"Death\""},
        {"condition on a missing parameter",
         [](AnimatorController& c) { c.layers[0].anyState[0].conditions[0].parameter = "Dead"; },
         "unknown parameter \"Dead\""},
        {"bool test on an int",
         [](AnimatorController& c) {
             // The whole condition is replaced, so the parameter exists and only the test does not
             // fit its type.
             c.layers[0].anyState[0].conditions[0] = Condition::If("WalkSelector");
         },
         "int \"WalkSelector\" with If"},
        {"int test on a bool",
         [](AnimatorController& c) {
             c.layers[0].states[0].transitions[0].conditions[0] = Condition::Equals("IsDead", 1);
         },
         "bool \"IsDead\" with Equals"},
        {"int test on a trigger",
         [](AnimatorController& c) {
             c.layers[0].states[0].transitions[0].conditions[0] =
                 Condition::Greater("GrenadeThrow", 0);
         },
         "trigger \"GrenadeThrow\" with Greater"},
        {"state defined twice",
         [&](AnimatorController& c) { c.layers[0].states.push_back(walk(c)); },
         "state \"Walk\" is defined twice"},
        {"parameter defined twice",
         [](AnimatorController& c) { c.parameters.push_back(c.parameters[0]); },
         "parameter \"IsDead\" is defined twice"},
        {"no default state", [](AnimatorController& c) { c.layers[0].defaultState.clear(); },
         "has no default state"},
        {"default state missing", [](AnimatorController& c) { c.layers[0].defaultState = "Idle"; },
         "default state \"Idle\" does not exist"},
        {"event before the start", [&](AnimatorController& c) { walk(c).events[0].time = -0.1f; },
         "event \"StartMovement\" at -0.1 s lies outside"},
        {"event after the end", [&](AnimatorController& c) { walk(c).events[0].time = 0.6f; },
         "event \"StartMovement\" at 0.6 s lies outside"},
        {"transition that would fire every frame",
         [&](AnimatorController& c) { walk(c).transitions[0].exitTime = -1; },
         "neither conditions nor an exit time"},
        {"write to a missing parameter",
         [&](AnimatorController& c) { walk(c).onEnter[0].parameter = "CanAttack"; },
         "writes unknown parameter \"CanAttack\""},
        {"state without length", [](AnimatorController& c) { c.layers[0].states[0].length = 0; },
         "must be more than 0"},
        {"exit time a non-looping state never reaches",
         [&](AnimatorController& c) { walk(c).transitions[0].exitTime = 1.5f; },
         "waits for exit time 1.5"},
    };
    for (const ValidateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row, so mistakes do not pile up; it stays writable until the row
        // has spoilt it.
        auto spoilt = std::make_shared<AnimatorController>(sound);
        c.spoil(*spoilt);
        std::vector<std::string> problems = spoilt->Validate();
        // Exactly one, so a mistake that sets off follow-up messages fails too. Being an ASSERT,
        // it ends the whole test, and it guards the access to the first problem below.
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems.front());
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];

        // A faulty controller still plays without harm: it falls back to a real state.
        AnimatorMachine m(spoilt);
        // Sends the machine from Default to Walk, so that the spoilt parts of Walk are played as
        // well. Whether the way there still exists depends on the row, so the state reached is not
        // fixed.
        m.SetInteger("WalkSelector", 1);
        // Two seconds are four lengths of Walk, time enough to try its events and its way back to
        // Default more than once.
        for (int i = 0; i < 120; ++i) {
            m.Advance(kFrame, nullptr);
        }
        // The current state must be one that the spoilt controller itself has, so a missing target
        // such as "Idle" or "Death" must never become the current name.
        bool known = false;
        for (const AnimatorState& state : spoilt->layers[0].states) {
            known = known || state.name == m.CurrentStateName();
        }
        EXPECT_TRUE(known) << m.CurrentStateName();
    }
}

}  // namespace
}  // namespace engine
