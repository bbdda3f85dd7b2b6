/*
 * Plays tanks through small battles and checks how much damage kills them, how long a wreck stays,
 * when they stop and shell an enemy, and how a battle with them ends. A test puts tanks and
 * soldiers on the fixture's field, steps the simulation with Run, then reads the units, the saved
 * counters or the recorded events. A unit needs a short Run after it is made, so that it has
 * started before it is hit or measured. Tests that watch shells subscribe to the shared battle
 * record and unsubscribe before they check anything.
 */
#include "game/battle/tank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/box_volume.h"
#include "game/battle/battle_record.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "scenes/tank_template.h"
#include "scenes/weapon_templates.h"
#include "tests/game/battle_fixture.h"

namespace game {
namespace {

using testing::BattleFixture;

class TankTest : public BattleFixture {
  protected:
    // Health is set after creation, so it replaces what the template gave. The default of 10 is
    // the figure the damage table below counts against; the duels pass the template's health
    // instead.
    Tank& Make(UnitOwner owner, float x, float health = 10) {
        Tank& t =
            CreateTank(Scene(), owner, owner == UnitOwner::Player ? PlayerLook() : ComputerLook(),
                       {x, kTrenchHeight, 0});
        t.SetHealth(health);
        return t;
    }
    // The battle afresh, with its generator seeded.
    void NewBattle(uint64_t seed) {
        // Seeding comes last, so the duel's random numbers start from the seed whatever loading
        // the scene drew. Loading replaces the battle, so references to units of the previous one
        // must not be used afterwards.
        engine::Time::Reset();
        runtime.LoadScene(sceneName);
        engine::Random::Seed(seed);
    }
    void MakeTrench(float x) {
        engine::GameObject& o = Scene().CreateObject("Trench");
        o.SetTag(std::string(tags::kTrench));
        o.SetPosition({x, kTrenchHeight, 0});
        o.AddComponent<engine::BoxVolume>(engine::Vec2{2, 3}, engine::Vec2{0, 0});
        o.AddComponent<Trench>();
    }
};

// In each row perHit times hitsToKill makes 10, the default health in Make: 20 x 0.5, 10 x 1 and 5
// x 2. A change to that default breaks the rows.
struct DamageCase {
    const char* weapon;
    float perHit;
    int hitsToKill;
};

TEST_F(TankTest, HealthTenTakesTwentyMachineGunTenRifleOrFiveMarksmanHits) {
    const DamageCase cases[] = {{"machine gun", 0.5f, 20}, {"rifle", 1, 10}, {"marksman", 2, 5}};
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.weapon);
        // The store outlives each round of the loop, so the count goes back to zero for every
        // weapon and must then reach exactly 1.
        store.SetInt("TankDeaths", 0);
        Tank& t = Make(UnitOwner::Player, -5);
        Run(0.05);
        // Starts at 1 to stop one hit short: 19 machine gun hits take 9.5 and leave 0.5, so the
        // tank must still be alive before the last one.
        for (int i = 1; i < c.hitsToKill; ++i) t.RemoveHealth(c.perHit);
        EXPECT_FALSE(t.HasDied());
        EXPECT_TRUE(t.tank->ActiveSelf());
        t.RemoveHealth(c.perHit);
        EXPECT_TRUE(t.HasDied());
        EXPECT_FALSE(t.tank->ActiveSelf()) << "the hit volume is gone";
        t.RemoveHealth(c.perHit);
        EXPECT_EQ(store.GetInt("TankDeaths"), 1) << "a wreck dies once";
        // The wreck is removed and a few frames run, so the next weapon's tank does not share its
        // place with it.
        Scene().Destroy(t.Owner());
        Run(0.05);
    }
}

TEST_F(TankTest, OneShellBurstDestroysIt) {
    Tank& t = Make(UnitOwner::Player, -5);
    Run(0.05);
    EXPECT_EQ(store.GetInt("TankCreated"), 1);
    EXPECT_EQ(store.GetInt("OverallCreated"), 1);
    // The damage comes from the burst in the scene and not from a direct call, so frames must run
    // before the tank can be found dead.
    CreateMortarImpact(Scene(), t.Owner().Position());
    Run(0.1);
    EXPECT_TRUE(t.HasDied());
    EXPECT_EQ(store.GetInt("TankDeaths"), 1);
    EXPECT_FALSE(t.CanMove());
}

