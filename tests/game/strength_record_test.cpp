// The strength record counts the units of its own battle that are alive and not being removed.
#include "game/stats/strength_record.h"

#include <gtest/gtest.h>

#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "scenes/tank_template.h"
#include "tests/game/battle_fixture.h"

namespace game::testing {
namespace {

class StrengthRecordTest : public BattleFixture {
  protected:
    std::pair<int, int> Count() {
        StrengthRecord* record = StrengthRecord::Find(Scene());
        EXPECT_NE(record, nullptr);
        record->Sample();
        return {record->german.back(), record->british.back()};
    }
};

TEST_F(StrengthRecordTest, CountsLiveSoldiersAndTanksOfEachSide) {
    Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -5);
    Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -4);
    Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, 5);
    CreateTank(Scene(), UnitOwner::Computer, ComputerLook(), {6, kTrenchHeight, 0});
    EXPECT_EQ(Count(), std::make_pair(2, 1)) << "a tank takes its side's tag when it starts";
    Run(0.1);
    EXPECT_EQ(Count(), std::make_pair(2, 2));
}

TEST_F(StrengthRecordTest, TheDeadAndTheRemovedAreNotCounted) {
    Soldier& dead = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -5);
    Soldier& removed = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, 5);
    Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, 4);
    Tank& tank = CreateTank(Scene(), UnitOwner::Player, PlayerLook(), {-6, kTrenchHeight, 0});
    Run(0.1);
    ASSERT_TRUE(Soldier::Kill(dead));
    EXPECT_EQ(Count(), std::make_pair(1, 2));
    tank.RemoveHealth(1000);
    EXPECT_EQ(Count(), std::make_pair(0, 2));
    Scene().Destroy(removed.Owner());
    Run(1.0 / 60);  // removed at the end of the frame, freed with it
    EXPECT_EQ(Count(), std::make_pair(0, 1));
    Run(0.1);
    EXPECT_EQ(Count(), std::make_pair(0, 1));
}

// The counts follow the battle's events: a tank knocked out before it ever started never stood
// for its side, and a soldier turned off still stands for his until he is taken away.
TEST_F(StrengthRecordTest, CountsFollowTheUnitsFromMadeToTakenAway) {
    Tank& early = CreateTank(Scene(), UnitOwner::Player, PlayerLook(), {-6, kTrenchHeight, 0});
    early.RemoveHealth(1000);
    Soldier& resting = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, 5);
    Run(0.1);
    EXPECT_EQ(Count(), std::make_pair(0, 1));
    resting.Owner().SetActive(false);
    Run(1.0 / 60);
    EXPECT_EQ(Count(), std::make_pair(0, 1)) << "off, but still on the field";
    Scene().Destroy(resting.Owner());
    Run(1.0 / 60);
    EXPECT_EQ(Count(), std::make_pair(0, 0));
}

// Two battles on one thread (as the balance tool's workers play them one after another, or a test
// holds two): each record counts its own.
TEST_F(StrengthRecordTest, ABattleCountsOnlyItsOwnUnits) {
    Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -5);
    {
        engine::KeyValueStore otherStore = engine::KeyValueStore::InMemory();
        engine::Runtime other;
        engine::World::Scope otherScope{other.GetWorld()};
        other.GetWorld().UseStore(&otherStore);
        other.RegisterScene(sceneName, [](engine::Scene& s) { BuildBattleField(s, 15); });
        other.LoadScene(sceneName);
        for (int i = 0; i < 3; ++i)
            CreateSoldier(*other.ActiveScene(), SoldierClassEnum::Riflemen, UnitOwner::Computer,
                          ComputerLook(), {4.0f + i, kTrenchHeight, 0});
        EXPECT_EQ(Count(), std::make_pair(1, 0));
        StrengthRecord* theirs = StrengthRecord::Find(*other.ActiveScene());
        ASSERT_NE(theirs, nullptr);
        theirs->Sample();
        EXPECT_EQ(theirs->german.back(), 0);
        EXPECT_EQ(theirs->british.back(), 3);
    }
    // The other battle's units are gone with it.
    EXPECT_EQ(Count(), std::make_pair(1, 0));
}

}  // namespace
}  // namespace game::testing
