// Each runtime owns its world: clock, generator, store, input and the class-wide values.
#include "engine/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/audio_player.h"
#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace engine {
namespace {

// Stands in for a class with a current instance: the static is one object, but the pointer it
// yields depends on the world that is current.
struct Hub {
    static inline CurrentPointer<Hub> current;
};
// The key type supplies the value a world starts with before anything has been assigned in it.
struct CountTag {
    static int Initial() { return 7; }
};
inline WorldValue<CountTag, int> count;

// Draws from the generator of whichever world is current, so the caller's scope decides whose
// sequence advances.
std::vector<int> Draws(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(Random::Range(0, 1000));
    return v;
}

TEST(WorldTest, RuntimesSteppedInTurnKeepTheirOwnClockAndGenerator) {
    // The reference: six draws from seed 5 with nothing else running, to be matched by three
    // rounds of two draws in a.
    Runtime alone;
    alone.GetWorld().random.Seed(5);
    std::vector<int> expected;
    {
        World::Scope scope(alone.GetWorld());
        expected = Draws(6);
    }

    Runtime a, b;
    a.GetWorld().random.Seed(5);
    b.GetWorld().random.Seed(6);
    std::vector<int> fromA;
    for (int i = 0; i < 3; ++i) {
        a.Step();
        b.Step();
        b.Step();
        {
            World::Scope scope(a.GetWorld());
            for (int d : Draws(2)) fromA.push_back(d);
        }
        // Opened after a's scope has closed, and held to the end of the loop body.
        World::Scope scope(b.GetWorld());
        // The results are thrown away; the draws are there to advance b's generator, which would
        // disturb a's sequence if the two shared one.
        Draws(3);
    }
    EXPECT_EQ(fromA, expected);
    // One step per round for a and two for b over three rounds, so the frame counts must be 3 and
    // 6.
    EXPECT_EQ(a.GetWorld().clock.FrameCount(), 3);
    EXPECT_EQ(b.GetWorld().clock.FrameCount(), 6);
    World::Scope scope(a.GetWorld());
    EXPECT_EQ(Time::FrameCount(), 3);
    EXPECT_FLOAT_EQ(static_cast<float>(Time::GameTime()), 3 * kFrameSeconds);
}

TEST(WorldTest, ARuntimeIsCurrentOnlyWhileItStepsOrAScopeNamesIt) {
    // Held by pointer so that each runtime can be destroyed on its own, in an order the test
    // chooses.
    auto a = std::make_unique<Runtime>();
    auto b = std::make_unique<Runtime>();
    auto c = std::make_unique<Runtime>();
    EXPECT_EQ(Runtime::Current(), nullptr) << "being made last makes no runtime current";
    {
        World::Scope scope(a->GetWorld());
        EXPECT_EQ(Runtime::Current(), a.get());
        EXPECT_EQ(&World::Current(), &a->GetWorld());
        // Scopes nest: the innermost one decides, and closing it gives way to the one around it.
        World::Scope inner(c->GetWorld());
        EXPECT_EQ(Runtime::Current(), c.get());
    }
    EXPECT_EQ(Runtime::Current(), nullptr);
    EXPECT_EQ(Runtime::Of(b->GetWorld()), b.get());
    // Runtimes may go in any order, even while a scope names another.
    World::Scope scope(a->GetWorld());
    b.reset();
    c.reset();
    EXPECT_EQ(Runtime::Current(), a.get());
}

// Counts what its own world's hand and store hold each frame, by its world and by the
// class-wide names a component's frame hooks reach.
struct Probe : Component {
    std::size_t touches = 0, touchesByName = 0;
    int side = 0, sideByName = 0;
    // Reads each value by two routes, through the component's own world and through the class-wide
    // names. They agree only if the step has made that world current.
    void Update() override {
        touches = World().input.touches.size();
        touchesByName = static_cast<std::size_t>(Input::TouchCount());
        side = World().Store().GetInt("Side");
        sideByName = KeyValueStore::Current().GetInt("Side");
    }
};

// Relies on the load running the builder before LoadScene returns, as it does between steps;
// otherwise there would be no probe to hand back.
Probe& MakeProbed(Runtime& runtime) {
    Probe* probe = nullptr;
    runtime.RegisterScene("Field", [&probe](Scene& scene) {
        probe = &scene.CreateObject("Probe").AddComponent<Probe>();
    });
    runtime.LoadScene("Field");
    return *probe;
}

TEST(WorldTest, TwoRuntimesOnOneThreadEachSeeOnlyWhatWasAimedAtThem) {
    Runtime first, second;
    Probe& one = MakeProbed(first);
    Probe& two = MakeProbed(second);
    EXPECT_EQ(&one.World(), &first.GetWorld());
    EXPECT_EQ(&two.GetScene().World(), &second.GetWorld());

    // Between steps, as the window or a network callback would: one touch and Side 1 for the
    // first, two touches and Side 2 for the second.
    first.Input().PointerDown(1, {10, 10}, 0);
    first.GetWorld().Store().SetInt("Side", 1);
    second.Input().PointerDown(1, {20, 20}, 0);
    second.Input().PointerDown(2, {30, 30}, 0);
    second.GetWorld().Store().SetInt("Side", 2);
    // The second round shows that held touches and stored values last from frame to frame and are
    // not used up by being read.
    for (int round = 0; round < 2; ++round) {
        first.Step();
        second.Step();
        EXPECT_EQ(one.touches, 1u);
        EXPECT_EQ(one.touchesByName, 1u);
        EXPECT_EQ(one.side, 1);
        EXPECT_EQ(one.sideByName, 1);
        EXPECT_EQ(two.touches, 2u);
        EXPECT_EQ(two.touchesByName, 2u);
        EXPECT_EQ(two.side, 2);
        EXPECT_EQ(two.sideByName, 2);
    }
    first.Input().PointerUp(1, {10, 10}, 0.1);
    // The frame is begun by hand after the lift, so the touch is gone before the step in which
    // Update counts.
    first.Input().BeginFrame(0.1);
    first.Step();
    second.Step();
    EXPECT_EQ(one.touches, 0u);
    EXPECT_EQ(two.touches, 2u) << "lifting the first's finger lifts none of the second's";
}

TEST(WorldTest, ReachingForTheCurrentWorldBetweenStepsLandsInNoBattle) {
    Runtime first, second;
    Probe& one = MakeProbed(first);
    Probe& two = MakeProbed(second);
    // Must exist before the stray call below, so that the message is captured.
    LogCapture log;
    // A debug build stops here; otherwise the touch goes to no runtime and the fault is told.
    EXPECT_DEBUG_DEATH(Input::PointerDown(1, {10, 10}, 0), "no scope open");
    first.Step();
    second.Step();
    EXPECT_EQ(one.touches, 0u);
    EXPECT_EQ(two.touches, 0u) << "the runtime made last no longer takes what nobody aimed";
#ifdef NDEBUG
    // Checked in release builds alone: in a debug build the death test runs its statement in a
    // separate process, and the log of that process is not seen here.
    EXPECT_TRUE(log.Contains("reached with no runtime stepping"));
#endif
}

TEST(WorldTest, ClassWideValuesBelongToTheWorldTheyWereSetIn) {
    Runtime a, b;
    Hub hub;
    {
        World::Scope scope(a.GetWorld());
        Hub::current = &hub;
        count = 9;
        EXPECT_EQ(Hub::current, &hub);
    }
    World::Scope scope(b.GetWorld());
    EXPECT_EQ(Hub::current.Get(), nullptr);
    EXPECT_EQ(count.Get(), 7) << "a fresh world starts from the key's initial value";
    // Opened while b's scope is still in place, and takes precedence over it. The values set in a
    // earlier must be unchanged.
    World::Scope back(a.GetWorld());
    EXPECT_EQ(Hub::current.Get(), &hub);
    EXPECT_EQ(count.Get(), 9);
}

TEST(WorldTest, EachWorldHasItsOwnStoreUntilToldOtherwise) {
    Runtime a, b;
    {
        World::Scope scope(a.GetWorld());
        KeyValueStore::Current().SetInt("Side", 1);
    }
    World::Scope scope(b.GetWorld());
    EXPECT_FALSE(KeyValueStore::Current().HasKey("Side"));
    {
        KeyValueStore named = KeyValueStore::InMemory();
        named.SetInt("Sounds", 1);
        // The world keeps a pointer, not a copy, so the store stays in use until it is destroyed
        // at the end of this block.
        b.GetWorld().UseStore(&named);
        EXPECT_EQ(KeyValueStore::Current().GetInt("Sounds"), 1);
    }
    // The named store went: the world is back on its own.
    EXPECT_FALSE(KeyValueStore::Current().HasKey("Sounds"));
    EXPECT_EQ(a.GetWorld().Store().GetInt("Side"), 1);
}

TEST(WorldTest, TheHandAndTheSoundRequestsAreEachWorldsOwn) {
    Runtime a, b;
    int heardInA = 0;
    {
        World::Scope scope(a.GetWorld());
        Input::PointerDown(1, {10, 10}, 0);
        // The subscription is held by the world that is current now, so the same clip played under
        // b's scope does not reach this handler.
        AudioPlayer::onPlay.Subscribe([&](AudioPlayer&, const std::string&) { ++heardInA; });
    }
    {
        World::Scope scope(b.GetWorld());
        EXPECT_EQ(Input::TouchCount(), 0);
        AudioPlayer player;
        player.clip = "Wind1";
        player.Play();
    }
    EXPECT_EQ(heardInA, 0);
    World::Scope scope(a.GetWorld());
    EXPECT_EQ(Input::TouchCount(), 1);
    AudioPlayer player;
    player.clip = "Wind1";
    player.Play();
    // The handler is called for a's own player, which shows that the zero above came from the
    // separation and not from a dead subscription.
    EXPECT_EQ(heardInA, 1);
}

TEST(WorldTest, ThreadsWithoutARuntimeDrawFromTheirOwnGenerator) {
    std::vector<int> first, second;
    std::thread one([&] {
        // Both threads use the same seed and may run at the same time. Sharing one generator would
        // mix their draws, so equal results depend on each thread having its own.
        Random::Seed(3);
        first = Draws(20);
    });
    std::thread two([&] {
        Random::Seed(3);
        second = Draws(20);
    });
    // Both threads write to vectors of this function, so they must have finished before the
    // results are read.
    one.join();
    two.join();
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace engine