// The tank at 0 stands one unit from the trench at 1, the tank at 5 stands four units from it.
// Both are knocked out in the same instant, so the runs below add up to one clock for the two:
// 4.9, 6.5, 8.1, 79.8 and 80.1 s.
TEST_F(TankTest, WreckNextToATrenchFadesOutElseStaysEightySeconds) {
    MakeTrench(1);
    MakeTrench(-8);
    Run(0.05);
    Tank& nearTrench = Make(UnitOwner::Player, 0);
    Tank& inTheOpen = Make(UnitOwner::Computer, 5);
    Run(0.05);
    const engine::Vec3 p = nearTrench.Owner().Position();
    nearTrench.RemoveHealth(100);
    inTheOpen.RemoveHealth(100);
    // Wrecks are freed during the test, so their removal is read from handles, which turn false;
    // the plain references may be used only while the tank still exists.
    auto nearHandle = nearTrench.HandleAs<Tank>();
    auto openHandle = inTheOpen.HandleAs<Tank>();
    Run(4.9);
    EXPECT_FLOAT_EQ(nearTrench.sprite->color.a, 1) << "no fade for 5 s";
    EXPECT_EQ(nearTrench.Owner().Position(), p) << "a wreck does not drive";
    Run(1.6);
    // The fade runs from 5 s to 8 s, so at 6.5 s it is halfway and alpha is 0.5. The tolerance of
    // 0.03 is about 0.09 s of fading, a few frames.
    EXPECT_NEAR(nearTrench.sprite->color.a, 0.5f, 0.03f);
    Run(1.6);
    EXPECT_FALSE(nearHandle) << "faded and removed at 8 s";
    ASSERT_TRUE(openHandle);
    EXPECT_FLOAT_EQ(inTheOpen.sprite->color.a, 1);
    Run(79.8 - 8.1);
    EXPECT_TRUE(openHandle);
    Run(0.3);
    EXPECT_FALSE(openHandle) << "removed at 80 s";
}

TEST_F(TankTest, StopsForAnEnemyAndShellsItOnTheGround) {
    Tank& t = Make(UnitOwner::Player, -6, 1000);
    // With a spread of 0 to 1 above a target at -13, landings could reach -12. Those higher than
    // -12.6 must come out at no more than -12.6, which is what the last check looks for.
    t.randomAttackSpreadY = {0, 1};
    Soldier& target = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, 0);
    // The target neither walks off nor dies, so the tank keeps firing at one known spot for the
    // full 20 s.
    target.SetCanMove(false);
    target.SetInvincible(true);
    Scene().Destroy(*target.Owner().FindChild(names::kRange));
    target.Owner().SetPosition({0, -13, 0});
    std::vector<nlohmann::json> shells;
    const int id = BattleRecord::onEvent.Subscribe([&](const nlohmann::json& e) {
        if (e["type"] == "shell" && e["unit"] == t.Owner().Name()) shells.push_back(e);
    });
    Run(20);
    // The callback holds references to the local list and the tank, so it must be gone before they
    // are. Unsubscribing ahead of the ASSERT lines matters, since a failed one returns at once.
    BattleRecord::onEvent.Unsubscribe(id);
    EXPECT_TRUE(t.IsAttacking());
    EXPECT_LT(t.Owner().Position().x, -1.5f) << "it stopped with the enemy in range";
    ASSERT_GE(shells.size(), 4u);
    for (const auto& s : shells) {
        EXPECT_NEAR(s["x"].get<float>(), 0, 0.5f + 1e-3f);
        EXPECT_GE(s["y"].get<float>(), -13 - 1e-3f);
        EXPECT_LE(s["y"].get<float>(), -12.6f + 1e-3f) << "landings above the ground are cut";
    }
}

