#include "game/battle/battle_record.h"

#include <cmath>

#include "engine/clock.h"
#include "game/battle/battle_event_list.h"
#include "game/battle/tank.h"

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

void BattleRecord::ReportBattleEvent(const BattleEvent& e) {
    if (!Listening()) return;
    const bool started = e.kind == BattleEventKind::UnitStarted;
    if (!started && e.kind != BattleEventKind::Died) return;
    const engine::GameObject& unit = *e.unit;
    const engine::Vec3 p = unit.Position();
    const std::string_view unitClass =
        e.IsTank() ? std::string_view("Tank")
                   : SoldierClassName(static_cast<SoldierClassEnum>(static_cast<int>(e.unitClass)));
    nlohmann::json fields = {{"unit", unit.Name()}, {"id", unit.Id()}, {"class", unitClass}};
    if (started) fields["side"] = e.Computers() ? "ai" : "player";
    fields["x"] = Coord(p.x);
    fields["y"] = Coord(p.y);
    if (started && e.IsTank()) {
        if (const Tank* t = unit.GetComponent<Tank>()) fields["health"] = t->health;
    }
    Report(started ? "spawn" : "death", std::move(fields));
}

}  // namespace game
