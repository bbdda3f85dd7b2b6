#include "game/battle/trench.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/animator.h"
#include "engine/box_volume.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "game/battle/battle_record.h"
#include "game/battle/soldier.h"
#include "game/battle/trench_lock.h"
#include "game/command/player_click.h"
#include "scenes/trench_template.h"
#include "tests/game/battle_fixture.h"
#include "tests/game/soldier_test_access.h"

namespace game {
namespace {

using testing::BattleFixture;

// Reads the counter text in the first frame before the trench's own update has run.
class TextProbe : public engine::Component {
  public:
    engine::Handle<engine::TextRenderer> text;
    std::string firstSeen;
    void Update() override {
        // The handle is empty until the test has made the trench, so it is tested first. Once a
        // text has been stored, later frames leave it alone.
        if (firstSeen.empty() && text) firstSeen = text->text;
    }
};

class TrenchTest : public BattleFixture {
  protected:
    void SetUp() override {
        width = 40;
        BattleFixture::SetUp();
    }
    Trench& MakeTrench(float x) {
        std::vector<engine::GameObject*> made = CreateTrenches(Scene(), {x});
        return *TrenchOf(*made.front());
    }
    std::vector<Soldier*> Squad(int count, UnitOwner owner, float x) {
        std::vector<Soldier*> squad;
        const float behind = owner == UnitOwner::Player ? -0.5f : 0.5f;
        for (int i = 0; i < count; ++i) {
            squad.push_back(&Spawn(SoldierClassEnum::Riflemen, owner, x + behind * i));
        }
        return squad;
    }
    // Steps frame by frame until the condition holds; false if it did not within the frames.
    bool RunFramesUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) Run(1.0 / 60);
        return done();
    }
    static std::string Text(const Trench& t) { return t.txtMeshGameobject->text; }
    static bool Listed(const Trench& t, const Soldier* s) {
        for (const auto& h : t.soldiersInTrench)
            if (h.Get() == s) return true;
        return false;
    }
};

TEST_F(TrenchTest, StartupNamesNumbersAndRegistersTrenchesInListOrder) {
    // Has to exist before the trenches are made, or their startup messages would be missed.
    engine::LogCapture captured;
    std::vector<engine::GameObject*> made = CreateTrenches(Scene(), {-6, 6});
    Run(0.1);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->Name(), "Trench_0");
    EXPECT_EQ(made[1]->Name(), "Trench_1");
    EXPECT_FLOAT_EQ(made[1]->Position().x, 6);
    EXPECT_FLOAT_EQ(made[1]->Position().y, -13.9f);
    ASSERT_EQ(Gv().TrenchCount(), 2);
    EXPECT_EQ(Gv().Trenches()[0].Get(), TrenchOf(*made[0]));
    EXPECT_EQ(Gv().Trenches()[1]->trenchID, 1);
    EXPECT_EQ(TrenchOf(*made[1])->Owner().Tag(), "Trench");
    EXPECT_EQ(captured.Count("Generating Trench.."), 2);
    // A null trench is logged and not added: the count stays at 2.
    Gv().AddTrench(nullptr);
    EXPECT_EQ(captured.Count("Trench was null."), 1);
    EXPECT_EQ(Gv().TrenchCount(), 2);
}

