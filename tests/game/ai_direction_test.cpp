// The computer opponent reads the battle the same way whichever edge the player attacks from:
// each case is set up counting trenches from the player's edge and played in both directions.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/ai_fixture.h"

namespace game {
namespace {

using testing::AIFixture;
using C = SoldierClassEnum;
using Sp = AIValues::Specials;

// The parameter is true when the player attacks from the right. Tests name trenches by their index
// from the player's edge, so one body serves both directions.
class AIDirectionTest : public AIFixture, public ::testing::WithParamInterface<bool> {
  protected:
    bool FromRight() const { return GetParam(); }
    void SetUp() override {
        // The base loads the scene first, as the selection record below is created in the active
        // scene.
        AIFixture::SetUp();
        CreateSelectionRecord(Scene(),
                              FromRight() ? "AttackDirectionRightOff" : "AttackDirectionLeftOff");
        // Stands in for the usual marker with a bare named object at the point of impact, which
        // Strikes() can find by name.
        AIAttack::current->artilleryMarker = [](engine::Scene& s,
                                                engine::Vec3 at) -> engine::GameObject& {
            engine::GameObject& o = s.CreateObject("StrikeMarker");
            o.SetPosition(at);
            return o;
        };
    }
    // Trenches at the given x positions (left to right, as the battle numbers them), listed
    // from the player's edge towards the computer's.
    std::vector<Trench*> FromPlayersEdge(const std::vector<float>& xs) {
        std::vector<Trench*> t = MakeTrenches(xs);
        // Index 0 is thus the player's edge in both runs: for {-8, 0, 8} it is the trench at -8
        // from the left and the one at 8 from the right.
        if (FromRight()) std::reverse(t.begin(), t.end());
        return t;
    }
    AIGroup& Group(const std::vector<Soldier*>& members) {
        std::vector<engine::ObjectHandle> handles;
        for (Soldier* s : members) handles.push_back(s->Owner().GetHandle());
        AIGroup& g = AIGroups::current->AddGroup(handles);
        for (Soldier* s : members) {
            // Joins at once, since the group itself hands out its number only a tenth of a second
            // later and these tests step no frames.
            s->JoinGroup(g.groupID);
            Values().aiSoldiers.push_back(s->Owner().GetHandle());
        }
        return g;
    }
    std::vector<engine::GameObject*> Strikes() {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : Scene().Objects())
            if (o->Name() == "StrikeMarker") out.push_back(o);
        return out;
    }
};

TEST_P(AIDirectionTest, TheFrontsAreTheTrenchesNearestTheEnemy) {
    // Player, player, computer, computer from the player's edge.
    std::vector<Trench*> t = FromPlayersEdge({-12, -5, 5, 12});
    // Each trench gets a different number of men, 3 to 6, so the counts checked below also tell
    // which trench was read.
    Fill(*t[0], 3, C::Riflemen, UnitOwner::Player);
    Fill(*t[1], 4, C::Riflemen, UnitOwner::Player);
    Fill(*t[2], 5, C::Riflemen, UnitOwner::Computer);
    Fill(*t[3], 6, C::Riflemen, UnitOwner::Computer);
    Values().Assess();
    EXPECT_EQ(Values().aiAdvancesLeft, !FromRight());
    EXPECT_EQ(AIValues::TrenchOf(Values().mostForwardTrenchAI), t[2]);
    EXPECT_EQ(AIValues::TrenchOf(Values().mostForwardTrenchPlayer), t[1]);
    EXPECT_EQ(Values().GetFirstAITrenchSoldierNumbers(), 5);
    EXPECT_EQ(Values().GetFirstPlayerTrenchSoldierNumbers(), 4);
    EXPECT_FALSE(AIBehaviour::current->CheckForEmptyTrenchInbetween());
}

TEST_P(AIDirectionTest, AnEmptyTrenchBetweenTheFrontsIsSeenAsAGap) {
    std::vector<Trench*> t = FromPlayersEdge({-12, -5, 5, 12});
    // Leaves t[1] empty between the fronts. The empty t[3] is behind the computer's front and
    // makes no gap.
    Fill(*t[0], 3, C::Riflemen, UnitOwner::Player);
    Fill(*t[2], 5, C::Riflemen, UnitOwner::Computer);
    Values().Assess();
    EXPECT_TRUE(AIBehaviour::current->CheckForEmptyTrenchInbetween());
}

TEST_P(AIDirectionTest, TheAttackStrikeFallsOnThePlayersTrenchAheadNeverOnItsOwnMen) {
    std::vector<Trench*> t = FromPlayersEdge({-8, 0, 8});
    Fill(*t[0], 3, C::Riflemen, UnitOwner::Player);
    // The computer holds two trenches, so a strike aimed in the wrong direction from its front
    // would land on its own rear group.
    Group(Fill(*t[1], 3, C::Riflemen, UnitOwner::Computer));
    Group(Fill(*t[2], 3, C::Riflemen, UnitOwner::Computer));
    Values().aiAvailableSpecials = {Sp::Artillery};
    AIButtonTimers& timers = *AIButtonTimers::current;
    timers.sp1 = SpecialButtonModel(timers.MakeSpecialTimer(Sp::Artillery), Sp::Artillery);
    Values().Assess();
    engine::GameObject* target = AIAttack::current->GetAttackingTrench();
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(AIValues::TrenchOf(target->GetHandle()), t[0]);
    // A try may pass without a strike, so it is repeated up to 40 times. Readiness is restored
    // before each try, and the loop ends with the first marker, which is why exactly one is
    // expected.
    for (int i = 0; i < 40 && Strikes().empty(); ++i) {
        timers.isArtilleryReady = true;
        AIAttack::current->AllSoldiersFirstTrenchLeave();
    }
    ASSERT_EQ(Strikes().size(), 1u);
    EXPECT_FLOAT_EQ(Strikes()[0]->Position().x, target->Position().x);
    // Pins the position itself: the player's trench is at -8 or 8 depending on the direction,
    // while the computer's men are at 0 and at the opposite end.
    EXPECT_FLOAT_EQ(target->Position().x, FromRight() ? 8 : -8);
}

TEST_P(AIDirectionTest, RearGroupsMoveUpIntoTheTrenchAheadOfThem) {
    struct Case {
        int ahead;
        bool moves;
    };
    for (const Case c : {Case{9, true}, Case{10, false}}) {
        SCOPED_TRACE(c.ahead);
        runtime.LoadScene("FreeplayLevelTemplate");
        // The reloaded scene has neither the selection record nor the marker replacement, so the
        // whole setup is repeated. This also resets the clock and the random seed, giving both
        // cases the same start.
        SetUp();
        std::vector<Trench*> t = FromPlayersEdge({-8, 0, 8});
        Fill(*t[1], c.ahead, C::Riflemen, UnitOwner::Computer);
        // Fill leaves this flag alone, so it is worked out here from the counts. With a limit of
        // 10, nine men leave it false and ten set it.
        t[1]->isTrenchFull = t[1]->soldierCount >= t[1]->trenchLimit;
        AIGroup& rear = Group(Fill(*t[2], 2, C::Riflemen, UnitOwner::Computer));
        Values().Assess();
        ASSERT_EQ(AIValues::TrenchOf(Values().mostForwardTrenchAI), t[1]);
        // Asked repeatedly so that the moving case has many chances to order the move, while the
        // full trench must hold the rear group back through all 20.
        for (int i = 0; i < 20; ++i) AIIntermediary::current->StartIntermediary();
        // No frames run, so nobody walks yet; the order shows as the group's pending call to
        // leave.
        EXPECT_EQ(rear.IsInvoking("LeaveWhenAllInTrench"), c.moves);
    }
}

INSTANTIATE_TEST_SUITE_P(BothDirections, AIDirectionTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Gives the two runs readable names in the test report in place of a
                             // bare index.
                             return info.param ? "PlayerFromTheRight" : "PlayerFromTheLeft";
                         });

}  // namespace
}  // namespace game
