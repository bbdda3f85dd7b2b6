/*
 * Checks when the computer attacks, defends, moves groups up and spends its abilities. Apart from
 * the strafing test, which only reads drawn positions, the tests lay out a field, call Assess so
 * that AIValues knows who stands where, and then call one decision method of AIAttack,
 * AIIntermediary or AIDefend repeatedly, because a single call need not act. A strike shows as a
 * marker object and a spent ability as a cleared ready flag. A group about to go shows as a
 * pending LeaveWhenAllInTrench.
 */
#include "game/ai/ai_tactics.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/game/ai_fixture.h"

namespace game {
namespace {

using testing::AIFixture;
using C = SoldierClassEnum;
using Sp = AIValues::Specials;

class AITacticsTest : public AIFixture {
  protected:
    // Tests that load the scene again call this again as well, because the markers are set on the
    // AIAttack that is current at that moment.
    void SetUp() override {
        AIFixture::SetUp();
        // Stand-in markers that only show where the computer struck.
        AIAttack::current->artilleryMarker = [](engine::Scene& s,
                                                engine::Vec3 at) -> engine::GameObject& {
            engine::GameObject& o = s.CreateObject("StrikeMarker");
            o.SetPosition(at);
            return o;
        };
        AIAttack::current->planeMarker = [](engine::Scene& s,
                                            engine::Vec3 at) -> engine::GameObject& {
            engine::GameObject& o = s.CreateObject("PlaneMarker");
            o.SetPosition(at);
            return o;
        };
    }
    std::vector<engine::GameObject*> Named(const std::string& name) {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : Scene().Objects())
            if (o->Name() == name) out.push_back(o);
        return out;
    }
    std::vector<engine::GameObject*> Strikes() { return Named("StrikeMarker"); }
    // The first special goes into slot 1 and the second into slot 2. A slot for which no special
    // is given keeps what it had.
    void Arm(std::vector<Sp> specials) {
        Values().aiAvailableSpecials = specials;
        AIButtonTimers& t = *AIButtonTimers::current;
        if (!specials.empty())
            t.sp1 = SpecialButtonModel(t.MakeSpecialTimer(specials[0]), specials[0]);
        if (specials.size() > 1)
            t.sp2 = SpecialButtonModel(t.MakeSpecialTimer(specials[1]), specials[1]);
    }
    // Numbers the soldiers as their group would.
    AIGroup& Group(const std::vector<Soldier*>& members) {
        std::vector<engine::ObjectHandle> handles;
        for (Soldier* s : members) handles.push_back(s->Owner().GetHandle());
        AIGroup& g = AIGroups::current->AddGroup(handles);
        // Joining comes after AddGroup, since the number the soldiers take is read from the new
        // group.
        for (Soldier* s : members) s->JoinGroup(g.groupID);
        // The attack test still reads its first group after adding a second, so these references
        // have to outlast later AddGroup calls.
        return g;
    }
};

TEST_F(AITacticsTest, AnAttackStrikesTheOccupiedTrenchAheadAndSendsEveryGroupOfTheFront) {
    std::vector<Trench*> t = MakeTrenches({-8, 0, 8});
    Fill(*t[1], 3, C::Riflemen, UnitOwner::Player);
    AIGroup& a = Group(Fill(*t[2], 2, C::Riflemen, UnitOwner::Computer));
    // A second group of another class in the same trench shows that the order to leave reaches
    // more than one group.
    AIGroup& b = Group(Fill(*t[2], 1, C::Marksman, UnitOwner::Computer));
    Arm({Sp::Artillery});
    Values().aiSoldiers.push_back(t[2]->soldiersInTrench[0]->Owner().GetHandle());
    Values().Assess();
    engine::LogCapture log;
    int strikes = 0;
    // The loop ends at the first strike, so the count below is exactly 1 unless a single attack
    // strikes twice.
    for (int i = 0; i < 40 && strikes == 0; ++i) {
        AIButtonTimers::current->isArtilleryReady = true;
        AIAttack::current->AllSoldiersFirstTrenchLeave();
        strikes = static_cast<int>(Strikes().size());
    }
    ASSERT_EQ(strikes, 1);
    // The computer walks left, so its target is the trench numbered one lower.
    EXPECT_FLOAT_EQ(Strikes()[0]->Position().x, 0);
    // The flag was set to true just before the call that struck, so false here means that the
    // strike spent the ability.
    EXPECT_FALSE(AIButtonTimers::current->isArtilleryReady);
    EXPECT_TRUE(log.Contains("Starting Attack"));
    EXPECT_TRUE(a.IsInvoking("LeaveWhenAllInTrench"));
    EXPECT_TRUE(b.IsInvoking("LeaveWhenAllInTrench"));
}

TEST_F(AITacticsTest, NoStrikeOnAnEmptyTrenchOrBeyondTheLastOneAndTheGroupsStillLeave) {
    struct Case {
        const char* name;
        std::vector<float> trenches;
        int computerTrench;
    };
    // In the first case the computer holds trench 2 and trench 1 ahead of it is empty. In the
    // second it holds trench 0, and there is no lower number to aim at.
    for (const Case& c :
         {Case{"empty trench ahead", {-8, 0, 8}, 2}, Case{"no trench ahead", {-8, 8}, 0}}) {
        SCOPED_TRACE(c.name);
        runtime.LoadScene("FreeplayLevelTemplate");
        SetUp();
        std::vector<Trench*> t = MakeTrenches(c.trenches);
        AIGroup& g = Group(Fill(*t[c.computerTrench], 2, C::Riflemen, UnitOwner::Computer));
        Values().aiSoldiers.push_back(
            t[c.computerTrench]->soldiersInTrench[0]->Owner().GetHandle());
        Arm({Sp::Artillery});
        Values().Assess();
        for (int i = 0; i < 30; ++i) AIAttack::current->AllSoldiersFirstTrenchLeave();
        EXPECT_TRUE(Strikes().empty());
        // Thirty attacks without a target must not spend the ability either.
        EXPECT_TRUE(AIButtonTimers::current->isArtilleryReady);
        EXPECT_TRUE(g.IsInvoking("LeaveWhenAllInTrench"));
    }
}

TEST_F(AITacticsTest, AnUnreadyAbilityOpensNoAttackButTheGroupsLeave) {
    std::vector<Trench*> t = MakeTrenches({-8, 0, 8});
    // The trench ahead is manned, so only the two cleared ready flags can hold the strike back.
    Fill(*t[1], 4, C::Riflemen, UnitOwner::Player);
    AIGroup& g = Group(Fill(*t[2], 2, C::Riflemen, UnitOwner::Computer));
    Arm({Sp::Artillery, Sp::Plane});
    AIButtonTimers::current->isArtilleryReady = false;
    AIButtonTimers::current->isPlaneReady = false;
    Values().Assess();
    for (int i = 0; i < 30; ++i) AIAttack::current->AllSoldiersFirstTrenchLeave();
    EXPECT_TRUE(Strikes().empty());
    EXPECT_TRUE(Named("PlaneMarker").empty());
    EXPECT_TRUE(g.IsInvoking("LeaveWhenAllInTrench"));
}

TEST_F(AITacticsTest, TheStrafingLineIsOneOfFourAcrossTheTarget) {
    MakeTrenches({3});
    engine::GameObject& target = *Values().trenchList[0];
    std::set<std::pair<float, float>> rows;
    // The row is drawn anew on each call; 200 draws leave next to no chance that one of four
    // equally likely rows stays unseen.
    for (int i = 0; i < 200; ++i) {
        const auto p = AIAttack::current->GetPositions(target);
        EXPECT_FLOAT_EQ(p[0].z, -20);
        EXPECT_LT((p[0].y + p[1].y) / 2, -12.7f);  // low enough to fly
        // Taking off the trench's x of 3 leaves the offset from the target. The set compares
        // floats exactly, so moving the trench can change the rounding and make the rows differ.
        rows.insert({p[0].x - 3, p[0].y});
    }
    EXPECT_EQ(rows, (std::set<std::pair<float, float>>{
                        {2, -14.6f}, {2, -12.8f}, {3.4f, -13.9f}, {3.4f, -13.8f}}));
}

TEST_F(AITacticsTest, ACrowdedPlayerFrontDrawsTheAbilityFromFiveSoldiersOn) {
    struct Case {
        int soldiers;
        bool struck;
    };
    for (const Case c : {Case{4, false}, Case{5, true}}) {
        SCOPED_TRACE(c.soldiers);
        runtime.LoadScene("FreeplayLevelTemplate");
        SetUp();
        std::vector<Trench*> t = MakeTrenches({-8, 8});
        Fill(*t[0], c.soldiers, C::Riflemen, UnitOwner::Player);
        Arm({Sp::Artillery});
        AIIntermediary& im = *AIIntermediary::current;
        // Start follows Arm so that the special is already in place. Without hasAbilitys the case
        // of four soldiers would pass without testing the threshold.
        im.Start();
        ASSERT_TRUE(im.hasAbilitys);
        Values().Assess();
        for (int i = 0; i < 200; ++i) {
            // Made ready before each check, so that the recharge can't be what prevents a strike.
            AIButtonTimers::current->isArtilleryReady = true;
            im.CheckAbilitys();
        }
        EXPECT_EQ(!Strikes().empty(), c.struck);
        // Every strike has to fall on the player's trench at -8, not on the empty one at 8.
        for (engine::GameObject* s : Strikes()) EXPECT_FLOAT_EQ(s->Position().x, -8);
    }
}

TEST_F(AITacticsTest, OneOrTwoPlayerMortarsDrawAStrikeOnTheirAreaThreeDoNot) {
    struct Case {
        int mortars;
        bool struck;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.mortars);
        runtime.LoadScene("FreeplayLevelTemplate");
        SetUp();
        // Both trenches stay empty, so a crowded front can't be the reason for a strike.
        MakeTrenches({-8, 8});
        Values().playerMortarTrigger = field.mortarTriggerLeft->GetHandle();
        // The mortars stand at -14, outside the trenches; they are looked for in the area set as
        // playerMortarTrigger.
        for (int i = 0; i < c.mortars; ++i) Make(C::Mortar, UnitOwner::Player, -14);
        Arm({Sp::Artillery});
        AIIntermediary& im = *AIIntermediary::current;
        im.Start();
        Values().Assess();
        for (int i = 0; i < 200; ++i) {
            AIButtonTimers::current->isArtilleryReady = true;
            im.CheckAbilitys();
        }
        EXPECT_EQ(!Strikes().empty(), c.struck);
        // The strike is aimed at the middle of the mortar area, not at a single mortar.
        for (engine::GameObject* s : Strikes())
            EXPECT_FLOAT_EQ(s->Position().x, field.mortarTriggerLeft->Position().x);
    }
}

