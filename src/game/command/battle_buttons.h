#pragma once
// Pressing the battle screen's buttons by name, as a finger on them does: the runner's "press",
// the window's clicks and the recorder all go through here, so each press is reported the same
// way ("press": button, accepted, and why a refused press was refused).
#include <string>
#include <string_view>

#include "engine/scene.h"
#include "engine/ui.h"

namespace game {

struct PressResult {
    bool accepted = false;
    std::string reason;  // empty when accepted: "unknown", "hidden", "recharging", "paused", ...
};

// Presses the button object of that name.
PressResult PressBattleButton(engine::Scene& scene, std::string_view name);
// Presses a button the screen's hit test found (the window's clicks), with the same refusals.
PressResult PressButton(engine::UiButton& button);
// The object of that name, shown or hidden (nullptr when there is none).
engine::GameObject* FindObjectAnyState(engine::Scene& scene, std::string_view name);
// Reports a press that the screen's hit test already decided (the window's clicks).
void ReportPress(std::string_view name, const PressResult& result);

}  // namespace game
