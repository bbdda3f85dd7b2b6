#pragma once
// Several scenarios' battles at once, each in its own runtime on its own thread.
#include <nlohmann/json.hpp>
#include <vector>

#include "app/battle_runner.h"
#include "app/runner_names.h"
#include "engine/key_value_store.h"

namespace app {

struct BattleJob {
    Scenario scenario;
    // The battle's stored settings; none: a fresh in-memory store. Two jobs never share a store.
    engine::KeyValueStore* prefs = nullptr;
    // Hears the battle's events, on the thread that runs it.
    EventSink sink;
};

// Runs every job, at most `threads` at a time (below 1 counts as 1), and returns their reports in
// the jobs' order. Each report is the one the battle gives when run alone.
std::vector<nlohmann::json> RunBattles(std::vector<BattleJob> jobs, int threads);

}  // namespace app