TEST_F(AITacticsTest, TheFirstFiveChecksUseNoAbility) {
    std::vector<Trench*> t = MakeTrenches({-8, 8});
    // Eight men are well over the five that draw a strike, so only the count of checks holds the
    // ability back.
    Fill(*t[0], 8, C::Riflemen, UnitOwner::Player);
    Arm({Sp::Artillery});
    AIIntermediary& im = *AIIntermediary::current;
    im.Start();
    Values().Assess();
    // Four checks leave the flag down and the fifth raises it. Other tests that call CheckAbilitys
    // need more than five rounds for this reason.
    for (int i = 0; i < 4; ++i) im.CheckAbilitys();
    EXPECT_TRUE(Strikes().empty());
    EXPECT_FALSE(im.canRunAttackOnTrench);
    im.CheckAbilitys();
    EXPECT_TRUE(im.canRunAttackOnTrench);
}

TEST_F(AITacticsTest, RearGroupsMoveUpOnlyWhileTheTrenchAheadHasRoom) {
    struct Case {
        int ahead;
        bool moves;
    };
    for (const Case c : {Case{9, true}, Case{10, false}}) {
        SCOPED_TRACE(c.ahead);
        runtime.LoadScene("FreeplayLevelTemplate");
        SetUp();
        std::vector<Trench*> t = MakeTrenches({-8, 0, 8});
        Fill(*t[1], c.ahead, C::Riflemen, UnitOwner::Computer);
        // No frame runs in this test, so the flag is worked out here from the trench's own count
        // and limit. Nine men ahead must leave room, ten must not.
        t[1]->isTrenchFull = t[1]->soldierCount >= t[1]->trenchLimit;
        AIGroup& rear = Group(Fill(*t[2], 2, C::Riflemen, UnitOwner::Computer));
        Values().Assess();
        // Both trenches must count as the computer's, the middle one as its front and the right
        // one as the rear.
        ASSERT_EQ(Values().aITrenches.size(), 2u);
        // Twenty rounds give the rear group ample chance to move, so standing still with ten men
        // ahead is no accident of one call.
        for (int i = 0; i < 20; ++i) AIIntermediary::current->StartIntermediary();
        EXPECT_EQ(rear.IsInvoking("LeaveWhenAllInTrench"), c.moves);
    }
}

