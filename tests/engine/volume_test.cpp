/*
 * Tests overlap detection between box volumes, from the events components receive down to the pair
 * search itself. The fixture places unit boxes and runs whole frames: a test moves, disables or
 * removes volumes, calls Frame, and then reads the begin and end events or the pair table of
 * scene.Volumes(). The crowd test and the sweep tests compare the engine's pairs with a plain
 * check of every box against every other. Their random numbers start from fixed seeds, so a
 * failing frame or round can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/box_volume.h"
#include "engine/clock.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/volume_system.h"
#include "engine/world.h"

namespace {

using namespace engine;

// Logs the owner's name of the other volume, so each entry shows which object was met as well as
// what happened.
struct Contacts : Component {
    std::vector<std::string> events;
    void OnOverlapBegin(BoxVolume&, BoxVolume& other) override {
        events.push_back("begin " + other.Owner().Name());
    }
    void OnOverlapEnd(BoxVolume&, BoxVolume& other) override {
        events.push_back("end " + other.Owner().Name());
    }
};

struct VolumeTest : ::testing::Test {
    World world;
    World::Scope scope{world};
    // The clock must advance before the step. Overlaps are found and their events delivered inside
    // Step, so changes made between two frames show up after the next call.
    void Frame() {
        Time::BeginFrame();
        scene.Step();
    }
    // The box is one unit wide and high and centred on its object, so two of them overlap when
    // their centres are less than 1 apart in both x and y. The position is set in world space,
    // also for an object with a parent.
    GameObject& Box(const std::string& name, Vec3 at, GameObject* parent = nullptr) {
        GameObject& o = scene.CreateObject(name, parent);
        o.SetPosition(at);
        o.AddComponent<BoxVolume>(Vec2{1, 1}, Vec2{0, 0});
        return o;
    }
    Scene scene{"Test"};
};

TEST_F(VolumeTest, BothObjectsHearBeginAndEnd) {
    GameObject& a = Box("A", {0, 0, 0});
    // Centres 3 apart leave a gap of 2 between the unit boxes, so the first frame must stay
    // silent.
    GameObject& b = Box("B", {3, 0, 0});
    auto& ca = a.AddComponent<Contacts>();
    auto& cb = b.AddComponent<Contacts>();
    Frame();
    EXPECT_TRUE(ca.events.empty());
    // A now covers x from -0.5 to 0.5 and B from 0 to 1.
    b.SetPosition({0.5f, 0, 0});
    Frame();
    EXPECT_EQ(ca.events, (std::vector<std::string>{"begin B"}));
    EXPECT_EQ(cb.events, (std::vector<std::string>{"begin A"}));
    Frame();
    EXPECT_EQ(ca.events.size(), 1u) << "a lasting overlap begins once";
    b.SetPosition({5, 0, 0});
    Frame();
    EXPECT_EQ(ca.events.back(), "end B");
}

TEST_F(VolumeTest, RemovingAVolumeEndsItsOverlapsAndSameRootNeverPairs) {
    GameObject& a = Box("A", {0, 0, 0});
    // The child lies exactly on its parent, so the boxes do overlap; the shared root is what keeps
    // them from pairing. The child also touches B, but that pair is not reported to A, which hears
    // B once.
    Box("Child", {0, 0, 0}, &a);
    GameObject& b = Box("B", {0.2f, 0, 0});
    auto& ca = a.AddComponent<Contacts>();
    Frame();
    EXPECT_EQ(ca.events, (std::vector<std::string>{"begin B"}))
        << "A's own child does not pair with A";
    // Removes the component and leaves object B in the scene. The end is delivered within the very
    // next frame.
    scene.Destroy(*b.GetComponent<BoxVolume>());
    Frame();
    EXPECT_EQ(ca.events.back(), "end B");
    // A's volume and its child's remain.
    EXPECT_EQ(scene.Volumes().VolumeCount(), 2u);
}

// Turns its own volume off when it first touches something.
struct ShyContacts : Contacts {
    void OnOverlapBegin(BoxVolume& self, BoxVolume& other) override {
        // Recorded first, so the begin is in the log before the volume goes off.
        Contacts::OnOverlapBegin(self, other);
        // This happens in the middle of delivery. B must still hear its begin from the pair, and
        // both sides must hear the end one frame later.
        self.SetEnabled(false);
    }
};

TEST_F(VolumeTest, AVolumeTurnedOffWhileItsBeginsAreDeliveredStillHearsItsEnds) {
    GameObject& a = Box("A", {0, 0, 0});
    GameObject& b = Box("B", {0.5f, 0, 0});
    auto& ca = a.AddComponent<ShyContacts>();
    auto& cb = b.AddComponent<Contacts>();
    Frame();
    ASSERT_EQ(ca.events, (std::vector<std::string>{"begin B"}));
    Frame();
    EXPECT_EQ(ca.events, (std::vector<std::string>{"begin B", "end B"}));
    EXPECT_EQ(cb.events, (std::vector<std::string>{"begin A", "end A"}));
    EXPECT_EQ(scene.Volumes().PairCount(), 0u);
    EXPECT_EQ(scene.Volumes().VolumeCount(), 1u) << "the slot goes once its ends are out";
    // A third frame shows that the end is not delivered twice and that the disabled volume does
    // not begin again.
    Frame();
    EXPECT_EQ(ca.events.size(), 2u);
}

TEST_F(VolumeTest, AnIdNamesItsVolumeUntilItsEndsAreOutAndNeverAnother) {
    GameObject& a = Box("A", {0, 0, 0});
    Box("B", {0.5f, 0, 0});
    auto& volume = *a.GetComponent<BoxVolume>();
    Frame();
    // An id is handed out by the pass or before it, and 0 stands for a volume that has none.
    const int id = volume.VolumeId();
    ASSERT_NE(id, 0);
    EXPECT_EQ(scene.Volumes().VolumeOf(id), &volume);
    volume.SetEnabled(false);
    // VolumeId drops to 0 as soon as the volume is disabled, while LastVolumeId keeps the old
    // number so that the open pair can still be traced to its volume.
    EXPECT_EQ(volume.VolumeId(), 0);
    EXPECT_EQ(volume.LastVolumeId(), id);
    EXPECT_EQ(scene.Volumes().VolumeOf(id), &volume) << "its pair with B is still open";
    // This frame delivers the end for B, after which nothing refers to the id and it resolves to
    // null.
    Frame();
    EXPECT_EQ(scene.Volumes().VolumeOf(id), nullptr);
    volume.SetEnabled(true);
    EXPECT_NE(volume.VolumeId(), id) << "a volume that comes back gets a new id";
    EXPECT_EQ(scene.Volumes().VolumeOf(id), nullptr);
    EXPECT_EQ(scene.Volumes().VolumeOf(0), nullptr);
}

TEST_F(VolumeTest, MirroringMovesTheOffsetToTheOtherSide) {
    GameObject& a = scene.CreateObject("A");
    auto& box = a.AddComponent<BoxVolume>(Vec2{4, 2}, Vec2{2, 0});
    // The offset puts the centre at x = 2 and half the width is 2, so the box runs from 0 to 4.
    // Mirroring moves the centre to -2 and the box to -4 to 0.
    EXPECT_FLOAT_EQ(box.WorldBox().minX, 0);
    EXPECT_FLOAT_EQ(box.WorldBox().maxX, 4);
    a.SetLocalMirrored(true);
    EXPECT_FLOAT_EQ(box.WorldBox().minX, -4);
    EXPECT_FLOAT_EQ(box.WorldBox().maxX, 0);
}

// The pass takes a volume's box and root in one walk up the parents: the same box as WorldBox
// under mirrored, turned and moved parents, the top object as root, and nothing for a volume under
// an inactive object.
TEST_F(VolumeTest, TheBoxAndRootOfOneWalkAreThoseOfWorldBoxAndRoot) {
    GameObject& top = scene.CreateObject("Top");
    GameObject& middle = scene.CreateObject("Middle", &top);
    GameObject& low = scene.CreateObject("Low", &middle);
    top.SetLocalPosition({3, -1, 0});
    top.SetLocalMirrored(true);
    middle.SetLocalPosition({1.5f, 2, 0});
    middle.SetLocalRotation(30);
    low.SetLocalPosition({-0.5f, 0.25f, 0});
    auto& box = low.AddComponent<BoxVolume>(Vec2{2, 1}, Vec2{0.75f, -0.5f});
    engine::Box walked{};
    uint64_t root = 0;
    ASSERT_TRUE(box.WorldBoxIfActive(walked, root));
    const engine::Box plain = box.WorldBox();
    // Compared exactly, with no tolerance: both routes must give the same floating point results,
    // bit for bit in effect, not merely close ones.
    EXPECT_EQ(walked.minX, plain.minX);
    EXPECT_EQ(walked.minY, plain.minY);
    EXPECT_EQ(walked.maxX, plain.maxX);
    EXPECT_EQ(walked.maxY, plain.maxY);
    EXPECT_EQ(root, low.Root().Id());
    EXPECT_EQ(root, top.Id());
    middle.SetActive(false);
    // Reset so that the check after the call shows the root is left untouched when the answer is
    // false.
    root = 0;
    EXPECT_FALSE(box.WorldBoxIfActive(walked, root));
    EXPECT_EQ(root, 0u);
    middle.SetActive(true);
    // The volume's own object and its direct parent are active here, so the walk has to look at
    // every ancestor up to the top.
    top.SetActive(false);
    EXPECT_FALSE(box.WorldBoxIfActive(walked, root));
}

// Crowds walking through each other, a crowd sent across the field at once, volumes turned off
// and on, made and removed: the pass pairs exactly as the boxes say, frame after frame.
TEST_F(VolumeTest, PairsFollowTheBoxesAsCrowdsPassThroughEachOther) {
    std::mt19937 random(5);
    // Heights differ by at most 0.6 and the boxes are 1 high, so they overlap in y at all times
    // and the x positions alone decide the pairs.
    std::uniform_real_distribution<float> near(-0.3f, 0.3f);
    // A destroyed object leaves a null in its place, which keeps this list index for index with
    // the speeds.
    std::vector<GameObject*> objects;
    std::vector<float> speed;
    auto make = [&](float x, float v) {
        GameObject& o = Box("v" + std::to_string(objects.size()), {x, near(random), 0});
        objects.push_back(&o);
        speed.push_back(v);
    };
    // Two crowds standing on a few shared spots, walking at each other.
    for (int i = 0; i < 300; ++i) make(-20.0f + static_cast<float>(i % 5), 0.2f);
    // The crowds start at -20 to -16 and 16 to 20 and close by about 0.4 per frame, so 240 frames
    // are enough for them to pass through each other.
    for (int i = 0; i < 300; ++i) make(20.0f - static_cast<float>(i % 5), -0.2f);
    // Works out the pairs from the boxes as they stand after the frame. Every object here is its
    // own root and the volumes keep their default layers, so overlap is the one condition to test.
    auto expected = [&] {
        std::vector<PairKey> pairs;
        std::vector<std::pair<int, engine::Box>> on;
        for (GameObject* o : objects) {
            if (!o) continue;
            auto* v = o->GetComponent<BoxVolume>();
            // A volume that is off has id 0, and one under an inactive object keeps no pairs, so
            // both are left out.
            if (v && !v->IsRemoved() && v->VolumeId() && o->ActiveInHierarchy())
                on.push_back({v->VolumeId(), v->WorldBox()});
        }
        for (std::size_t i = 0; i < on.size(); ++i) {
            for (std::size_t j = i + 1; j < on.size(); ++j) {
                if (on[i].second.Overlaps(on[j].second))
                    pairs.push_back(MakePairKey(on[i].first, on[j].first));
            }
        }
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    };
    auto pairCheck = [&](int frame) {
        std::vector<PairKey> want = expected();
        // Equal counts together with every wanted pair being found mean that the two sets are the
        // same; a surplus pair would show in the count.
        ASSERT_EQ(scene.Volumes().PairCount(), want.size()) << "frame " << frame;
        for (const PairKey key : want) {
            auto* a = static_cast<BoxVolume*>(scene.Volumes().VolumeOf(PairFirst(key)));
            auto* b = static_cast<BoxVolume*>(scene.Volumes().VolumeOf(PairSecond(key)));
            ASSERT_TRUE(a && b);
            ASSERT_TRUE(scene.Volumes().AreOverlapping(*a, *b)) << "frame " << frame;
        }
    };
    for (int frame = 0; frame < 240; ++frame) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (!objects[i]) continue;
            const Vec3 p = objects[i]->Position();
            objects[i]->SetPosition({p.x + speed[i] + near(random) * 0.1f, p.y, 0});
        }
        if (frame == 60) {
            // A third of them at once to the other end of the field: the order is lost.
            for (std::size_t i = 0; i < objects.size(); i += 3) {
                // Mirrored across the origin and half as far out again: an object at x = -8 lands
                // at 12.
                if (objects[i]) objects[i]->SetPosition({-objects[i]->Position().x * 1.5f, 0, 0});
            }
        }
        if (frame % 20 == 5) {
            // The starting slot changes with the frame (5 on frame 5, 4 on frame 25, 3 on frame
            // 45), so different objects are toggled each time and earlier ones come back later.
            for (std::size_t i = static_cast<std::size_t>(frame) % 7; i < objects.size(); i += 7) {
                if (objects[i]) objects[i]->SetActive(!objects[i]->ActiveSelf());
            }
        }
        if (frame % 30 == 10) {
            // New ones arrive where the crowds are; a few leave.
            for (std::size_t k = 0; k < 15; ++k) {
                // The slot may hold a null for an object already destroyed, in which case the new
                // one starts at x = 0.
                const GameObject* beside = objects[k * 17 % 600];
                make(beside ? beside->Position().x : 0.0f, 0.1f);
            }
            for (std::size_t i = static_cast<std::size_t>(frame); i < objects.size(); i += 97) {
                if (objects[i] && objects[i]->ActiveSelf()) {
                    scene.Destroy(*objects[i]);
                    // Cleared at once, because the object still exists until the end of the frame
                    // and must not be moved or counted after that.
                    objects[i] = nullptr;
                }
            }
        }
        Frame();
        // An ASSERT inside the lambda leaves just the lambda; this wrapper stops the test at the
        // first bad frame.
        ASSERT_NO_FATAL_FAILURE(pairCheck(frame));
    }
}

TEST(SweepAndPruneTest, FindsExactlyTheBruteForcePairs) {
    Random::Seed(99);
    for (int round = 0; round < 20; ++round) {
        std::vector<SweepEntry> entries;
        for (int i = 0; i < 300; ++i) {
            const float x = Random::Range(-40.0f, 40.0f), y = Random::Range(-3.0f, 3.0f);
            const float w = Random::Range(0.1f, 6.0f), h = Random::Range(0.1f, 4.0f);
            // Ids start at 1. 300 boxes share about 150 roots, so many have a partner with the
            // same root that must not be paired with them.
            entries.push_back(
                {i + 1, static_cast<uint64_t>(Random::Range(0, 150)), {x, y, x + w, y + h}});
        }
        std::vector<PairKey> sweep, brute;
        BruteForcePairs(entries, brute);
        SweepAndPrunePairs(entries, sweep);
        // The vectors are compared element by element, so both searches must also list their pairs
        // in the same order and without duplicates that differ.
        ASSERT_EQ(sweep, brute);
        // Two empty results would be equal as well and prove nothing.
        ASSERT_FALSE(brute.empty());
    }
}

// Layers as a battle uses them (bodies of two sides, sensors looking for one side, zones), boxes
// that start at the same x and crowds standing at one spot.
TEST(SweepAndPruneTest, FindsTheBruteForcePairsAcrossLayersAndCrowds) {
    Random::Seed(7);
    const uint32_t layers[] = {1, 2, 4, 8};
    // Each entry gets one layer bit and a mask of the bits it looks for: 4 | 8 covers two layers,
    // the first value covers all of them.
    const uint32_t masks[] = {0xFFFFFFFFu, 4 | 8, 1, 2, 1 | 2, 8};
    for (int round = 0; round < 20; ++round) {
        std::vector<SweepEntry> entries;
        // Some rounds large enough for the counting sorts.
        const int count = round % 4 == 0 ? 1500 : 400;
        for (int i = 0; i < count; ++i) {
            // Half the boxes share a few left edges, as soldiers crowding a trench do.
            const float x =
                i % 2 == 0 ? static_cast<float>(Random::Range(0, 4)) : Random::Range(-20.0f, 20.0f);
            const float y = Random::Range(-1.0f, 1.0f);
            // A width may come out as zero, so boxes without any extent in x are part of the
            // comparison.
            const float w = Random::Range(0.0f, 5.0f), h = Random::Range(0.1f, 2.0f);
            SweepEntry e{i + 1, static_cast<uint64_t>(Random::Range(0, 200)), {x, y, x + w, y + h}};
            // Whole-number ranges have to exclude their upper bound here: four layers are indexed
            // 0 to 3 and six masks 0 to 5.
            e.layer = layers[Random::Range(0, 4)];
            e.mask = masks[Random::Range(0, 6)];
            entries.push_back(e);
        }
        std::vector<PairKey> sweep, brute;
        BruteForcePairs(entries, brute);
        SweepAndPrunePairs(entries, sweep);
        ASSERT_EQ(sweep, brute) << "round " << round;
        ASSERT_FALSE(brute.empty());
    }
}

TEST(RotatedBoxTest, PointInsideFollowsTheTurn) {
    // Turned by 90 degrees, the box of 4 by 1 reaches 2 up and down but 0.5 to each side, so a
    // point 1.9 above the centre is inside and one 1.9 beside it is not.
    RotatedBox box{{0, 0}, {4, 1}, 90};
    EXPECT_TRUE(box.Contains({0, 1.9f}));
    EXPECT_FALSE(box.Contains({1.9f, 0}));
}

}  // namespace
