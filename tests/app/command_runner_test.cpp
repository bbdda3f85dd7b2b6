/*
 * Tests a scenario's timed actions, from the JSON that lists them to the battle that carries them
 * out. The scenario tests call ParseScenario directly to look at its error, or write a parsed
 * scenario with ScenarioToJson, parse that text again and compare the two written forms. The
 * runner tests parse a scenario, hand it to RunScenario and read two results: the events gathered
 * during the battle, picked by kind with OfType, and the final report. The exact counts expected
 * here belong to the seeds, times and widths in the texts.
 */
#include <gtest/gtest.h>

#include "app/battle_runner.h"
#include "app/runner_names.h"
#include "tests/app/runner_test_helpers.h"

namespace app {
namespace {

using runner_test::OfType;
using runner_test::Parse;
using runner_test::RunScenario;

using nlohmann::json;

TEST(CommandScenarioTest, RefusesBadCommandActionsByName) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message is a fragment that must turn up somewhere in the error, so the wording around
    // it may change but the offending key has to be named. The cases are a missing key, a number
    // where a button name belongs, a point with one coordinate instead of two, a key the action
    // does not take, a tap while the battle is still paused, and a "screen" that is not true or
    // false.
    for (const Case& c : {
             Case{R"({"actions": [{"at": 1, "do": "press"}]})", "\"button\""},
             Case{R"({"actions": [{"at": 1, "do": "press", "button": 3}]})", "\"button\""},
             Case{R"({"actions": [{"at": 1, "do": "artillery"}]})", "\"x\""},
             Case{R"({"actions": [{"at": 1, "do": "strafe", "from": [0, 1]}]})", "\"to\""},
             Case{R"({"actions": [{"at": 1, "do": "strafe", "from": [0], "to": [1, 2]}]})",
                  "\"from\""},
             Case{R"({"actions": [{"at": 1, "do": "pause", "x": 2}]})", "\"x\""},
             Case{R"({"actions": [{"at": 1, "do": "pause"}, {"at": 3, "do": "tap", "x": 0}]})",
                  "after the pause"},
             Case{R"({"screen": "yes"})", "\"screen\""},
         }) {
        ScenarioError error;
        EXPECT_FALSE(ParseScenario(c.text, error).has_value()) << c.text;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

TEST(CommandScenarioTest, ARecordedScenarioReadsBackTheSame) {
    // Pause and resume share the time 5, so only their place in the list says which comes first.
    // The text has no "screen" key; the value checked below is the one parsing worked out.
    const Scenario s = Parse(R"({"seed": 7, "until": 30, "width": 12, "trenches": [-3, 3],
        "handSetOpponent": true, "rain": true, "prefs": {"Side": 1},
        "actions": [{"at": 1.5, "do": "press", "button": "CreateRiflemenOn"},
                    {"at": 2.25, "do": "tap", "x": -3, "y": -13.5},
                    {"at": 3, "do": "artillery", "x": 4},
                    {"at": 4, "do": "strafe", "from": [-2, -13], "to": [2, -13.5]},
                    {"at": 5, "do": "pause"}, {"at": 5, "do": "resume"},
                    {"at": 6, "do": "lock", "trench": 1}]})");
    EXPECT_TRUE(s.screen) << "the actions need the battle screen";
    ScenarioError error;
    const auto again = ParseScenario(ScenarioToJson(s).dump(), error);
    ASSERT_TRUE(again.has_value()) << error.message;
    // Comparing two written forms, not the text above, means key order and number spelling do not
    // matter, while a value the second parse reads differently does.
    EXPECT_EQ(ScenarioToJson(*again), ScenarioToJson(s));
}

TEST(CommandScenarioTest, ARecordedBattleAgainstTheComputerReadsBackTheSame) {
    // The first battle is freeplay with its own selection and the opponent switched off, the
    // second a campaign level without any actions.
    for (const char* text : {
             R"({"seed": 3, "until": 20, "screen": true, "freeplay": {"selectedSize":
                 "SizeMediumOff", "activeNormalButtons": ["CreateRiflemenOn"],
                 "activeSpecialButtons": ["AbilityPlaneOn"]}, "opponent": false,
                 "actions": [{"at": 2, "do": "press", "button": "CreateRiflemenOn"}]})",
             R"({"seed": 4, "until": 20, "campaignLevel": 3, "screen": true})",
         }) {
        const Scenario s = Parse(text);
        ScenarioError error;
        const auto again = ParseScenario(ScenarioToJson(s).dump(), error);
        ASSERT_TRUE(again.has_value()) << error.message << "\n" << ScenarioToJson(s).dump();
        EXPECT_EQ(ScenarioToJson(*again), ScenarioToJson(s));
        // Neither text lists trenches, so parsing has to work them out. They are compared on the
        // struct because the JSON comparison sees only what the writer puts out.
        EXPECT_EQ(again->trenches, s.trenches) << "the level places the same trenches";
    }
}

