/*
 * Checks the battle runner from the outside: scenario texts are parsed, played to their end or
 * time limit, and judged by the JSON report and the list of events. The first test covers texts
 * that must be refused, the next ones small battles whose times and positions can be worked out by
 * hand, and the last a large battle read from a data file. One test starts the real program to
 * check its exit status and error output. Expected numbers rest on riflemen walking one unit a
 * second.
 */
#include "app/battle_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner_names.h"
#include "tests/app/runner_test_helpers.h"

namespace app {
namespace {

using runner_test::Parse;
using runner_test::RunScenario;

// Each text has one mistake, and the message must contain the offending name or place; the rest of
// the wording is free to change.
TEST(ScenarioTest, RefusesUnknownFieldsAndValuesByName) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c : {
             Case{R"({"seed": 1, "wind": 3})", "\"wind\""},
             Case{R"({"units": [{"class": "Cavalry"}]})", "\"Cavalry\""},
             Case{R"({"units": [{"class": "Riflemen", "side": "neutral"}]})", "\"neutral\""},
             Case{R"({"units": [{"class": "Riflemen", "speed": 2}]})", "\"speed\""},
             Case{R"({"direction": "AttackDirectionUp"})", "\"AttackDirectionUp\""},
             Case{R"({"until": "soon"})", "\"until\""},
             Case{"{\n  \"seed\": 1,\n  oops\n}", "line 3, column 3"},
             Case{R"({"trenches": [0], "actions": [{"at": 1, "do": "dig"}]})", "\"dig\""},
             Case{R"({"trenches": [0], "actions": [{"at": 1, "do": "tap", "x": 0, "z": 1}]})",
                  "\"z\""},
             Case{R"({"trenches": [0], "actions": [{"at": 1, "do": "lock", "trench": 1}]})",
                  "unknown trench 1"},
             Case{R"({"actions": [{"do": "tap", "x": 0}]})", "\"at\""},
             Case{R"({"trenches": ["left"]})", "trench 0"},
         }) {
        ScenarioError error;
        EXPECT_FALSE(ParseScenario(c.text, error).has_value()) << c.text;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

// Compares whole dumps, so a difference in any reported field or digit fails. The sizes are
// asserted first because the loop indexes both lists by the length of the first. Seven soldiers
// are three riflemen and an officer against three riflemen.
TEST(BattleRunnerTest, SameSeedGivesIdenticalReportsAndEvents) {
    const std::string text = R"({"seed": 5, "until": 40, "width": 10, "units": [
        {"class": "Riflemen", "side": "player", "x": -11, "count": 3},
        {"class": "Officer", "side": "player", "x": -12},
        {"class": "Riflemen", "side": "ai", "x": 11, "count": 3}]})";
    std::vector<nlohmann::json> first, second;
    const auto a = RunScenario(Parse(text), &first);
    const auto b = RunScenario(Parse(text), &second);
    EXPECT_EQ(a.dump(), b.dump());
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].dump(), second[i].dump());
    EXPECT_EQ(a["soldiersCreated"], 7);
}

TEST(BattleRunnerTest, ReportsTheWinnerTheCountersAndTheEvents) {
    std::vector<nlohmann::json> events;
    const auto r = RunScenario(Parse(R"({"seed": 1, "until": 60, "units": [
        {"class": "Riflemen", "side": "player", "x": -8, "y": -13.9}]})"),
                               &events);
    EXPECT_EQ(r["winner"], "player");
    // From -8 to the right end zone's inner side at 15.25, at one unit a second.
    EXPECT_NEAR(r["time"].get<double>(), 23.05, 0.1);
    // The runner steps 60 frames a second, so 23.05 s is 1383 frames; rounding absorbs the error
    // of the division.
    EXPECT_EQ(r["frames"].get<long long>(), std::llround(r["time"].get<double>() * 60));
    EXPECT_EQ(r["soldiersCreated"], 1);
    EXPECT_EQ(r["soldiersDead"], 0);
    ASSERT_EQ(r["units"].size(), 1u);
    EXPECT_EQ(r["units"][0]["tag"], "German Soldier");
    EXPECT_EQ(r["units"][0]["class"], "Riflemen");
    EXPECT_EQ(r["prefs"].dump().find("RiflemenCreated") != std::string::npos, true);
    // Exactly two events: a lone man with no trench or enemy on his way must cause nothing between
    // his spawn and the win.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["type"], "spawn");
    EXPECT_EQ(events[1]["type"], "gameOver");
    EXPECT_EQ(events[1]["winner"], "player");
}