TEST_F(AITacticsTest, DefenceSendsAMarksmansGroupOnlyFromAWellMannedTrench) {
    struct Case {
        int riflemen;
        bool marksman;
        bool sends;
    };
    // The marksman counts as one of the trench's men: three riflemen and a marksman make four, and
    // the group goes; two and a marksman make three, and it stays.
    for (const Case c : {Case{3, true, true}, Case{2, true, false}, Case{5, false, false}}) {
        SCOPED_TRACE(std::to_string(c.riflemen) + (c.marksman ? " and a marksman" : ""));
        runtime.LoadScene("FreeplayLevelTemplate");
        SetUp();
        std::vector<Trench*> t = MakeTrenches({-8, 8});
        Fill(*t[1], c.riflemen, C::Riflemen, UnitOwner::Computer);
        AIGroup* g =
            c.marksman ? &Group(Fill(*t[1], 1, C::Marksman, UnitOwner::Computer)) : nullptr;
        Values().Assess();
        // Repeated because one round need not send the group, and so that the group that must stay
        // is asked often enough.
        for (int i = 0; i < 30; ++i) AIDefend::current->StartDefence();
        // Without a marksman there is no group to ask; that case just runs the defence on a trench
        // of riflemen.
        if (g) {
            EXPECT_EQ(g->IsInvoking("LeaveWhenAllInTrench"), c.sends);
        }
    }
}

}  // namespace
}  // namespace game
