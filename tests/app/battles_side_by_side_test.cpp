// Battles in their own worlds: the stored reports of a few seeded battles, and the same battles
// stepped in turn on one thread or run on several threads at once.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/battle_runner.h"
#include "app/parallel_battles.h"
#include "app/runner_names.h"

namespace app {
namespace {

// Runs seeded battles one after another, interleaved or on several threads, and compares their
// output as text with stored files or with the same battle run alone. While a battle runs, a sink
// from Into appends its events to an Outcome; once it is done, Printed turns its report into the
// text that is compared. The outcome vectors get their full size before a sink refers to an
// element, since growing them later would leave the sinks with dangling references. The last test
// checks the key-value stores instead, to show that jobs don't write into each other's settings.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    // A failed expectation does not stop the test, so an unreadable file yields an empty string
    // and the caller goes on with that.
    EXPECT_TRUE(in) << "cannot read " << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The suffix picks the file of the battle: "sample" with ".report.json" reads
// battles/sample.report.json under the test data folder.
std::string Stored(const std::string& name, const char* suffix) {
    return ReadFile(std::string(NML_TEST_DATA_DIR) + "/battles/" + name + suffix);
}

Scenario StoredScenario(const std::string& name) {
    ScenarioError error;
    auto s = ParseScenario(Stored(name, ".json"), error);
    EXPECT_TRUE(s.has_value()) << name << ": " << error.message;
    // The expectation above does not return, so a scenario that failed to parse becomes a default
    // one rather than an access to an empty optional.
    return s.value_or(Scenario{});
}

// What `nomansland battle NAME.json --json --events FILE` writes.
struct Outcome {
    std::string report;
    std::string events;
};

// The sink holds a reference to the string, which must outlive it and stay where it is. Each event
// becomes one line, because dump() without an indent writes no line breaks.
EventSink Into(std::string& events) {
    return [&events](const nlohmann::json& e) { events += e.dump() + "\n"; };
}

// The two-space indent and the final newline are part of the comparison, which is made on text and
// not on parsed JSON.
std::string Printed(const nlohmann::json& report) {
    return report.dump(2) + "\n";
}

void ExpectAsStored(const std::string& name, const Outcome& outcome) {
    // The stored files are what the runner printed for these scenarios; a deliberate change of
    // the battle's rules renews them with scripts/update_battle_reports.sh.
    EXPECT_EQ(outcome.report, Stored(name, ".report.json")) << name;
    EXPECT_EQ(outcome.events, Stored(name, ".events.jsonl")) << name;
}

const std::vector<std::string> kStoredBattles = {"sample", "forty_a_side", "tanks_and_mortars",
                                                 "networked_bots"};

TEST(StoredBattlesTest, EachReportsExactlyAsStored) {
    for (const std::string& name : kStoredBattles) {
        Outcome outcome;
        auto store = engine::KeyValueStore::InMemory();
        outcome.report = Printed(RunBattle(StoredScenario(name), store, Into(outcome.events)));
        ExpectAsStored(name, outcome);
    }
}

TEST(BattlesSideBySideTest, TwoBattlesSteppedInTurnReportAsAlone) {
    // Two seeds, two fields, two lengths: the shorter ends while the longer goes on.
    const std::vector<std::string> names = {"sample", "forty_a_side"};
    // Sized once here, because each sink keeps a reference to its element's events.
    std::vector<Outcome> outcomes(names.size());
    std::vector<engine::KeyValueStore> stores;
    // All stores are in place before the first battle is given one: push_back can move the
    // elements, and a reference taken earlier would dangle.
    for (std::size_t i = 0; i < names.size(); ++i)
        stores.push_back(engine::KeyValueStore::InMemory());
    std::vector<std::unique_ptr<Battle>> battles;
    for (std::size_t i = 0; i < names.size(); ++i) {
        battles.push_back(std::make_unique<Battle>(StoredScenario(names[i]), stores[i],
                                                   Into(outcomes[i].events)));
    }
    bool running = true;
    // Each pass steps every unfinished battle once. The loop ends after a pass in which none was
    // stepped, so the longer battle runs on alone once the shorter is done.
    while (running) {
        running = false;
        for (auto& battle : battles) {
            if (battle->Done()) continue;
            battle->Step();
            running = true;
        }
    }
    // Equal frame counts would mean that neither battle went on after the other's end, and that
    // case would go untested.
    EXPECT_NE(battles[0]->Frames(), battles[1]->Frames());
    for (std::size_t i = 0; i < names.size(); ++i) {
        outcomes[i].report = Printed(battles[i]->Report());
        ExpectAsStored(names[i], outcomes[i]);
    }
}

TEST(BattlesSideBySideTest, TwoBattlesOnTwoThreadsReportAsAlone) {
    const std::vector<std::string> names = {"forty_a_side", "tanks_and_mortars"};
    std::vector<Outcome> outcomes(names.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The index is captured by value because the loop changes it while the thread runs. Each
        // thread writes only its own element of outcomes, so no lock is needed there.
        threads.emplace_back([&, i] {
            auto store = engine::KeyValueStore::InMemory();
            Battle battle(StoredScenario(names[i]), store, Into(outcomes[i].events));
            while (!battle.Done()) battle.Step();
            outcomes[i].report = Printed(battle.Report());
        });
    }
    // Joining comes before the outcomes are read, and before the vector is destroyed: destroying a
    // thread that is still joinable ends the program.
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < names.size(); ++i) ExpectAsStored(names[i], outcomes[i]);
}

TEST(BattlesSideBySideTest, RunBattlesKeepsTheJobsOrderWhateverTheThreads) {
    // With four stored battles this covers one thread for all, fewer threads than jobs, and more
    // threads than jobs.
    for (int threads : {1, 2, 8}) {
        std::vector<BattleJob> jobs;
        std::vector<Outcome> outcomes(kStoredBattles.size());
        for (std::size_t i = 0; i < kStoredBattles.size(); ++i) {
            // The null pointer stands where a job can name a store; EachJobWritesItsOwnStore
            // passes real ones.
            jobs.push_back({StoredScenario(kStoredBattles[i]), nullptr, Into(outcomes[i].events)});
        }
        const std::vector<nlohmann::json> reports = RunBattles(std::move(jobs), threads);
        // An assertion rather than an expectation, since the loop below indexes reports by job.
        ASSERT_EQ(reports.size(), kStoredBattles.size());
        for (std::size_t i = 0; i < kStoredBattles.size(); ++i) {
            outcomes[i].report = Printed(reports[i]);
            ExpectAsStored(kStoredBattles[i], outcomes[i]);
        }
    }
    // No jobs with four threads must return an empty list.
    EXPECT_TRUE(RunBattles({}, 4).empty());
}

TEST(BattlesSideBySideTest, BattlesAgainstTheComputerKeepTheirOpponentsApart) {
    // The computer opponent's managers are class-wide per battle: two opponents (and a bot
    // player) side by side must each play as they do alone.
    const std::vector<std::string> texts = {
        R"({"seed": 4, "until": 90, "player": "bot", "freeplay": {
            "selectedSize": "SizeMediumOff", "selectedDifficulty": "DifficultyHardOff",
            "activeNormalButtons": ["CreateRiflemenOn", "CreateMarksmanOn"],
            "activeSpecialButtons": ["CreateGrenadierOn"]}})",
        R"({"seed": 9, "until": 90, "player": "bot", "campaignLevel": 4})"};
    std::vector<Scenario> scenarios;
    for (const std::string& text : texts) {
        ScenarioError error;
        auto s = ParseScenario(text, error);
        // Stops the test before the dereference below, which is undefined on an empty optional.
        ASSERT_TRUE(s.has_value()) << error.message;
        scenarios.push_back(*s);
    }
    // These runs, one after the other, are the reference for both later ways of running; no stored
    // files are involved.
    std::vector<Outcome> alone(scenarios.size());
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        auto store = engine::KeyValueStore::InMemory();
        alone[i].report = Printed(RunBattle(scenarios[i], store, Into(alone[i].events)));
    }
    // If both battles gave the same events, a mix-up between them could pass unnoticed.
    ASSERT_NE(alone[0].events, alone[1].events);

    std::vector<Outcome> inTurn(scenarios.size());
    std::vector<engine::KeyValueStore> stores;
    for (std::size_t i = 0; i < scenarios.size(); ++i)
        stores.push_back(engine::KeyValueStore::InMemory());
    std::vector<std::unique_ptr<Battle>> battles;
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        battles.push_back(
            std::make_unique<Battle>(scenarios[i], stores[i], Into(inTurn[i].events)));
    }
    for (bool running = true; running;) {
        running = false;
        for (auto& battle : battles) {
            if (battle->Done()) continue;
            battle->Step();
            running = true;
        }
    }
    std::vector<Outcome> threaded(scenarios.size());
    std::vector<BattleJob> jobs;
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        jobs.push_back({scenarios[i], nullptr, Into(threaded[i].events)});
    }
    // Two threads for two jobs, so that both battles can run at the same time.
    const auto reports = RunBattles(std::move(jobs), 2);
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        inTurn[i].report = Printed(battles[i]->Report());
        threaded[i].report = Printed(reports[i]);
        EXPECT_EQ(inTurn[i].report, alone[i].report) << i;
        EXPECT_EQ(inTurn[i].events, alone[i].events) << i;
        EXPECT_EQ(threaded[i].report, alone[i].report) << i;
        EXPECT_EQ(threaded[i].events, alone[i].events) << i;
    }
}