// The man starts at 8 and must end beyond -15, so he has crossed the whole field leftwards and won
// at the opposite end.
TEST(BattleRunnerTest, MirroredDirectionSendsThePlayerLeft) {
    const auto r =
        RunScenario(Parse(R"({"seed": 1, "until": 60, "direction": "AttackDirectionRightOff",
        "units": [{"class": "Riflemen", "side": "player", "x": 8}]})"));
    EXPECT_EQ(r["winner"], "player");
    EXPECT_LT(r["units"][0]["x"].get<double>(), -15);
}

TEST(BattleRunnerTest, ASquadLinesUpBehindItsFirstManWhicheverWayItsSideWalks) {
    struct Case {
        const char* direction;  // the scenario's "direction" field, if any
        const char* side;
        bool walksLeft;
    };
    // With no direction given the player walks right and the computer left.
    // "AttackDirectionLeftOff" keeps that, and "AttackDirectionRightOff" turns both sides round.
    for (const Case& c : {Case{nullptr, "player", false}, Case{nullptr, "ai", true},
                          Case{"AttackDirectionLeftOff", "player", false},
                          Case{"AttackDirectionLeftOff", "ai", true},
                          Case{"AttackDirectionRightOff", "player", true},
                          Case{"AttackDirectionRightOff", "ai", false}}) {
        // The object is left open here so that the direction can be added; the closing brace comes
        // with the Parse call.
        std::string text =
            R"({"seed": 1, "until": 0.5, "units": [{"class": "Riflemen", "side": ")" +
            std::string(c.side) + R"(", "x": 0, "count": 3}])";
        if (c.direction) text += R"(, "direction": ")" + std::string(c.direction) + "\"";
        const auto r = RunScenario(Parse(text + "}"));
        const std::string where = text;
        ASSERT_EQ(r["units"].size(), 3u) << where;
        const double first = r["units"][0]["x"].get<double>();
        // The first man has walked on his way from 0 ...
        EXPECT_EQ(first < 0, c.walksLeft) << where;
        // ... and the others follow him half a unit apart.
        for (int i = 1; i < 3; ++i) {
            const double x = r["units"][i]["x"].get<double>();
            // The difference is taken against the walking direction, so followers always count as
            // positive. Walking left for half a second puts the first man near -0.5, and the
            // others near 0 and 0.5.
            EXPECT_NEAR(c.walksLeft ? x - first : first - x, 0.5 * i, 1e-3) << where;
        }
    }
}

