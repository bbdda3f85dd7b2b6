#include "game/effects/hit_flash.h"

#include <gtest/gtest.h>

#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "scenes/tank_template.h"
#include "scenes/trench_template.h"
#include "tests/game/command_fixture.h"

namespace game {
namespace {

class HitFlashTest : public testing::CommandFixture {
  protected:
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
    Run(HitFlash::kSeconds / 2);
    tank.RemoveHealth(1);  // a second hit mid-flash restarts it, and still ends in its own colour
    ASSERT_TRUE(Press("PauseButton").accepted);
    Run(1);
    EXPECT_TRUE(Tinted(sprite)) << "game time stands still";
    ASSERT_TRUE(Press("Resume").accepted);
    Run(HitFlash::kSeconds * 0.75);
    EXPECT_TRUE(Tinted(sprite)) << "restarted by the second hit";
    Run(HitFlash::kSeconds);
    EXPECT_EQ(sprite.color.r, own.r);
    EXPECT_EQ(sprite.color.g, own.g);
    EXPECT_EQ(sprite.color.b, own.b);
    // An invincible tank takes no hit.
    tank.invincible = true;
    tank.RemoveHealth(1);
    EXPECT_FALSE(Tinted(sprite));
}

}  // namespace
}  // namespace game
