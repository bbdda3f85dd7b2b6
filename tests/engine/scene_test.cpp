/*
 * Tests scenes frame by frame: component hooks, delayed removal, lookups, mirrored parents,
 * sequences, repeating calls, and objects carried from one runtime scene to the next. Where a
 * fixture test needs time to pass, a frame is Time::BeginFrame followed by scene.Step, in that
 * order, so that the step sees the advanced clock. Each such frame adds 1/60 s of game time at
 * speed 1, and the loop counts are built on that. The tests that own a Runtime call its Step
 * instead. Small components declared here record what the engine calls on them, and the assertions
 * read those records.
 */
#include "engine/scene.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/box_volume.h"
#include "engine/clock.h"
#include "engine/runtime.h"
#include "engine/world.h"

namespace {

using namespace engine;

// The log belongs to the test and is reached by pointer, so the "removed" entry can still be read
// once the component is gone.
struct Recorder : Component {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* log) : log(log) {}
    void Awake() override { log->push_back("awake"); }
    void Start() override { log->push_back("start"); }
    void Update() override { log->push_back("update"); }
    void OnRemoved() override { log->push_back("removed"); }
};

// A bare scene stepped in a world of its own (fresh clock), the clock advanced by hand.
struct SceneTest : ::testing::Test {
    World world;
    // Members are built top to bottom and destroyed in reverse, so this world is current while the
    // scene is constructed, stepped and torn down. Moving the scene above the scope would break
    // that.
    World::Scope scope{world};
    Scene scene{"Test"};
};

TEST_F(SceneTest, HooksRunInOrderAndRemovalHappensAtEndOfFrame) {
    std::vector<std::string> log;
    GameObject& o = scene.CreateObject("A");
    o.AddComponent<Recorder>(&log);
    // Awake runs inside AddComponent, before any frame has begun; Start and Update wait for the
    // first step.
    EXPECT_EQ(log, (std::vector<std::string>{"awake"}));
    Time::BeginFrame();
    scene.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "start", "update"}));
    ObjectHandle handle = o.GetHandle();
    scene.Destroy(o);
    EXPECT_TRUE(handle) << "removal waits for the end of the frame";
    Time::BeginFrame();
    scene.Step();
    EXPECT_FALSE(handle);
    // Just the last entry is compared, so hooks that run earlier in the removal frame do not
    // affect the result.
    EXPECT_EQ(log.back(), "removed");
}

TEST_F(SceneTest, DelayedRemovalUsesGameTimeAndTakesChildren) {
    GameObject& parent = scene.CreateObject("Parent");
    GameObject& child = scene.CreateObject("Child", &parent);
    ObjectHandle childHandle = child.GetHandle();
    scene.Destroy(parent, 1.0);
    // 59 frames make 59/60 s, one frame short of the 1.0 s delay.
    for (int i = 0; i < 59; ++i) {
        Time::BeginFrame();
        scene.Step();
    }
    EXPECT_TRUE(childHandle);
    Time::SetSpeed(0);
    for (int i = 0; i < 120; ++i) {
        Time::BeginFrame();
        scene.Step();
    }
    EXPECT_TRUE(childHandle) << "a stopped clock freezes delayed removal";
    Time::SetSpeed(1);
    // Game time resumes from 59/60 s, so this one frame brings it to 1.0 s and the parent goes,
    // taking the child with it.
    Time::BeginFrame();
    scene.Step();
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(scene.Find("Child"), nullptr);
}

TEST_F(SceneTest, LookupsByTagAndNameFollowRenamesInCreationOrder) {
    GameObject& a = scene.CreateObject("A");
    GameObject& b = scene.CreateObject("B");
    // B is tagged before A, yet A comes first in the results below, so the order follows creation
    // and not tagging.
    b.SetTag("Trench");
    a.SetTag("Trench");
    EXPECT_EQ(scene.FindWithTag("Trench"), &a);
    EXPECT_EQ(scene.FindAllWithTag("Trench"), (std::vector<GameObject*>{&a, &b}));
    a.SetName("Renamed");
    EXPECT_EQ(scene.Find("A"), nullptr);
    EXPECT_EQ(scene.Find("Renamed"), &a);
    a.SetActive(false);
    EXPECT_EQ(scene.FindWithTag("Trench"), &b) << "inactive objects are not found";
}

TEST_F(SceneTest, MirroredParentPlacesChildOnItsOtherSide) {
    GameObject& parent = scene.CreateObject("P");
    parent.SetPosition({5, 1, 2});
    GameObject& child = scene.CreateObject("C", &parent);
    child.SetLocalPosition({2, 0.5f, 3});
    EXPECT_EQ(child.Position(), (Vec3{7, 1.5f, 5}));
    parent.SetLocalMirrored(true);
    // Mirroring flips the local x and z and leaves y alone: x is 5 - 2 = 3, y is 1 + 0.5 = 1.5, z
    // is 2 - 3 = -1.
    EXPECT_EQ(child.Position(), (Vec3{3, 1.5f, -1}));
    EXPECT_TRUE(child.Mirrored());
    child.SetPosition({4, 1, 2});
    // The setter undoes the mirroring: the child stands at 4 - 5 = -1 from its parent in x, which
    // is stored as local +1.
    EXPECT_EQ(child.LocalPosition(), (Vec3{1, 0, 0}));
}

