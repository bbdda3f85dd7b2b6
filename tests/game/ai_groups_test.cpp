/*
 * Follows groups of computer soldiers through stepped frames, from joining and settling in a
 * trench to being ordered out and cleaned up after death. Soldiers here walk by themselves, so
 * start positions and Run times depend on each other and must be changed together. Results are
 * read from the soldiers' own state, the log, battle events and the group's pending calls.
 */
#include "game/ai/ai_groups.h"

#include <gtest/gtest.h>

#include "game/battle/battle_record.h"
#include "tests/game/ai_fixture.h"

namespace game {
namespace {

using testing::AIFixture;
using C = SoldierClassEnum;

class AIGroupsTest : public AIFixture {
  protected:
    std::vector<engine::ObjectHandle> Squad(const std::vector<float>& xs) {
        std::vector<engine::ObjectHandle> out;
        for (const float x : xs)
            out.push_back(Make(C::Riflemen, UnitOwner::Computer, x).Owner().GetHandle());
        return out;
    }
    static Soldier& Of(const engine::ObjectHandle& h) { return *h->GetComponent<Soldier>(); }
    static int InTrench(const std::vector<engine::ObjectHandle>& squad) {
        int n = 0;
        // Tests the handle first, because Of() follows it unchecked; a soldier who is gone counts
        // as not in the trench.
        for (const auto& h : squad) n += h && Of(h).IsInTrench() ? 1 : 0;
        return n;
    }
};

TEST_F(AIGroupsTest, AGroupWithAMemberStillWalkingIsHeldAndLeavesOnceAllHaveSettled) {
    Trench& trench = *MakeTrenches({4})[0];
    // Three are at the trench at once; the fourth arrives about two seconds later.
    const auto squad = Squad({4.6f, 4.9f, 5.2f, 7.2f});
    AIGroup& group = AIGroups::current->AddGroup(squad);
    Run(1.8);
    ASSERT_EQ(InTrench(squad), 3);
    ASSERT_EQ(trench.soldierCount, 3);
    // Capturing starts just before the order, so the count of one below belongs to this order's
    // first check.
    engine::LogCapture log;
    group.TryLeaveTrench();
    EXPECT_EQ(log.Count("Group " + std::to_string(group.groupID) + " All in trench? False"), 1);
    EXPECT_EQ(InTrench(squad), 3);  // nobody was sent
    Run(3.2);
    EXPECT_LE(group.tryLeavingTimes, AIGroup::kDelayedChecks);
    EXPECT_TRUE(log.Contains("Group " + std::to_string(group.groupID) + " All in trench? True"));
    // Sent: every member is out of the trench again and walking on.
    EXPECT_EQ(InTrench(squad), 0);
    Run(2.5);
    // Computer soldiers walk towards smaller x here, so below 4 means past the trench.
    for (const auto& h : squad) EXPECT_LT(h->Position().x, 4.0f);
}

TEST_F(AIGroupsTest, AGroupThatDoesNotSettleWithinThreeChecksStays) {
    MakeTrenches({4});
    // The last man needs about ten seconds to arrive.
    const auto squad = Squad({4.6f, 4.9f, 5.2f, 14.0f});
    AIGroup& group = AIGroups::current->AddGroup(squad);
    Run(1.8);
    group.TryLeaveTrench();
    Run(3.5);
    // The counter stops at its limit with the last man still on his way, and the retry is no
    // longer pending.
    EXPECT_EQ(group.tryLeavingTimes, AIGroup::kDelayedChecks);
    EXPECT_FALSE(group.IsInvoking("LeaveWhenAllInTrench"));
    // The checks of the group's life are used up: a new order stops its retry at once.
    group.TryLeaveTrench();
    Run(0.1);
    EXPECT_FALSE(group.IsInvoking("LeaveWhenAllInTrench"));
    EXPECT_EQ(group.tryLeavingTimes, AIGroup::kDelayedChecks);
    // Brings the total to 13.4 seconds, enough for the man who needs about ten, so all four are
    // settled and still nobody leaves.
    Run(8);
    EXPECT_EQ(InTrench(squad), 4);  // all arrived, nobody was sent
}

TEST_F(AIGroupsTest, MembersLeaveAtRandomMomentsWithinAFifthOfASecond) {
    MakeTrenches({4});
    const auto squad = Squad({4.5f, 4.7f, 4.9f, 5.1f});
    AIGroup& group = AIGroups::current->AddGroup(squad);
    Run(2);
    std::vector<double> left;
    const int listener = BattleRecord::onEvent.Subscribe([&left](const nlohmann::json& e) {
        if (e["type"] == "aiGroup" && e["event"] == "left") left.push_back(e["t"].get<double>());
    });
    const double ordered = engine::Time::GameTime();
    group.TryLeaveTrench();
    Run(0.5);
    // The listener writes to a local vector while the event outlives this test, so it has to be
    // removed before the vector goes.
    BattleRecord::onEvent.Unsubscribe(listener);
    ASSERT_EQ(left.size(), 4u);
    bool differ = false;
    for (const double t : left) {
        // The small allowance absorbs rounding in the recorded times.
        EXPECT_LE(t - ordered, 0.2 + 1e-6);
        if (t != left[0]) differ = true;
    }
    EXPECT_TRUE(differ);
}

TEST_F(AIGroupsTest, MembersGetTheirNumberATenthOfASecondLater) {
    const auto squad = Squad({10});
    AIGroup& group = AIGroups::current->AddGroup(squad);
    // Changed after AddGroup but before the members are told, which shows that they read the
    // number when the delay ends. It also differs from 0, which a member reports before it has any
    // number.
    group.groupID = 41;
    Run(0.05);
    EXPECT_EQ(Of(squad[0]).GroupID(), 0);
    Run(0.1);
    EXPECT_EQ(Of(squad[0]).GroupID(), 41);
}

TEST_F(AIGroupsTest, AGroupIsCleanedUpEightSecondsAfterItsLastMemberDied) {
    const auto squad = Squad({12});
    AIGroups::current->AddGroup(squad);
    Run(0.5);
    Soldier::Kill(Of(squad[0]));
    // The two runs stand on either side of the eight seconds: at 7.5 after the death the group is
    // still listed, at 8.2 it is gone.
    Run(7.5);
    EXPECT_EQ(AIGroups::current->groups.size(), 1u);
    Run(0.7);
    EXPECT_TRUE(AIGroups::current->groups.empty());
}

TEST_F(AIGroupsTest, AGroupWithATankNeverCountsAsSettled) {
    AIGroup& group =
        AIGroups::current->AddGroup(AISpawner::current->SpawnGroup(SoldierClassesEnum::Tank, 1));
    Run(1);
    EXPECT_FALSE(group.CheckAllInTrench());
}

// Each battle numbers its groups from 0, so a restarted battle is the battle a fresh start gives.
TEST_F(AIGroupsTest, GroupNumbersStartAtZeroInEveryBattle) {
    // Groups without members are numbered too, and with no frames stepped, no cleanup comes
    // between the calls.
    EXPECT_EQ(AIGroups::current->AddGroup({}).groupID, 0);
    EXPECT_EQ(AIGroups::current->AddGroup({}).groupID, 1);
    runtime.LoadScene("FreeplayLevelTemplate");
    EXPECT_EQ(AIGroups::current->AddGroup({}).groupID, 0);
    EXPECT_EQ(AIGroups::current->AddGroup({}).groupID, 1);
}

}  // namespace
}  // namespace game