TEST(CommandRunnerTest, PressesAreAcceptedOrRefusedWithTheirReason) {
    std::vector<json> events;
    const json report = RunScenario(Parse(R"({"seed": 2, "until": 3, "width": 15, "actions": [
        {"at": 0.5, "do": "press", "button": "CreateRiflemenOn"},
        {"at": 1, "do": "press", "button": "CreateOfficerOn"},
        {"at": 1, "do": "press", "button": "CreateCavalryOn"},
        {"at": 1.5, "do": "pause"},
        {"at": 1.5, "do": "press", "button": "CreateTankOn"},
        {"at": 1.5, "do": "resume"},
        {"at": 2, "do": "press", "button": "CreateTankOn"}]})"),
                                    &events);
    // Pause and resume are logged as presses too, so seven actions give seven events. Actions with
    // the same time run in list order: at 1.5 the battle pauses, the tank is refused, then the
    // resume follows, and the same tank button is accepted at 2.
    const auto presses = OfType(events, "press");
    // Must stop the test on a mismatch, since the indexes below reach up to 6.
    ASSERT_EQ(presses.size(), 7u);
    EXPECT_TRUE(presses[0]["accepted"]);
    EXPECT_EQ(presses[1]["reason"], "recharging");
    // A button name the battle does not know still parses; it is refused only when pressed.
    EXPECT_EQ(presses[2]["reason"], "unknown");
    EXPECT_EQ(presses[3]["button"], "PauseButton");
    EXPECT_EQ(presses[4]["reason"], "paused");
    EXPECT_TRUE(presses[6]["accepted"]);
    EXPECT_EQ(report["soldiersCreated"], 4);
    // The flag keeps the loop from passing when the report has no such button. The riflemen were
    // pressed at 0.5 and the battle ends at 3, so after 2.5 s the button is still filling,
    // strictly between 0 and 1.
    bool sawRifles = false;
    for (const json& b : report["buttons"]) {
        if (b["name"] == "CreateRiflemenOn") {
            sawRifles = true;
            EXPECT_FALSE(b["pressable"]);
            EXPECT_GT(b["fill"], 0.0);
            EXPECT_LT(b["fill"], 1.0);
        }
    }
    EXPECT_TRUE(sawRifles);
}

TEST(CommandRunnerTest, AbilitiesReportWhereAndHowMany) {
    std::vector<json> events;
    RunScenario(Parse(R"({"seed": 4, "until": 8, "width": 15, "actions": [
        {"at": 1, "do": "artillery", "x": 9},
        {"at": 1.5, "do": "strafe", "from": [-2, -13], "to": [2, -13.5]}]})"),
                &events);
    // The strafe comes 0.5 s after the artillery, so it leaves a refused press but no ability
    // event.
    auto abilities = OfType(events, "ability");
    ASSERT_EQ(abilities.size(), 1u) << "the strafing run waits for its recharge";
    EXPECT_EQ(abilities[0]["which"], "artillery");
    EXPECT_EQ(abilities[0]["x"], 9.0);
    EXPECT_EQ(abilities[0]["shells"], 5);
    EXPECT_EQ(OfType(events, "press").back()["reason"], "recharging");

    // Emptied so that nothing from the first battle is counted in the second, which strafes with
    // no artillery before it.
    events.clear();
    const json report = RunScenario(Parse(R"({"seed": 4, "until": 8, "width": 15, "actions": [
        {"at": 1, "do": "strafe", "from": [-2, -13], "to": [2, -13.5]}]})"),
                                    &events);
    abilities = OfType(events, "ability");
    ASSERT_EQ(abilities.size(), 1u);
    EXPECT_EQ(abilities[0]["which"], "strafe");
    // One ability puts both ability buttons on recharge: only the strafe was used here, yet the
    // artillery button is not pressable either.
    for (const json& b : report["buttons"]) {
        if (b["name"] == "AbilityArtilleryOn" || b["name"] == "AbilityPlaneOn") {
            EXPECT_FALSE(b["pressable"]) << b["name"] << " recharges after the run";
        }
    }
    // The run goes from x = -2 to x = 2, hence from the left.
    EXPECT_EQ(abilities[0]["direction"], "fromLeft");
    EXPECT_EQ(abilities[0]["shots"], 30);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

