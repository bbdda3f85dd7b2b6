// `play --level N` fights a campaign level on a copy of the player's store: the campaign stays
// where the player left it, the rest of what the battle writes is kept.
#include "app/level_shortcut_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/battle_runner.h"
#include "tests/app/runner_test_helpers.h"

namespace app {
namespace {

TEST(LevelShortcutStore, ALevelPlayedByItsNumberLeavesTheCampaignWhereItStood) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nml-shortcut-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "settings.json";
    {
        auto player = engine::KeyValueStore::OpenFile(file);
        player.SetInt("CurrentLevelID", 20);
        player.SetInt("UpgradePoints", 3);
        player.SetInt("CurrentCampaignCreated", 900);
        player.SetInt("Helmet", 1);
        player.SetInt("OverallCreated", 100);
        ASSERT_TRUE(player.Save());
    }
    auto player = engine::KeyValueStore::OpenFile(file);
    LevelShortcutStore shortcut(player);
    EXPECT_EQ(shortcut.Battle().GetInt("Helmet"), 1) << "the battle reads the bought upgrades";
    // Level 2 won by the bot: the battle moves its own copy of the campaign on.
    const Scenario s = runner_test::Parse(
        R"({"seed": 1, "until": 1500, "campaignLevel": 2, "player": "bot", "bot": {"skill": 1}})");
    const nlohmann::json report = RunBattle(s, shortcut.Battle());
    ASSERT_EQ(report["winner"], "player");
    EXPECT_EQ(shortcut.Battle().GetInt("CurrentLevelID"), 3);
    EXPECT_EQ(shortcut.Battle().GetInt("UpgradePoints"), 4);
    shortcut.CopyBack();
    ASSERT_TRUE(player.Save());

    const auto saved = engine::KeyValueStore::OpenFile(file);
    EXPECT_EQ(saved.GetInt("CurrentLevelID"), 20);
    EXPECT_EQ(saved.GetInt("UpgradePoints"), 3);
    EXPECT_EQ(saved.GetInt("NewPointMessage"), 0);
    EXPECT_EQ(saved.GetInt("CurrentCampaignCreated"), 900);
    EXPECT_EQ(saved.GetInt("Helmet"), 1);
    // The lifetime statistics count the battle.
    EXPECT_EQ(saved.GetInt("OverallCreated"), shortcut.Battle().GetInt("OverallCreated"));
    EXPECT_GT(saved.GetInt("OverallCreated"), 100);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace app
