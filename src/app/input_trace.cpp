/*
 * Writes one JSON object per line about what the window shows and does. The constructor opens the
 * file, and with no open file the methods write nothing. Ready sets the camera baseline, Frame
 * then reports only changes, and Final closes with the battle's standing.
 */
#include "app/input_trace.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/battle/battle_record.h"
#include "game/battle/game_variables.h"

namespace app {

InputTrace::InputTrace(const std::string& path) {
    if (!path.empty()) out.open(path, std::ios::trunc);
}

void InputTrace::FollowEvents(engine::World& world) {
    if (!On()) return;
    engine::World::Scope scope(world);
    // The handler keeps a pointer to this trace, so the trace must stay in place for as long as
    // events can arrive.
    game::BattleRecord::onEvent.Subscribe(
        [this](const nlohmann::json& e) { out << e.dump() << "\n"; });
}

void InputTrace::Ready(const engine::Camera& camera) {
    // Without this baseline the first Frame would report the camera's starting place as a move.
    tracedCameraX = camera.position.x;
    // endl flushes, so a waiting script sees the line at once.
    if (On()) out << "{\"frame\":0,\"ready\":true}" << std::endl;
}

void InputTrace::Frame(long frame, const engine::Scene& scene, const engine::Camera& camera) {
    if (!On()) return;
    if (scene.Name() != tracedScene) {
        tracedScene = scene.Name();
        out << "{\"frame\":" << frame << ",\"scene\":\"" << tracedScene << "\"}\n";
    }
    if (camera.position.x != tracedCameraX) {
        tracedCameraX = camera.position.x;
        out << "{\"frame\":" << frame << ",\"camera\":" << tracedCameraX << "}\n";
    }
    // One flush a frame also pushes out event lines and whatever was written through Stream.
    out.flush();
}

void InputTrace::Fullscreen(bool on) {
    if (On()) out << "{\"fullscreen\":" << (on ? "true" : "false") << "}\n";
}

void InputTrace::Shot(long frame, const std::string& path, bool saved) {
    if (!On()) return;
    out << "{\"frame\":" << frame << ",\"shot\":\"" << path
        << "\",\"saved\":" << (saved ? "true" : "false") << "}\n";
}

void InputTrace::Final(engine::Scene* scene, const engine::World& world) {
    if (!On()) return;
    game::GameVariables* gv = scene ? game::GameVariables::Find(*scene) : nullptr;
    // Time is rounded to thousandths: 12.34567 becomes 12.346. With no scene or no game variables
    // the counts are 0, and winner stays null until a side has won.
    nlohmann::json final = {{"final", true},
                            {"time", std::round(world.clock.GameTime() * 1e3) / 1e3},
                            {"soldiersCreated", gv ? gv->soldiersCreated : 0},
                            {"soldiersDead", gv ? gv->soldiersDead : 0},
                            {"winner", nullptr}};
    if (gv && gv->winner == game::BattleWinner::Player) final["winner"] = "player";
    if (gv && gv->winner == game::BattleWinner::Computer) final["winner"] = "computer";
    out << final.dump() << std::endl;
}

void InputTrace::Line(const std::string& json) {
    if (On()) out << json << std::endl;
}

}  // namespace app
