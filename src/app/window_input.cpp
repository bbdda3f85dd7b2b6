// The window needs the SDL layer; a headless build leaves this file empty.
#ifdef NML_HAVE_SDL

#include "app/window_input.h"

#include <string>

#include "engine/input.h"
#include "game/setup/startup.h"
#include "platform/renderer.h"
#include "platform/ui_view.h"

namespace app {
namespace {

// The camera's limits as the battle's startup set them, once it has run; else the field's.
float LeftEdge(engine::Scene& scene, float fieldWidth) {
    const auto* startup = scene.FindComponent<game::BattleStartup>();
    return startup && startup->prepared ? startup->cameraXLeft : -fieldWidth;
}

}  // namespace

void WindowInput::BeforeStep(Session& session) {
    engine::World& world = session.GetWorld();
    int w = 0, h = 0;
    window.OutputSize(w, h);
    platform::FitCamera(engine::Input::MainCamera(), w, h);
    engine::Scene* scene = session.GetRuntime().ActiveScene();
    // While the strafing run is aimed, a mouse drag lays the line as two fingers do.
    engine::Input::SetDragMakesSecondFinger(scene && player.Aiming(*scene));
    closed = !window.PumpEvents(world, world.clock.RealTime());
    if (!scene) return;
    if (window.EscapePressed()) player.TogglePause(*scene);
    for (const std::string& key : window.KeysPressed()) player.PressKey(*scene, key);
    if (engine::Input::Tapped()) {
        // The screen's controls take a click first; the rest are the player's taps (read by the
        // battle screen's touch orders, or here when there is none).
        player.Click(*scene, platform::UiView::Fit(w, h), engine::Input::TapPosition(), watched);
    }
}

void WindowInput::AfterStep(Session& session) {
    engine::Scene* scene = session.GetRuntime().ActiveScene();
    if (!scene) return;
    player.AfterStep(*scene);
    if (openingView) {
        // The view opens on the player's own edge (the startup has sized the field).
        openingView = false;
        engine::Camera& camera = engine::Input::MainCamera();
        camera.position.x = LeftEdge(*scene, fieldWidth) + camera.HalfWidth();
    }
}

}  // namespace app

#endif  // NML_HAVE_SDL
