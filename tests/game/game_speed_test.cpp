/*
 * Presses the battle's speed button through the command fixture and reads the engine's clock after
 * each step. The clock's factor moves between 1 and 2, and a pause puts it at 0 until the menu
 * gives back the factor chosen before. A finished battle holds it at 0, and a reloaded scene
 * begins at 1 again.
 */
#include "game/command/game_speed.h"

#include <gtest/gtest.h>

#include "tests/game/command_fixture.h"

namespace game {
namespace {

using testing::CommandFixture;

class GameSpeedTest : public CommandFixture {};

TEST_F(GameSpeedTest, TheButtonDoublesTheClockAndSwitchesBack) {
    ASSERT_NE(FindGameSpeed(Scene()), nullptr);
    ASSERT_TRUE(Press(kSpeedButtonName).accepted);
    EXPECT_EQ(engine::Time::Speed(), 2);
    const double before = engine::Time::GameTime();
    Run(1);
    EXPECT_NEAR(engine::Time::GameTime() - before, 2, 1e-4) << "two game seconds a real one";
    ASSERT_TRUE(Press(kSpeedButtonName).accepted);
    EXPECT_EQ(engine::Time::Speed(), 1);
    EXPECT_EQ(FindGameSpeed(Scene())->Factor(), 1);
}

TEST_F(GameSpeedTest, ThePauseMenuStopsTheFastClockAndGivesItBackOnResume) {
    ASSERT_TRUE(Press(kSpeedButtonName).accepted);
    ASSERT_TRUE(Press("PauseButton").accepted);
    EXPECT_EQ(engine::Time::Speed(), 0);
    EXPECT_EQ(Press(kSpeedButtonName).reason, "paused") << "shut behind the menu";
    ASSERT_TRUE(Press("Resume").accepted);
    EXPECT_EQ(engine::Time::Speed(), 2);
    // And at normal speed the pause gives back normal speed.
    ASSERT_TRUE(Press(kSpeedButtonName).accepted);
    ASSERT_TRUE(Press("PauseButton").accepted);
    ASSERT_TRUE(Press("Resume").accepted);
    EXPECT_EQ(engine::Time::Speed(), 1);
}

TEST_F(GameSpeedTest, AfterTheEndTheClockStaysStopped) {
    ASSERT_TRUE(Press(kSpeedButtonName).accepted);
    Gv().GameOver(false);
    EXPECT_EQ(Press(kSpeedButtonName).reason, "gameOver");
    // Goes past the button, which has just refused, and switches directly: the stopped clock must
    // hold even when nothing in front of it says no.
    FindGameSpeed(Scene())->Switch();
    EXPECT_EQ(engine::Time::Speed(), 0);
}

TEST_F(GameSpeedTest, RestartingTheBattleStartsAtNormalSpeed) {
    ASSERT_TRUE(Press(kSpeedButtonName).accepted);
    Handler("PauseButton").RestartGame();
    // The factor of 2 was set in the scene being replaced, so the load shows whether any of it
    // carries over.
    runtime.LoadScene(sceneName);
    Frame();
    EXPECT_EQ(engine::Time::Speed(), 1);
    EXPECT_EQ(FindGameSpeed(Scene())->Factor(), 1);
}

}  // namespace
}  // namespace game
