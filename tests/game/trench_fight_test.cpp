// Fights fought from trenches end, and the soldiers who fought them walk on when they leave.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/animator.h"
#include "game/battle/encounter.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "game/command/player_click.h"
#include "scenes/trench_template.h"
#include "tests/game/battle_fixture.h"

namespace game {
namespace {

using testing::BattleFixture;

class TrenchFightTest : public BattleFixture {
  protected:
    Trench& MakeTrench(float x) {
        // One position is asked for, so the first object returned is the trench.
        std::vector<engine::GameObject*> made = CreateTrenches(Scene(), {x});
        return *TrenchOf(*made.front());
    }
    // Steps frame by frame until the condition holds; false if it did not within the time.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds costs no frame and one met by the final frame still counts. A limit of 1.5
        // s gives 90 frames; fractions of a frame are dropped.
        for (long long i = 0; i < static_cast<long long>(seconds * 60); ++i) {
            if (done()) return true;
            Run(1.0 / 60);
        }
        return done();
    }
    // An enemy rifleman that stands where it is made and falls to the first hit.
    Soldier& StandingEnemy(float x) {
        // The caller must still get the enemy within reach of a soldier, since it will not come
        // closer itself.
        Soldier& e = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, x);
        e.SetCanMove(false);
        return e;
    }
    // Reads the soldiers through plain pointers, so it may be asked only while their bodies are
    // still in the scene. An empty list counts as all dead.
    static bool AllDead(const std::vector<Soldier*>& soldiers) {
        for (const Soldier* s : soldiers)
            if (!s->HasDied()) return false;
        return true;
    }
};

// The three start at -1.5, -2 and -2.5 and walk right into the trench at 0. The steps must keep
// their order: settle in, fight, win, then tap.
TEST_F(TrenchFightTest, SquadThatFoughtFromItsTrenchClimbsOutOnATapAndReachesTheEnemyEdge) {
    MakeTrench(0);
    std::vector<Soldier*> squad;
    for (int i = 0; i < 3; ++i) {
        squad.push_back(&Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -1.5f - 0.5f * i));
        squad.back()->SetInvincible(true);  // the fight must end with the enemies down
    }
    // Being in the trench is not enough: each man must also be free to leave, or the tap later on
    // could find him not ready. The enemies are made only after this, so the fight starts from the
    // trench and not on the way to it.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (Soldier* s : squad)
                if (!s->IsInTrench() || !s->CanLeaveTrench()) return false;
            return true;
        },
        6));
    std::vector<Soldier*> enemies{&StandingEnemy(4), &StandingEnemy(4.5f)};
    ASSERT_TRUE(RunUntil(
        [&] {
            for (Soldier* s : squad)
                if (!s->IsAttacking()) return false;
            return true;
        },
        3))
        << "the squad fights from its trench";
    ASSERT_TRUE(RunUntil([&] { return AllDead(enemies); }, 120));
    // The men need a moment to notice that the last enemy has fallen; without it they could still
    // be attacking when checked.
    Run(1.5);
    for (Soldier* s : squad) {
        EXPECT_TRUE(s->IsInTrench());
        EXPECT_FALSE(s->IsAttacking()) << "the fight is over once no enemy is left";
    }

    // The marker stands at the trench's own x, as a player's tap on it would. A single frame
    // follows, so the whole squad must react at once and no one may trail behind.
    PlaceClickMarker(Scene(), {0, kTrenchHeight});
    Run(1.0 / 60);
    for (Soldier* s : squad) {
        EXPECT_FALSE(s->IsInTrench()) << "the tap sends every one of them forward";
        EXPECT_EQ(s->Owner().FindChild("InCombat"), nullptr) << "none of them is still fighting";
    }
    // The wait accepts either winner, so that a wrong result ends it early; the line after it
    // demands the player's.
    ASSERT_TRUE(RunUntil([&] { return Gv().winner != BattleWinner::None; }, 25))
        << "they walk to the enemy's edge (" << squad[0]->Owner().Position().x << ")";
    EXPECT_EQ(Gv().winner, BattleWinner::Player);
}

