#pragma once
// What the runner's tests share: reading a scenario that must be accepted, running it with its
// events collected, and picking events of one type.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/battle_runner.h"
#include "app/runner_names.h"

namespace app::runner_test {

inline Scenario Parse(const std::string& text) {
    ScenarioError error;
    auto s = ParseScenario(text, error);
    EXPECT_TRUE(s.has_value()) << error.message;
    return s.value_or(Scenario{});
}

// The report of the scenario's battle, fought with settings in memory; its events go to events.
inline nlohmann::json RunScenario(const Scenario& s,
                                  std::vector<nlohmann::json>* events = nullptr) {
    auto store = engine::KeyValueStore::InMemory();
    return RunBattle(s, store, [events](const nlohmann::json& e) {
        if (events) events->push_back(e);
    });
}

inline std::vector<nlohmann::json> OfType(const std::vector<nlohmann::json>& events,
                                          const std::string& type) {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& e : events)
        if (e["type"] == type) out.push_back(e);
    return out;
}

}  // namespace app::runner_test