TEST_F(TrenchTest, TenRiflemenTakePositionsAndTheEleventhPassesThrough) {
    // The probe updates before the trench, which is made after it.
    auto& probe = Scene().CreateObject("Probe").AddComponent<TextProbe>();
    Trench& trench = MakeTrench(0);
    probe.text = trench.txtMeshGameobject;
    std::vector<Soldier*> squad = Squad(11, UnitOwner::Player, -3);
    Run(0.1);
    EXPECT_EQ(probe.firstSeen, "0 / 10");
    Run(2.5);  // the first arrives after about 2.4 s, one more every half second
    EXPECT_EQ(trench.soldierCount, 1);
    EXPECT_EQ(Text(trench), "1  / 10");
    EXPECT_EQ(trench.currentSide, SoldierSide::German);
    EXPECT_FALSE(trench.isAIControlled);
    EXPECT_TRUE(trench.trenchLock->ActiveSelf()) << "the player holds it: the lock shows";

    Run(5);  // the eleventh arrived 0.2 s ago
    int crouched = 0;
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(squad[i]->IsInTrench()) << i;
        EXPECT_FALSE(squad[i]->IsPassingThrough()) << i;
        crouched += squad[i]->StandsInTrench() ? 0 : 1;
    }
    EXPECT_GE(crouched, 1);
    EXPECT_LE(crouched, 9);
    Soldier& eleventh = *squad[10];
    ASSERT_TRUE(eleventh.IsInTrench());
    EXPECT_TRUE(eleventh.IsPassingThrough()) << "the trench was full";
    EXPECT_EQ(trench.soldierCount, 11);
    EXPECT_TRUE(trench.isTrenchFull);
    EXPECT_EQ(Text(trench), "10  / 10") << "above the limit the counter keeps its last text";

    const float stoppedAt = eleventh.Owner().Position().x;
    Run(4);
    EXPECT_FALSE(eleventh.IsInTrench());
    EXPECT_GT(eleventh.Owner().Position().x, stoppedAt + 1) << "it walks on";
    EXPECT_EQ(trench.soldierCount, 10);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(squad[i]->IsInTrench()) << i;
}

TEST_F(TrenchTest, LockedPlayerTrenchLetsPlayerSoldiersPassButStopsComputerSoldiers) {
    Trench& trench = MakeTrench(0);
    std::vector<Soldier*> held = Squad(3, UnitOwner::Player, -2);
    Run(3.5);
    ASSERT_EQ(trench.soldierCount, 3);
    auto* lock = trench.trenchLock->GetComponent<TrenchLock>();
    auto* icon = trench.trenchLock->GetComponent<engine::SpriteRenderer>();
    lock->ChangeLock();
    EXPECT_TRUE(trench.isTrenchLocked);
    EXPECT_EQ(icon->picture, "World/Trenches/LockClosed");

    Soldier& late = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -2);
    Run(1.5);
    EXPECT_TRUE(late.IsInTrench());
    EXPECT_TRUE(late.IsPassingThrough()) << "a locked trench makes it pass through";
    EXPECT_FALSE(Listed(trench, &late));
    Run(4);
    EXPECT_FALSE(late.IsInTrench());
    EXPECT_GT(late.Owner().Position().x, 0.5f);
    for (Soldier* s : held) EXPECT_TRUE(s->IsInTrench());
    EXPECT_EQ(trench.soldierCount, 3);

    // A computer soldier arriving at the locked trench is listed and takes a position.
    Soldier& enemy = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, 0.5f);
    Run(0.2);
    EXPECT_TRUE(Listed(trench, &enemy));
    EXPECT_TRUE(enemy.IsInTrench());
    EXPECT_FALSE(enemy.IsPassingThrough());
    EXPECT_EQ(trench.AmountOfBritishSoldiersInTrench(), 1);
    EXPECT_EQ(trench.AmountOfGermanSoldiersInTrench(), 3);
    EXPECT_EQ(trench.currentSide, SoldierSide::German) << "the first entered decides";

    lock->ChangeLock();
    EXPECT_FALSE(trench.isTrenchLocked);
    EXPECT_EQ(icon->picture, "World/Trenches/LockOpen");
    // A lock set elsewhere: the icon follows.
    trench.isTrenchLocked = true;
    Run(0.05);
    EXPECT_EQ(icon->picture, "World/Trenches/LockClosed");
}

