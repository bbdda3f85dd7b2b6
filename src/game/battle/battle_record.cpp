/*
 * Turns battle events into JSON lines for whoever listens to the stream. ReportBattleEvent picks
 * unit starts, deaths and ability calls, collects their fields and hands them to Report, which
 * adds the time and type and raises the line. Nothing is stored here: each line goes straight to
 * the listeners.
 */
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
    // Copied last, so a field named "t" or "type" would replace the value set above.
    for (auto& [key, value] : fields.items()) event[key] = value;
    onEvent.Raise(event);
}

namespace {

nlohmann::json Point(engine::Vec3 p) {
    return nlohmann::json::array({BattleRecord::Coord(p.x), BattleRecord::Coord(p.y)});
}

// An "ability" line: which, whose, where, and the plan (each shell's drop moment and impact, or
// the aircraft's line, side, start and number of shots).
void ReportAbility(const BattleEvent& e) {
    const AbilityCall& call = *e.ability;
    nlohmann::json fields = {{"side", e.Computers() ? "ai" : "player"}};
    if (call.which == BattleAbility::ArtilleryStrike) {
        nlohmann::json drops = nlohmann::json::array();
        // Impacts and moments run in parallel and the loop ends with the shorter, so 5 impacts and
        // 4 moments would give 4 drops while "shells" still says 5.
        for (std::size_t i = 0; i < call.impacts.size() && i < call.moments.size(); ++i) {
            drops.push_back({{"at", BattleRecord::Coord(call.moments[i])},
                             {"x", BattleRecord::Coord(call.impacts[i].x)},
                             {"y", BattleRecord::Coord(call.impacts[i].y)}});
        }
        fields["which"] = "artillery";
        fields["x"] = BattleRecord::Coord(call.at.x);
        fields["y"] = BattleRecord::Coord(call.at.y);
        fields["shells"] = call.impacts.size();
        fields["drops"] = std::move(drops);
    } else {
        fields["which"] = "strafe";
        fields["from"] = Point(call.at);
        fields["to"] = Point(call.to);
        fields["direction"] = call.fromRight ? "fromRight" : "fromLeft";
        fields["x"] = BattleRecord::Coord(call.start.x);
        fields["y"] = BattleRecord::Coord(call.start.y);
        fields["shots"] = call.impacts.size();
    }
    BattleRecord::Report("ability", std::move(fields));
}

}  // namespace

void BattleRecord::ReportBattleEvent(const BattleEvent& e) {
    // Report checks this too, but asking here spares building the fields.
    if (!Listening()) return;
    if (e.kind == BattleEventKind::AbilityCalled) {
        // An ability event that carries no plan writes no line.
        if (e.ability) ReportAbility(e);
        return;
    }
    const bool started = e.kind == BattleEventKind::UnitStarted;
    if (!started && e.kind != BattleEventKind::Died) return;
    const engine::GameObject& unit = *e.unit;
    const engine::Vec3 p = unit.Position();
    // Undoes UnitClassOf: the soldier classes share their numbers with SoldierClassEnum. Tank is
    // outside that mapping and is named directly.
    const std::string_view unitClass =
        e.IsTank() ? std::string_view("Tank")
                   : SoldierClassName(static_cast<SoldierClassEnum>(static_cast<int>(e.unitClass)));
    nlohmann::json fields = {{"unit", unit.Name()}, {"id", unit.Id()}, {"class", unitClass}};
    // A death line carries no side; a reader can match its id to the unit's spawn line.
    if (started) fields["side"] = e.Computers() ? "ai" : "player";
    fields["x"] = Coord(p.x);
    fields["y"] = Coord(p.y);
    if (started && e.IsTank()) {
        if (const Tank* t = unit.GetComponent<Tank>()) fields["health"] = t->Health();
    }
    Report(started ? "spawn" : "death", std::move(fields));
}

}  // namespace game
