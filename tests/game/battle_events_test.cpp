// What units tell the battle: each class and side made, started and dead once, trench entries and
// leaves with their trench, the edge reached; and what the readers do with it (the statistics
// counted once, the opponent gone at the edge, the trench's list).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/ai/ai.h"
#include "game/battle/battle_event_list.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/battle/trench.h"
#include "scenes/tank_template.h"
#include "scenes/trench_template.h"
#include "tests/game/battle_fixture.h"

namespace game {
namespace {

using testing::BattleFixture;

class BattleEventsTest : public BattleFixture {
  protected:
    void SetUp() override {
        width = 40;
        BattleFixture::SetUp();
        listening.Listen(BattleEvents::Current(),
                         [this](const BattleEvent& e) { heard.push_back(e); });
    }
    // The events about one unit, in order.
    std::vector<BattleEvent> About(const engine::GameObject& unit) const {
        std::vector<BattleEvent> out;
        for (const BattleEvent& e : heard)
            if (e.unit == &unit) out.push_back(e);
        return out;
    }
    int Count(const engine::GameObject& unit, BattleEventKind kind) const {
        int n = 0;
        for (const BattleEvent& e : About(unit)) n += e.kind == kind;
        return n;
    }
    bool RunFramesUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) Run(1.0 / 60);
        return done();
    }
    std::vector<BattleEvent> heard;
    BattleEventSubscription listening;
};

TEST_F(BattleEventsTest, EachSoldierIsMadeStartedAndDiesOnceWithItsClassAndSide) {
    struct Case {
        SoldierClassEnum soldierClass;
        UnitOwner owner;
        const char* deathsKey;
    };
    const Case cases[] = {
        {SoldierClassEnum::Riflemen, UnitOwner::Player, "RiflemenDeaths"},
        {SoldierClassEnum::Marksman, UnitOwner::Computer, "MarksmanDeaths"},
        {SoldierClassEnum::Machinegunner, UnitOwner::Player, "MachinegunnerDeaths"},
        {SoldierClassEnum::Grenadier, UnitOwner::Computer, "GrenadierDeaths"},
        {SoldierClassEnum::Officer, UnitOwner::Player, "OfficerDeaths"},
        {SoldierClassEnum::Assault, UnitOwner::Computer, "AssaultDeaths"},
        {SoldierClassEnum::Mortar, UnitOwner::Player, "MortarDeaths"},
    };
    int dead = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(SoldierClassName(c.soldierClass));
        const BattleSide side =
            c.owner == UnitOwner::Computer ? BattleSide::Computer : BattleSide::Player;
        Soldier& s = Spawn(c.soldierClass, c.owner, c.owner == UnitOwner::Player ? -30 : 30);
        Run(0.1);
        std::vector<BattleEvent> made = About(s.Owner());
        ASSERT_GE(made.size(), 2u);
        EXPECT_EQ(made[0].kind, BattleEventKind::UnitMade);
        EXPECT_EQ(Count(s.Owner(), BattleEventKind::UnitStarted), 1);
        // Made and turned on are told before the template has set the class; from the start on
        // it is final.
        for (const BattleEvent& e : made) {
            if (e.kind == BattleEventKind::UnitMade || e.kind == BattleEventKind::UnitEnabled)
                continue;
            EXPECT_EQ(e.unitClass, UnitClassOf(c.soldierClass));
            if (e.kind == BattleEventKind::UnitStarted) {
                EXPECT_EQ(e.side, side);
            }
        }
        // A second kill, or the collider's removal asked for again, is not a second death.
        EXPECT_TRUE(Soldier::Kill(s));
        EXPECT_FALSE(Soldier::Kill(s));
        s.deleteDetectionCollider();
        ++dead;
        EXPECT_EQ(Count(s.Owner(), BattleEventKind::Died), 1);
        EXPECT_EQ(About(s.Owner()).back().side, side);
        EXPECT_EQ(store.GetInt(c.deathsKey), 1);
        EXPECT_EQ(store.GetInt("OverallDeaths"), dead);
        EXPECT_EQ(Gv().soldiersDead, dead);
    }
    EXPECT_EQ(Gv().soldiersCreated, dead);
}

