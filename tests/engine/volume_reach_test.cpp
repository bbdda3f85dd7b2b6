/*
 * Checks volumes marked as a reach, which count the volumes inside them instead of forming pairs.
 * A frame first runs the volume pass, which reports bodies that moved in or out, then the
 * components' Update, and at its end reports volumes destroyed meanwhile. Watcher logs those
 * reports and can run test code between the two stages, while the fixture builds shooters and
 * bodies and steps the frames. The last test sets an ordinary volume beside each reach and
 * requires both to agree over a random crowd.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/box_volume.h"
#include "engine/clock.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/volume_system.h"
#include "engine/world.h"

namespace {

using namespace engine;

constexpr uint32_t kBodies = 2, kOthers = 4, kReach = 8;

// Hears a reach volume's events, and runs what a test gives it in its frame.
struct Watcher : Component {
    std::vector<std::string> events;
    bool everyArrival = false;
    std::function<void()> onUpdate;
    void OnReachBegin(BoxVolume&) override { events.push_back("begin"); }
    // Several volumes can leave at once with InReach already 0 at the first call, so the test of
    // the last event keeps this to one "end" for them all. left takes an entry for each call, with
    // the count that a list cleaned at mark would still hold.
    void OnReachEnd(BoxVolume& self, BoxVolume& other) override {
        VolumeSystem& volumes = self.GetScene().Volumes();
        left.push_back({other.Owner().Name(), volumes.InReachAsOf(self, mark)});
        // The first time nothing is left on the field ends it.
        if (volumes.InReach(self) == 0 && (events.empty() || events.back() != "end"))
            events.push_back("end");
    }
    struct Left {
        std::string name;
        int stillListed;  // by a list cleaned at mark
        bool operator==(const Left&) const = default;
    };
    std::vector<Left> left;
    uint64_t mark = 0;
    // While the flag is off, a begin is reported only if nothing stayed in reach; a test sets it
    // to hear later arrivals too.
    bool WantsEveryArrival(const BoxVolume&) const override { return everyArrival; }
    void Update() override {
        if (markFrame) events.push_back("|");
        if (onUpdate) onUpdate();
    }
    bool markFrame = false;  // "|" between the pass's events and the end of the frame's
};

// The pairs of an ordinary volume with the same box, layers and root: what the reach stands for.
struct PairList : Component {
    std::map<const BoxVolume*, int> open;  // the id each pair began under
    std::set<int> inside, afterPass;       // now, and as the frame's pass left it
    BoxVolume* twin = nullptr;
    // Update runs after the pass and before the end-of-frame removals, so this copy still holds
    // volumes that die in the same frame.
    void Update() override { afterPass = inside; }
    void OnOverlapBegin(BoxVolume& self, BoxVolume& other) override {
        // The object carries a reach volume as well, and its events must not enter the list.
        if (&self != twin) return;
        open[&other] = other.VolumeId();
        inside.insert(other.VolumeId());
    }
    void OnOverlapEnd(BoxVolume& self, BoxVolume& other) override {
        if (&self != twin) return;
        // The id comes from open because the volume may have lost its id, or come back under a new
        // one, by the time the pair ends.
        inside.erase(open[&other]);
        open.erase(&other);
    }
};

struct ReachTest : ::testing::Test {
    World world;
    World::Scope scope{world};
    Scene scene{"Test"};

    void Frame() {
        Time::BeginFrame();
        scene.Step();
    }
    GameObject& Body(const std::string& name, Vec3 at, uint32_t layer = kBodies) {
        GameObject& o = scene.CreateObject(name);
        o.SetPosition(at);
        auto& v = o.AddComponent<BoxVolume>(Vec2{0.4f, 1.2f}, Vec2{0, 0});
        v.layer = layer;
        // Both masks have to agree: the reach looks for kBodies and the body has to admit kReach,
        // or it is not counted.
        v.mask = kReach;
        return o;
    }
    // A range four wide and twenty high, reaching right of its object.
    BoxVolume& Reach(GameObject& o) {
        // Offset 2 and width 4 cover x from 0 to 4 of the object, and height 20 covers y from -10
        // to 10. A body is 0.4 wide, so at x 4.3 its left edge is 4.1 and it is out.
        auto& v = o.AddComponent<BoxVolume>(Vec2{4, 20}, Vec2{2, 0});
        v.layer = kReach;
        v.mask = kBodies;
        v.reach = true;
        return v;
    }
    // A shooter with one enemy come into reach.
    struct Duel {
        BoxVolume& range;
        Watcher& watcher;
        GameObject& enemy;
    };
    Duel OneEnemyInReach() {
        GameObject& shooter = scene.CreateObject("Shooter");
        BoxVolume& range = Reach(shooter);
        auto& w = shooter.AddComponent<Watcher>();
        GameObject& a = Body("A", {1, 0, 0});
        Frame();
        EXPECT_EQ(w.events, (std::vector<std::string>{"begin"}));
        return {range, w, a};
    }
    std::set<int> Inside(BoxVolume& reach) {
        std::set<int> ids;
        const int n = scene.Volumes().InReach(reach);
        for (int i = 0; i < n; ++i) {
            BoxVolume* v = scene.Volumes().InReachAt(reach, i);
            EXPECT_NE(v, nullptr) << i << " of " << n;
            // A listed volume whose id is 0 goes by its last id, so it can still be matched.
            if (v) ids.insert(v->VolumeId() ? v->VolumeId() : v->LastVolumeId());
        }
        EXPECT_EQ(scene.Volumes().InReachAt(reach, n), nullptr);
        return ids;
    }
};

TEST_F(ReachTest, BeginsWithTheFirstInReachAndEndsWithTheLastOut) {
    GameObject& shooter = scene.CreateObject("Shooter");
    BoxVolume& range = Reach(shooter);
    auto& w = shooter.AddComponent<Watcher>();
    GameObject& a = Body("A", {10, 0, 0});
    GameObject& b = Body("B", {12, 0, 0});
    Frame();
    EXPECT_TRUE(w.events.empty());
    EXPECT_EQ(scene.Volumes().InReach(range), 0);
    a.SetPosition({3, 0, 0});
    Frame();
    EXPECT_EQ(w.events, (std::vector<std::string>{"begin"}));
    b.SetPosition({1, 0, 0});
    Frame();
    EXPECT_EQ(w.events.size(), 1u) << "a second enemy is no new beginning";
    EXPECT_EQ(scene.Volumes().InReach(range), 2);
    a.SetPosition({-3, 0, 0});
    Frame();
    EXPECT_EQ(w.events.size(), 1u) << "one is still in reach";
    EXPECT_EQ(scene.Volumes().InReach(range), 1);
    EXPECT_EQ(scene.Volumes().InReachAt(range, 0), b.GetComponent<BoxVolume>());
    b.SetPosition({4.3f, 0, 0});
    Frame();
    EXPECT_EQ(w.events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(scene.Volumes().InReach(range), 0);
    EXPECT_EQ(scene.Volumes().PairCount(), 0u) << "a reach volume pairs with nothing";
}

TEST_F(ReachTest, LayersAndMasksDecideWhatCounts) {
    GameObject& shooter = scene.CreateObject("Shooter");
    BoxVolume& range = Reach(shooter);
    const int enemy = Body("Enemy", {1, 0, 0}).GetComponent<BoxVolume>()->VolumeId();
    Body("Other layer", {2, 0, 0}, kOthers);
    GameObject& deaf = Body("Deaf to reach", {3, 0, 0});
    deaf.GetComponent<BoxVolume>()->mask = kOthers;
    // The shooter stands at the origin, so the child is at x 1.5, well inside the range, and the
    // shared root alone rules it out.
    Body("Own child", {1.5f, 0, 0}).SetParent(&shooter, true);
    // Its lower edge is 11 - 0.6 = 10.4, above the range's top at 10.
    Body("Beyond its height", {1, 11, 0});
    Frame();
    EXPECT_EQ(Inside(range), (std::set<int>{enemy}))
        << "only the enemy: not the other layer, not one that ignores reach volumes, not a "
           "volume under the same root, not one above the reach";
}

TEST_F(ReachTest, AKilledEnemyLeavesTheCountAtOnceAndTheReachAtTheEndOfTheFrame) {
    auto [range, w, a] = OneEnemyInReach();
    int during = -1, asOfBefore = -1;
    // Runs in Update, after this frame's pass, so the pass has still seen A and the end has to
    // come from the frame's closing stage. The callback clears itself, so the kill happens in one
    // frame only.
    w.onUpdate = [&] {
        // The mark has to be taken before the kill, since InReachAsOf still counts volumes that
        // left after it.
        const uint64_t mark = scene.Volumes().LeaveMark();
        scene.Destroy(*a.GetComponent<BoxVolume>());
        during = scene.Volumes().InReach(range);
        asOfBefore = scene.Volumes().InReachAsOf(range, mark);
        w.onUpdate = nullptr;
    };
    Frame();
    EXPECT_EQ(during, 0) << "off the field: no target any more";
    EXPECT_EQ(asOfBefore, 1) << "a list cleaned before the kill still holds it";
    EXPECT_EQ(w.events, (std::vector<std::string>{"begin", "end"}))
        << "heard before the frame ends";
    Frame();
    EXPECT_EQ(w.events.size(), 2u);
}

TEST_F(ReachTest, EnemiesLeavingAtOnceAreHeardOneByOneAsAListWouldLoseThem) {
    // A list cleaned before the kills still holds both; each end takes one off it, in the order of
    // their volumes, and only the second leaves it empty.
    auto [range, w, a] = OneEnemyInReach();
    GameObject& b = Body("B", {2, 0, 0});
    Frame();
    ASSERT_EQ(scene.Volumes().InReach(range), 2);
    w.onUpdate = [&] {
        w.mark = scene.Volumes().LeaveMark();
        // B goes before A, so the expected order of A then B cannot come from the order of the
        // kills.
        scene.Destroy(*b.GetComponent<BoxVolume>());
        scene.Destroy(*a.GetComponent<BoxVolume>());
        w.onUpdate = nullptr;
    };
    Frame();
    EXPECT_EQ(w.left, (std::vector<Watcher::Left>{{"A", 1}, {"B", 0}}));
    // Walking out together, with nobody staying: the same, from the pass.
    GameObject& c = Body("C", {1, 0, 0});
    GameObject& d = Body("D", {2, 0, 0});
    Frame();
    w.left.clear();
    w.mark = scene.Volumes().LeaveMark();
    c.SetPosition({-5, 0, 0});
    d.SetPosition({-5, 0, 0});
    Frame();
    EXPECT_EQ(w.left, (std::vector<Watcher::Left>{{"C", 1}, {"D", 0}}));
}

TEST_F(ReachTest, ATurnedOffEnemyStaysOnTheFieldUntilThePassEndsIt) {
    auto [range, w, a] = OneEnemyInReach();
    // No frame runs between these checks: the count follows the object's state at once, while the
    // end waits for the next pass.
    a.GetComponent<BoxVolume>()->SetEnabled(false);
    EXPECT_EQ(scene.Volumes().InReach(range), 1) << "turned off, but its object is on the field";
    a.SetActive(false);
    EXPECT_EQ(scene.Volumes().InReach(range), 0) << "its object is hidden";
    Frame();
    EXPECT_EQ(w.events, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(ReachTest, AReachVolumeTurnedOffHearsItsEnd) {
    auto [range, w, a] = OneEnemyInReach();
    range.SetEnabled(false);
    Frame();
    EXPECT_EQ(w.events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(scene.Volumes().InReach(range), 0);
}

TEST_F(ReachTest, AnEnemyLeavingAndComingBackInOneFrameIsALeaveAndANewArrival) {
    // Turned off and on again, a volume comes back under a new id, as a new pair would.
    for (const bool second : {false, true}) {
        GameObject& shooter = scene.CreateObject("Shooter");
        Reach(shooter).SetOffset({2, 10});
        auto& w = shooter.AddComponent<Watcher>();
        GameObject& a = Body("A", {1, 10, 0});
        if (second) Body("B", {2, 10, 0});
        Frame();
        ASSERT_EQ(w.events, (std::vector<std::string>{"begin"}));
        auto& v = *a.GetComponent<BoxVolume>();
        v.SetEnabled(false);
        // With A alone the return empties and refills the reach within one pass, giving an end and
        // then a begin; with another body staying, neither is heard.
        v.SetEnabled(true);
        Frame();
        if (second) {
            EXPECT_EQ(w.events, (std::vector<std::string>{"begin"})) << "B stayed";
        } else {
            EXPECT_EQ(w.events, (std::vector<std::string>{"begin", "end", "begin"}));
        }
        w.everyArrival = true;
        v.SetEnabled(false);
        v.SetEnabled(true);
        Frame();
        EXPECT_EQ(w.events.back(), "begin") << "an arrival heard when every one is wanted";
        scene.Destroy(shooter);
        Frame();
    }
}

// Everything a reach volume reports is what an ordinary volume of the same box, layers and root
// pairs with: over a crowd walking about, with heights beyond the reach, own bodies in reach,
// deaths, hidden and returning bodies.
TEST_F(ReachTest, AgreesWithThePairsOfATwinVolumeFrameAfterFrame) {
    Random::Seed(5);
    struct Shooter {
        GameObject* object;
        BoxVolume* reach;
        PairList* pairs;
        Watcher* watcher;
    };
    std::vector<Shooter> shooters;
    for (int i = 0; i < 24; ++i) {
        GameObject& o = scene.CreateObject("Shooter");
        o.SetPosition({Random::Range(-15.0f, 15.0f), Random::Range(-2.0f, 2.0f), 0});
        // Shooters and bodies start at most 6 apart in y, so a range 20 high takes in every
        // height, while one 3 high, on every third shooter, misses bodies more than 2.1 away.
        const float width = Random::Range(2.0f, 6.0f), height = i % 3 == 0 ? 3.0f : 20.0f;
        auto& reach = Reach(o);
        reach.SetSize({width, height});
        // Offset, layer and mask repeat what Reach sets and have to be changed along with it.
        auto& twin = o.AddComponent<BoxVolume>(Vec2{width, height}, Vec2{2, 0});
        twin.layer = kReach;
        twin.mask = kBodies;
        auto& pairs = o.AddComponent<PairList>();
        pairs.twin = &twin;
        auto& watcher = o.AddComponent<Watcher>();
        watcher.everyArrival = i % 2 == 0;
        watcher.markFrame = true;
        shooters.push_back({&o, &reach, &pairs, &watcher});
    }
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 120; ++i) {
        GameObject& b = Body("Body", {Random::Range(-30.0f, 30.0f), Random::Range(-4.0f, 4.0f), 0});
        if (i % 7 == 0) b.GetComponent<BoxVolume>()->SetSize({Random::Range(0.1f, 3.0f), 1.2f});
        // Bodies 0, 40 and 80 go under shooters 0, 1 and 2, whose own volumes must not count them.
        if (i % 40 == 0) b.SetParent(shooters[static_cast<std::size_t>(i / 40)].object, true);
        bodies.push_back(&b);
    }
    std::vector<std::set<int>> before(shooters.size());
    int begins = 0, ends = 0;
    for (int frame = 0; frame < 600; ++frame) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            GameObject* b = bodies[i];
            b->SetPosition(b->Position() + Vec3{Random::Range(-0.3f, 0.3f), 0, 0});
            // Each outcome has one chance in 400 a frame, so over 600 frames about a fifth of the
            // bodies escape death.
            const int fate = Random::Range(0, 400);
            if (fate == 0) {
                scene.Destroy(*b);
                // Erasing moves the next body into slot i, and stepping i back lets the loop visit
                // it. At slot 0 the unsigned i wraps around and the loop's increment brings it
                // back to 0.
                bodies.erase(bodies.begin() + static_cast<std::ptrdiff_t>(i--));
                continue;
            }
            if (fate == 1) b->SetActive(!b->ActiveSelf());
            if (fate == 2) {
                auto* v = b->GetComponent<BoxVolume>();
                v->SetEnabled(false);
                v->SetEnabled(true);
            }
        }
        for (Shooter& s : shooters) s.watcher->events.clear();
        Frame();
        for (std::size_t k = 0; k < shooters.size(); ++k) {
            Shooter& s = shooters[k];
            const std::set<int>& now = s.pairs->inside;
            ASSERT_EQ(Inside(*s.reach), now) << "shooter " << k << ", frame " << frame;
            // Ids and not volumes are compared, so a body turned off and on arrives under its new
            // id and does not count as having stayed.
            const std::set<int>& was = before[k];
            const std::set<int>& passed = s.pairs->afterPass;
            bool stayed = false, arrived = false;
            for (const int id : passed) {
                (was.count(id) ? stayed : arrived) = true;
            }
            std::vector<std::string> expected;
            // From {3} to {8} gives an end and then a begin. From {3} to {3, 8} gives nothing, or
            // a begin where every arrival is wanted.
            if (!was.empty() && !stayed) expected.push_back("end");
            if (!passed.empty() && (!stayed || (arrived && s.watcher->everyArrival)))
                expected.push_back("begin");
            expected.push_back("|");
            // Deaths are heard at the end of the frame.
            if (!passed.empty() && now.empty()) expected.push_back("end");
            ASSERT_EQ(s.watcher->events, expected) << "shooter " << k << ", frame " << frame;
            begins += static_cast<int>(std::count(expected.begin(), expected.end(), "begin"));
            ends += static_cast<int>(std::count(expected.begin(), expected.end(), "end"));
            before[k] = now;
        }
    }
    // Guards against a crowd so sparse that the comparisons above would pass with nothing
    // happening.
    EXPECT_GT(begins, 10) << "the crowd came and went";
    EXPECT_GT(ends, 10);
}

}  // namespace
