// The built-in player: it plays through the battle screen's buttons, taps and abilities only, and
// a stronger one does better against the computer.
#include <gtest/gtest.h>

#include <map>

#include "app/battle_runner.h"
#include "app/runner_names.h"
#include "scenes/battle_screen.h"
#include "tests/app/runner_test_helpers.h"

namespace app {
namespace {

using runner_test::RunScenario;

using nlohmann::json;

Scenario BotBattle(int seed, double skill, const char* size = "SizeSmallOff",
                   const char* difficulty = "DifficultyEasyOff") {
    const json s = {
        {"seed", seed},
        {"until", 1200},
        {"freeplay",
         {{"selectedSize", size},
          {"selectedDifficulty", difficulty},
          {"activeNormalButtons",
           {"CreateRiflemenOn", "CreateMachinegunnerOn", "CreateMarksmanOn", "CreateOfficerOn"}},
          {"activeSpecialButtons", {"AbilityArtilleryOn", "CreateGrenadierOn"}}}},
        {"player", "bot"},
        {"bot", {{"skill", skill}}}};
    ScenarioError error;
    auto parsed = ParseScenario(s.dump(), error);
    EXPECT_TRUE(parsed.has_value()) << error.message;
    return parsed.value_or(Scenario{});
}

TEST(BotPlayerTest, EveryUnitOfThePlayerComesFromAButtonItPressed) {
    std::vector<json> events;
    const json report = RunScenario(BotBattle(3, 0.7), &events);
    EXPECT_FALSE(report["winner"].is_null());
    std::map<std::string, int> perPress;
    std::map<std::string, std::string> classOf = {{"CreateRiflemenOn", "Riflemen"},
                                                  {"CreateMachinegunnerOn", "Machinegunner"},
                                                  {"CreateMarksmanOn", "Marksman"},
                                                  {"CreateOfficerOn", "Officer"},
                                                  {"CreateGrenadierOn", "Grenadier"}};
    for (const auto& b : game::BattleButtons()) perPress[b.name] = b.count;
    std::map<std::string, int> pressed, spawned;
    bool struck = false;
    for (const json& e : events) {
        if (e["type"] == "press" && e["accepted"] == true) pressed[e["button"]] += 1;
        if (e["type"] == "spawn" && e["side"] == "player") spawned[e["class"]] += 1;
        if (e["type"] == "ability" && e["which"] == "artillery") struck = true;
    }
    ASSERT_FALSE(pressed.empty());
    for (const auto& [button, className] : classOf) {
        EXPECT_EQ(spawned[className], pressed[button] * perPress[button]) << button;
    }
    EXPECT_TRUE(struck || pressed["AbilityArtilleryOn"] == 0);
}

TEST(BotPlayerTest, TheSameSeedPlaysTheSameBattle) {
    EXPECT_EQ(RunScenario(BotBattle(5, 0.5)).dump(), RunScenario(BotBattle(5, 0.5)).dump());
}

TEST(BotPlayerTest, AStrongPlayerWinsMoreOftenThanAWeakOne) {
    // On a hard medium field, where the computer is strong enough to punish a weak player.
    int strong = 0, weak = 0;
    for (int seed = 1; seed <= 8; ++seed) {
        strong += RunScenario(BotBattle(seed, 0.95, "SizeMediumOff",
                                        "DifficultyHardOff"))["winner"] == "player";
        weak += RunScenario(BotBattle(seed, 0.05, "SizeMediumOff",
                                      "DifficultyHardOff"))["winner"] == "player";
    }
    EXPECT_GT(strong, weak);
}

// Four men reach the player's first trench by six seconds, an empty trench lies ahead and three
// of the enemy's hold the one beyond: a practised player does not wait for a fifth man, the crowd
// the enemy's shells and strikes go for, before taking the empty trench.
TEST(BotPlayerTest, APractisedPlayerTakesAnEmptyTrenchWithFourMen) {
    for (int seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        const json s = {{"seed", seed},
                        {"until", 8},
                        {"level",
                         {{"Id", 100},
                          {"LevelWidth", 24},
                          {"TrenchPositionsX", {-18, -6, 6, 18}},
                          {"PlayerUnitsNormal", {0, 0, 0, 0}},
                          {"AiUnitsNormal", {0, 0, 0, 0}},
                          {"AiUnitsNormalTimerAdditions", {0, 0, 0, 0}},
                          {"AiUnitsNormalProbabilityModifier", {0.1, 0.8, 0.3, 0.7}},
                          {"AiUnitsNormalMaxProbability", {0.9, 0.8, 0.6, 0.5}},
                          {"AiUnitsSpecial", {0, 0, 0, 0, 0, 0}},
                          {"IsRaining", false}}},
                        {"opponent", false},
                        {"units",
                         {{{"class", "Riflemen"}, {"side", "player"}, {"x", -23}, {"count", 4}},
                          {{"class", "Riflemen"},
                           {"side", "ai"},
                           {"x", 6},
                           {"count", 3},
                           {"invincible", true}}}},
                        {"player", "bot"},
                        {"bot", {{"skill", 0.9}}}};
        std::vector<json> events;
        RunScenario(runner_test::Parse(s.dump()), &events);
        int in = 0, out = 0;
        for (const json& e : events) {
            if (e.value("trench", -1) != 0) continue;
            in += e["type"] == "enterTrench";
            out += e["type"] == "leaveTrench";
        }
        EXPECT_EQ(in, 4);
        EXPECT_EQ(out, 4);
    }
}

// The longer a front stands the bolder the player, and late in a long battle he throws in all he
// has, but a pair sent against a full trench only feeds it and keeps the computer in it for good
// (a level 1 battle on hard ran to 920 s so): a capable player's pair waits while the trench ahead
// holds more than twice as many, and goes against a thin one.
TEST(BotPlayerTest, ThePlayersAllInSendsNoPairAgainstAFullTrench) {
    struct Case {
        int enemies;
        bool sent;
    };
    for (const Case c : {Case{10, false}, Case{4, true}}) {
        SCOPED_TRACE(c.enemies);
        const json s = {{"seed", 2},
                        {"until", 720},
                        {"level",
                         {{"Id", 100},
                          {"LevelWidth", 24},
                          {"TrenchPositionsX", {-18, -6, 6, 18}},
                          {"PlayerUnitsNormal", {0, 0, 0, 0}},
                          {"AiUnitsNormal", {0, 0, 0, 0}},
                          {"AiUnitsNormalTimerAdditions", {0, 0, 0, 0}},
                          {"AiUnitsNormalProbabilityModifier", {0.1, 0.8, 0.3, 0.7}},
                          {"AiUnitsNormalMaxProbability", {0.9, 0.8, 0.6, 0.5}},
                          {"AiUnitsSpecial", {0, 0, 0, 0, 0, 0}},
                          {"IsRaining", false}}},
                        {"opponent", false},
                        {"units",
                         {{{"class", "Riflemen"}, {"side", "player"}, {"x", -23}, {"count", 2}},
                          {{"class", "Riflemen"},
                           {"side", "ai"},
                           {"x", -6},
                           {"count", c.enemies},
                           {"invincible", true}}}},
                        {"player", "bot"},
                        {"bot", {{"skill", 1.0}}}};
        std::vector<json> events;
        RunScenario(runner_test::Parse(s.dump()), &events);
        // The enemy cannot fall, so every death is one of the pair.
        int entered = 0, left = 0, deaths = 0;
        double firstLeave = -1;
        for (const json& e : events) {
            deaths += e["type"] == "death";
            if (e.value("trench", -1) != 0) continue;
            entered += e["type"] == "enterTrench";
            if (e["type"] == "leaveTrench") {
                if (left++ == 0) firstLeave = e["t"].get<double>();
            }
        }
        EXPECT_EQ(entered, 2);
        if (c.sent) {
            EXPECT_GE(left, 1);
        } else {
            // Both still there at the end, neither sent out nor shot in the trench.
            EXPECT_EQ(left, 0) << "first sent at " << firstLeave;
            EXPECT_EQ(deaths, 0);
        }
    }
}

TEST(BotPlayerTest, ALongBackAndForthOnTheLargeFieldEndsBeforeTwentyMinutes) {
    // A weak player and the computer took the large field's middle trenches from each other past
    // twenty minutes in these battles until the player learned from a long battle.
    const std::pair<const char*, int> cases[] = {{"DifficultyEasyOff", 12},
                                                 {"DifficultyMediumOff", 11}};
    for (const auto& [difficulty, seed] : cases) {
        const json report = RunScenario(BotBattle(seed, 0.2, "SizeLargeOff", difficulty));
        EXPECT_FALSE(report["winner"].is_null()) << difficulty;
        EXPECT_LT(report["time"].get<double>(), 1200.0) << difficulty;
    }
}

}  // namespace
}  // namespace app