TEST_F(TrenchTest, CounterTextAndSideFollowTheList) {
    Trench& trench = MakeTrench(0);
    Run(0.05);
    EXPECT_EQ(trench.initialText, "0 / 10");
    EXPECT_EQ(trench.backText, " / 10");
    // Soldiers put straight onto the list (no trench volume involved).
    std::vector<Soldier*> listed;
    for (int i = 0; i < 12; ++i) {
        listed.push_back(&Spawn(SoldierClassEnum::Riflemen,
                                i == 0 ? UnitOwner::Computer : UnitOwner::Player, -20));
        listed.back()->SetCanMove(false);
    }
    for (int n = 1; n <= 12; ++n) {
        // Listed as if its entry had taken it into this trench.
        SoldierTestAccess::lastTrench(*listed[n - 1]) = trench.Owner().GetHandle();
        trench.soldiersInTrench.push_back(listed[n - 1]->HandleAs<Soldier>());
        Run(1.0 / 60);
        const std::string expected = n <= 10 ? std::to_string(n) + "  / 10" : "10  / 10";
        EXPECT_EQ(Text(trench), expected) << n;
        EXPECT_EQ(trench.isTrenchFull, n >= 10) << n;
    }
    EXPECT_EQ(trench.currentSide, SoldierSide::British);
    EXPECT_TRUE(trench.isAIControlled);

    // The first listed soldier dies: from the next frame the next one decides.
    Soldier::Kill(*listed[0]);
    Run(1.0 / 60);
    EXPECT_EQ(trench.soldierCount, 11);
    EXPECT_EQ(trench.currentSide, SoldierSide::German);
    EXPECT_FALSE(trench.isAIControlled);

    // Removed objects drop out; removing an unlisted soldier still lowers the entry counter.
    Scene().Destroy(listed[1]->Owner());
    Run(2.0 / 60);
    EXPECT_EQ(trench.soldierCount, 10);
    const int before = trench.counter;
    trench.RemoveSoldierFromList(listed[0]);
    EXPECT_EQ(trench.counter, before - 1);
    EXPECT_EQ(trench.soldierCount, 10);
}

TEST_F(TrenchTest, TapSendsForwardExactlyTheSoldiersUnderTheMarker) {
    Trench& left = MakeTrench(-4);
    Trench& right = MakeTrench(4);
    std::vector<Soldier*> a = Squad(3, UnitOwner::Player, -6);
    std::vector<Soldier*> b = Squad(3, UnitOwner::Player, 2);
    Run(5);
    for (Soldier* s : a) ASSERT_TRUE(s->IsInTrench() && s->CanLeaveTrench());
    ASSERT_EQ(right.soldierCount, 3);
    std::vector<float> heldAt;
    for (Soldier* s : b) heldAt.push_back(s->Owner().Position().x);

    PlaceClickMarker(Scene(), {-4, kTrenchHeight});
    Run(1.0 / 60);
    EXPECT_TRUE(Scene().FindAllWithTag("PlayerClick").empty()) << "the marker lasts one frame";
    for (Soldier* s : a) EXPECT_FALSE(s->IsInTrench());
    Run(2);
    EXPECT_EQ(left.soldierCount, 0);
    for (Soldier* s : a) EXPECT_GT(s->Owner().Position().x, -4.0f) << "climbed out, walking on";
    for (std::size_t i = 0; i < b.size(); ++i) {
        EXPECT_TRUE(b[i]->IsInTrench());
        EXPECT_FLOAT_EQ(b[i]->Owner().Position().x, heldAt[i]);
    }
    EXPECT_EQ(right.soldierCount, 3);
}

// Soldiers fighting from a trench do not leave it when it is tapped; each shows that it is in
// combat.
TEST_F(TrenchTest, TapOnAFightingTrenchKeepsItsSoldiersAndShowsTheirFight) {
    MakeTrench(0);
    std::vector<Soldier*> squad = Squad(3, UnitOwner::Player, -2);
    Run(5);
    for (Soldier* s : squad) ASSERT_TRUE(s->IsInTrench());
    // An enemy that cannot fall, standing in range of the trench.
    Soldier& enemy = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, 3.5f);
    enemy.SetCanMove(false);
    enemy.SetInvincible(true);
    Run(1.5);
    for (Soldier* s : squad) ASSERT_TRUE(s->IsAttacking());

    PlaceClickMarker(Scene(), {0, kTrenchHeight});
    Run(0.1);
    for (Soldier* s : squad) {
        EXPECT_TRUE(s->IsInTrench()) << "a fight keeps the soldier in its trench";
        engine::GameObject* message = s->Owner().FindChild("InCombat");
        EXPECT_NE(message, nullptr) << "the in-combat message floats over a fighting soldier";
    }
    Run(2);
    for (Soldier* s : squad) {
        EXPECT_TRUE(s->IsInTrench()) << "nor does it leave once the message is gone";
        EXPECT_EQ(s->Owner().FindChild("InCombat"), nullptr);
    }
}

