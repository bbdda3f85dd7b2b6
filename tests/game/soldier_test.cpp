/*
 * Spawns soldiers in a test scene, moves the clock forward with Run and checks how they walk, win,
 * get counted, fight, receive an officer's boost and die. Run comes between Spawn and the first
 * checks, so that the soldiers have had frames to act in. Soldier::Kill, by contrast, takes effect
 * at once, and its results are read without another Run. Results are read from the soldier itself,
 * from the battle state in Gv() and GameVariables, and from the store. Tests that need fixed
 * distances stop their soldiers with SetCanMove(false).
 */
#include "game/battle/soldier.h"

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/sprite.h"
#include "game/battle/battle_events.h"
#include "game/battle/encounter.h"
#include "scenes/battle_field.h"
#include "tests/game/battle_fixture.h"

namespace game {
namespace {

using testing::BattleFixture;

class SoldierTest : public BattleFixture {};

TEST_F(SoldierTest, WalksOneUnitASecondAndWinsAtTheRightEdge) {
    Soldier& s = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -8);
    engine::GameObject& o = s.Owner();
    Run(10);
    // Ten seconds at one unit a second lead from -8 to 2. The margin of 0.05 allows for the
    // division into frames.
    EXPECT_NEAR(o.Position().x, 2.0f, 0.05f);
    // Another 20 seconds would carry him to about 22 if nothing stopped him; the win on the way
    // sets the clock's speed to 0.
    Run(20);
    EXPECT_TRUE(GameVariables::isGameOver);
    EXPECT_EQ(Gv().winner, BattleWinner::Player);
    EXPECT_EQ(engine::Time::Speed(), 0);
    const float stoppedAt = o.Position().x;
    Run(1);
    // Exact equality is right here, since with the clock at 0 not even a tiny step is added.
    EXPECT_EQ(o.Position().x, stoppedAt) << "the stopped clock freezes every unit";
}

TEST_F(SoldierTest, ComputerSoldierWalkingLeftWinsForTheComputer) {
    Soldier& s = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, 8);
    Run(1);
    EXPECT_TRUE(s.MovesLeft());
    EXPECT_TRUE(s.Owner().Mirrored());
    EXPECT_LT(s.Owner().Position().x, 8);
    Run(30);
    EXPECT_EQ(Gv().winner, BattleWinner::Computer);
}

TEST_F(SoldierTest, RightAttackDirectionMirrorsBothSides) {
    // With this record in the scene the sides swap direction: the player's soldiers walk left and
    // the computer's walk right. It is created before the soldiers so that it is there when they
    // start.
    CreateSelectionRecord(Scene(), "AttackDirectionRightOff");
    Soldier& player = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, 8);
    // Far out of the way and standing still: only its direction matters here.
    Soldier& computer = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, -60);
    computer.SetCanMove(false);
    Run(0.5);
    EXPECT_TRUE(player.MovesLeft());
    EXPECT_TRUE(player.Owner().Mirrored());
    EXPECT_FALSE(computer.MovesLeft());
    Run(30);
    EXPECT_EQ(Gv().winner, BattleWinner::Player) << "the player's soldier reached the left edge";
}

TEST_F(SoldierTest, ComputerSoldierWalkingRightThroughTheLeftZoneDoesNothing) {
    CreateSelectionRecord(Scene(), "AttackDirectionRightOff");
    // Reaching the left edge wins for a soldier who walks left. This one starts by that edge but
    // walks right, away from it, so the game must go on.
    Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, -16.5f);
    Run(2);
    EXPECT_FALSE(GameVariables::isGameOver);
}

TEST_F(SoldierTest, CreationAndDeathAreCountedPerClass) {
    Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -8);
    Spawn(SoldierClassEnum::Machinegunner, UnitOwner::Computer, 8);
    Soldier& marksman = Spawn(SoldierClassEnum::Marksman, UnitOwner::Player, -9);
    Run(0.1);
    EXPECT_EQ(store.GetInt("OverallCreated"), 3);
    EXPECT_EQ(store.GetInt("RiflemenCreated"), 1);
    EXPECT_EQ(store.GetInt("MachinegunnerCreated"), 1);
    EXPECT_EQ(store.GetInt("MarksmanCreated"), 1);
    EXPECT_FALSE(store.HasKey("CurrentCampaignCreated")) << "not a campaign scene";
    // This count belongs to the running battle, while the store keeps the totals by name; both
    // rise for either side's soldiers.
    EXPECT_EQ(Gv().soldiersCreated, 3);

    int playerDeaths = 0;
    GameEvents::current->onDeathOfPlayerSoldier.Subscribe([&] { ++playerDeaths; });
    // The kill stores, counts and signals the death before it returns, so the checks below need no
    // Run.
    EXPECT_TRUE(Soldier::Kill(marksman));
    EXPECT_EQ(store.GetInt("OverallDeaths"), 1);
    EXPECT_EQ(store.GetInt("MarksmanDeaths"), 1);
    EXPECT_EQ(Gv().soldiersDead, 1);
    EXPECT_EQ(playerDeaths, 1);
    EXPECT_TRUE(marksman.HasDied());
}

