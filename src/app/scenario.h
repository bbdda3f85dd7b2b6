#pragma once
// A headless battle's scenario: the field, the units, timed actions and stored settings. Parsing
// is strict: an unknown field or value is refused by name before anything runs.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/battle/battle_types.h"

namespace app {

struct ScenarioUnit {
    std::string className;  // a soldier class name
    bool player = true;     // "player" or "ai"
    float x = 0;
    float y = -13.9f;
    int count = 1;
    bool invincible = false;
};

struct Scenario {
    uint64_t seed = 1;
    double until = 600;
    // Half-width of the field: its edges stand at -width and width.
    float width = 15;
    std::optional<std::string> direction;
    std::vector<ScenarioUnit> units;
    nlohmann::json prefs = nlohmann::json::object();
};

struct ScenarioError {
    std::string message;
};

// Reads a scenario from JSON text. On failure returns nullopt and fills error.
std::optional<Scenario> ParseScenario(const std::string& text, ScenarioError& error);

}  // namespace app