TEST_F(TrenchTest, CrouchedSoldierStandsUpBeforeItClimbsOut) {
    MakeTrench(0);
    Soldier* crouched = nullptr;
    for (int attempt = 0; attempt < 12 && !crouched; ++attempt) {
        Soldier& s = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -1.2f);
        Run(1.5);
        if (s.IsInTrench() && !s.StandsInTrench()) crouched = &s;
    }
    ASSERT_NE(crouched, nullptr);
    ASSERT_TRUE(crouched->CanLeaveTrench());
    const float x = crouched->Owner().Position().x;
    crouched->LeaveTrench();
    EXPECT_TRUE(crouched->WaitsForStandUp());
    Run(0.2);
    EXPECT_EQ(crouched->Anim()->CurrentStateName(), "TrenchCrouchUp");
    EXPECT_FLOAT_EQ(crouched->Owner().Position().x, x);
    Run(0.5);
    EXPECT_FALSE(crouched->WaitsForStandUp());
    EXPECT_EQ(crouched->Anim()->CurrentStateName(), "ClimbOut");
    EXPECT_FLOAT_EQ(crouched->Owner().Position().x, x) << "no walking while climbing out";
    Run(1.5);
    EXPECT_GT(crouched->Owner().Position().x, x + 0.5f);
}

TEST_F(TrenchTest, TouchBeforeTheAnimationAllowsLeavingStartsOneWait) {
    Trench& trench = MakeTrench(0);
    Soldier& s = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -1.0f);
    // Into the volume, still jumping in: the animation does not allow leaving yet.
    for (int i = 0; i < 120 && !s.IsInTrench(); ++i) Run(1.0 / 60);
    Run(0.1);
    ASSERT_TRUE(s.IsInTrench());
    ASSERT_FALSE(s.CanLeaveTrench());
    const int entries = trench.counter;
    PlaceClickMarker(Scene(), {s.Owner().Position().x, kTrenchHeight});
    Run(1.0 / 60);
    EXPECT_TRUE(SoldierTestAccess::isGoingToLeaveTrench(s));
    Run(0.3);
    PlaceClickMarker(Scene(), {s.Owner().Position().x, kTrenchHeight});  // ignored: a wait is on
    Run(0.8);
    EXPECT_TRUE(s.IsInTrench()) << "still waiting, although leaving is allowed by now";
    EXPECT_TRUE(s.CanLeaveTrench());
    Run(0.2);  // 1.25 s after the first touch
    EXPECT_FALSE(s.IsInTrench());
    EXPECT_FALSE(SoldierTestAccess::isGoingToLeaveTrench(s));
    Run(1);
    EXPECT_EQ(trench.counter, entries - 1) << "left once";
}

TEST_F(TrenchTest, SecondTrenchVolumeSoonAfterAnAcceptedEntryIsIgnored) {
    // A bare trench-tagged volume takes the entry; the real trench 0.3 units on follows 0.3 s
    // later.
    engine::GameObject& ditch = Scene().CreateObject("Ditch");
    ditch.SetTag("Trench");
    ditch.SetPosition({0, kTrenchHeight, 0});
    ditch.AddComponent<engine::BoxVolume>(engine::Vec2{0.1f, 2}, engine::Vec2{0, 0});
    Trench& trench = MakeTrench(0.05f + 0.3f + kTrenchTemplate.volumeSize.x / 2);
    Soldier& s = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -1);
    Run(1.5);
    EXPECT_FALSE(s.IsInTrench());
    EXPECT_FALSE(s.IsPassingThrough());
    EXPECT_EQ(trench.soldierCount, 0) << "the trench it only walked through does not count it";
    EXPECT_FALSE(Listed(trench, &s));
    Run(3);
    EXPECT_GT(s.Owner().Position().x, 2.5f) << "it walked on";
    EXPECT_EQ(trench.soldierCount, 0);
    EXPECT_EQ(trench.currentSide, SoldierSide::None);
}