// Two tanks that meet fire their first shells together; neither shell finishes a fresh tank, so
// the one that fires its second first wins, and only shells going off in the same frame leave two
// wrecks. The survivor drives on past the wreck.
TEST_F(TankTest, TwoFreshTanksMeetingFightItOutAndTheSurvivorDrivesOn) {
    // A seed may end with two wrecks and prove nothing about a survivor, so at least one of the
    // six must leave one.
    bool someoneSurvived = false;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        NewBattle(seed);
        Tank& ours = Make(UnitOwner::Player, -6, kTankTemplate.health);
        Tank& theirs = Make(UnitOwner::Computer, 6, kTankTemplate.health);
        std::vector<std::pair<std::string, double>> shells;
        const int id = BattleRecord::onEvent.Subscribe([&](const nlohmann::json& e) {
            if (e["type"] == "shell") shells.emplace_back(e["unit"], e["t"].get<double>());
        });
        // Single frames stop the fight right at the first death, or after 30 s at the latest.
        for (int frame = 0; frame < 60 * 30 && !ours.HasDied() && !theirs.HasDied(); ++frame)
            Run(1.0 / 60);
        // Gives another shell fired in that same frame time to land, so a double knockout is not
        // mistaken for a win.
        Run(0.2);
        BattleRecord::onEvent.Unsubscribe(id);
        ASSERT_GE(shells.size(), 3u);
        EXPECT_EQ(shells[0].second, shells[1].second) << "they open fire together";
        if (ours.HasDied() && theirs.HasDied()) {
            // Times are compared exactly, as shells of one frame carry the same time.
            EXPECT_EQ(shells[shells.size() - 2].second, shells.back().second)
                << "two wrecks only from shells fired in the same frame";
            continue;
        }
        someoneSurvived = true;
        Tank& survivor = ours.HasDied() ? theirs : ours;
        ASSERT_TRUE(ours.HasDied() || theirs.HasDied());
        // One shell from each tank and then the winner's second make three. The survivor was
        // therefore hit once, and its health is down by one shell's damage.
        EXPECT_EQ(shells.size(), 3u) << "the loser never fired its second shell";
        EXPECT_EQ(shells.back().first, survivor.Owner().Name());
        EXPECT_FLOAT_EQ(survivor.Health(), kTankTemplate.health - kTankTemplate.shellDamageToTanks);
        Run(40);
        EXPECT_EQ(Gv().winner,
                  survivor.IsAIControlled() ? BattleWinner::Computer : BattleWinner::Player)
            << "the wreck holds it up no longer than it takes to see the enemy gone";
    }
    EXPECT_TRUE(someoneSurvived);
}

TEST_F(TankTest, TankAlreadyDamagedLosesTheDuel) {
    Tank& fresh = Make(UnitOwner::Player, -6, kTankTemplate.health);
    // Already hit by a grenade.
    Tank& damaged = Make(UnitOwner::Computer, 6, kTankTemplate.health - 15);
    // The loop ends with the damaged tank's death. The fresh one must have lost exactly one
    // shell's worth by then, so the loser got a single hit in.
    for (int frame = 0; frame < 60 * 30 && !damaged.HasDied(); ++frame) Run(1.0 / 60);
    EXPECT_TRUE(damaged.HasDied());
    EXPECT_FALSE(fresh.HasDied());
    EXPECT_FLOAT_EQ(fresh.Health(), kTankTemplate.health - kTankTemplate.shellDamageToTanks);
}

// A soldier fighting a tank that a burst knocks out sees it gone at once and walks on.
TEST_F(TankTest, TankKnockedOutByABurstHoldsUpNoOneFightingIt) {
    Tank& t = Make(UnitOwner::Player, -4);
    // The tank stays at -4, so the rifleman has to come to it, and where he stops depends on him
    // alone.
    t.movementSpeed = 0;
    t.SetInvincible(false);
    Soldier& rifleman = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, 3);
    // He must outlive both the tank's fire and the burst, or there would be no one left to walk
    // on.
    rifleman.SetInvincible(true);
    Run(3);
    ASSERT_TRUE(rifleman.IsAttacking());
    const float stoppedAt = rifleman.Owner().Position().x;
    CreateGrenadeExplosion(Scene(), t.Owner().Position());
    Run(0.2);
    ASSERT_TRUE(t.HasDied());
    Run(5);
    EXPECT_FALSE(rifleman.IsAttacking());
    // The computer's men walk towards smaller x, so going on means ending more than one unit below
    // the place where he stopped.
    EXPECT_LT(rifleman.Owner().Position().x, stoppedAt - 1) << "walking on to the player's edge";
}

TEST_F(TankTest, ComputerTankAtThePlayersEdgeEndsTheBattleInDefeat) {
    Tank& t = Make(UnitOwner::Computer, -13);
    Run(1);
    EXPECT_TRUE(t.MovesLeft());
    EXPECT_LT(t.Owner().Position().x, -13);
    Run(10);
    EXPECT_TRUE(GameVariables::isGameOver);
    EXPECT_EQ(Gv().winner, BattleWinner::Computer);
    // The end of the battle also stops game time.
    EXPECT_EQ(engine::Time::Speed(), 0);
}

}  // namespace
}  // namespace game
