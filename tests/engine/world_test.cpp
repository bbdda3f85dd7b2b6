// Each runtime owns its world: clock, generator, store, input and the class-wide values.
#include "engine/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/audio_player.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/key_value_store.h"
#include "engine/random.h"
#include "engine/runtime.h"

namespace engine {
namespace {

// The member is static, yet what it points to depends on the current world, so one declaration
// serves several runtimes.
struct Hub {
    static inline CurrentPointer<Hub> current;
};
struct CountTag {
    // Supplies the value a world reads before anything was assigned in it.
    static int Initial() { return 7; }
};
inline WorldValue<CountTag, int> count;

// Draws from whichever generator is current, so callers choose the world by opening a scope first.
std::vector<int> Draws(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(Random::Range(0, 1000));
    return v;
}

TEST(WorldTest, RuntimesSteppedInTurnKeepTheirOwnClockAndGenerator) {
    Runtime alone;
    // A runtime on its own with seed 5 gives the six numbers that runtime a, seeded alike, must
    // reproduce in three rounds of two draws.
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
    // In each round b steps twice and draws three numbers between a's draws. A shared clock or
    // generator would show up in a's frame count or in its sequence.
    for (int i = 0; i < 3; ++i) {
        a.Step();
        b.Step();
        b.Step();
        {
            World::Scope scope(a.GetWorld());
            for (int d : Draws(2)) fromA.push_back(d);
        }
        World::Scope scope(b.GetWorld());
        Draws(3);
    }
    EXPECT_EQ(fromA, expected);
    EXPECT_EQ(a.GetWorld().clock.FrameCount(), 3);
    EXPECT_EQ(b.GetWorld().clock.FrameCount(), 6);
    World::Scope scope(a.GetWorld());
    EXPECT_EQ(Time::FrameCount(), 3);
    EXPECT_FLOAT_EQ(static_cast<float>(Time::GameTime()), 3 * kFrameSeconds);
}

TEST(WorldTest, TheCurrentRuntimeIsTheLastMadeUnlessAScopeSaysOtherwise) {
    auto a = std::make_unique<Runtime>();
    auto b = std::make_unique<Runtime>();
    auto c = std::make_unique<Runtime>();
    EXPECT_EQ(Runtime::Current(), c.get());
    {
        World::Scope scope(a->GetWorld());
        EXPECT_EQ(Runtime::Current(), a.get());
        EXPECT_EQ(&World::Current(), &a->GetWorld());
    }
    EXPECT_EQ(Runtime::Current(), c.get());
    // Runtimes may go in any order without leaving a dangling current one.
    b.reset();
    // The runtime that went was not the current one, so nothing changes.
    EXPECT_EQ(Runtime::Current(), c.get());
    c.reset();
    // With c gone the latest survivor takes over. That is a, since b was removed before.
    EXPECT_EQ(Runtime::Current(), a.get());
    a.reset();
    EXPECT_EQ(Runtime::Current(), nullptr);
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
    // Opened while b's scope is still in force: the innermost scope decides, and a's values are
    // found as they were left.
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
        // The world is given the address of a store that lives only to the end of this block, so
        // it must let go of the store when that is destroyed.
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
        // The subscription is made under a's scope and belongs to that world. The same clip played
        // under b must not raise the counter, while playing it under a later must.
        AudioPlayer::onPlay.Subscribe([&](AudioPlayer&, const std::string&) { ++heardInA; });
    }
    {
        World::Scope scope(b.GetWorld());
        // The finger put down in a is still down, but b does not see it.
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
    EXPECT_EQ(heardInA, 1);
}

// No runtime exists here. With one generator shared between the threads, seeding and drawing would
// interleave and the two lists could differ.
TEST(WorldTest, ThreadsWithoutARuntimeDrawFromTheirOwnGenerator) {
    std::vector<int> first, second;
    std::thread one([&] {
        Random::Seed(3);
        first = Draws(20);
    });
    std::thread two([&] {
        Random::Seed(3);
        second = Draws(20);
    });
    // Both threads must have finished before their lists are read.
    one.join();
    two.join();
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace engine
