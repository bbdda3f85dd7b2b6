// A scenario's networked battle in one process: a host device and a client device, each its own
// runtime and world, from the lobby to both end screens over the in-memory network (the same
// battle for the same seed) or ENet on loopback; the report holds each device's own report.
#include "app/networked_scenario.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/battle_runner.h"
#include "app/runner_names.h"

namespace app {
namespace {

using nlohmann::json;

Scenario Parse(const std::string& text) {
    ScenarioError error;
    auto s = ParseScenario(text, error);
    EXPECT_TRUE(s.has_value()) << error.message;
    return s.value_or(Scenario{});
}

const char* kBots = R"({"seed": 5, "until": 1200, "multiplayer": {
    "host": {"player": "bot", "skill": 0.9}, "client": {"player": "bot", "skill": 0.3}}})";

// Every unit a device's player got is one of that player's buttons, in whole presses of it.
void ExpectOnlyWhatTheButtonsMake(const json& host) {
    for (const char* who : {"host", "client"}) {
        std::map<std::string, int> counts;
        for (const json& b : host["buttons"][who]) counts[b["button"]] = b["count"];
        ASSERT_FALSE(counts.empty()) << who;
        for (auto it = host["unitsMadeFor"][who].begin(); it != host["unitsMadeFor"][who].end();
             ++it) {
            ASSERT_TRUE(counts.count(it.key())) << who << " got " << it.key();
            EXPECT_EQ(it->get<int>() % counts[it.key()], 0) << who << " " << it.key();
        }
    }
}

TEST(NetworkedScenario, BothDevicesReachTheirOwnEndScreensAndAgree) {
    const json r = RunNetworkedBattle(Parse(kBots));
    ASSERT_TRUE(r.contains("host") && r.contains("client")) << r.dump(2);
    const json& host = r["host"];
    const json& client = r["client"];
    EXPECT_EQ(host["role"], "host");
    EXPECT_EQ(client["role"], "client");
    const std::set<std::string> results = {host["result"], client["result"]};
    EXPECT_EQ(results, (std::set<std::string>{"victory", "defeat"})) << r.dump(2);
    EXPECT_EQ(r["agreed"], true);
    EXPECT_EQ(r["winner"], host["result"] == "victory" ? "host" : "client");
    // Both played the battle, each with its own counters and its own network figures.
    EXPECT_TRUE(host["reachedBattle"].get<bool>());
    EXPECT_TRUE(client["reachedBattle"].get<bool>());
    EXPECT_GT(host["unitsCreatedByHost"].get<int>(), 0);
    EXPECT_FALSE(client.contains("unitsCreatedByHost"));
    EXPECT_GT(host["network"]["bytesPerUnitSecondToClient"].get<double>(), 0);
    EXPECT_TRUE(client["network"].contains("clientLagMs"));
    EXPECT_FALSE(host["network"].contains("clientLagMs"));
    ExpectOnlyWhatTheButtonsMake(host);
    // The client's units came from its own requests; both players made some.
    EXPECT_FALSE(host["unitsMadeFor"]["client"].empty());
    EXPECT_FALSE(host["unitsMadeFor"]["host"].empty());
}

TEST(NetworkedScenario, TheSameSeedPlaysTheSameBattleOverTheMemoryNetwork) {
    const std::string lossy = R"({"seed": 8, "until": 1200, "multiplayer": {
        "loss": 0.05, "delay": 0.1, "host": {"skill": 0.7}, "client": {"skill": 0.6}}})";
    std::string events[2];
    json reports[2];
    for (int i = 0; i < 2; ++i) {
        reports[i] = RunNetworkedBattle(
            Parse(lossy), [&events, i](const json& e) { events[i] += e.dump() + "\n"; });
    }
    EXPECT_EQ(reports[0], reports[1]);
    EXPECT_EQ(events[0], events[1]);
    EXPECT_NE(events[0].find("\"spawn\""), std::string::npos);
    // The link's loss is felt: the host's datagrams are not all taken in.
    EXPECT_GT(reports[0]["host"]["network"]["bytesSent"].get<double>(),
              reports[0]["client"]["network"]["bytesReceived"].get<double>());
    // Another seed, another battle.
    const json other = RunNetworkedBattle(Parse(R"({"seed": 9, "until": 1200, "multiplayer": {
        "loss": 0.05, "delay": 0.1, "host": {"skill": 0.7}, "client": {"skill": 0.6}}})"));
    EXPECT_NE(other, reports[0]);
}

