// Battles against the computer in the runner: set up by the game's own startups from a level
// record, a campaign level or freeplay choices, with the opponent's reasons in the event stream.
#include <gtest/gtest.h>

#include <set>

#include "app/battle_runner.h"
#include "app/runner_names.h"
#include "tests/app/runner_test_helpers.h"

namespace app {
namespace {

using runner_test::OfType;
using runner_test::Parse;
using runner_test::RunScenario;

using nlohmann::json;

// Checks battles against the computer from the scenario text to the events they produce. The first
// test feeds the parser texts it must refuse; the others pass an accepted scenario to RunScenario,
// pick events by type with OfType and compare them with the final report. Each battle has a fixed
// seed, so its outcome can be repeated. Many checks loop over events, and such a loop passes on an
// empty list, so counts or emptiness are checked beside it where that matters.
TEST(OpponentScenarioTest, RefusesWhatCannotBeABattleAgainstTheComputer) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (
        const Case& c : {
            // Most cases break a single rule: two ways of setting up a battle at once, a hand-set
            // field beside a level, an unknown name, a wrong type or a number out of range. Three
            // special buttons, for example, exceed the limit of 2.
            Case{R"({"level": {}, "freeplay": {}})", "only one of"},
            Case{R"({"campaignLevel": 3, "trenches": [0]})", "\"trenches\""},
            Case{R"({"freeplay": {}, "width": 12})", "\"width\""},
            Case{R"({"campaignLevel": 0})", "\"campaignLevel\""},
            // The packaged campaign holds all 26 levels; past them the number is refused.
            Case{R"({"campaignLevel": 27})", "from 1 to 26"},
            Case{R"({"campaignLevel": 2, "direction": "AttackDirectionUpOff"})",
                 "\"AttackDirectionUpOff\""},
            Case{R"({"freeplay": {"selectedSize": "SizeHuge"}})", "\"SizeHuge\""},
            Case{R"({"freeplay": {"colour": "red"}})", "\"colour\""},
            Case{R"({"freeplay": {"activeNormalButtons": ["CreateCavalryOn"]}})",
                 "CreateCavalryOn"},
            Case{
                R"({"freeplay": {"activeSpecialButtons": ["CreateTankOn", "AbilityPlaneOn", "CreateMortarOn"]}})",
                "at most 2"},
            Case{R"({"level": {"AiUnitsSpecial": [1, 0]}})", "\"AiUnitsSpecial\""},
            Case{R"({"level": {"LevelWidth": "wide"}})", "\"LevelWidth\""},
            Case{R"({"level": {"Weather": 1}})", "\"Weather\""},
            Case{R"({"level": {"TrenchPositionsX": [-30]}})", "\"TrenchPositionsX\""},
            Case{R"({"opponent": false})", "\"opponent\""},
            Case{R"({"freeplay": {}, "player": "human"})", "\"human\""},
            Case{R"({"player": "bot"})", "\"player\""},
            Case{R"({"freeplay": {}, "bot": {"skill": 0.5}})", "\"bot\""},
            Case{R"({"freeplay": {}, "player": "bot", "bot": {"skill": 2}})", "\"skill\""},
            Case{R"({"freeplay": {}, "actions": [{"at": 1, "do": "lock", "trench": 2}]})",
                 "unknown trench 2"},
        }) {
        // A new error for each case, so a message left by an earlier one cannot satisfy the check.
        ScenarioError error;
        EXPECT_FALSE(ParseScenario(c.text, error).has_value()) << c.text;
        // Only a fragment is compared, usually the name of the offending field, so the rest of the
        // wording may change.
        EXPECT_NE(error.message.find(c.message), std::string::npos)
            << c.text << ": " << error.message;
    }
}

TEST(OpponentBattleTest, AFreeplayBattleIsSetUpByItsStartupAndTheComputerExplainsItself) {
    const Scenario s = Parse(R"({"seed": 4, "until": 120, "freeplay": {
        "selectedSize": "SizeMediumOff", "selectedDifficulty": "DifficultyHardOff",
        "activeNormalButtons": ["CreateRiflemenOn", "CreateMarksmanOn"],
        "activeSpecialButtons": ["CreateGrenadierOn"]}})");
    std::vector<json> events;
    const json report = RunScenario(s, &events);
    // Stops the test here on a wrong count, because the next check indexes the second trench. With
    // three trenches that is the middle one, expected at the centre of the field.
    ASSERT_EQ(report["trenches"].size(), 3u);
    EXPECT_EQ(report["trenches"][1]["x"], 0.0);
    const auto startup = OfType(events, "startup");
    ASSERT_EQ(startup.size(), 1u);
    EXPECT_EQ(startup[0]["width"], 13);
    // The first decision comes at once, then every 20 seconds, each with its reason.
    const auto states = OfType(events, "aiState");
    ASSERT_GE(states.size(), 2u);
    // The tolerance of 0.05 s is three frames at 60 frames a second, since a decision can only
    // fall on a frame.
    EXPECT_NEAR(states[1]["t"].get<double>() - states[0]["t"].get<double>(), 20, 0.05);
    for (const json& e : states) EXPECT_FALSE(e["reason"].get<std::string>().empty());
    // Groups are formed with their members and sent from trench to trench.
    std::set<std::string> groupEvents;
    // Collects the kinds of group events seen; their order and number are left open.
    for (const json& e : OfType(events, "aiGroup")) {
        groupEvents.insert(e["event"].get<std::string>());
        EXPECT_FALSE(e["members"].empty());
    }
    EXPECT_TRUE(groupEvents.count("formed") && groupEvents.count("sent") &&
                groupEvents.count("left"));
    // Only the chosen kinds come: riflemen, marksmen and the grenadiers of the special slot.
    for (const json& e : OfType(events, "spawn")) {
        if (e["side"] != "ai") continue;
        const std::string c = e["class"];
        EXPECT_TRUE(c == "Riflemen" || c == "Marksman" || c == "Grenadier") << c;
    }
    const auto spawns = OfType(events, "aiSpawn");
    ASSERT_FALSE(spawns.empty());
    // Not every spawn event carries dice, so it is enough that one chosen spawn does.
    bool diced = false;
    for (const json& e : spawns) diced = diced || (e["event"] == "chosen" && e.contains("dice"));
    EXPECT_TRUE(diced);
    // Unopposed, the computer walks through to the player's edge.
    EXPECT_EQ(report["winner"], "computer");
}

