/*
 * Measures how the computer opponent picks its state, by asking for the same decision many times
 * and counting how often it comes out as Attack. A test fills trenches by hand, has Values()
 * assess them, then adds player soldiers who are out attacking, and only then counts. Rules that
 * are certain must give all or none of the selections, while chances are checked against a band.
 * The last test instead starts the opponent and looks at what that sets up.
 */
#include "game/ai/ai_behaviour.h"

#include <gtest/gtest.h>

#include "tests/game/ai_fixture.h"

namespace game {
namespace {

using testing::AIFixture;
using C = SoldierClassEnum;
using State = AIState::AIStateEnum;

class AIBehaviourTest : public AIFixture {
  protected:
    // Runs the 20-second decision many times over the same picture; returns how many attacked.
    int Attacks(int selections) {
        int attacks = 0;
        for (int i = 0; i < selections; ++i) {
            // No frame is stepped between selections, so game time stands still and the soldiers
            // stay where they are.
            AIBehaviour::current->SelectState();
            if (AIBehaviour::current->curAIState == State::Attack) attacks += 1;
        }
        return attacks;
    }
    // Adds to the list of player soldiers out attacking without putting them in a trench. Calls
    // add up, and a count of zero adds nobody, which the tables with a zero in them rely on.
    void Attacking(int count, C c) {
        for (int i = 0; i < count; ++i) {
            Soldier& s = Make(c, UnitOwner::Player, -2);
            Values().attackingPlayerSoldiers.push_back(s.Owner().GetHandle());
        }
    }
};

TEST_F(AIBehaviourTest, WithOneTrenchEachSelectionAttacksWithAChanceOfFifteenPercent) {
    std::vector<Trench*> t = MakeTrenches({0});
    Fill(*t[0], 3, C::Riflemen, UnitOwner::Computer);
    Values().Assess();
    const int attacks = Attacks(2000);
    // At 15 percent, 2000 selections give 300 attacks on average with a standard deviation of
    // about 16, so the band reaches five deviations to each side.
    EXPECT_GT(attacks, 220);
    EXPECT_LT(attacks, 380);
}

TEST_F(AIBehaviourTest, FrontTrenchesTwoNumbersApartAlwaysAttack) {
    std::vector<Trench*> t = MakeTrenches({-8, 0, 8});
    Fill(*t[0], 6, C::Riflemen, UnitOwner::Player);
    // Two against six, so it is the empty middle trench and not strength that brings the attack.
    Fill(*t[2], 2, C::Riflemen, UnitOwner::Computer);
    Values().Assess();
    EXPECT_TRUE(AIBehaviour::current->CheckForEmptyTrenchInbetween());
    EXPECT_EQ(Attacks(300), 300);
}

TEST_F(AIBehaviourTest, NeighbouringFrontTrenchesAttackForCertainWhenTheComputerIsAtEightToTen) {
    struct Case {
        int computer, player;
    };
    for (const Case c : {Case{10, 10}, Case{9, 10}, Case{8, 10}, Case{9, 1}}) {
        SCOPED_TRACE(std::to_string(c.computer) + " against " + std::to_string(c.player));
        // Runs the scene builder again, so that trenches and soldiers of the previous case don't
        // add up with this one. The random sequence carries on, as only SetUp seeds it.
        runtime.LoadScene("FreeplayLevelTemplate");
        std::vector<Trench*> t = MakeTrenches({-8, 0, 8});
        Fill(*t[1], c.player, C::Riflemen, UnitOwner::Player);
        Fill(*t[2], c.computer, C::Riflemen, UnitOwner::Computer);
        Values().Assess();
        // Rules out the gap between the fronts as the cause. The trench left empty at -8 lies
        // behind the player's front, not between the two.
        ASSERT_FALSE(AIBehaviour::current->CheckForEmptyTrenchInbetween());
        EXPECT_EQ(Attacks(200), 200);
    }
}

TEST_F(AIBehaviourTest, ALoneOfficerNeverAttacksExceptAgainstAttackingMarksmen) {
    std::vector<Trench*> t = MakeTrenches({-8, 0, 8});
    Fill(*t[0], 2, C::Riflemen, UnitOwner::Player);
    Fill(*t[2], 1, C::Officer, UnitOwner::Computer);
    Values().Assess();
    // An empty trench between the fronts would make anyone else attack every time.
    EXPECT_EQ(Attacks(300), 0);
    // One marksman turns the same picture from no attack in 300 selections to an attack in each of
    // 50.
    Attacking(1, C::Marksman);
    EXPECT_EQ(Attacks(50), 50);
}

TEST_F(AIBehaviourTest, AttackingPlayerSoldiersDecideByTheirMarksmen) {
    struct Case {
        int marksmen, riflemen;
        bool attack;
    };
    // In these rows the computer attacks where marksmen outnumber riflemen, 4 to 3 and 2 to 0, and
    // holds back at 0 to 4 and 1 to 4.
    for (const Case c :
         {Case{4, 3, true}, Case{0, 4, false}, Case{1, 4, false}, Case{2, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.marksmen) + " marksmen, " + std::to_string(c.riflemen));
        runtime.LoadScene("FreeplayLevelTemplate");
        std::vector<Trench*> t = MakeTrenches({-6, 6});
        // Neighbouring fronts, the computer well ahead: without attackers it attacks for certain.
        Fill(*t[0], 2, C::Riflemen, UnitOwner::Player);
        Fill(*t[1], 9, C::Riflemen, UnitOwner::Computer);
        Values().Assess();
        Attacking(c.marksmen, C::Marksman);
        Attacking(c.riflemen, C::Riflemen);
        EXPECT_EQ(Attacks(50), c.attack ? 50 : 0);
    }
}

TEST_F(AIBehaviourTest, AMannedFrontThatHasNotAttackedForLongPressesOnMoreSurelyTheLongerItWaited) {
    struct Case {
        double since;         // seconds since its last attack
        int atLeast, atMost;  // attacks of 400 decisions
    };
    // The expected counts fit a chance that climbs from nothing at 60 seconds to certainty at 180.
    // Halfway, at 120, it is one half, or about 200 of 400 with a deviation of 10.
    for (const Case c : {Case{50, 0, 0}, Case{60, 0, 0}, Case{120, 150, 250}, Case{180, 400, 400},
                         Case{600, 400, 400}}) {
        SCOPED_TRACE(c.since);
        runtime.LoadScene("FreeplayLevelTemplate");
        std::vector<Trench*> t = MakeTrenches({-6, 6});
        // Neighbouring fronts where no rule fires (three against six), and many player soldiers
        // out attacking: it would defend every time.
        Fill(*t[0], 6, C::Riflemen, UnitOwner::Player);
        Fill(*t[1], 3, C::Riflemen, UnitOwner::Computer);
        Values().Assess();
        Attacking(5, C::Riflemen);
        AIBehaviour& b = *AIBehaviour::current;
        int attacks = 0;
        for (int i = 0; i < 400; ++i) {
            // Set again before each decision because an attack moves this time to the present,
            // which would leave the following decisions with no wait behind them.
            b.lastAttackAt = engine::Time::GameTime() - c.since;
            b.SelectState();
            attacks += b.curAIState == State::Attack;
        }
        EXPECT_GE(attacks, c.atLeast);
        EXPECT_LE(attacks, c.atMost);
        // An attack restarts the wait.
        if (attacks > 0) {
            EXPECT_EQ(b.lastAttackAt, engine::Time::GameTime());
        }
    }
}

TEST_F(AIBehaviourTest, AFrontOfTwoIsNotPressedIntoAnAttack) {
    std::vector<Trench*> t = MakeTrenches({-6, 6});
    Fill(*t[0], 6, C::Riflemen, UnitOwner::Player);
    Fill(*t[1], 2, C::Riflemen, UnitOwner::Computer);
    Values().Assess();
    Attacking(5, C::Riflemen);
    AIBehaviour& b = *AIBehaviour::current;
    // Far beyond the 180 seconds that make a front of three attack for certain, so only the size
    // of the front can hold this one back.
    b.lastAttackAt = -1000;
    EXPECT_EQ(Attacks(100), 0);
}

TEST_F(AIBehaviourTest, StartingTheOpponentDefendsThenCreatesTheFirstGroupAtOnce) {
    MakeTrenches({-6, 6});
    // With a single kind on offer, the first group can only be marksmen, so its size can be
    // checked by counting that class.
    Values().aiAvailableSoldiers = {AIValues::Soldiers::Marksman};
    AIBehaviour::current->StartAI();
    EXPECT_EQ(AIBehaviour::current->curAIState, State::Defend);
    int marksmen = 0;
    // No frame has run since StartAI, so soldiers found here were created within that call.
    for (engine::GameObject* o : Scene().FindAllWithTag(tags::kBritishSoldier)) {
        if (auto* s = o->GetComponent<Soldier>(); s && s->SoldierClassProp() == C::Marksman)
            ++marksmen;
    }
    EXPECT_EQ(marksmen, 2);
    // Both calls must still be pending, or the opponent would stop deciding after its first group.
    EXPECT_TRUE(AIBehaviour::current->IsInvoking("SelectState"));
    EXPECT_TRUE(AIBehaviour::current->IsInvoking("CheckIntermediary"));
}

}  // namespace
}  // namespace game
