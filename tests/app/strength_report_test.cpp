// The report's series of both armies' strength, second by second.
#include <gtest/gtest.h>

#include <cmath>

#include "app/battle_runner.h"
#include "app/runner_names.h"
#include "engine/key_value_store.h"

namespace app {
namespace {

nlohmann::json RunScenario(const std::string& text) {
    ScenarioError error;
    const auto s = ParseScenario(text, error);
    EXPECT_TRUE(s.has_value()) << error.message;
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    return RunBattle(*s, store, nullptr);
}

TEST(StrengthReport, CountsBothSidesEverySecondAndAtTheEnd) {
    const auto r = RunScenario(R"({"seed": 3, "until": 12, "width": 12, "trenches": [-6, 6],
        "units": [{"class": "Riflemen", "side": "player", "x": -10, "count": 3},
                  {"class": "Riflemen", "side": "ai", "x": 10, "count": 2}]})");
    const auto& g = r.at("strength").at("german");
    const auto& b = r.at("strength").at("british");
    ASSERT_EQ(g.size(), b.size());
    // One count at the start, one a second after, and a last one if the battle ended early.
    const double t = r.at("time").template get<double>();
    EXPECT_GE(g.size(), static_cast<std::size_t>(std::floor(t)));
    EXPECT_LE(g.size(), static_cast<std::size_t>(std::floor(t)) + 2);
    EXPECT_EQ(g.front(), 3);
    EXPECT_EQ(b.front(), 2);
    // Nobody joins in this battle: the counts only fall.
    for (std::size_t i = 1; i < g.size(); ++i) {
        EXPECT_LE(g[i], g[i - 1]);
        EXPECT_LE(b[i], b[i - 1]);
    }
}

TEST(StrengthReport, AnEmptyFieldCountsNobody) {
    const auto r = RunScenario(R"({"seed": 1, "until": 3, "width": 10, "trenches": [0]})");
    for (int v : r.at("strength").at("german")) EXPECT_EQ(v, 0);
    EXPECT_EQ(r.at("strength").at("british").size(), 3u) << "counts at 0, 1 and 2 s";
}

}  // namespace
}  // namespace app