struct Timed : Component {
    std::vector<double> times;
    Sequence Run() {
        co_await Wait(0.5);
        times.push_back(Time::GameTime());
        co_await NextFrame();
        times.push_back(Time::GameTime());
    }
};

struct Counter : Component {
    // Points at a variable of the test, because the component is already removed when the count is
    // read.
    int* hits;
    explicit Counter(int* hits) : hits(hits) {}
    Sequence Run() {
        co_await Wait(0.1);
        ++*hits;
    }
};

TEST_F(SceneTest, SequencesWaitGameTimeAndEndWithTheirOwner) {
    GameObject& o = scene.CreateObject("A");
    Timed& t = o.AddComponent<Timed>();
    t.StartSequence(t.Run());
    // The wait of 0.5 s ends on frame 30 and the NextFrame after it on frame 31, so 31 frames
    // yield exactly two entries.
    for (int i = 0; i < 31; ++i) {
        Time::BeginFrame();
        scene.Step();
    }
    // Asserted, not just expected, because the next lines index both entries.
    ASSERT_EQ(t.times.size(), 2u);
    EXPECT_NEAR(t.times[0], 0.5, 1e-6) << "resumes on the frame that reaches the wait";
    EXPECT_NEAR(t.times[1], 31.0 / 60.0, 1e-6);

    int resumed = 0;
    GameObject& o2 = scene.CreateObject("B");
    auto& c2 = o2.AddComponent<Counter>(&resumed);
    c2.StartSequence(c2.Run());
    scene.Destroy(o2);
    // The owner goes at the end of the first of these frames, long before its 0.1 s wait could
    // end. 60 frames are 1 s, so a surviving sequence would have had time to count.
    for (int i = 0; i < 60; ++i) {
        Time::BeginFrame();
        scene.Step();
    }
    EXPECT_EQ(resumed, 0) << "a removed owner's sequence never resumes";
}

// Counts its frames by its hooks and by a sequence of its own; a soldier's one starts a wait of
// game time every frame, as a fight that has just ended does until he stands up.
struct Restless : Component {
    int updates = 0, lateUpdates = 0, framesSeen = 0;
    bool soldier;
    explicit Restless(bool soldier) : soldier(soldier) {
        // Only the soldier's component is tied to game time; the other one keeps running on real
        // time when the clock is stopped.
        if (soldier) RunOnGameTime();
    }
    void Update() override {
        ++updates;
        if (soldier) StartSequence(Settle());
    }
    void LateUpdate() override { ++lateUpdates; }
    Sequence Settle() { co_await Wait(0.5); }
    Sequence Watch() {
        // The loop has no exit of its own, so each watcher stays in the scene's sequence count for
        // the whole test.
        for (;;) {
            co_await NextFrame();
            ++framesSeen;
        }
    }
};

TEST_F(SceneTest, WhatRunsOnGameTimeSitsOutTheFramesInWhichTheClockStandsStill) {
    Restless& game = scene.CreateObject("Soldier").AddComponent<Restless>(true);
    Restless& menu = scene.CreateObject("Menu").AddComponent<Restless>(false);
    game.StartSequence(game.Watch());
    menu.StartSequence(menu.Watch());
    for (int i = 0; i < 60; ++i) {
        Time::BeginFrame();
        scene.Step();
    }
    EXPECT_EQ(game.updates, 60);
    EXPECT_EQ(game.lateUpdates, 60);
    EXPECT_EQ(game.framesSeen, 60);
    const std::size_t running = scene.SequenceCount();
    // One wait of 0.5 s starts per frame and lasts 30 frames, so about 30 are open at once. The
    // bound of 31 leaves room for the one that starts or ends on the edge.
    EXPECT_LE(running, 2u + 31) << "the waits of the last half second, and the two watchers";

    Time::SetSpeed(0);  // a long pause
    for (int i = 0; i < 3600; ++i) {
        Time::BeginFrame();
        scene.Step();
    }
    EXPECT_EQ(game.updates, 60) << "no frame hooks while no game time passes";
    EXPECT_EQ(game.lateUpdates, 60);
    EXPECT_EQ(game.framesSeen, 60) << "nor its sequences";
    // 60 frames before the pause and 3600 during it.
    EXPECT_EQ(menu.updates, 3660) << "what runs on real time goes on";
    EXPECT_EQ(menu.lateUpdates, 3660);
    EXPECT_EQ(menu.framesSeen, 3660);
    EXPECT_EQ(scene.SequenceCount(), running) << "no waits piled up that could not end";

    Time::SetSpeed(1);
    for (int i = 0; i < 60; ++i) {
        Time::BeginFrame();
        scene.Step();
    }
    EXPECT_EQ(game.updates, 120) << "it picks up where it stopped";
    EXPECT_EQ(game.framesSeen, 120);
}