TEST(OpponentBattleTest, ACampaignLevelComesFromTheLevelFile) {
    // Five seconds are enough, as only the setup of the battle is checked.
    const Scenario s = Parse(R"({"seed": 2, "until": 5, "campaignLevel": 4})");
    std::vector<json> events;
    const json report = RunScenario(s, &events);
    const auto startup = OfType(events, "startup");
    ASSERT_EQ(startup.size(), 1u);
    EXPECT_EQ(startup[0]["level"], 4);
    EXPECT_EQ(report["trenches"].size(), 4u);
    // The level chosen in the scenario also ends up in the stored settings, which the report lists
    // by name and type.
    EXPECT_EQ(report["prefs"]["CurrentLevelID"]["int"], 4);
    EXPECT_EQ(report["prefs"]["CampaignDifficulty"]["int"], 3);
}

TEST(OpponentBattleTest, ACampaignLevelIsFoughtFromTheRightWhenItsScenarioSaysSo) {
    for (const char* direction : {"AttackDirectionLeftOff", "AttackDirectionRightOff"}) {
        SCOPED_TRACE(direction);
        const bool right = std::string(direction) == "AttackDirectionRightOff";
        // The raw string is cut before the direction's value, and the last piece closes both the
        // quote and the object.
        const Scenario s = Parse(std::string(R"({"seed": 5, "until": 40, "campaignLevel": 4,
            "player": "bot", "bot": {"skill": 0.9}, "direction": ")") +
                                 direction + "\"}");
        std::vector<json> events;
        RunScenario(s, &events);
        // Counted so that the edge checks below cannot pass merely because one side never spawned.
        int player = 0, computer = 0;
        for (const json& e : OfType(events, "spawn")) {
            const double x = e["x"].get<double>();
            // Each side enters at its own edge: the player's the right one when it attacks from
            // the right.
            if (e["side"] == "player") {
                // Compares two truth values, so one line covers both directions. Attacking from
                // the right, a player's soldier at x = 9 gives true == true; attacking from the
                // left, one at x = -9 gives false == false.
                EXPECT_EQ(x > 0, right) << e.dump();
                player += 1;
            } else {
                // The mirror of the player's check: the computer enters on the negative side
                // exactly when the player attacks from the right.
                EXPECT_EQ(x < 0, right) << e.dump();
                computer += 1;
            }
        }
        EXPECT_GT(player, 0);
        EXPECT_GT(computer, 0);
        // The computer's front is the trench it holds nearest the player.
        for (const json& e : OfType(events, "aiState")) {
            const int ai = e["aiFront"], pl = e["playerFront"];
            // A negative front is no trench number, so the two are compared only when both sides
            // have one. Attacking from the right, fronts 1 for the computer and 3 for the player
            // give true == true.
            if (ai >= 0 && pl >= 0) {
                EXPECT_EQ(ai < pl, right) << e.dump();
            }
        }
    }
}