TEST_F(SoldierTest, UnlocksTheLooksAtFiveAndTenThousandUnits) {
    // The first spawn makes 4999, one short of the limit, and the second makes exactly 5000, which
    // unlocks the first look but not the other.
    store.SetInt("OverallCreated", 4998);
    Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -8);
    Run(0.05);
    EXPECT_FALSE(store.HasKey("IsBlackAndWhiteUnlocked"));
    Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -8);
    Run(0.05);
    EXPECT_EQ(store.GetInt("IsBlackAndWhiteUnlocked"), 1);
    EXPECT_FALSE(store.HasKey("IsRainbowUnlocked"));
    // The total is set by hand so that one more spawn gives exactly 10000.
    store.SetInt("OverallCreated", 9999);
    Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -8);
    Run(0.05);
    EXPECT_EQ(store.GetInt("IsRainbowUnlocked"), 1);
}

TEST_F(SoldierTest, DeadSoldierIsRemovedSevenSecondsAfterItsDeathAnimation) {
    Soldier& s = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -8);
    Run(0.1);
    // The handle can be tested after the object is removed, when the references and the sprite
    // pointer may no longer be used.
    engine::ObjectHandle handle = s.Owner().GetHandle();
    auto* sprite = s.Owner().GetComponent<engine::SpriteRenderer>();
    s.SetInvincible(true);
    EXPECT_FALSE(Soldier::Kill(s)) << "an invincible soldier cannot be killed";
    s.SetInvincible(false);
    Soldier::Kill(s);
    const float x = s.Owner().Position().x;
    // The death animation plays, then calls IsDead; the object goes 7 s later.
    Run(1.25);
    EXPECT_EQ(s.Owner().Position().x, x) << "a dead soldier does not walk";
    // 1.25 + 6.9 = 8.15 s after the kill the body is still there, and 0.15 s later, at 8.3 s, it
    // is gone. The removal is thus pinned between these two moments.
    Run(6.9);
    ASSERT_TRUE(handle);
    // Faded every 0.1 s from 2 s after the death animation: about 0.05 lost by the removal.
    EXPECT_NEAR(sprite->color.a, 1 - 0.001f * 50, 0.0015f);
    Run(0.15);
    EXPECT_FALSE(handle);
}

TEST_F(SoldierTest, OfficerAreasCountPerOfficerUntilBothAreLeft) {
    Soldier& a = Spawn(SoldierClassEnum::Officer, UnitOwner::Player, 0);
    Soldier& b = Spawn(SoldierClassEnum::Officer, UnitOwner::Player, 0.5f);
    Soldier& enemyOfficer = Spawn(SoldierClassEnum::Officer, UnitOwner::Computer, 0.2f);
    Soldier& s = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, 0.2f);
    // All four stand still, so the distances change only through SetPosition.
    for (Soldier* o : {&a, &b, &enemyOfficer, &s}) o->SetCanMove(false);
    Run(0.1);
    EXPECT_EQ(s.OfficersInRange(), 2) << "the computer's officer does not boost the player";
    EXPECT_TRUE(s.IsBoosted());
    EXPECT_EQ(a.OfficersInRange(), 0) << "officers do not boost each other";
    // At 1.8 he is 1.8 from the first officer and 1.3 from the second, so he has left one area and
    // is still in the other. The boost must last until the count reaches 0, not end at the first
    // exit.
    s.Owner().SetPosition({1.8f, kTrenchHeight, 0});
    Run(0.1);
    EXPECT_EQ(s.OfficersInRange(), 1);
    EXPECT_TRUE(s.IsBoosted());
    s.Owner().SetPosition({4, kTrenchHeight, 0});
    Run(0.1);
    EXPECT_EQ(s.OfficersInRange(), 0);
    EXPECT_FALSE(s.IsBoosted());
}

