#pragma once
// The battle's event stream: what happened and when, for the headless runner, tools and tests.
// Game code reports; with nobody listening, reporting costs one check. Each battle (world) has its
// own stream.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/event.h"
#include "engine/world.h"

namespace game {

struct BattleEvent;

class BattleRecord {
  public:
    static inline engine::WorldEvent<BattleRecord, const nlohmann::json&> onEvent;

    // fields gets "t" (game seconds) and "type" added.
    static void Report(std::string_view type, nlohmann::json fields = nlohmann::json::object());
    static bool Listening() { return onEvent.HasListeners(); }
    // A coordinate rounded to a ten-thousandth, so streams read the same everywhere.
    static double Coord(double v) { return std::round(v * 10000.0) / 10000.0; }
    // The stream's lines for the battle's events that it carries: units started ("spawn") and
    // dead ("death").
    static void ReportBattleEvent(const BattleEvent& event);
};

}  // namespace game
