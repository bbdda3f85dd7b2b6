// The frame's hook lists and remembered component lookups must behave exactly as a walk over every
// object and component would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace {

using namespace engine;

struct Log {
    std::vector<std::string> lines;
};

// Writes its name on update; on late update when asked to.
struct Named : Component {
    Log* log;
    std::string name;
    Named(Log* log, std::string name) : log(log), name(std::move(name)) {}
    void Update() override { log->lines.push_back(name); }
};

// Only a late update: its update hook is the idle one.
struct LateOnly : Component {
    Log* log;
    explicit LateOnly(Log* log) : log(log) {}
    void LateUpdate() override { log->lines.push_back("late"); }
};

// Turns another object off in its update.
struct SwitchOff : Component {
    GameObject* target;
    explicit SwitchOff(GameObject* target) : target(target) {}
    void Update() override { target->SetActive(false); }
};

struct Other {
    virtual ~Other() = default;
    int value = 7;
};
// A component that is not the first base of its class: a remembered lookup must still point at
// the component as its type.
struct Mixed : Other, Component {};

struct FrameListsTest : ::testing::Test {
    World world;
    World::Scope scope{world};
    Scene scene{"Test"};
    Log log;
    void Frame() {
        Time::BeginFrame();
        scene.Step();
    }
};

TEST_F(FrameListsTest, UpdatesRunByObjectCreationThenAttachment) {
    GameObject& first = scene.CreateObject("First");
    GameObject& second = scene.CreateObject("Second");
    second.AddComponent<Named>(&log, "second");
    first.AddComponent<Named>(&log, "first-a");
    Frame();
    // Attached later to the older object: still runs before the newer object's.
    first.AddComponent<Named>(&log, "first-b");
    log.lines.clear();
    Frame();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"first-a", "first-b", "second"}));
}

TEST_F(FrameListsTest, ObjectSwitchedOffEarlierInTheFrameSkipsItsUpdate) {
    GameObject& switcher = scene.CreateObject("Switcher");
    GameObject& target = scene.CreateObject("Target");
    target.AddComponent<Named>(&log, "target");
    Frame();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"target"}));
    auto& off = switcher.AddComponent<SwitchOff>(&target);
    log.lines.clear();
    Frame();  // the switch starts this frame and turns the target off before its turn
    EXPECT_TRUE(log.lines.empty());
    scene.Destroy(off);
    target.SetActive(true);
    Frame();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"target"}));
}

TEST_F(FrameListsTest, AComponentWithOnlyALateUpdateKeepsRunningIt) {
    GameObject& o = scene.CreateObject("O");
    o.AddComponent<LateOnly>(&log);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"late", "late", "late"}));
}

TEST_F(FrameListsTest, RemovedComponentsLeaveTheLists) {
    GameObject& o = scene.CreateObject("O");
    auto& gone = o.AddComponent<Named>(&log, "gone");
    o.AddComponent<Named>(&log, "kept");
    Frame();
    scene.Destroy(gone);
    log.lines.clear();
    Frame();
    Frame();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"kept", "kept"}));
}

// Rests while it has no work; whoever hands it work wakes it.
struct Sleeper : Component {
    Log* log;
    int work = 0;
    explicit Sleeper(Log* log) : log(log) {}
    void Update() override {
        if (work == 0) {
            log->lines.push_back("rest");
            RestUpdate();
            return;
        }
        work -= 1;
        log->lines.push_back("sleeper");
    }
    void Give(int amount) {
        work += amount;
        WakeUpdate();
    }
};

// Hands a sleeper work in its fixed update, ahead of every update of the frame, or in its update.
struct Giver : Component {
    Sleeper* to;
    int amount = 0;
    bool inUpdate = false;
    explicit Giver(Sleeper* to) : to(to) {}
    void FixedUpdate() override {
        if (!inUpdate) Hand();
    }
    void Update() override {
        if (inUpdate) Hand();
    }
    void Hand() {
        if (amount > 0) to->Give(amount);
        amount = 0;
    }
};

using Lines = std::vector<std::string>;

TEST_F(FrameListsTest, AWokenUpdateRunsAgainInItsPlaceInTheFrame) {
    scene.CreateObject("First").AddComponent<Named>(&log, "first");
    auto& sleeper = scene.CreateObject("Middle").AddComponent<Sleeper>(&log);
    scene.CreateObject("Last").AddComponent<Named>(&log, "last");
    auto& giver = scene.CreateObject("Giver").AddComponent<Giver>(&sleeper);
    auto frame = [&] {
        log.lines.clear();
        Frame();
        return log.lines;
    };
    EXPECT_EQ(frame(), (Lines{"first", "rest", "last"}));
    EXPECT_EQ(frame(), (Lines{"first", "last"})) << "a resting update is not called";
    giver.amount = 2;  // handed over in the fixed update, so it works in this frame
    EXPECT_EQ(frame(), (Lines{"first", "sleeper", "last"}));
    EXPECT_EQ(frame(), (Lines{"first", "sleeper", "last"}));
    EXPECT_EQ(frame(), (Lines{"first", "rest", "last"}));
    sleeper.Give(1);
    sleeper.Give(1);  // woken twice, listed once
    EXPECT_EQ(frame(), (Lines{"first", "sleeper", "last"}));
    EXPECT_EQ(frame(), (Lines{"first", "sleeper", "last"}));
    sleeper.Give(1);  // woken while still listed
    EXPECT_EQ(frame(), (Lines{"first", "sleeper", "last"}));
    EXPECT_EQ(frame(), (Lines{"first", "rest", "last"}));
    EXPECT_EQ(frame(), (Lines{"first", "last"}));
}

