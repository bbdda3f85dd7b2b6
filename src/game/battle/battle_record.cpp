#include "game/battle/battle_record.h"

#include <cmath>

#include "engine/clock.h"

namespace game {

void BattleRecord::Report(std::string_view type, nlohmann::json fields) {
    if (!onEvent.HasListeners()) return;
    nlohmann::json event = nlohmann::json::object();
    // Rounded to the millisecond so the stream reads the same on every platform.
    event["t"] = std::round(engine::Time::GameTime() * 1000.0) / 1000.0;
    event["type"] = type;
    for (auto& [key, value] : fields.items()) event[key] = value;
    onEvent.Raise(event);
}

}  // namespace game