TEST_F(TrenchFightTest, MarksmanFightingWhilePassingThroughALockedTrenchWalksOn) {
    Trench& trench = MakeTrench(0);
    Soldier& marksman = Spawn(SoldierClassEnum::Marksman, UnitOwner::Player, -1.0f);
    Run(1.0 / 60);
    // A locked trench does not hold the player's man: he passes through and is out again after 1.5
    // s.
    trench.isTrenchLocked = true;
    marksman.SetInvincible(true);
    ASSERT_TRUE(RunUntil([&] { return marksman.IsPassingThrough(); }, 3));
    // Within the marksman's sight from the trench, out of the enemy's own reach.
    Soldier& enemy = StandingEnemy(5.5f);
    // The limit of 1 s is shorter than the 1.5 s he spends passing through, so the fight has to
    // begin while he is still inside. The next wait allows 2 s, just over that stay.
    ASSERT_TRUE(RunUntil([&] { return marksman.IsAttacking(); }, 1))
        << "it meets the enemy while passing through";
    ASSERT_TRUE(RunUntil([&] { return !marksman.IsInTrench(); }, 2)) << "1.5 s, then it leaves";
    // The enemy is still to be beaten after he climbs out, so this covers a fight begun in the
    // trench and finished outside it.
    ASSERT_TRUE(RunUntil([&] { return enemy.HasDied(); }, 60))
        << "out of the trench it fights on in the open";
    ASSERT_TRUE(RunUntil([&] { return Gv().winner != BattleWinner::None; }, 25))
        << "and walks on to the enemy's edge (" << marksman.Owner().Position().x << ", state "
        << marksman.Anim()->CurrentStateName() << ")";
    EXPECT_EQ(Gv().winner, BattleWinner::Player);
}

// The rifleman starts at -10 and meets the first enemy at -5, well short of the trench at 2. The
// second is made at 6.5 only once he has settled in, so the two fights cannot run together and
// each has its own end to get over.
TEST_F(TrenchFightTest, SoldierThatFoughtInTheOpenAndThenFromATrenchWalksOnAfterBoth) {
    MakeTrench(2);
    Soldier& rifleman = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -10);
    rifleman.SetInvincible(true);
    Soldier& first = StandingEnemy(-5);
    ASSERT_TRUE(RunUntil([&] { return rifleman.IsAttacking(); }, 3));
    EXPECT_FALSE(rifleman.IsInTrench()) << "the first fight is in the open";
    ASSERT_TRUE(RunUntil([&] { return first.HasDied(); }, 90));
    ASSERT_TRUE(RunUntil([&] { return rifleman.IsInTrench(); }, 15)) << "it walks on to the trench";
    ASSERT_TRUE(RunUntil([&] { return rifleman.CanLeaveTrench(); }, 2));
    Soldier& second = StandingEnemy(6.5f);
    ASSERT_TRUE(RunUntil([&] { return rifleman.IsAttacking(); }, 2));
    ASSERT_TRUE(RunUntil([&] { return second.HasDied(); }, 90));
    // He must stop attacking and still be in the trench; otherwise the tap below would not test
    // leaving after a fight.
    ASSERT_TRUE(RunUntil([&] { return !rifleman.IsAttacking(); }, 3));
    ASSERT_TRUE(rifleman.IsInTrench());

    // The tap has to be at this trench's x, 2, for it to send him out.
    PlaceClickMarker(Scene(), {2, kTrenchHeight});
    ASSERT_TRUE(RunUntil([&] { return Gv().winner != BattleWinner::None; }, 20))
        << "stuck at " << rifleman.Owner().Position().x;
    EXPECT_EQ(Gv().winner, BattleWinner::Player);
}

}  // namespace
}  // namespace game