TEST(NetworkedScenario, UntilStopsABattleNobodyPlays) {
    const json r = RunNetworkedBattle(Parse(R"({"seed": 2, "until": 20, "multiplayer": {
        "host": {"player": "none"}, "client": {"player": "none"}}})"));
    EXPECT_EQ(r["frames"], 1200);
    EXPECT_EQ(r["winner"], nullptr);
    EXPECT_EQ(r["agreed"], false);
    for (const char* who : {"host", "client"}) {
        EXPECT_EQ(r[who]["result"], "none") << who;
        EXPECT_TRUE(r[who]["reachedBattle"].get<bool>()) << who;
        EXPECT_EQ(r[who]["scene"], "MultiplayerLevelTemplate") << who;
    }
    EXPECT_TRUE(r["host"]["unitsMadeFor"]["host"].empty());
    EXPECT_TRUE(r["host"]["unitsMadeFor"]["client"].empty());
}

TEST(NetworkedScenario, ItsJsonReadsBackToTheSameScenario) {
    const Scenario s = Parse(R"({"seed": 4, "until": 30, "multiplayer": {"loss": 0.25,
        "delay": 0.5, "transport": "enet", "host": {"player": "none"},
        "client": {"player": "bot", "skill": 0.75}}})");
    ASSERT_TRUE(s.multiplayer);
    EXPECT_FALSE(s.multiplayer->host.bot);
    EXPECT_TRUE(s.multiplayer->client.bot);
    EXPECT_EQ(s.multiplayer->client.skill, 0.75);
    EXPECT_EQ(s.multiplayer->loss, 0.25);
    EXPECT_EQ(s.multiplayer->delay, 0.5);
    EXPECT_EQ(s.multiplayer->transport, game::ScenarioMultiplayer::Transport::Enet);
    const json j = ScenarioToJson(s);
    EXPECT_EQ(ScenarioToJson(Parse(j.dump())), j);
    // The defaults: both bots of middling skill over a perfect in-memory link.
    const Scenario d = Parse(R"({"multiplayer": {}})");
    ASSERT_TRUE(d.multiplayer);
    EXPECT_TRUE(d.multiplayer->host.bot && d.multiplayer->client.bot);
    EXPECT_EQ(d.multiplayer->host.skill, 0.5);
    EXPECT_EQ(d.multiplayer->transport, game::ScenarioMultiplayer::Transport::Memory);
}

TEST(NetworkedScenario, OverEnetThroughTheInProcessRelayBothDevicesFight) {
    // Loopback through a relay that loses and delays: the lobby, then both in battle, each
    // device seeing units (ten seconds of the clock).
    const json r = RunNetworkedBattle(Parse(R"({"seed": 6, "until": 10, "multiplayer": {
        "transport": "enet", "loss": 0.05, "delay": 0.05,
        "host": {"skill": 0.9}, "client": {"skill": 0.9}}})"));
    EXPECT_FALSE(r.contains("problem")) << r.dump(2);
    for (const char* who : {"host", "client"}) {
        EXPECT_TRUE(r[who]["reachedBattle"].get<bool>()) << r.dump(2);
        EXPECT_GT(r[who]["network"]["unitsSeen"].get<int>(), 0) << who;
    }
    EXPECT_FALSE(r["host"]["unitsMadeFor"]["client"].empty()) << r.dump(2);
}

TEST(NetworkedScenario, PrefsFileIsRefusedForANetworkedBattle) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("nml_networked_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string scenario = (dir / "mp.json").string();
    std::ofstream(scenario) << kBots;
    BattleOptions o;
    o.scenarios = {scenario};
    o.prefsFile = (dir / "prefs.json").string();
    EXPECT_EQ(RunBattleFiles(o), 2);
    EXPECT_FALSE(std::filesystem::exists(o.prefsFile));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app
