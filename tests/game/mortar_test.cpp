/*
 * Runs simulated battles and checks where mortar shells land, whom they kill and what they leave
 * behind. The mortar fixture lays out three trenches, listens to the battle's event stream and
 * sorts it into shells and explosions, which the tests read after advancing time with Run. A test
 * builds the trenches first, then spawns a team, so that targets exist when the team looks for
 * one. The crater test skips all that and creates the bursts directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/box_volume.h"
#include "engine/clock.h"
#include "game/battle/battle_record.h"
#include "game/battle/mortar_fire.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "scenes/weapon_templates.h"
#include "tests/game/battle_fixture.h"

namespace game {
namespace {

using testing::BattleFixture;

struct Shell {
    double t;
    std::string unit;
    float x;
};

// Trenches at -10, 0 and 10; computer soldiers hold the two on the right.
class MortarTest : public BattleFixture {
  protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The callback captures this, so it must not outlive the fixture; the returned id is kept
        // for TearDown to unsubscribe with.
        listener = BattleRecord::onEvent.Subscribe([this](const nlohmann::json& e) {
            if (e["type"] == "shell")
                shells.push_back(
                    {e["t"].get<double>(), e["unit"].get<std::string>(), e["x"].get<float>()});
            if (e["type"] == "explosion") explosions.push_back(e);
        });
    }
    void TearDown() override {
        BattleRecord::onEvent.Unsubscribe(listener);
        BattleFixture::TearDown();
    }
    // The trenches and their holders; call after any selection record is made.
    void BuildTrenches() {
        // Filled from left to right, and the trench at -10 has no holder, so the indexes differ by
        // one: holders[0] sits in trenches[1] at 0, holders[1] in trenches[2] at 10.
        for (float x : {-10.0f, 0.0f, 10.0f}) {
            engine::GameObject& o = Scene().CreateObject("Trench_" + std::to_string(int(x)));
            o.SetTag(std::string(tags::kTrench));
            o.SetPosition({x, kTrenchHeight, 0});
            o.AddComponent<engine::BoxVolume>(engine::Vec2{2, 3}, engine::Vec2{0, 0});
            trenches.push_back(&o.AddComponent<Trench>());
        }
        for (float x : {0.0f, 10.0f}) holders.push_back(&Hold(x));
        // The trenches need some running time to register and count their soldiers. A failed
        // ASSERT below leaves only this helper, not the calling test.
        Run(0.1);
        ASSERT_EQ(Gv().TrenchCount(), 3);
        ASSERT_EQ(trenches[1]->AmountOfBritishSoldiersInTrench(), 1);
        ASSERT_EQ(trenches[2]->AmountOfBritishSoldiersInTrench(), 1);
    }
    Soldier& Hold(float x) {
        Soldier& s = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, x);
        s.SetCanMove(false);
        // They only sit there as targets.
        Scene().Destroy(*s.Owner().FindChild(names::kRange));
        return s;
    }
    Soldier& Team(float x) { return Spawn(SoldierClassEnum::Mortar, UnitOwner::Player, x); }

    int listener = 0;
    std::vector<Shell> shells;
    std::vector<nlohmann::json> explosions;
    std::vector<Trench*> trenches;
    std::vector<Soldier*> holders;
};

TEST_F(MortarTest, RightMovingTeamShellsTheFirstHeldTrenchAndKillsItsHolder) {
    BuildTrenches();
    Soldier& team = Team(-14);  // inside the left mortar zone
    Run(8);
    ASSERT_FALSE(team.MovesLeft());
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0].unit, team.Owner().Name());
    // The shot may stray up to 0.7 to either side of the trench's centre; the extra 1e-3 absorbs
    // float rounding.
    EXPECT_LE(std::fabs(shells[0].x), 0.7f + 1e-3f) << "aimed at the trench at 0";
    EXPECT_TRUE(holders[0]->HasDied()) << "the burst kills the trench's soldier";
    EXPECT_FALSE(holders[1]->HasDied());
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions[0]["kind"], "mortar");
    // Comparing the whole list also proves that nobody else was killed, the team included.
    EXPECT_EQ(explosions[0]["killed"], nlohmann::json::array({holders[0]->Owner().Name()}));
}

TEST_F(MortarTest, LeftMovingTeamWalksTheTrenchesFromTheRight) {
    CreateSelectionRecord(Scene(), "AttackDirectionRightOff");
    BuildTrenches();
    Soldier& team = Team(14);  // inside the right mortar zone
    Run(8);
    ASSERT_TRUE(team.MovesLeft());
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_LE(std::fabs(shells[0].x - 10), 0.7f + 1e-3f) << "aimed at the trench at 10";
    EXPECT_TRUE(holders[1]->HasDied());
    EXPECT_FALSE(holders[0]->HasDied());
}

TEST_F(MortarTest, EmptiedTargetStopsTheFireUntilTheNextCheck) {
    BuildTrenches();
    Soldier& team = Team(-14);
    // The check at 1 s picks the trench at 0; its soldier dies before the shot 1 s later.
    Run(1.5);
    ASSERT_TRUE(team.GetMortarFire()->nowAttackingTrench);
    EXPECT_EQ(team.GetMortarFire()->nowAttackingTrench.Get(), trenches[1]);
    ASSERT_TRUE(Soldier::Kill(*holders[0]));
    Run(0.1);
    EXPECT_FALSE(team.GetMortarFire()->nowAttackingTrench) << "disarmed at once";
    // 1.5 + 0.1 + 9 brings the team to 10.6 s; the 4 s after that reach 14.6 s, enough for a new
    // check and its shot.
    Run(9);  // up to just before the next check
    EXPECT_TRUE(shells.empty());
    Run(4);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_GT(shells[0].t, 11);
    EXPECT_LE(std::fabs(shells[0].x - 10), 0.7f + 1e-3f) << "re-aimed at the trench at 10";
}

TEST_F(MortarTest, TeamOutsideItsZoneNeverFires) {
    BuildTrenches();
    Soldier& team = Team(-6);
    team.SetCanMove(false);
    Run(25);
    // Having a target shows that the silence comes from the team's position and not from a lack of
    // anything to shoot at.
    EXPECT_TRUE(team.GetMortarFire()->nowAttackingTrench) << "it has a target";
    EXPECT_TRUE(shells.empty());
    EXPECT_FALSE(holders[0]->HasDied());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

class ShellCraterTest : public testing::BattleFixture {};

// A shell's burst leaves a crater that outlives the burst, drawn from depth 60 and spaced by 6 from
// the craters already there.
TEST_F(ShellCraterTest, EveryBurstLeavesACraterThatOutlivesIt) {
    // All three burst at the same point, so only their depths can keep the craters apart: 60, 60 +
    // 6 and 66 + 6.
    for (int i = 0; i < 3; ++i) CreateMortarImpact(Scene(), {4, kTrenchHeight, 0});
    Run(0.1);
    std::vector<engine::GameObject*> craters = Scene().FindAllWithTag(tags::kCrater);
    ASSERT_EQ(craters.size(), 3u);
    std::vector<float> depths;
    for (engine::GameObject* c : craters) {
        EXPECT_EQ(c->Parent(), nullptr) << "a crater lets go of its burst";
        depths.push_back(c->Position().z);
    }
    // Sorted so that the test doesn't depend on the order in which the scene returns tagged
    // objects.
    std::sort(depths.begin(), depths.end());
    EXPECT_EQ(depths, (std::vector<float>{60, 66, 72}));
    Run(3);
    EXPECT_EQ(Scene().Find("MortarImpact"), nullptr) << "the burst is gone after 1.5 s";
    EXPECT_EQ(Scene().FindAllWithTag(tags::kCrater).size(), 3u);
}

}  // namespace
}  // namespace game
