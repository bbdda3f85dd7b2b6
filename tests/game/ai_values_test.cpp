#include "game/ai/ai_values.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/game/ai_fixture.h"
#include "tests/game/soldier_test_access.h"

namespace game {
namespace {

using testing::AIFixture;
using C = SoldierClassEnum;

class AIValuesTest : public AIFixture {};

TEST_F(AIValuesTest, NoHeldTrenchMeansNoFrontTrenchesAndZeroNumbers) {
    MakeTrenches({-6, 6});
    Values().Assess();
    EXPECT_TRUE(Values().mostForwardTrenchAI.IsEmpty());
    EXPECT_TRUE(Values().mostForwardTrenchPlayer.IsEmpty());
    EXPECT_EQ(Values().GetFirstAITrenchSoldierNumbers(), 0);
    EXPECT_EQ(Values().GetFirstPlayerTrenchSoldierNumbers(), 0);
}

TEST_F(AIValuesTest, TheFirstListedSoldierAloneDecidesWhoHoldsATrench) {
    std::vector<Trench*> t = MakeTrenches({-10, -3, 3, 10});
    Fill(*t[0], 2, C::Riflemen, UnitOwner::Player);
    Fill(*t[2], 1, C::Riflemen, UnitOwner::Computer);
    Fill(*t[2], 3, C::Riflemen, UnitOwner::Player);
    Fill(*t[3], 2, C::Riflemen, UnitOwner::Computer);
    Values().Assess();
    // The computer's front is its lowest-numbered trench, the player's the highest-numbered.
    EXPECT_EQ(Values().mostForwardTrenchAI->Name(), "Trench_2");
    EXPECT_EQ(Values().mostForwardTrenchPlayer->Name(), "Trench_0");
    EXPECT_EQ(Values().GetFirstAITrenchSoldierNumbers(), 4);
    EXPECT_EQ(Values().GetFirstPlayerTrenchSoldierNumbers(), 2);
    EXPECT_EQ(Values().aiAliveSoldiers, 3);
    EXPECT_EQ(Values().playerAliveSoldiers, 5);
    EXPECT_EQ(Values().playerSoldiers.size(), 5u);
}

TEST_F(AIValuesTest, HeldTrenchesAreInTextOrderOfTheirNames) {
    std::vector<float> xs;
    for (int i = 0; i < 12; ++i) xs.push_back(-13.0f + 2.2f * static_cast<float>(i));
    std::vector<Trench*> t = MakeTrenches(xs);
    Fill(*t[2], 1, C::Riflemen, UnitOwner::Computer);
    Fill(*t[10], 1, C::Riflemen, UnitOwner::Computer);
    Fill(*t[11], 1, C::Riflemen, UnitOwner::Computer);
    Values().Assess();
    ASSERT_EQ(Values().aITrenches.size(), 3u);
    EXPECT_EQ(Values().aITrenches[0]->Name(), "Trench_10");
    EXPECT_EQ(Values().aITrenches[1]->Name(), "Trench_11");
    EXPECT_EQ(Values().aITrenches[2]->Name(), "Trench_2");
    // A trench the computer loses leaves the list.
    t[10]->isAIControlled = false;
    Values().Assess();
    EXPECT_EQ(Values().aITrenches.size(), 2u);
}

TEST_F(AIValuesTest, HeavyFightingNeedsMoreThanFourDeathsInTenSeconds) {
    struct Case {
        int deaths;
        bool heavy;
    };
    for (const Case c : {Case{4, false}, Case{5, true}}) {
        SCOPED_TRACE(c.deaths);
        runtime.LoadScene("FreeplayLevelTemplate");
        Run(0.1);
        std::vector<Soldier*> squad;
        for (int i = 0; i < 6; ++i) squad.push_back(&Make(C::Riflemen, UnitOwner::Computer, 14));
        Run(1.5);
        ASSERT_EQ(Values().aiAliveSoldiers, 6);
        for (int i = 0; i < c.deaths; ++i) {
            Soldier::Kill(*squad[i]);
            Run(1.0);  // one death a second: the ring adds them up
        }
        Run(1.1);
        EXPECT_FLOAT_EQ(Values().aiSoldiersDeathsLastTenSeconds, static_cast<float>(c.deaths));
        EXPECT_EQ(Values().hasBattledRecently, c.heavy);
        // Ten seconds later the deaths have rolled out of the ring.
        Run(11);
        EXPECT_FALSE(Values().hasBattledRecently);
    }
}

TEST_F(AIValuesTest, ASecondInWhichTheSideGrewKeepsItsSlotFromTenSecondsEarlier) {
    AIValues& v = Values();
    v.CancelInvoke("AIRecentSoldierDeaths");
    const auto sample = [&v](int alive) {
        v.aiAliveSoldiers = alive;
        v.AIRecentSoldierDeaths();
    };
    sample(10);
    sample(8);  // two died: slot 1 holds 2
    for (int i = 0; i < 8; ++i) sample(8);
    EXPECT_FLOAT_EQ(v.aiSoldiersDeathsLastTenSeconds, 2);
    sample(8);  // slot 0 again
    sample(9);  // three died and four arrived: slot 1 keeps its 2
    EXPECT_FLOAT_EQ(v.aiDeathsPerSecond[1], 2);
    EXPECT_FLOAT_EQ(v.aiSoldiersDeathsLastTenSeconds, 2);
}

TEST_F(AIValuesTest, OnlySoldiersLeavingThePlayersFrontTrenchAttackUntilTheyTakeCover) {
    std::vector<Trench*> t = MakeTrenches({-6, 0, 6});
    Fill(*t[0], 2, C::Riflemen, UnitOwner::Player);
    std::vector<Soldier*> front = Fill(*t[1], 2, C::Riflemen, UnitOwner::Player);
    Values().Assess();
    ASSERT_EQ(Values().mostForwardTrenchPlayer->Name(), "Trench_1");

    Soldier& rear = *t[0]->soldiersInTrench[0];
    SoldierTestAccess::currentTrench(rear) = t[0]->Owner().GetHandle();
    SoldierTestAccess::isInTrench(rear) = false;
    Values().OnPlayerSoldierLeavesTrench(&rear.Owner());
    EXPECT_TRUE(Values().attackingPlayerSoldiers.empty());

    Soldier& leaving = *front[0];
    SoldierTestAccess::currentTrench(leaving) = t[1]->Owner().GetHandle();
    SoldierTestAccess::isInTrench(leaving) = false;
    Values().OnPlayerSoldierLeavesTrench(&leaving.Owner());
    Values().Assess();
    ASSERT_EQ(Values().attackingPlayerSoldiers.size(), 1u);
    // Into the next trench: no longer attacking from the next frame on.
    SoldierTestAccess::isInTrench(leaving) = true;
    Values().Assess();
    EXPECT_TRUE(Values().attackingPlayerSoldiers.empty());
}

TEST_F(AIValuesTest, ALeaveWithoutATrenchIsLoggedAndChangesNothing) {
    std::vector<Trench*> t = MakeTrenches({-6, 6});
    Fill(*t[0], 1, C::Riflemen, UnitOwner::Player);
    Values().Assess();
    Soldier& stray = Make(C::Riflemen, UnitOwner::Player, -3);
    engine::LogCapture log;
    Values().OnPlayerSoldierLeavesTrench(&stray.Owner());
    Values().OnPlayerSoldierLeavesTrench(nullptr);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(Values().attackingPlayerSoldiers.empty());
}

// What the count says of the living, to compare one count with another.
struct Count {
    int player;
    int ai;
    std::vector<uint64_t> listed;
    bool operator==(const Count&) const = default;
};

Count CountOf(const AIValues& v) {
    return {v.playerAliveSoldiers, v.aiAliveSoldiers, v.playerSoldierIds};
}

TEST_F(AIValuesTest, DeathsCountedOneByOneAgreeWithAWholeCount) {
    std::vector<Soldier*> player, computer;
    for (int i = 0; i < 5; ++i) player.push_back(&Make(C::Riflemen, UnitOwner::Player, -12));
    for (int i = 0; i < 4; ++i) computer.push_back(&Make(C::Riflemen, UnitOwner::Computer, 12));
    Run(0.2);
    ASSERT_EQ(CountOf(Values()).listed.size(), 5u);
    // A death in the middle of the list, the last listed, a computer soldier, and one killed
    // twice (the second time is not a second death).
    Soldier::Kill(*player[2]);
    Soldier::Kill(*player[4]);
    Soldier::Kill(*computer[1]);
    Soldier::Kill(*computer[1]);
    player[0]->deleteDetectionCollider();
    player[0]->deleteDetectionCollider();
    Run(1.0 / 60);
    const Count afterDeaths = CountOf(Values());
    EXPECT_EQ(afterDeaths.player, 2);
    EXPECT_EQ(afterDeaths.ai, 3);
    EXPECT_EQ(afterDeaths.listed,
              (std::vector<uint64_t>{player[1]->Owner().Id(), player[3]->Owner().Id()}));
    AIValues::PopulationChanged();
    Run(1.0 / 60);
    EXPECT_EQ(CountOf(Values()), afterDeaths);
}

TEST_F(AIValuesTest, TheComputersListKeepsExactlyItsLivingSoldiersThroughDeathsAndRemovals) {
    std::vector<Soldier*> squad;
    for (int i = 0; i < 6; ++i) squad.push_back(&Make(C::Riflemen, UnitOwner::Computer, 12));
    Run(0.2);
    const auto listed = [this] {
        std::vector<uint64_t> ids;
        for (const auto& h : Values().aiSoldiers) ids.push_back(h.IsEmpty() ? 0 : h->Id());
        return ids;
    };
    const auto id = [&squad](int i) { return squad[i]->Owner().Id(); };
    ASSERT_EQ(listed().size(), 6u);
    Soldier::Kill(*squad[1]);
    EXPECT_EQ(listed(), (std::vector<uint64_t>{id(0), id(2), id(3), id(4), id(5)}));
    // One taken off the field alive, then a death: the list has lost both, the removed one
    // leaving no empty place behind.
    Scene().Destroy(squad[4]->Owner());
    Run(1.0 / 60);
    Soldier::Kill(*squad[0]);
    Soldier::Kill(*squad[0]);
    EXPECT_EQ(listed(), (std::vector<uint64_t>{id(2), id(3), id(5)}));
    // One who joins later is swept like everybody else.
    Soldier& late = Make(C::Riflemen, UnitOwner::Computer, 12);
    Run(1.0 / 60);
    Soldier::Kill(late);
    Soldier::Kill(*squad[5]);
    EXPECT_EQ(listed(), (std::vector<uint64_t>{id(2), id(3)}));
}

// Makes a squad of each side in the current world's battle and lets it start.
std::vector<Soldier*> Squads(engine::Runtime& runtime, int perSide) {
    engine::World::Scope scope(runtime.GetWorld());
    engine::Scene& scene = *runtime.ActiveScene();
    std::vector<Soldier*> out;
    for (int i = 0; i < perSide; ++i) {
        out.push_back(&CreateSoldier(scene, C::Riflemen, UnitOwner::Player, FreePlaySide::Germans,
                                     {-12, kTrenchHeight, 0}));
        out.push_back(&CreateSoldier(scene, C::Riflemen, UnitOwner::Computer, FreePlaySide::British,
                                     {12, kTrenchHeight, 0}));
    }
    for (int i = 0; i < 10; ++i) runtime.Step();
    return out;
}

void StartBattle(engine::Runtime& runtime) {
    engine::World::Scope scope(runtime.GetWorld());
    runtime.RegisterScene("FreeplayLevelTemplate", [](engine::Scene& s) {
        BuildComputerOpponent(s, BuildBattleField(s, 15));
    });
    runtime.LoadScene("FreeplayLevelTemplate");
}

// Kills every other soldier of the battle, a frame apart, and says what its count saw last.
Count KillHalf(engine::Runtime& runtime, const std::vector<Soldier*>& soldiers) {
    engine::World::Scope scope(runtime.GetWorld());
    for (std::size_t i = 0; i < soldiers.size(); i += 2) {
        Soldier::Kill(*soldiers[i]);
        runtime.Step();
    }
    return CountOf(*AIValues::current);
}

TEST(AIValuesOfTwoBattles, EachBattleCountsOnlyItsOwnSoldiersOnOneThreadOrTwo) {
    engine::LogCapture log;  // fields without the player's buttons
    for (const bool twoThreads : {false, true}) {
        SCOPED_TRACE(twoThreads);
        engine::Runtime first, second;
        StartBattle(first);
        StartBattle(second);
        const std::vector<Soldier*> a = Squads(first, 3);
        const std::vector<Soldier*> b = Squads(second, 5);
        Count inFirst, inSecond;
        if (twoThreads) {
            std::thread other([&] { inSecond = KillHalf(second, b); });
            inFirst = KillHalf(first, a);
            other.join();
        } else {
            // All the second battle's deaths come before the first one's next frame.
            inSecond = KillHalf(second, b);
            inFirst = KillHalf(first, a);
        }
        // Every other soldier is a player's: half of each side's are dead.
        EXPECT_EQ(inFirst.player, 0);
        EXPECT_EQ(inFirst.ai, 3);
        EXPECT_EQ(inSecond.player, 0);
        EXPECT_EQ(inSecond.ai, 5);
        EXPECT_TRUE(inFirst.listed.empty());
        EXPECT_TRUE(inSecond.listed.empty());
    }
}

}  // namespace
}  // namespace game
