/*
 * Checks the two signs that something was hit. A flash tints the sprite for HitFlash::kSeconds of
 * game time and then gives back its own colour, on a dying soldier as on a tank. A tank's health
 * bar appears with the first damage, shows the share of health left in its side's colour, moves
 * with the tank and goes when it dies. Both fixtures add nothing to the command fixture's scene
 * but a colour test.
 */
#include "game/effects/hit_flash.h"

#include <gtest/gtest.h>

#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/effects/tank_health_bar.h"
#include "scenes/tank_template.h"
#include "scenes/trench_template.h"
#include "tests/game/command_fixture.h"

namespace game {
namespace {

class HitFlashTest : public testing::CommandFixture {
  protected:
    // Opacity is left out of the comparison, since a tinted sprite keeps its own alpha.
    static bool Tinted(const engine::SpriteRenderer& s) {
        return s.color.r == HitFlash::kTint.r && s.color.g == HitFlash::kTint.g &&
               s.color.b == HitFlash::kTint.b;
    }
};

TEST_F(HitFlashTest, TheKillingShotTintsTheSoldierForAMomentAndHisOwnColourComesBack) {
    Soldier& s = CreateSoldier(Scene(), SoldierClassEnum::Riflemen, UnitOwner::Computer,
                               FreePlaySide::British, {4, kTrenchHeight, 0});
    Frame();
    auto& sprite = *s.Owner().GetComponent<engine::SpriteRenderer>();
    const engine::Color own = sprite.color;
    ASSERT_FALSE(Tinted(sprite));
    ASSERT_TRUE(Soldier::Kill(s));
    EXPECT_TRUE(Tinted(sprite));
    EXPECT_EQ(sprite.color.a, own.a) << "the opacity is the body's own";
    Run(HitFlash::kSeconds / 2);
    EXPECT_TRUE(Tinted(sprite));
    // Together with the half before it this is 1.5 times the flash's length, well past its end.
    Run(HitFlash::kSeconds);
    EXPECT_EQ(sprite.color.r, own.r);
    EXPECT_EQ(sprite.color.g, own.g);
    EXPECT_EQ(sprite.color.b, own.b);
    // A second blast on the body flashes nothing: only the first records the death.
    EXPECT_FALSE(Soldier::Kill(s));
    EXPECT_FALSE(Tinted(sprite));
}

TEST_F(HitFlashTest, EveryHitOnATankFlashesItAndTheFlashWaitsUnderThePause) {
    Tank& tank = CreateTank(Scene(), UnitOwner::Computer, FreePlaySide::British, {6, -13, 0});
    Frame();
    auto& sprite = *tank.Owner().GetComponent<engine::SpriteRenderer>();
    const engine::Color own = sprite.color;
    tank.RemoveHealth(1);
    EXPECT_TRUE(Tinted(sprite));
    // Measured in flash lengths, the second hit comes at 0.5. The pause adds nothing, and the 0.75
    // after it makes 1.25 since the first hit but 0.75 since the second, so a tint still there
    // proves the restart. One more length brings it to 1.75 and the flash is over.
    Run(HitFlash::kSeconds / 2);
    tank.RemoveHealth(1);  // a second hit mid-flash restarts it, and still ends in its own colour
    ASSERT_TRUE(Press("PauseButton").accepted);
    Run(1);
    EXPECT_TRUE(Tinted(sprite)) << "game time stands still";
    ASSERT_TRUE(Press("Resume").accepted);
    Run(HitFlash::kSeconds * 0.75);
    EXPECT_TRUE(Tinted(sprite)) << "restarted by the second hit";
    Run(HitFlash::kSeconds);
    // The colour was read before the first hit. Had the second hit taken the tint for the tank's
    // own colour, the sprite would stay tinted and fail here.
    EXPECT_EQ(sprite.color.r, own.r);
    EXPECT_EQ(sprite.color.g, own.g);
    EXPECT_EQ(sprite.color.b, own.b);
    // An invincible tank takes no hit.
    tank.SetInvincible(true);
    tank.RemoveHealth(1);
    EXPECT_FALSE(Tinted(sprite));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

class TankHealthBarTest : public testing::CommandFixture {};

TEST_F(TankHealthBarTest, TheBarShowsOnceDamagedInTheSidesColourAndGoesWithTheTank) {
    Tank& theirs = CreateTank(Scene(), UnitOwner::Computer, FreePlaySide::British, {6, -13, 0});
    Tank& ours = CreateTank(Scene(), UnitOwner::Player, FreePlaySide::Germans, {-6, -13, 0});
    Frame();
    auto& bar = *theirs.Owner().GetComponent<TankHealthBar>();
    EXPECT_FALSE(bar.Shown()) << "a whole tank shows no bar";
    const float full = theirs.Health();
    // A fifth lost leaves a share of 0.8, and the fill must then be 0.8 of the bar's full width;
    // the other tank loses half and shows 0.5.
    theirs.RemoveHealth(full / 5);
    ours.RemoveHealth(full / 2);
    Frame();
    ASSERT_TRUE(bar.Shown());
    EXPECT_NEAR(bar.Share(), 0.8f, 1e-5);
    const engine::LineRenderer& fill = *bar.fill.Get();
    EXPECT_TRUE(fill.Enabled());
    EXPECT_NEAR(fill.end.x - fill.start.x, TankHealthBar::kWidth * 0.8f, 1e-4);
    EXPECT_GT(fill.start.y, theirs.Owner().Position().y) << "over the tank";
    // The back is measured because its length does not follow the health, so its middle can be
    // compared with the tank's x.
    EXPECT_NEAR((bar.back->start.x + bar.back->end.x) / 2, theirs.Owner().Position().x, 1e-4);
    EXPECT_EQ(fill.color.r, TankHealthBar::kComputerColour.r);
    auto& ourBar = *ours.Owner().GetComponent<TankHealthBar>();
    EXPECT_EQ(ourBar.fill->color.r, TankHealthBar::kPlayerColour.r);
    EXPECT_NEAR(ourBar.Share(), 0.5f, 1e-5);
    // It follows the tank as it drives.
    Run(1);
    EXPECT_NEAR((bar.back->start.x + bar.back->end.x) / 2, theirs.Owner().Position().x, 1e-4);
    // The tank has 0.8 of its health left, so this takes more than remains.
    theirs.RemoveHealth(full);
    Frame();
    EXPECT_FALSE(bar.Shown()) << "a dead tank shows none";
}

}  // namespace
}  // namespace game