// Two trenches closer than a soldier's width and a trench's: a soldier passing through the first
// (it is full) still stands in its volume when he reaches the second, which his entry therefore
// does not take. Neither trench counts him once he has moved on, and the soldiers who did take
// positions in the second are its only count.
TEST_F(TrenchTest, TrenchesCloseTogetherCountOnlyTheSoldiersInThem) {
    struct Case {
        float apart;
    };
    float x = -30;
    for (const Case c : {Case{0.9f}, Case{1.1f}}) {
        SCOPED_TRACE(c.apart);
        Trench& first = MakeTrench(x);
        Trench& second = MakeTrench(x + c.apart);
        first.trenchLimit = 0;  // full: everyone passes through
        Soldier& walker = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, x - 1.5f);
        Run(3);
        ASSERT_EQ(walker.LastTrench().Get(), &first.Owner()) << "the second never took his entry";
        Run(6);
        ASSERT_GT(walker.Owner().Position().x, x + c.apart + 1) << "he walked on past both";
        EXPECT_EQ(first.soldierCount, 0);
        EXPECT_EQ(second.soldierCount, 0);
        EXPECT_EQ(second.currentSide, SoldierSide::None);
        EXPECT_FALSE(Listed(second, &walker));
        // The computer's soldiers arriving from the other side do take the second trench.
        Soldier& holder = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, x + c.apart + 1);
        Run(2);
        ASSERT_TRUE(holder.IsInTrench());
        EXPECT_EQ(second.soldierCount, 1);
        EXPECT_EQ(second.currentSide, SoldierSide::British);
        Scene().Destroy(walker.Owner());
        Scene().Destroy(holder.Owner());
        Run(0.1);
        x += 12;
    }
}

// Counts the leaveTrench events of the battle record, by soldier.
class LeaveCount {
  public:
    LeaveCount() {
        listener = BattleRecord::onEvent.Subscribe([this](const nlohmann::json& e) {
            if (e["type"] == "leaveTrench") ++leaves[e["id"].get<uint64_t>()];
        });
    }
    ~LeaveCount() { BattleRecord::onEvent.Unsubscribe(listener); }
    int Of(const Soldier& s) const {
        auto it = leaves.find(s.Owner().Id());
        return it == leaves.end() ? 0 : it->second;
    }

  private:
    std::map<uint64_t, int> leaves;
    int listener = 0;
};

// Two orders out of a trench in the same frame (two taps on it, or a tap just as a pass through
// it ends) send the soldier out once: the second finds him gone already.
TEST_F(TrenchTest, ASoldierLeavesATrenchOncePerStay) {
    engine::LogCapture captured;
    LeaveCount leaves;
    // Two taps on a trench in one frame.
    Trench& held = MakeTrench(-20);
    Soldier& holder = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -21.2f);
    Run(3);
    ASSERT_TRUE(holder.IsInTrench() && holder.CanLeaveTrench());
    const int entries = held.counter;
    PlaceClickMarker(Scene(), {-20, kTrenchHeight});
    PlaceClickMarker(Scene(), {-20, kTrenchHeight});
    Run(3);
    EXPECT_FALSE(holder.IsInTrench());
    EXPECT_EQ(leaves.Of(holder), 1) << "two taps in one frame";
    EXPECT_EQ(held.counter, entries - 1);
    EXPECT_GT(holder.Owner().Position().x, -19.5f) << "and he walks on";

    // A tap as the pass through a full trench ends: one frame before its timer runs out, or two.
    float x = 0;
    for (const int framesBefore : {1, 2}) {
        SCOPED_TRACE(framesBefore);
        Trench& full = MakeTrench(x);
        full.trenchLimit = 0;
        Soldier& s = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, x - 1.2f);
        ASSERT_TRUE(RunFramesUntil([&] { return s.IsPassingThrough(); }, 120));
        // The timer's own frames, counted as it counts them.
        int framesLeft = 0;
        for (float t = SoldierTestAccess::counterLeaveTrench(s); t < 1.5f;
             t += engine::Time::kFrameSeconds)
            ++framesLeft;
        Run((framesLeft - framesBefore) / 60.0);
        ASSERT_TRUE(s.IsInTrench() && s.CanLeaveTrench());
        PlaceClickMarker(Scene(), {x, kTrenchHeight});
        Run(3);
        EXPECT_FALSE(s.IsInTrench());
        EXPECT_FALSE(s.IsPassingThrough());
        EXPECT_EQ(leaves.Of(s), 1);
        EXPECT_TRUE(SoldierTestAccess::canEntranch(s))
            << "out of the trench, he may take the next one";
        EXPECT_GT(s.Owner().Position().x, x + 0.5f);
        x += 10;
    }
    EXPECT_EQ(captured.Count("A soldier left a trench without being in one"), 0);
}

