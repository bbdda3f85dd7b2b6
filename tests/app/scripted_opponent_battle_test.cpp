// The headless runner plays the scripted opponents: "scriptedOpponent" is read strictly, written
// back as given, and its units come as the computer's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner_names.h"
#include "tests/app/runner_test_helpers.h"

namespace app {
namespace {

using runner_test::OfType;
using runner_test::Parse;
using runner_test::RunScenario;

// Builds small freeplay battles as scenario text and checks the scripted opponent through the
// parser, the JSON written back and full headless runs. Battle puts the value into the text as it
// stands, so a string script must bring its own quotes. The run tests count recorded events, and
// their numbers hold for this seed, field size and 30 seconds.
std::string Battle(const std::string& scripted, bool opponent = false, double until = 30) {
    return R"({"seed": 2, "until": )" + std::to_string(until) +
           R"(, "freeplay": {"selectedSize": "SizeMediumOff",
               "activeNormalButtons": ["CreateRiflemenOn"]}, "opponent": )" +
           (opponent ? "true" : "false") + R"(, "scriptedOpponent": )" + scripted + "}";
}

TEST(ScriptedOpponentScenario, TheFieldIsReadStrictly) {
    struct Case {
        std::string text;
        const char* message;  // empty: accepted
    };
    // Whole numbers from 0 to 2 pass even when written as 1.0, while 0.5, 3 and -1 are refused.
    // The string must match in case. The last text gives neither a freeplay setup nor a level, so
    // a script alone is not enough.
    for (const Case& c : {
             Case{Battle("0"), ""},
             Case{Battle("2"), ""},
             Case{Battle("1.0"), ""},
             Case{Battle(R"("rifles")"), ""},
             Case{Battle("3"), "\"scriptedOpponent\""},
             Case{Battle("-1"), "\"scriptedOpponent\""},
             Case{Battle("0.5"), "\"scriptedOpponent\""},
             Case{Battle(R"("Rifles")"), "must be 0, 1, 2 or \"rifles\""},
             Case{Battle("true"), "must be 0, 1, 2 or \"rifles\""},
             Case{R"({"until": 5, "scriptedOpponent": 0})", "needs \"level\""},
         }) {
        ScenarioError error;
        const auto s = ParseScenario(c.text, error);
        // An empty message ends at its first character, which marks a case that must parse; the
        // others must fail and name the reason.
        if (*c.message == 0) {
            EXPECT_TRUE(s.has_value()) << c.text << ": " << error.message;
            continue;
        }
        EXPECT_FALSE(s.has_value()) << c.text;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

TEST(ScriptedOpponentScenario, ARecordedScenarioKeepsItsScriptedOpponent) {
    for (const char* given : {"0", "1", "2", R"("rifles")"}) {
        const Scenario s = Parse(Battle(given));
        const nlohmann::json j = ScenarioToJson(s);
        // Compared as parsed JSON, so a number must come back as a number and rifles as a string.
        EXPECT_EQ(j.at("scriptedOpponent"), nlohmann::json::parse(given));
        EXPECT_EQ(Parse(j.dump()).scriptedOpponent, s.scriptedOpponent);
    }
    EXPECT_FALSE(
        ScenarioToJson(Parse(R"({"until": 5, "freeplay": {}})")).contains("scriptedOpponent"));
}

TEST(ScriptedOpponentScenario, EachScriptSendsItsUnitsAsTheComputers) {
    struct Case {
        const char* given;
        int units;  // made in the first 30 s
        const char* firstClass;
    };
    for (const Case& c : {Case{"0", 4, "Riflemen"}, Case{"1", 4, "Grenadier"},
                          Case{"2", 12, "Riflemen"}, Case{R"("rifles")", 24, "Riflemen"}}) {
        std::vector<nlohmann::json> events;
        RunScenario(Parse(Battle(c.given)), &events);
        const auto spawns = OfType(events, "spawn");
        // Stops here when nothing spawned, since front() needs at least one event.
        ASSERT_FALSE(spawns.empty()) << c.given;
        EXPECT_EQ(static_cast<int>(spawns.size()), c.units) << c.given;
        EXPECT_EQ(spawns.front()["class"], c.firstClass) << c.given;
        for (const auto& e : spawns) EXPECT_EQ(e["side"], "ai") << c.given;
        // The computer opponent's own choices stay off.
        EXPECT_TRUE(OfType(events, "aiState").empty()) << c.given;
    }
}

TEST(ScriptedOpponentScenario, WithTheComputerOpponentOnBothPlay) {
    std::vector<nlohmann::json> alone, both;
    RunScenario(Parse(Battle("1", false)), &alone);
    RunScenario(Parse(Battle("1", true)), &both);
    // Both runs share seed and length and differ only in the opponent switch, so the extra spawns
    // come from the computer opponent.
    EXPECT_GT(OfType(both, "spawn").size(), OfType(alone, "spawn").size());
    EXPECT_FALSE(OfType(both, "aiState").empty());
}

}  // namespace
}  // namespace app
