/*
 * Checks how the computer makes its units: which kind of group it picks next, when it refuses a
 * repeat, how long it then has to wait, and when its two special slots deliver. The tests plant
 * state directly in the current scene's AIValues, generator and button timers, then call one
 * generator step or let the scene run. They read the outcome from the units on the field, the
 * generator's fields or the ready flags. The last test needs no battlefield and checks which
 * nation the computer plays.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/ai_soldier_generator.h"
#include "game/battle/tank.h"
#include "game/setup/selected_buttons.h"
#include "tests/game/ai_fixture.h"

namespace game {
namespace {

using testing::AIFixture;
using C = SoldierClassEnum;
using K = AIValues::Soldiers;
using Sp = AIValues::Specials;

class AISpawningTest : public AIFixture {
  protected:
    // Generator and timers are looked up through `current` at each call, so a test that loads the
    // scene again in a loop doesn't keep using an object of the scene before.
    AISoldierGenerator& Generator() { return *AISoldierGenerator::current; }
    AIButtonTimers& Timers() { return *AIButtonTimers::current; }
    int Living(C c) {
        int n = 0;
        // The computer's men are found by the British tag, so a British soldier made for the
        // player would be counted too. Objects on their way out of the scene are left out.
        for (engine::GameObject* o : runtime.ActiveScene()->FindAllWithTag(tags::kBritishSoldier)) {
            auto* s = o->GetComponent<Soldier>();
            if (s && s->SoldierClassProp() == c && !o->IsBeingRemoved()) ++n;
        }
        return n;
    }
    int Tanks() {
        int n = 0;
        for (engine::GameObject* o : runtime.ActiveScene()->Objects())
            if (o->GetComponent<Tank>() && !o->IsBeingRemoved()) ++n;
        return n;
    }
    // Gives the four ordinary kinds the same recharge, so the expected wait doesn't depend on
    // which kind is made.
    void AllTimers(float seconds) {
        Timers().timerRiflemen = TimerModel(SoldierClassesEnum::Riflemen, seconds);
        Timers().timerMachinegunner = TimerModel(SoldierClassesEnum::Machinegunner, seconds);
        Timers().timerMarksman = TimerModel(SoldierClassesEnum::Marksman, seconds);
        Timers().timerOfficer = TimerModel(SoldierClassesEnum::Officer, seconds);
    }
};

// The rule differs by kind. An officer is refused if either of the two newest groups was an
// officer, a machine gunner only if both were machine gunners, and riflemen not even after two
// groups of riflemen.
TEST_F(AISpawningTest, RepeatedGroupsAreRefusedButRiflemenNever) {
    struct Case {
        std::vector<K> available;
        std::vector<K> generated;  // newest first
        K next;
        bool created;
    };
    const std::vector<Case> cases = {
        {{K::Riflemen, K::Officer}, {K::Riflemen, K::Officer}, K::Officer, false},
        {{K::Riflemen, K::Officer}, {K::Officer, K::Riflemen}, K::Officer, false},
        {{K::Riflemen, K::Officer}, {K::Riflemen, K::Riflemen}, K::Officer, true},
        {{K::Riflemen, K::Officer}, {K::Riflemen, K::Riflemen}, K::Riflemen, true},
        {{K::Riflemen, K::Machinegunner},
         {K::Machinegunner, K::Machinegunner},
         K::Machinegunner,
         false},
        {{K::Riflemen, K::Machinegunner}, {K::Machinegunner, K::Riflemen}, K::Machinegunner, true},
        // A single kind is never refused.
        {{K::Officer}, {K::Officer, K::Officer}, K::Officer, true},
        // The first two groups are never refused.
        {{K::Riflemen, K::Officer}, {K::Officer}, K::Officer, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Case& c = cases[i];
        // Both lists are overwritten for each case, so groups created by earlier cases don't count
        // as history here.
        Values().aiAvailableSoldiers = c.available;
        Generator()._generatedGroups = c.generated;
        Generator().CreateGroup(c.next);
        // A created group goes to the front of the history and a refused one leaves it alone:
        // after two earlier groups the size is 3 or 2.
        EXPECT_EQ(Generator()._generatedGroups.size(), c.generated.size() + (c.created ? 1 : 0));
        if (c.created) {
            EXPECT_EQ(Generator()._generatedGroups.front(), c.next);
        }
    }
}

TEST_F(AISpawningTest, AGroupComesOutOfTheComputersBoxAtItsSizeAndUsesTheSharedRecharge) {
    struct Case {
        K kind;
        C battleClass;
        int count;
    };
    for (const Case c :
         {Case{K::Riflemen, C::Riflemen, 4}, Case{K::Machinegunner, C::Machinegunner, 1},
          Case{K::Marksman, C::Marksman, 2}, Case{K::Officer, C::Officer, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        runtime.LoadScene("FreeplayLevelTemplate");
        AllTimers(10);
        // A value other than 0, so that the reset checked below can be seen.
        Timers().timeSinceLastSpawnNormal = 7;
        // With a single kind on offer, the repeat rule can't refuse the group that follows the
        // recharge.
        Values().aiAvailableSoldiers = {c.kind};
        Generator().CreateGroup(c.kind);
        EXPECT_EQ(Living(c.battleClass), c.count);
        const engine::Box box =
            field.soldierSpawnRight->GetComponent<engine::BoxVolume>()->WorldBox();
        for (engine::GameObject* o : Scene().FindAllWithTag(tags::kBritishSoldier)) {
            const engine::Vec3 p = o->Position();
            EXPECT_TRUE(box.Contains(p.XY())) << p.x << ", " << p.y;
            // Depth has to equal height for a unit fresh out of the box.
            EXPECT_FLOAT_EQ(p.z, p.y);
            EXPECT_TRUE(o->GetComponent<Soldier>()->IsAIControlled());
        }
        // Making one kind uses up the readiness of all four, not just its own.
        EXPECT_FALSE(Timers().isRiflemenReady || Timers().isMachinegunnerReady ||
                     Timers().isMarksmanReady || Timers().isOfficerReady);
        EXPECT_EQ(Timers().timeSinceLastSpawnNormal, 0);
        // The next group waits for the shared recharge.
        const auto units = [this] { return Scene().FindAllWithTag(tags::kBritishSoldier).size(); };
        // The two runs bracket the 10 second recharge: nothing new at 9.9 s, more units by 10.2 s.
        Run(9.9);
        EXPECT_EQ(units(), static_cast<std::size_t>(c.count));
        Run(0.3);
        EXPECT_GT(units(), static_cast<std::size_t>(c.count));
    }
}

TEST_F(AISpawningTest, TheWeightOfAKindFallsWithItsLivingUnitsPerTrench) {
    MakeTrenches({-6, 6});
    Values().aiAvailableSoldiers = {K::Riflemen, K::Marksman};
    Generator().modifierRiflemen = 0.112f;
    Generator().maxProbRiflemen = 0.9f;
    Generator().modifierMarksman = 3.0f;
    Generator().maxProbMarksman = 0.6f;
    engine::LogCapture log;
    // With no units listed the sine term is about 0.995, so the ceilings of 0.9 and 0.6 decide: 90
    // and 60. Machine gunners aren't on offer and weigh 0, which leaves a sum of 150.
    Generator().ChooseNextGroup();
    EXPECT_FLOAT_EQ(Generator().probabilityRiflemen, 90);  // 2 sin(1.5) - 1 is above the ceiling
    EXPECT_FLOAT_EQ(Generator().probabilityMarksman, 60);
    EXPECT_EQ(Generator().probabilityMachinegunner, 0);
    EXPECT_FLOAT_EQ(Generator().probabilityCumulative, 150);
    EXPECT_TRUE(log.Contains("Dice number: "));
    for (int i = 0; i < 8; ++i)
        Values().aiSoldiers.push_back(
            Make(C::Riflemen, UnitOwner::Computer, 12).Owner().GetHandle());
    // One marksman over two trenches makes the angle 3 * 1 / 2 + 1.5 = 3. The riflemen's formula
    // would then give about -72, but the weight is expected to stop at 10.
    Values().aiSoldiers.push_back(Make(C::Marksman, UnitOwner::Computer, 12).Owner().GetHandle());
    Generator().ChooseNextGroup();
    // Eight riflemen over two trenches make the angle 1.948 and the weight about 85.9, which is
    // now below the ceiling of 90.
    EXPECT_NEAR(Generator().probabilityRiflemen, 100 * (2 * std::sin(0.112f * 8 / 2 + 1.5f) - 1),
                1e-3);
    // One marksman per two trenches already wears the marksmen's term out.
    EXPECT_FLOAT_EQ(Generator().probabilityMarksman, 10);
}

TEST_F(AISpawningTest, ADrawOutsideEveryWeightFallsBackToRiflemen) {
    // With nothing on offer no kind has a weight, so no draw can land on one.
    Values().aiAvailableSoldiers = {};
    // Officer is planted so that the fallback to riflemen shows as a change.
    Generator()._nextGroup = K::Officer;
    engine::LogCapture log;
    Generator().ChooseNextGroup();
    EXPECT_EQ(Generator()._nextGroup, K::Riflemen);
    EXPECT_EQ(log.Count("Dice value was too big!!"), 1);
}

TEST_F(AISpawningTest, HeavyFightingWithFewSoldiersLeftSendsRiflemenOnce) {
    struct Case {
        int alive;
        bool riflemen;
    };
    for (const Case c : {Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.alive);
        runtime.LoadScene("FreeplayLevelTemplate");
        Values().aiAvailableSoldiers = {K::Riflemen, K::Marksman};
        // The planted marksmen must not be created during Update, since creating an ordinary group
        // would allow the switch to riflemen again.
        Timers().isMarksmanReady = false;
        Generator()._nextGroup = K::Marksman;
        Values().hasBattledRecently = true;
        Values().aiAliveSoldiers = c.alive;
        Generator().Update();
        EXPECT_EQ(Generator()._nextGroup, c.riflemen ? K::Riflemen : K::Marksman);
        EXPECT_EQ(Generator()._hasChanged, c.riflemen);
        // Once, until an ordinary group has been created.
        Generator()._nextGroup = K::Marksman;
        // The fighting is still heavy and the men still few, but `_hasChanged` is set, so the
        // marksmen stay.
        Generator().Update();
        if (c.riflemen) {
            EXPECT_EQ(Generator()._nextGroup, K::Marksman);
        }
    }
}

TEST_F(AISpawningTest, SpecialsComeAtFourAndFiveSecondsAndThenOnTheirTimers) {
    Timers().sp1 = SpecialButtonModel(Timers().MakeSpecialTimer(Sp::Grenadier), Sp::Grenadier);
    Timers().sp2 = SpecialButtonModel(Timers().MakeSpecialTimer(Sp::Tank), Sp::Tank);
    // The checks fall at 3.95, 4.05 and 5.05 s, on either side of the grenadiers' fourth second
    // and just past the tank's fifth.
    Run(3.95);
    EXPECT_EQ(Living(C::Grenadier), 0);
    Run(0.1);
    EXPECT_EQ(Living(C::Grenadier), 2);
    EXPECT_EQ(Tanks(), 0);
    Run(1);
    EXPECT_EQ(Tanks(), 1);
    EXPECT_FALSE(Timers().isGrenadierReady);
    // The grenadiers' button recharges in 15 seconds (16 with the shared extra second).
    Run(13.8);
    // This is 18.85 s in. The grenadiers came at 4 s, so their recharge ends at 19 s, or 20 s with
    // the extra second; the next check comes at 20.05 s.
    EXPECT_EQ(Living(C::Grenadier), 2);
    Run(1.2);
    EXPECT_EQ(Living(C::Grenadier), 4);
}

TEST_F(AISpawningTest, AnAbilitySlotCreatesNoUnits) {
    Timers().sp1 = SpecialButtonModel(Timers().MakeSpecialTimer(Sp::Artillery), Sp::Artillery);
    // Six seconds go past both moments at which a special slot would deliver units.
    Run(6);
    EXPECT_TRUE(Timers().isArtilleryReady);
    EXPECT_TRUE(Scene().FindAllWithTag(tags::kBritishSoldier).empty());
    // The recharge is started by hand, because an ability isn't used up by the slot's own turn.
    Timers().ResetTimerSpecial(Sp::Artillery);
    EXPECT_FALSE(Timers().isArtilleryReady);
    Run(25.1);
    EXPECT_TRUE(Timers().isArtilleryReady);
}

TEST(AIComputerSide, TheComputerLooksLikeTheOtherNation) {
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::KeyValueStore::SetCurrent(&store);
    engine::Scene campaign("CampaignLevelTemplate");
    engine::Scene freeplay("FreeplayLevelTemplate");
    SelectedButtons german, british, none;
    german.selectedFlag = "GermanFlagOff";
    british.selectedFlag = "BritishFlagOn";
    none.selectedFlag = "Flag";
    // In free play the chosen flag is the player's and the computer takes the other nation. A flag
    // of neither nation, or no buttons at all, gives no side.
    EXPECT_EQ(ComputerSide(freeplay, &german), FreePlaySide::British);
    EXPECT_EQ(ComputerSide(freeplay, &british), FreePlaySide::Germans);
    EXPECT_EQ(ComputerSide(freeplay, &none), std::nullopt);
    EXPECT_EQ(ComputerSide(freeplay, nullptr), std::nullopt);
    // In the campaign the stored number decides, not the flag: the British flag is passed here and
    // the computer is British all the same.
    EXPECT_EQ(ComputerSide(campaign, &british), FreePlaySide::British);  // "Side" missing: 0
    store.SetInt("Side", 1);
    EXPECT_EQ(ComputerSide(campaign, nullptr), FreePlaySide::Germans);
    // A number other than 0 or 1 names no side.
    store.SetInt("Side", 2);
    EXPECT_EQ(ComputerSide(campaign, nullptr), std::nullopt);
    // The store is a local of this test, so the global pointer must be cleared before it goes out
    // of scope.
    engine::KeyValueStore::SetCurrent(nullptr);
}

}  // namespace
}  // namespace game