using runner_test::OfType;
using runner_test::Parse;
using runner_test::RunScenario;

// The speed button runs the clock twice as fast: a battle's frames say how fast it ran.
TEST(CommandRunnerTest, TheSpeedActionDoublesTheClockThroughThePauseUntilSetBack) {
    struct Case {
        const char* actions;
        long long frames;  // for 10 game seconds
    };
    // The last case is 1 s at normal speed, 3 s at double and 6 s at normal: 60 + 90 + 360 = 510
    // frames.
    for (const Case& c : {
             // At normal speed, one frame a sixtieth of a game second.
             Case{"[]", 600},
             // 1 s at normal speed, then 9 at double: 60 + 270 frames.
             Case{R"([{"at": 1, "do": "speed", "factor": 2}])", 330},
             // The pause menu gives the fast clock back when it closes.
             Case{R"([{"at": 1, "do": "speed", "factor": 2}, {"at": 2, "do": "pause"},
                      {"at": 2, "do": "resume"}])",
                  330},
             // Set back at 5: 60 + 120 + 300.
             Case{R"([{"at": 1, "do": "speed", "factor": 2}, {"at": 5, "do": "speed",
                      "factor": 1}])",
                  480},
             // Asking twice for the speed it has changes nothing.
             Case{R"([{"at": 1, "do": "speed", "factor": 2}, {"at": 3, "do": "speed",
                      "factor": 2}, {"at": 4, "do": "speed", "factor": 1}, {"at": 4.5,
                      "do": "speed", "factor": 1}])",
                  510},
         }) {
        std::vector<nlohmann::json> events;
        const nlohmann::json report = RunScenario(
            Parse(std::string(R"({"seed": 3, "until": 10, "screen": true, "actions": )") +
                  c.actions + "}"),
            &events);
        EXPECT_EQ(report["frames"], c.frames) << c.actions;
        // At double speed one frame covers 1/30 s, about 0.033, so the end may miss 10 by a frame
        // and stay within 0.05.
        EXPECT_NEAR(report["time"].get<double>(), 10, 0.05) << c.actions;
        for (const nlohmann::json& p : OfType(events, "press")) {
            if (p["button"] == "SpeedButton") {
                EXPECT_TRUE(p["accepted"]) << c.actions;
            }
        }
    }
}

TEST(CommandScenarioTest, TheSpeedActionNamesOneOfTheButtonsTwoFactors) {
    // These are pasted into the JSON unquoted, so "\"2\"" arrives as a string and null as a JSON
    // null; the right digit in the wrong type is refused as well.
    for (const char* factor : {"3", "0", "1.5", "-2", "\"2\"", "null"}) {
        ScenarioError error;
        const std::string text =
            std::string(R"({"actions": [{"at": 1, "do": "speed", "factor": )") + factor + "}]}";
        EXPECT_FALSE(ParseScenario(text, error).has_value()) << text;
        EXPECT_NE(error.message.find("\"factor\" in action 0 must be 1 (normal speed) or 2"),
                  std::string::npos)
            << error.message;
    }
    ScenarioError error;
    EXPECT_FALSE(ParseScenario(R"({"actions": [{"at": 1, "do": "speed"}]})", error));
    EXPECT_NE(error.message.find("\"factor\""), std::string::npos) << error.message;
    // A recorded speed reads back as written.
    const Scenario s = Parse(R"({"actions": [{"at": 1, "do": "speed", "factor": 2},
                                             {"at": 4, "do": "speed", "factor": 1.0}]})");
    ASSERT_EQ(s.actions.size(), 2u);
    // The second factor is written 1.0 in the text: a whole number spelled as a decimal is
    // accepted.
    EXPECT_EQ(s.actions[0].factor, 2);
    EXPECT_EQ(s.actions[1].factor, 1);
    const auto again = ParseScenario(ScenarioToJson(s).dump(), error);
    ASSERT_TRUE(again.has_value()) << error.message;
    EXPECT_EQ(ScenarioToJson(*again), ScenarioToJson(s));
}

}  // namespace
}  // namespace app
