/*
 * Follows a grenade from aim to blast. The jump curve is checked as plain arithmetic, then a
 * grenadier in a battle scene picks a target, throws, and the burst is looked up by object name at
 * exact times. The last test sets off an explosion without a thrower and checks who is hurt, by
 * how much and for how long.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/tween.h"
#include "game/battle/grenade_explosion.h"
#include "game/battle/grenade_throw.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "scenes/tank_template.h"
#include "scenes/weapon_templates.h"
#include "tests/game/battle_fixture.h"

namespace game {
namespace {

using testing::BattleFixture;

class GrenadeTest : public BattleFixture {
  protected:
    // A soldier that stands still and does not fight.
    Soldier& Stand(UnitOwner owner, float x) {
        // Taking away the range child is what keeps the soldier from fighting; SetCanMove by
        // itself holds only his feet.
        Soldier& s = Spawn(SoldierClassEnum::Riflemen, owner, x);
        s.SetCanMove(false);
        Scene().Destroy(*s.Owner().FindChild(names::kRange));
        return s;
    }
    bool RunFramesUntil(const std::function<bool()>& done, int frames) {
        // The condition is asked before each frame and once more after the last, so one met on the
        // final frame still counts. With 300 frames the wait is at most 5 s.
        for (int i = 0; i < frames && !done(); ++i) Run(1.0 / 60);
        return done();
    }
};

TEST(TweenJump, ArcsFromStartToEndAndPeaksAtItsMiddle) {
    const engine::Vec3 from{0, 0, 0}, to{4, -2, 0};
    const engine::Vec3 mid = engine::Tween::JumpAt(from, to, 2, 1, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 2);
    // Halfway down the straight line y is -1, and the jump's height of 2 is added there in full,
    // which gives 1.
    EXPECT_FLOAT_EQ(mid.y, -1 + 2);
    EXPECT_EQ(engine::Tween::JumpAt(from, to, 2, 1, 1), to);
    // Two arcs touch down halfway.
    EXPECT_NEAR(engine::Tween::JumpAt(from, to, 2, 2, 0.5f).y, -1, 1e-5);
}

// The fight picks the enemy the next grenade goes to; the record a host sends carries that point,
// so a mirroring device throws at the same place.
TEST_F(GrenadeTest, TheFightAimsTheNextGrenadeAndTheSentStateCarriesIt) {
    Soldier& thrower = Spawn(SoldierClassEnum::Grenadier, UnitOwner::Player, -5);
    thrower.SetCanMove(false);
    Soldier& enemy = Stand(UnitOwner::Computer, -2.5f);
    // The enemy has to outlive the fight, because his position is read again at the end as the
    // expected target.
    enemy.SetInvincible(true);
    // An x of 0 is taken as no target yet, which works because the enemy stands at -2.5.
    ASSERT_TRUE(RunFramesUntil([&] { return thrower.State().grenadeTarget.x != 0; }, 300));
    const SoldierState sent = thrower.State();
    EXPECT_TRUE(sent.isAttacking);
    EXPECT_FALSE(sent.isMoving) << "a fighting soldier stops";
    EXPECT_EQ(sent.grenadeTarget, enemy.Owner().Position());
}

TEST_F(GrenadeTest, LandsWithinReachOfItsTargetAfterOneAndAHalfSeconds) {
    for (int throwIndex = 0; throwIndex < 5; ++throwIndex) {
        Soldier& thrower = Spawn(SoldierClassEnum::Grenadier, UnitOwner::Player, 5);
        thrower.SetCanMove(false);
        Run(0.05);
        thrower.AimGrenadeAt({10, -13, 0});
        thrower.ThrowGrenade();
        Run(1.45);
        EXPECT_NE(Scene().Find("Grenade"), nullptr) << "still flying at 1.45 s";
        EXPECT_EQ(Scene().Find("GrenadeExplosion"), nullptr);
        Run(0.05);
        engine::GameObject* burst = Scene().Find("GrenadeExplosion");
        ASSERT_NE(burst, nullptr) << "burst at 1.5 s";
        EXPECT_EQ(Scene().Find("Grenade"), nullptr);
        // The landing point may stray 0.4 from the aim on each axis; the extra 1e-4 allows for
        // float rounding. The aim is y = -13, hence the plus 13 below.
        EXPECT_LE(std::fabs(burst->Position().x - 10), 0.4f + 1e-4f);
        EXPECT_LE(std::fabs(burst->Position().y + 13), 0.4f + 1e-4f);
        Run(2);  // the burst is gone
        ASSERT_EQ(Scene().Find("GrenadeExplosion"), nullptr);
        // Without this the grenadiers of earlier rounds would stay in the scene, and the lookups
        // by name could find a grenade that is not this round's.
        Scene().Destroy(thrower.Owner());
        Run(0.05);
    }
}

TEST_F(GrenadeTest, BlastKillsBothSidesAndHurtsTanksForItsFirstMomentOnly) {
    Soldier& friendly = Stand(UnitOwner::Player, 10);
    Soldier& enemy = Stand(UnitOwner::Computer, 10.2f);
    // Ten units off at first, so the burst misses him; he is put into its middle later.
    Soldier& late = Stand(UnitOwner::Computer, 0);
    Soldier& guarded = Stand(UnitOwner::Computer, 9.8f);
    guarded.SetInvincible(true);
    Tank& tank =
        CreateTank(Scene(), UnitOwner::Computer, ComputerLook(), {10.5f, kTrenchHeight, 0});
    // The tank must stay at 10.5, inside the blast, for the loss of 15 to be certain.
    tank.movementSpeed = 0;
    Run(0.1);
    const float health = tank.Health();
    CreateGrenadeExplosion(Scene(), {10, kTrenchHeight, 0});
    Run(0.2);
    EXPECT_TRUE(friendly.HasDied()) << "the thrower's side is hit too";
    EXPECT_TRUE(enemy.HasDied());
    EXPECT_FALSE(guarded.HasDied());
    EXPECT_FLOAT_EQ(tank.Health(), health - 15);
    // 0.2 s after the burst a soldier walking into it is not harmed.
    late.Owner().SetPosition({10, kTrenchHeight, 0});
    Run(0.5);
    EXPECT_FALSE(late.HasDied());
    EXPECT_FLOAT_EQ(tank.Health(), health - 15) << "one blast, one hit";
}

}  // namespace
}  // namespace game