TEST_F(SoldierTest, StuckFightWithNoEnemyWalksOnAfterOneAndAHalfSeconds) {
    Soldier& s = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -5);
    Run(0.2);
    // The attack state is forced with no enemy near, so nothing else would end it. It must still
    // hold after 1.4 s and be over after 1.6 s.
    s.SetisAttackingTrue();
    s.StopMovement();
    Run(1.4);
    EXPECT_TRUE(s.IsAttacking());
    EXPECT_EQ(s.Anim()->CurrentStateName(), "Default");
    Run(0.2);
    EXPECT_FALSE(s.IsAttacking());
    EXPECT_TRUE(s.IsMoving());
}

TEST_F(SoldierTest, RangeBoxesFollowEachClassWalkingWidth) {
    struct Case {
        SoldierClassEnum c;
        // Limits for the width of the range box; it may fall anywhere between them, both ends
        // included.
        float lo, hi;
    };
    for (Case k :
         {Case{SoldierClassEnum::Riflemen, 4, 5.3f}, Case{SoldierClassEnum::Officer, 4, 5.3f},
          Case{SoldierClassEnum::Grenadier, 4, 5.3f},
          Case{SoldierClassEnum::Machinegunner, 5, 5.2f}, Case{SoldierClassEnum::Assault, 4, 5.1f},
          Case{SoldierClassEnum::Marksman, 8, 8.6f}}) {
        Soldier& s = Spawn(k.c, UnitOwner::Player, -30);
        // One frame passes before the box is read, and the soldier's position is read after the
        // same frame, so the two can be compared.
        Run(1.0 / 60);
        const engine::Box box = s.RangeBox()->WorldBox();
        const float width = box.maxX - box.minX;
        EXPECT_GE(width, k.lo) << SoldierClassName(k.c);
        EXPECT_LE(width, k.hi) << SoldierClassName(k.c);
        const float behind = s.Owner().Position().x - box.minX;
        // The box starts at the soldier's own x, except for the marksman, whose box also reaches
        // 0.5 behind him.
        EXPECT_NEAR(behind, k.c == SoldierClassEnum::Marksman ? 0.5f : 0.0f, 1e-3)
            << SoldierClassName(k.c);
    }
}

TEST_F(SoldierTest, WalkStyleByClass) {
    Soldier& mg = Spawn(SoldierClassEnum::Machinegunner, UnitOwner::Player, -30);
    Soldier& mortar = Spawn(SoldierClassEnum::Mortar, UnitOwner::Player, -30);
    Soldier& rifle = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Player, -30);
    Run(0.1);
    EXPECT_EQ(mg.Anim()->GetInteger("WalkSelector"), 2);
    EXPECT_EQ(mortar.Anim()->GetInteger("WalkSelector"), 3);
    const int style = rifle.Anim()->GetInteger("WalkSelector");
    // Riflemen may get either of two walks, so both values pass, while the machinegunner and the
    // mortar have one fixed walk each.
    EXPECT_TRUE(style == 1 || style == 2);
    EXPECT_EQ(mg.Anim()->CurrentStateName(), "Walk2");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The record a host sends follows the soldier through what another device must show.
TEST_F(SoldierTest, TheSentStateFollowsTheSoldier) {
    Soldier& officer = Spawn(SoldierClassEnum::Officer, UnitOwner::Computer, 6.2f);
    Soldier& s = Spawn(SoldierClassEnum::Riflemen, UnitOwner::Computer, 6);
    officer.SetCanMove(false);
    Run(0.1);
    // The state is kept as a copy, so it still holds the old position when compared with the later
    // one.
    SoldierState walking = s.State();
    EXPECT_EQ(walking.facing, SoldierMovementDirectionEnum::MoveToLeft);
    EXPECT_EQ(walking.position.x, s.Owner().Position().x);
    EXPECT_TRUE(walking.isMoving);
    EXPECT_TRUE(walking.isBoosted) << "his officer stands beside him";
    EXPECT_FALSE(walking.isDead);
    EXPECT_FALSE(walking.animationState.empty());
    Run(0.5);
    const SoldierState later = s.State();
    EXPECT_LT(later.position.x, walking.position.x) << "walking left";
    EXPECT_NE(later, walking);
    ASSERT_TRUE(Soldier::Kill(s));
    // Read with no frame in between: the kill alone must mark him dead and no longer moving, so
    // the next record sent already shows it.
    const SoldierState dead = s.State();
    EXPECT_TRUE(dead.isDead);
    EXPECT_FALSE(dead.isMoving);
}

}  // namespace
}  // namespace game