TEST_F(BattleEventsTest, ATankIsMadeStartedAndDiesOnceAsATank) {
    Tank& tank = CreateTank(Scene(), UnitOwner::Computer, ComputerLook(), {30, kTrenchHeight, 0});
    Run(0.1);
    EXPECT_EQ(Count(tank.Owner(), BattleEventKind::UnitStarted), 1);
    tank.RemoveHealth(tank.Health() + 1);
    tank.RemoveHealth(5);
    ASSERT_EQ(Count(tank.Owner(), BattleEventKind::Died), 1);
    for (const BattleEvent& e : About(tank.Owner())) {
        EXPECT_TRUE(e.IsTank());
        if (e.kind == BattleEventKind::UnitStarted || e.kind == BattleEventKind::Died) {
            EXPECT_EQ(e.side, BattleSide::Computer);
        }
    }
    EXPECT_EQ(store.GetInt("TankDeaths"), 1);
    EXPECT_EQ(store.GetInt("OverallDeaths"), 0) << "a tank is not a soldier's death";
    EXPECT_EQ(Gv().soldiersDead, 0);
}

TEST_F(BattleEventsTest, TrenchEntriesAndLeavesNameTheTrenchAndItsListFollows) {
    std::vector<engine::GameObject*> made = CreateTrenches(Scene(), {0});
    Trench& trench = *TrenchOf(*made.front());
    Soldier& walker = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -3);
    Soldier& second = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -3.5f);
    ASSERT_TRUE(RunFramesUntil([&] { return walker.IsInTrench() && second.IsInTrench(); }, 600));
    Run(0.1);
    ASSERT_EQ(Count(walker.Owner(), BattleEventKind::EnteredTrench), 1);
    for (const BattleEvent& e : About(walker.Owner())) {
        if (e.kind == BattleEventKind::EnteredTrench) {
            EXPECT_EQ(e.trench, &trench.Owner());
        }
    }
    ASSERT_EQ(trench.soldiersInTrench.size(), 2u);
    // A death in the trench takes him off its list at once, before the trench's own update.
    Soldier::Kill(second);
    ASSERT_EQ(trench.soldiersInTrench.size(), 1u);
    EXPECT_EQ(trench.soldiersInTrench.front().Get(), &walker);
    // The other stands up and goes on when told: he leaves the list as he leaves.
    ASSERT_TRUE(RunFramesUntil([&] { return walker.CanLeaveTrench(); }, 300));
    walker.LeaveTrench();
    EXPECT_EQ(Count(walker.Owner(), BattleEventKind::LeftTrench), 1);
    EXPECT_TRUE(trench.soldiersInTrench.empty());
    EXPECT_EQ(trench.counter, 0);
}

TEST_F(BattleEventsTest, ReachingTheEnemyEdgeIsToldOnceAndTheOpponentGoes) {
    ASSERT_NE(field.game->GetComponent<AI>(), nullptr);
    // A computer soldier walking left, just short of the player's edge.
    Soldier& s = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer,
                       field.endLeftTrigger->Position().x + 3);
    ASSERT_TRUE(RunFramesUntil([&] { return Count(s.Owner(), BattleEventKind::ReachedEdge) > 0; },
                               60 * 20));
    EXPECT_EQ(Count(s.Owner(), BattleEventKind::ReachedEdge), 1);
    EXPECT_EQ(About(s.Owner()).back().side, BattleSide::Computer);
    Run(0.1);
    EXPECT_EQ(field.game->GetComponent<AI>(), nullptr) << "the opponent stops with the battle";
    EXPECT_TRUE(GameVariables::isGameOver.Get());
}

}  // namespace
}  // namespace game