TEST_F(SceneTest, RepeatingCallsRunOnTheirPeriodUntilCancelledByName) {
    GameObject& o = scene.CreateObject("A");
    auto& c = o.AddComponent<Timed>();
    int calls = 0, other = 0;
    c.InvokeRepeating("Tick", 1.0, 0.5, [&] { ++calls; });
    // With no delay and a period of 1 s this is called at 0, 1, 2, 3 and 4 s, which gives the five
    // calls expected after both loops.
    c.InvokeRepeating("Other", 0.0, 1.0, [&] { ++other; });
    for (int i = 0; i < 120; ++i) {  // 2 s: calls at 1.0, 1.5, 2.0
        Time::BeginFrame();
        scene.Step();
    }
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(c.IsInvoking("Tick"));
    c.CancelInvoke("Tick");
    EXPECT_FALSE(c.IsInvoking("Tick"));
    for (int i = 0; i < 120; ++i) {
        Time::BeginFrame();
        scene.Step();
    }
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(other, 5) << "cancelling one name leaves the others";
}

TEST(RuntimeTest, LoadsScenesByNameAtTheEndOfTheFrame) {
    Runtime runtime;
    World::Scope runtimeScope{runtime.GetWorld()};
    int built = 0;
    runtime.RegisterScene("Main Menu", [&](Scene& s) {
        ++built;
        s.CreateObject("Menu");
    });
    runtime.RegisterScene("Tutorial", [](Scene& s) { s.CreateObject("Board"); });
    runtime.LoadScene("Main Menu");
    // No step has run yet: a load asked for between steps has already taken effect when LoadScene
    // returns.
    EXPECT_EQ(runtime.ActiveSceneName(), "Main Menu");
    runtime.LoadScene("Nowhere");
    // An unregistered name leaves the active scene as it was.
    EXPECT_EQ(runtime.ActiveSceneName(), "Main Menu");
    runtime.Step();
    EXPECT_EQ(built, 1);
    EXPECT_NE(runtime.ActiveScene()->Find("Menu"), nullptr);
}

}  // namespace

namespace {

struct OverlapCounter : engine::Component {
    int begins = 0;
    int updates = 0;
    void OnOverlapBegin(engine::BoxVolume&, engine::BoxVolume&) override { ++begins; }
    void Update() override { ++updates; }
};

}  // namespace

TEST(RuntimeTest, KeptObjectsMoveIntoTheNextSceneWithTheirChildrenAndVolumes) {
    Time::Reset();
    Runtime runtime;
    World::Scope runtimeScope{runtime.GetWorld()};
    int builds = 0;
    runtime.RegisterScene("A", [&](Scene& s) {
        ++builds;
        // The second load of A builds nothing, so the "Kept" found at the end of the test can only
        // be the object carried over, not a fresh copy.
        if (builds > 1) return;
        GameObject& parent = s.CreateObject("Holder");
        GameObject& kept = s.CreateObject("Kept", &parent);
        kept.SetTag("Record");
        s.CreateObject("Child", &kept);
        kept.AddComponent<BoxVolume>(Vec2{1, 1}, Vec2{0, 0});
        kept.AddComponent<OverlapCounter>();
        s.DontDestroyOnLoad(kept);
        s.CreateObject("Dropped");
    });
    runtime.RegisterScene("B", [&](Scene& s) {
        // The kept record is there before the new scene's builder runs.
        EXPECT_NE(s.FindWithTag("Record"), nullptr);
        GameObject& probe = s.CreateObject("Probe");
        // Same size and same place as the kept object's volume, so the two overlap from the first
        // frame in B.
        probe.AddComponent<BoxVolume>(Vec2{1, 1}, Vec2{0, 0});
    });
    runtime.LoadScene("A");
    runtime.Step();
    GameObject* kept = runtime.ActiveScene()->Find("Kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Parent(), nullptr) << "a kept object moves to the top of the tree";
    EXPECT_TRUE(kept->IsKeptAcrossLoads());
    runtime.LoadScene("B");
    Scene& b = *runtime.ActiveScene();
    EXPECT_EQ(b.Name(), "B");
    ASSERT_NE(b.Find("Kept"), nullptr);
    EXPECT_EQ(&b.Find("Kept")->GetScene(), &b);
    EXPECT_NE(b.Find("Child"), nullptr);
    EXPECT_EQ(b.Find("Holder"), nullptr);
    EXPECT_EQ(b.Find("Dropped"), nullptr);
    // Saved before the step so that the check below measures this one frame, whatever number of
    // updates ran in A.
    const int updatesBefore = b.Find("Kept")->GetComponent<OverlapCounter>()->updates;
    runtime.Step();
    // Its volume meets the new scene's volumes, and it goes on running every frame there.
    EXPECT_EQ(b.Find("Kept")->GetComponent<OverlapCounter>()->begins, 1);
    EXPECT_EQ(b.Find("Kept")->GetComponent<OverlapCounter>()->updates, updatesBefore + 1);
    runtime.LoadScene("A");
    EXPECT_NE(runtime.ActiveScene()->Find("Kept"), nullptr) << "kept through every later load";
    Time::Reset();
}
