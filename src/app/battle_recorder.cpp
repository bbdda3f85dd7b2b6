/*
 * Keeps a battle as the scenario that started it plus a list of the player's actions, and merges
 * the two only when a record is asked for. Add stamps each action with the clock and frame, while
 * FrameDone notes the game time so that a battle left early has a time to stop at. The written
 * flag is shared by FrameDone, SceneLoaded and Finish: a successful write stops the others from
 * writing again, and a failed one leaves them free to retry.
 */
#include "app/battle_recorder.h"

#include <algorithm>
#include <fstream>

#include "app/battle_runner.h"
#include "engine/clock.h"
#include "game/battle/game_variables.h"

namespace app {

void BattleRecorder::Started(const Scenario& started, const engine::KeyValueStore* store) {
    Scenario s = started;
    // Every stored setting as the battle starts (the side, the campaign's level, difficulty and
    // upgrades, ...), so the replay reads what this battle read.
    const nlohmann::json stored = store ? store->ToJson() : nlohmann::json::object();
    for (const auto& [key, tagged] : stored.items()) {
        // Each stored value sits under a key naming its type; the bare value is copied and
        // replaces the scenario's own setting of that name.
        if (tagged.contains("int")) s.prefs[key] = tagged["int"];
        if (tagged.contains("real")) s.prefs[key] = tagged["real"];
        if (tagged.contains("text")) s.prefs[key] = tagged["text"];
    }
    battle = std::move(s);
    actions.clear();
    inScene = true;
    written = false;
}

void BattleRecorder::FrameDone(engine::World& world) {
    if (written) return;
    if (InBattle()) battleTime = world.clock.GameTime();
    engine::World::Scope scope(world);
    if (game::GameVariables::isGameOver) written = Write(std::nullopt);
}

void BattleRecorder::SceneLoaded(engine::Scene& scene) {
    if (!scene.Find("ScenarioDirector")) {
        // Must come before Left, since InBattle is false once inScene is cleared.
        if (InBattle() && !written) written = Write(battleTime);
        Left();
    }
}

bool BattleRecorder::Finish() {
    if (written) return true;
    written = Write(battleTime);
    return written;
}

void BattleRecorder::Add(engine::Scene& scene, ScenarioAction action) {
    if (!battle || !inScene) return;
    action.at = engine::Time::GameTime();
    // Before the battle's first frame an action runs with it, after the first.
    action.frame = std::max(1LL, ScenarioFrame(scene));
    actions.push_back(std::move(action));
}

std::optional<Scenario> BattleRecorder::Recorded(std::optional<double> until) const {
    if (!battle) return std::nullopt;
    Scenario s = *battle;
    s.actions.insert(s.actions.end(), actions.begin(), actions.end());
    // Stable, so actions at the same time keep their order: the scenario's own first, then the
    // player's as they were made.
    std::stable_sort(s.actions.begin(), s.actions.end(),
                     [](const ScenarioAction& a, const ScenarioAction& b) { return a.at < b.at; });
    // A battle left at time 0 still gets one frame's length, as a scenario's until must be above
    // zero.
    if (until) s.until = std::max(*until, 1.0 / 60);
    return s;
}

bool BattleRecorder::Write(std::optional<double> until) const {
    if (!On()) return true;
    const std::optional<Scenario> s = Recorded(until);
    if (!s) return true;
    std::ofstream out(path, std::ios::trunc);
    out << ScenarioToJson(*s).dump(2) << "\n";
    return static_cast<bool>(out);
}

}  // namespace app
