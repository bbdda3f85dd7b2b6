/*
 * Checks what the player sees of a trench: the colour of its counter, its padlock, and soldiers
 * drawn apart although the battle keeps them at nearly one spot. SetUp builds one trench at x 0,
 * Men sends a file of soldiers walking into it, and Run gives them time to settle before anything
 * is read. The spread changes only where things are drawn, so the tests compare a man's simulated
 * position with that position plus his drawn offset.
 */
#include "game/effects/trench_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/sprite.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "game/battle/trench_lock.h"
#include "game/command/player_click.h"
#include "scenes/trench_template.h"
#include "tests/game/battle_fixture.h"
#include "tests/game/soldier_test_access.h"

namespace game {
namespace {

using testing::BattleFixture;

class TrenchLookTest : public BattleFixture {
  protected:
    void SetUp() override {
        // Set before the base SetUp runs, so that it is in place when the battle is built.
        width = 30;
        BattleFixture::SetUp();
        made = CreateTrenches(Scene(), {0}).front();
        trench = TrenchOf(*made);
    }
    // Follows the handle without a check, so the trench must still have its lock; a hidden one
    // will do.
    engine::GameObject& Lock() { return *trench->trenchLock.Get(); }
    engine::Color Counter() { return trench->txtMeshGameobject->color; }
    void KillAll(const std::vector<Soldier*>& men) {
        // As every damage source kills.
        for (Soldier* s : men) {
            // The three calls only begin the death; the short Run below lets it take hold. The men
            // must still exist after it, as they are asked once more.
            s->Anim()->SetBool("IsDead", true);
            s->StopMovement();
            s->deleteDetectionCollider();
        }
        Run(0.2);
        // A failed ASSERT here leaves this helper but not the test that called it.
        for (Soldier* s : men) ASSERT_TRUE(s->HasDied());
    }
    std::vector<Soldier*> Men(const std::vector<SoldierClassEnum>& classes, UnitOwner owner,
                              float x) {
        std::vector<Soldier*> men;
        // Men queue up away from the enemy, so the first in the list reaches the trench first.
        // Four of the player's from -1.5 stand at -1.5, -2, -2.5 and -3; the computer's line up to
        // the right.
        const float behind = owner == UnitOwner::Player ? -0.5f : 0.5f;
        for (std::size_t i = 0; i < classes.size(); ++i)
            men.push_back(&Spawn(classes[i], owner, x + behind * static_cast<float>(i)));
        return men;
    }
    // Both belong to the scene and are set anew by SetUp for each test.
    engine::GameObject* made = nullptr;
    Trench* trench = nullptr;
};

// A trench the enemy took kept the player's padlock over it, pressable, and its counter never
// said whose it was.
TEST_F(TrenchLookTest, TheCounterWearsTheHoldersColourAndTheLockShowsOnlyOverTheirOwnTrench) {
    Run(1.0 / 60);
    EXPECT_EQ(Counter(), kNobodyColour);
    std::vector<Soldier*> ours =
        Men({SoldierClassEnum::Riflemen, SoldierClassEnum::Riflemen}, UnitOwner::Player, -1.5f);
    Run(3);
    ASSERT_EQ(trench->soldierCount, 2);
    EXPECT_TRUE(Lock().ActiveSelf());
    EXPECT_EQ(Counter(), HolderColour(ours.front()));
    EXPECT_NE(Counter(), kNobodyColour);
    // The player locks the trench while he holds it, so the test can follow that setting through
    // the enemy's stay and back.
    Lock().GetComponent<TrenchLock>()->ChangeLock();
    ASSERT_TRUE(trench->isTrenchLocked);

    // The trench must be emptied first, so that the enemy's man takes it without a fight.
    KillAll(ours);
    std::vector<Soldier*> theirs = Men({SoldierClassEnum::Riflemen}, UnitOwner::Computer, 1.5f);
    Run(3);
    ASSERT_EQ(trench->soldierCount, 1);
    ASSERT_TRUE(trench->isAIControlled);
    EXPECT_FALSE(Lock().ActiveSelf()) << "no padlock over the enemy's trench";
    // PressLockAt returns the lock it pressed, or null if there was none to press. It is tried at
    // the very spot of the hidden padlock.
    EXPECT_EQ(PressLockAt(Scene(), Lock().Position().XY()), nullptr) << "nor a press on it";
    EXPECT_EQ(Counter(), HolderColour(theirs.front()));
    EXPECT_NE(Counter(), HolderColour(ours.front())) << "the two sides read apart";
    EXPECT_TRUE(trench->isTrenchLocked) << "the lock itself is kept as it was set";

    KillAll(theirs);
    Run(0.1);
    EXPECT_TRUE(Lock().ActiveSelf()) << "the enemy out, the player can open it again";
    EXPECT_EQ(Counter(), kNobodyColour);
    // This press both finds the lock and flips it. The trench was still locked from before, so the
    // next line finds it open.
    EXPECT_EQ(PressLockAt(Scene(), Lock().Position().XY()), Lock().GetComponent<TrenchLock>());
    EXPECT_FALSE(trench->isTrenchLocked);
}

TEST_F(TrenchLookTest, MenInATrenchAreDrawnSpreadAlongItAndWalkBackToTheirPlaceOnLeaving) {
    std::vector<Soldier*> men = Men({SoldierClassEnum::Riflemen, SoldierClassEnum::Machinegunner,
                                     SoldierClassEnum::Marksman, SoldierClassEnum::Officer},
                                    UnitOwner::Player, -1.5f);
    Run(4);
    std::vector<float> simulated, drawn;
    for (Soldier* s : men) {
        ASSERT_TRUE(s->IsInTrench());
        simulated.push_back(s->Owner().Position().x);
        // The offset is added to the simulated x to get where he appears; his own position stays
        // as the battle has it.
        drawn.push_back(s->Owner().Position().x + TrenchSpread::DrawnOffset(*s));
        // What he carries goes with him.
        engine::GameObject* shadow = SoldierTestAccess::shadow(*s);
        ASSERT_NE(shadow, nullptr);
        EXPECT_FLOAT_EQ(shadow->GetComponent<engine::SpriteRenderer>()->drawOffset.x,
                        TrenchSpread::DrawnOffset(*s));
    }
    const auto [lo, hi] = std::minmax_element(simulated.begin(), simulated.end());
    EXPECT_LT(*hi - *lo, 0.3f) << "where the battle has them: one spot at the trench's edge";
    std::vector<float> sorted = drawn;
    std::sort(sorted.begin(), sorted.end());
    // Sorting puts neighbours side by side, so checking each gap covers every pair. The unsorted
    // list is kept, since its order still tells who came in first.
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_GE(sorted[i] - sorted[i - 1], 0.3f) << "far enough apart to tell the classes";
    for (std::size_t i = 0; i < men.size(); ++i)
        EXPECT_LE(std::fabs(drawn[i] - simulated[i]), TrenchSpread::kReach + 1e-4f)
            << "a click where he is drawn still reaches him";
    // The cut's limits are compared directly with scene positions, which works because this trench
    // stands at x 0.
    EXPECT_GE(sorted.front(), TrenchSpread::kCutLeft - 1e-3f);
    EXPECT_LE(sorted.back(), TrenchSpread::kCutRight + 1e-3f);
    EXPECT_GT(drawn.front(), drawn.back()) << "the first in stands nearest the enemy";

    // Permission is given first, so that he leaves now and not when his own wait is over.
    men.front()->SetCanLeaveTrenchTrue();
    men.front()->LeaveTrench();
    Run(1);
    EXPECT_FLOAT_EQ(TrenchSpread::DrawnOffset(*men.front()), 0) << "drawn where he walks again";
}

// A man standing at his place is not set again every frame; what he takes up after that (a
// message, a flash) is still drawn with him, and a man shuffling on is still moved.
TEST_F(TrenchLookTest, WhatAManTakesUpOnceSettledIsDrawnWithHim) {
    std::vector<Soldier*> men = Men(
        {SoldierClassEnum::Riflemen, SoldierClassEnum::Machinegunner, SoldierClassEnum::Officer},
        UnitOwner::Player, -1.5f);
    Run(4);
    Soldier& man = *men.back();
    ASSERT_TRUE(man.IsInTrench());
    const float offset = TrenchSpread::DrawnOffset(man);
    // With an offset of zero the checks below would pass even if nothing were carried along with
    // him.
    ASSERT_NE(offset, 0) << "the last of three stands away from where the battle has him";

    engine::GameObject& carried = Scene().CreateObject("carried", &man.Owner());
    auto& sprite = carried.AddComponent<engine::SpriteRenderer>();
    // Two frames are enough for a settled man's new child to be noticed and moved with him.
    Run(2.0 / 60);
    EXPECT_FLOAT_EQ(sprite.drawOffset.x, offset) << "a child made after he settled";

    engine::GameObject& plain = Scene().CreateObject("plain", &man.Owner());
    // The bare child is there for two frames before it gets its text, so the component has to be
    // noticed by itself and not along with a new child.
    Run(2.0 / 60);
    auto& text = plain.AddComponent<engine::TextRenderer>();
    Run(2.0 / 60);
    EXPECT_FLOAT_EQ(text.drawOffset.x, offset) << "a component added to a child he had";

    // Someone else's drawing moved: a settled man is left alone, but the next change reaches him.
    men.front()->SetCanLeaveTrenchTrue();
    men.front()->LeaveTrench();
    Run(1);
    // The change in his offset is checked first; only then do the two lines below show that the
    // sprite and the text followed him to the new place and did not keep the old offset.
    EXPECT_NE(TrenchSpread::DrawnOffset(man), offset) << "two men left: he shuffles to his place";
    EXPECT_FLOAT_EQ(sprite.drawOffset.x, TrenchSpread::DrawnOffset(man));
    EXPECT_FLOAT_EQ(text.drawOffset.x, TrenchSpread::DrawnOffset(man));
}

}  // namespace
}  // namespace game
