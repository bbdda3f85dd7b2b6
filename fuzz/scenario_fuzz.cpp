// Feeds arbitrary text to the scenario parser. Whatever it accepts must lie within the bounds the
// runner promises, and its stored settings must go into a store unchanged.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/runner_names.h"
#include "engine/key_value_store.h"
#include "engine/log.h"

namespace {

// Turns each input into text, parses it and aborts the process at the first broken promise, which
// the fuzzer records as a crash. A refusal only has to carry a message; an accepted scenario has
// its times, units, trenches, level, actions and settings walked in turn, with Check doing the
// aborting and Within judging coordinates.
void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "accepted a scenario where %s\n", what);
    std::abort();
}

// The bound holds on both sides of zero and is itself allowed: with 10000, -10000 passes and
// 10000.5 does not. NaN and the infinities fail.
bool Within(double v, double bound) {
    return std::isfinite(v) && std::fabs(v) <= bound;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file reader refuses larger files before the parser sees them.
    if (size > app::kMostScenarioBytes) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    app::ScenarioError error;
    const auto scenario = app::ParseScenario(text, error);
    if (!scenario) {
        Check(!error.message.empty(), "a refusal gave no reason");
        return 0;
    }
    const app::Scenario& s = *scenario;
    Check(s.until > 0 && s.until <= 86400, "until is out of bounds");
    Check(s.width > 0 && s.width <= 10000, "width is out of bounds");
    // A wide sum, so that many large counts cannot wrap round to a small total and pass.
    long long units = 0;
    for (const app::ScenarioUnit& u : s.units) {
        Check(u.count >= 1 && Within(u.x, 10000) && Within(u.y, 10000), "a unit is out of bounds");
        units += u.count;
    }
    Check(units <= 10000, "there are too many units");
    for (float t : s.trenches) Check(Within(t, 10000), "a trench is out of bounds");
    Check(s.trenches.size() <= game::LevelClass::kMostTrenches, "there are too many trenches");
    if (s.level) {
        Check(s.level->TrenchPositionsX.size() <= game::LevelClass::kMostTrenches,
              "the level has too many trenches");
    }
    // Starting from 0 also rules out a negative first time. Equal times pass: 2, 2, 5 is in order,
    // 2, 5, 4 is not.
    double previous = 0;
    for (const app::ScenarioAction& a : s.actions) {
        Check(a.at >= previous && a.at <= 86400, "the actions are out of order or bounds");
        previous = a.at;
        Check(Within(a.x, 10000) && Within(a.y, 10000), "an action is out of bounds");
        if (a.kind == app::ScenarioAction::Kind::Lock) {
            // The lock's trench is an index into the scenario's own list, so with three trenches
            // only 0 to 2 will do.
            Check(a.trench >= 0 && a.trench < static_cast<int>(s.trenches.size()),
                  "a lock names no trench");
        }
    }
    auto store = engine::KeyValueStore::InMemory();
    app::ApplyScenarioPrefs(s, store);
    Check(store.Keys().size() == s.prefs.size(), "a stored setting was lost");
    return 0;
}
