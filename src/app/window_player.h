#pragma once
// The window's hand in a battle: the clicks on the screen's controls and the taps on the field,
// each given to the battle between two of its frames (where the runner gives a scenario's
// actions), recorded and traced. A click that a control takes never reaches the field.
#include <fstream>
#include <optional>
#include <string>

#include "app/battle_recorder.h"
#include "app/runner_names.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/ui_view.h"

namespace game {
class AbilityOverlay;
class PlaneTouchLine;
class TrenchLock;
}  // namespace game

namespace app {

class WindowPlayer {
  public:
    WindowPlayer(BattleRecorder& recorder, std::ofstream& trace)
        : recorder(recorder), trace(trace) {}

    long frame = 0;

    // A scene has loaded: its touch orders wait for the window (see AfterStep).
    void Attach(engine::Scene& scene);
    // A click (a quick press and release) at a window point, before the frame's step: a slider
    // or a button under it takes it; else, in a battle without the battle screen (a watched
    // scenario), it orders the trench under it at once. True when a control took it.
    bool Click(engine::Scene& scene, const platform::UiView& view, engine::Vec2 at, bool watched);
    // After the frame's step: the field orders of its touches, unless a control took the
    // frame's click.
    void AfterStep(engine::Scene& scene);
    // A key of the battle screen presses its button as a click on it does.
    void PressKey(engine::Scene& scene, const std::string& key);
    // Escape opens the pause menu, and closes it.
    void TogglePause(engine::Scene& scene);
    bool Aiming(engine::Scene& scene) const;

  private:
    void Press(engine::Scene& scene, engine::UiButton& button);
    void Order(engine::Scene& scene, engine::Vec2 screen, engine::Vec2 world,
               game::TrenchLock* lock);

    BattleRecorder& recorder;
    std::ofstream& trace;
    bool clickTaken = false;
};

}  // namespace app