// Both jobs share seed and length and differ only in their settings, so a store shared by mistake
// would show in Side or Sounds.
TEST(BattlesSideBySideTest, EachJobWritesItsOwnStore) {
    ScenarioError error;
    auto a = ParseScenario(R"({"seed": 2, "until": 5, "prefs": {"Side": 1}})", error);
    auto b = ParseScenario(R"({"seed": 2, "until": 5, "prefs": {"Side": 0, "Sounds": 1}})", error);
    ASSERT_TRUE(a && b);
    auto first = engine::KeyValueStore::InMemory();
    auto second = engine::KeyValueStore::InMemory();
    // The jobs hold plain pointers, so both stores must outlive this call; they are read again
    // below.
    const auto reports = RunBattles({{*a, &first, nullptr}, {*b, &second, nullptr}}, 2);
    EXPECT_EQ(first.GetInt("Side"), 1);
    // Only the second scenario sets Sounds, so finding it here would mean that the other job's
    // settings had leaked in.
    EXPECT_FALSE(first.HasKey("Sounds"));
    EXPECT_EQ(second.GetInt("Side"), 0);
    EXPECT_EQ(second.GetInt("Sounds"), 1);
    // The settings in a report must equal what its own store holds after the run.
    EXPECT_EQ(reports[0]["prefs"], first.ToJson());
    EXPECT_EQ(reports[1]["prefs"], second.ToJson());
}

}  // namespace
}  // namespace app