TEST_F(TrenchTest, RangeTakesTheTrenchWidthAndThenTheWalkingWidthAgain) {
    struct Case {
        SoldierClassEnum soldierClass;
        float inTrench, afterMin, afterMax;
    };
    float x = -30;
    for (const Case& c : {Case{SoldierClassEnum::Marksman, 7.6f, 7.0f, 7.6f},
                          Case{SoldierClassEnum::Machinegunner, 5.6f, 5.0f, 5.2f},
                          Case{SoldierClassEnum::Riflemen, 5.3f, 4.0f, 5.3f}}) {
        MakeTrench(x + 1);
        Soldier& s = Spawn(c.soldierClass, UnitOwner::Player, x);
        x += 10;
        Run(0.45);  // arrives after 0.4 s
        ASSERT_TRUE(s.IsInTrench());
        Run(0.8);
        EXPECT_NE(s.RangeBox()->Size().x, c.inTrench) << "not yet";
        Run(0.15);
        EXPECT_FLOAT_EQ(s.RangeBox()->Size().x, c.inTrench);
        s.LeaveTrench();
        Run(0.6);
        EXPECT_FLOAT_EQ(s.RangeBox()->Size().x, c.inTrench);
        Run(0.15);
        EXPECT_GE(s.RangeBox()->Size().x, c.afterMin);
        EXPECT_LE(s.RangeBox()->Size().x, c.afterMax);
    }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Uses the plain fixture with its own battle width, since no soldier has to walk here.
class LockPressTest : public testing::BattleFixture {};

TEST_F(LockPressTest, APressOnAShownLockTogglesItAndAPressBesideItDoesNot) {
    std::vector<engine::GameObject*> trenches = CreateTrenches(Scene(), {0});
    Run(0.1);
    Trench* trench = TrenchOf(*trenches[0]);
    ASSERT_NE(trench, nullptr);
    engine::GameObject* icon = trench->trenchLock.Get();
    ASSERT_NE(icon, nullptr);
    const engine::Vec2 at = icon->Position().XY();
    // The return value tells whether a lock was hit. No soldier holds the trench yet, so the lock
    // is hidden and the press must miss even at its exact position.
    EXPECT_FALSE(PressLockAt(Scene(), at)) << "a hidden lock cannot be pressed";
    trench->ShowLock();
    EXPECT_FALSE(PressLockAt(Scene(), {at.x + 1.0f, at.y}));
    EXPECT_FALSE(trench->isTrenchLocked);
    EXPECT_TRUE(PressLockAt(Scene(), at));
    EXPECT_TRUE(trench->isTrenchLocked);
    // A press 0.2 beside the centre still hits, while one 1.0 beside it missed. This second hit
    // opens the lock again.
    EXPECT_TRUE(PressLockAt(Scene(), {at.x + 0.2f, at.y}));
    EXPECT_FALSE(trench->isTrenchLocked);
}

}  // namespace
}  // namespace game