TEST(BattleRunnerTest, TrenchesTapsAndLocksPlayOutAndAreReported) {
    // Three riflemen take trench 0; a lock at 5 s makes a fourth pass through; a tap at 8 s sends
    // the three on while trench 1, further on, stays empty until they pass it.
    std::vector<nlohmann::json> events;
    // The squad starts at -6, -6.5 and -7 and reaches the trench at -4 after about 2, 2.5 and 3 s,
    // before the lock at 3.2. The fourth man, from -9, needs about 5 s and finds it locked. At 9.5
    // s nobody has come near the trench at 8.
    const auto r = RunScenario(Parse(R"({"seed": 3, "until": 9.5, "width": 20,
        "trenches": [-4, 8],
        "units": [{"class": "Riflemen", "side": "player", "x": -6, "count": 3},
                  {"class": "Riflemen", "side": "player", "x": -9}],
        "actions": [{"at": 3.2, "do": "lock", "trench": 0},
                    {"at": 8, "do": "tap", "x": -4, "y": -13.9}]})"),
                               &events);
    ASSERT_EQ(r["trenches"].size(), 2u);
    EXPECT_EQ(r["trenches"][0]["id"], 0);
    EXPECT_EQ(r["trenches"][0]["x"], -4);
    // The tap empties the trench but doesn't unlock it.
    EXPECT_EQ(r["trenches"][0]["locked"], true);
    EXPECT_EQ(r["trenches"][0]["count"], 0);
    EXPECT_EQ(r["trenches"][0]["side"], "None");
    EXPECT_EQ(r["trenches"][1]["side"], "None");
    int entered = 0, passed = 0, left = 0;
    for (const auto& e : events) {
        if (e["type"] == "enterTrench") {
            ++entered;
            EXPECT_EQ(e["trench"], 0);
            // Either posture is accepted, as the test is about who enters and not how he stands.
            EXPECT_TRUE(e["position"] == "standing" || e["position"] == "crouched");
        }
        if (e["type"] == "passTrench") {
            ++passed;
            EXPECT_GT(e["t"].get<double>(), 3.2);
        }
        if (e["type"] == "leaveTrench") {
            ++left;
            EXPECT_EQ(e["trench"], 0);
        }
    }
    EXPECT_EQ(entered, 3);
    EXPECT_EQ(passed, 1) << "the fourth reached a locked trench";
    EXPECT_EQ(left, 4) << "the passer after 1.5 s, the three on the tap";
}

// The two men start at -1.5 and -2, so both are in the trench by about 2 s, a second before the
// report is made.
TEST(BattleRunnerTest, ReportsWhoHoldsATrenchAtTheEnd) {
    const auto r = RunScenario(Parse(R"({"seed": 2, "until": 3, "trenches": [0],
        "units": [{"class": "Riflemen", "side": "player", "x": -1.5, "count": 2}]})"));
    ASSERT_EQ(r["trenches"].size(), 1u);
    EXPECT_EQ(r["trenches"][0]["side"], "German");
    EXPECT_EQ(r["trenches"][0]["count"], 2);
    EXPECT_EQ(r["trenches"][0]["locked"], false);
}

TEST(BattleRunnerTest, CommandRefusesABadScenarioWithStatusTwo) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("nml_runner_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "bad.json";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // command reads it.
    std::ofstream(file) << R"({"seed": 1, "tanks": 4})";
    const std::string command = std::string(NML_BINARY) + " battle " + file.string() +
                                " --json 2>" + (dir / "err.txt").string();
    const int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code; the code can be taken from it only if the
    // program exited by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::stringstream err;
    err << std::ifstream(dir / "err.txt").rdbuf();
    EXPECT_NE(err.str().find("\"tanks\""), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// A file that can't be opened gives Parse an empty text.
Scenario ScenarioFile(const std::string& name) {
    std::stringstream text;
    text << std::ifstream(std::string(NML_DATA_DIR) + "/scenarios/" + name).rdbuf();
    return Parse(text.str());
}

// Forty riflemen a side over three trenches, the player ordering each trench forward now and
// then: the fight must come to an end (no soldier left lying in a posture it never leaves), the
// same way for the same seed, and another way for another seed.
TEST(BattleRunnerTest, FortyASideOverThreeTrenchesEndsTheSameWayForASeed) {
    Scenario s = ScenarioFile("forty_a_side.json");
    std::vector<nlohmann::json> first, second;
    const auto a = RunScenario(s, &first);
    const auto b = RunScenario(s, &second);
    // No winner means the time limit ended the battle, so the time is printed to show where it got
    // stuck.
    EXPECT_FALSE(a["winner"].is_null()) << "stalled at " << a["time"];
    EXPECT_EQ(a.dump(), b.dump());
    EXPECT_EQ(first.size(), second.size());
    // Guards against a battle won by walking past each other: more than a quarter of the eighty
    // men must fall.
    EXPECT_GT(a["soldiersDead"].get<int>(), 20);
    // Only the seed changes; the units, trenches and orders stay those of the first two runs.
    s.seed += 1;
    const auto c = RunScenario(s);
    EXPECT_NE(a.dump(), c.dump()) << "the seed must matter";
}

}  // namespace
}  // namespace app