TEST(OpponentBattleTest, WithoutTheOpponentNothingComesForTheComputer) {
    // The level does list units for the computer, so the silence comes from the switched-off
    // opponent and not from an empty roster. No player is driven either, which is why no spawn of
    // either side is expected.
    const Scenario s = Parse(R"({"seed": 2, "until": 30, "opponent": false,
        "level": {"AiUnitsNormal": [1, 1, 1, 1], "TrenchPositionsX": [-5, 5]}})");
    std::vector<json> events;
    const json report = RunScenario(s, &events);
    EXPECT_TRUE(OfType(events, "aiState").empty());
    EXPECT_TRUE(OfType(events, "spawn").empty());
    EXPECT_EQ(report["trenches"].size(), 2u);
}

TEST(OpponentBattleTest, TheSameSeedFightsTheSameBattle) {
    const Scenario s = Parse(R"({"seed": 9, "until": 90, "freeplay": {
        "activeNormalButtons": ["CreateRiflemenOn", "CreateMachinegunnerOn", "CreateOfficerOn"]},
        "units": [{"class": "Riflemen", "side": "player", "x": -9, "count": 6}]})");
    std::vector<json> a, b;
    // Each run gets its own store from RunScenario, so nothing carries over and the order in which
    // the two arguments are evaluated does not matter. Comparing the dumped text reveals a
    // difference in any value.
    EXPECT_EQ(RunScenario(s, &a).dump(), RunScenario(s, &b).dump());
    EXPECT_EQ(json(a).dump(), json(b).dump());
}

TEST(OpponentBattleTest, TheOpponentSwitchStopsTheComputerAndResumesItWhereItStopped) {
    // Switched off at 30 s and on again at 90 s from the pause menu.
    const Scenario s = Parse(R"({"seed": 3, "until": 130, "screen": true, "freeplay": {
        "selectedSize": "SizeMediumOff",
        "activeNormalButtons": ["CreateRiflemenOn", "CreateMachinegunnerOn"],
        "activeSpecialButtons": ["CreateGrenadierOn", "AbilityArtilleryOn"]},
        "actions": [{"at": 30, "do": "pause"}, {"at": 30, "do": "press", "button": "SwitchAI"},
                    {"at": 30, "do": "resume"},
                    {"at": 90, "do": "pause"}, {"at": 90, "do": "press", "button": "SwitchAI"},
                    {"at": 90, "do": "resume"}]})");
    std::vector<json> events;
    RunScenario(s, &events);
    // Counts the events of a type strictly between two times. Those at exactly 30 s or 90 s, where
    // the switch is pressed, fall into neither range.
    const auto between = [&events](const char* type, double from, double to) {
        int n = 0;
        for (const json& e : OfType(events, type)) {
            const double t = e["t"].get<double>();
            n += t > from && t < to;
        }
        return n;
    };
    // While on, it decides, forms groups and spawns; while off, none of it.
    EXPECT_GT(between("aiState", 0, 30), 0);
    EXPECT_GT(between("aiGroup", 0, 30), 0);
    EXPECT_EQ(between("aiState", 30, 90), 0);
    EXPECT_EQ(between("aiGroup", 30, 90), 0);
    EXPECT_EQ(between("aiSpawn", 30, 90), 0);
    EXPECT_EQ(between("aiAbility", 30, 90), 0);
    // On again, the decision due at 40 s comes the ten seconds it had left after the switch.
    std::vector<double> after;
    // Only decisions after the second press are kept. The switch goes off at 30 s with 10 s left
    // until the decision at 40 s, so the first one after 90 s is expected at 100 s.
    for (const json& e : OfType(events, "aiState")) {
        if (e["t"].get<double>() > 90) after.push_back(e["t"].get<double>());
    }
    // Reading the front of an empty vector is undefined, so the test stops here if no decision
    // came.
    ASSERT_FALSE(after.empty());
    EXPECT_NEAR(after.front(), 100, 0.05);
    EXPECT_GT(between("aiSpawn", 90, 130), 0);
}

}  // namespace
}  // namespace app
