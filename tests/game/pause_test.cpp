// A paused battle stands still: nothing that waits on game time runs, so a long pause costs no
// more per frame than a short one, and the battle goes on from where it stopped.
#include <gtest/gtest.h>

#include <functional>

#include "engine/clock.h"
#include "engine/random.h"
#include "game/battle/encounter.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "scenes/tank_template.h"
#include "tests/game/battle_fixture.h"

namespace game {
namespace {

using testing::BattleFixture;

class PauseTest : public BattleFixture {
  protected:
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (long long i = 0; i < static_cast<long long>(seconds * 60); ++i) {
            if (done()) return true;
            Run(1.0 / 60);
        }
        return done();
    }
};

// The moment the issue was found at: a rifleman and a tank have just lost the last enemy of their
// fights, and the battle is paused before either stands up or drives on.
TEST_F(PauseTest, FightsThatHaveJustEndedWaitThroughALongPauseWithoutPilingUp) {
    Soldier& rifleman = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -4);
    Tank& tank = CreateTank(Scene(), UnitOwner::Player, PlayerLook(), {-6, kTrenchHeight, 0});
    Soldier& enemy = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, -1);
    rifleman.SetInvincible(true);
    tank.SetInvincible(true);
    tank.SetHealth(1000);
    enemy.SetCanMove(false);
    enemy.SetInvincible(true);
    rifleman.SetCanMove(false);
    // Both fight; the rifleman has fired at least once, so he may stand up when it is over.
    ASSERT_TRUE(RunUntil([&] { return rifleman.CanStandUp() && tank.IsAttacking(); }, 20));
    enemy.SetInvincible(false);
    ASSERT_TRUE(Soldier::Kill(enemy));
    Run(2.0 / 60);
    ASSERT_FALSE(rifleman.GetEncounter()->HasEnemies());
    ASSERT_FALSE(rifleman.IsMoving());
    ASSERT_TRUE(tank.IsAttacking());

    engine::Time::SetSpeed(0);  // as the pause button does
    Run(1.0 / 60);
    const std::size_t sequences = Scene().SequenceCount();
    const engine::Random::State draws = engine::Random::GetState();
    const float riflemanAt = rifleman.Owner().Position().x;
    const float tankAt = tank.Owner().Position().x;
    Run(120);
    EXPECT_EQ(Scene().SequenceCount(), sequences)
        << "two minutes of pause start no waits that could not end";
    const engine::Random::State after = engine::Random::GetState();
    EXPECT_TRUE(after.s0 == draws.s0 && after.s1 == draws.s1) << "nor draw a random number";
    EXPECT_FLOAT_EQ(rifleman.Owner().Position().x, riflemanAt);
    EXPECT_FLOAT_EQ(tank.Owner().Position().x, tankAt);

    engine::Time::SetSpeed(1);
    Run(3);
    EXPECT_FALSE(rifleman.IsAttacking()) << "the fight ends once the clock runs again";
    EXPECT_FALSE(tank.IsAttacking());
    EXPECT_GT(tank.Owner().Position().x, tankAt) << "the tank drives on";
    EXPECT_LT(Scene().SequenceCount(), sequences + 60) << "what was waiting has finished";
}

}  // namespace
}  // namespace game