TEST_F(FrameListsTest, AnUpdateWokenDuringTheUpdatesRunsFromTheNextFrame) {
    GameObject& before = scene.CreateObject("Before");
    before.AddComponent<Named>(&log, "before");
    auto& sleeper = scene.CreateObject("Sleeper").AddComponent<Sleeper>(&log);
    auto& giver = before.AddComponent<Giver>(&sleeper);
    giver.inUpdate = true;
    scene.CreateObject("After").AddComponent<Named>(&log, "after");
    Frame();
    log.lines.clear();
    giver.amount = 1;  // handed over in the giver's update, before the sleeper's place
    Frame();
    EXPECT_EQ(log.lines, (Lines{"before", "after"}));
    log.lines.clear();
    Frame();
    EXPECT_EQ(log.lines, (Lines{"before", "sleeper", "after"}));
}

// Wakes a sleeper and removes it in the same late update, after the frame's updates.
struct WakeAndRemove : Component {
    Sleeper* target;
    explicit WakeAndRemove(Sleeper* target) : target(target) {}
    void LateUpdate() override {
        if (!target) return;
        target->Give(1);
        GetScene().Destroy(*target);
        target = nullptr;
    }
};

TEST_F(FrameListsTest, AWokenComponentThatIsRemovedIsNotCalled) {
    auto& gone = scene.CreateObject("O").AddComponent<Sleeper>(&log);
    auto& removedFirst = scene.CreateObject("P").AddComponent<Sleeper>(&log);
    auto& goneLate = scene.CreateObject("Q").AddComponent<Sleeper>(&log);
    Frame();
    log.lines.clear();
    gone.Give(1);
    scene.Destroy(gone);
    scene.Destroy(removedFirst);
    removedFirst.Give(1);
    scene.CreateObject("R").AddComponent<WakeAndRemove>(&goneLate);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(FrameListsTest, LookupsFindTheFirstLiveComponentOfTheType) {
    GameObject& o = scene.CreateObject("O");
    auto& a = o.AddComponent<Named>(&log, "a");
    auto& b = o.AddComponent<Named>(&log, "b");
    auto& mixed = o.AddComponent<Mixed>();
    EXPECT_EQ(o.GetComponent<Named>(), &a);
    EXPECT_EQ(o.GetComponent<Mixed>(), &mixed);
    EXPECT_EQ(o.GetComponent<Mixed>()->value, 7);
    EXPECT_EQ(o.GetComponent<Component>(), &a);
    scene.Destroy(a);
    EXPECT_EQ(o.GetComponent<Named>(), &b) << "a removed component is not found again";
    Frame();  // a is freed: the lookup must not read it
    EXPECT_EQ(o.GetComponent<Named>(), &b);
    scene.Destroy(b);
    Frame();
    EXPECT_EQ(o.GetComponent<Named>(), nullptr);
    auto& c = o.AddComponent<Named>(&log, "c");
    EXPECT_EQ(o.GetComponent<Named>(), &c);
}

// Writes "start NAME" when started; a second one may turn an object on from its own start.
struct Starter : Component {
    Log* log;
    std::string name;
    GameObject* wakes = nullptr;
    Starter(Log* log, std::string name, GameObject* wakes = nullptr)
        : log(log), name(std::move(name)), wakes(wakes) {}
    void Start() override {
        log->lines.push_back("start " + name);
        if (wakes) wakes->SetActive(true);
    }
};

using StartCase = std::pair<const char*, std::function<void(GameObject& off, Component& c)>>;

// Components waiting on an object that is off are not looked at while nothing turns on; each way
// of turning one on still starts it on the next frame, ahead of a component added after it.
TEST_F(FrameListsTest, AWaitingComponentStartsOnTheFrameAfterAnythingTurnsItOn) {
    const StartCase cases[] = {
        {"activated", [](GameObject& off, Component&) { off.SetActive(true); }},
        {"enabled",
         [](GameObject& off, Component& c) {
             c.SetEnabled(false);
             off.SetActive(true);
             c.SetEnabled(true);
         }},
        {"moved out of an inactive parent",
         [](GameObject& off, Component&) { off.Children().front()->SetParent(nullptr); }},
    };
    for (const auto& [how, turnOn] : cases) {
        SCOPED_TRACE(how);
        Scene fresh{"Starts"};
        Log starts;
        GameObject& off = fresh.CreateObject("Off");
        off.SetActive(false);
        GameObject& child = fresh.CreateObject("Child", &off);
        GameObject& holder = std::string(how) == "moved out of an inactive parent" ? child : off;
        Component& waiting = holder.AddComponent<Starter>(&starts, "waiting");
        for (int i = 0; i < 3; ++i) {
            Time::BeginFrame();
            fresh.Step();
        }
        EXPECT_TRUE(starts.lines.empty());
        turnOn(off, waiting);
        fresh.CreateObject("Later").AddComponent<Starter>(&starts, "later");
        Time::BeginFrame();
        fresh.Step();
        EXPECT_EQ(starts.lines, (std::vector<std::string>{"start waiting", "start later"}));
    }
}

// A start that turns on an object whose component waits ahead of it in the queue: that one starts
// on the next frame, as when every waiting component was looked at each frame.
TEST_F(FrameListsTest, AComponentTurnedOnByAnotherStartStartsTheNextFrame) {
    GameObject& off = scene.CreateObject("Off");
    off.SetActive(false);
    off.AddComponent<Starter>(&log, "waiting");
    Frame();
    scene.CreateObject("Waker").AddComponent<Starter>(&log, "waker", &off);
    Frame();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"start waker"}));
    Frame();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"start waker", "start waiting"}));
}

}  // namespace
