#include "app/play_command.h"

// The window needs the SDL layer; a headless build leaves this file empty.
#ifdef NML_HAVE_SDL

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "app/battle_runner.h"
#include "app/scenario.h"
#include "engine/clock.h"
#include "engine/component.h"
#include "engine/input.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/user_data_folder.h"
#include "game/battle/battle_types.h"
#include "game/battle/game_variables.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "game/command/player_click.h"
#include "game/setup/startup.h"
#include "game/sound/audio.h"
#include "game/sound/clip_lengths.h"
#include "platform/art/art_library.h"
#include "platform/game_window.h"
#include "platform/png_file.h"
#include "platform/renderer.h"
#include "platform/sound_system.h"
#include "platform/ui_view.h"
#include "scenes/battle_field.h"
#include "scenes/end_screens.h"
#include "scenes/unit_templates.h"
#if __has_include("scenes/trench_template.h")
#include "scenes/trench_template.h"
#define NML_HAVE_TRENCHES 1
#endif
#include "scenes/tank_template.h"

namespace app {

namespace {

// What the end screens' buttons do in the window.
struct PlayActions {
    std::function<void()> restart;
    std::function<void()> leave;
};
PlayActions* currentActions = nullptr;

// The field's end screens have no buttons wired; build them again with the window's.
void WireEndScreens(engine::Scene& scene) {
    game::GameVariables* gv = game::GameVariables::Find(scene);
    if (!gv || !currentActions) return;
    for (engine::Canvas* c : {gv->winMenu.Get(), gv->looseMenu.Get(), gv->campaignWinMenu.Get()}) {
        if (c) scene.Destroy(c->Owner());
    }
    game::BuildEndScreens(scene, *gv, {currentActions->restart, currentActions->leave});
}

// The battle `play` opens until the menus exist: a freeplay battle against the computer with the
// selection's defaults and every normal unit type (the defaults choose none), or campaign level
// `level` of the level file.
std::optional<Scenario> PlayBattle(const PlayOptions& o, ScenarioError& error) {
    nlohmann::json battle = {{"seed", o.seed}};
    if (o.level > 0) {
        battle["campaignLevel"] = o.level;
    } else {
        battle["freeplay"] = {
            {"activeNormalButtons",
             {"CreateRiflemenOn", "CreateMachinegunnerOn", "CreateMarksmanOn", "CreateOfficerOn"}},
            {"activeSpecialButtons", {"AbilityArtilleryOn", "CreateGrenadierOn"}}};
    }
    return ParseScenario(battle.dump(), error);
}

// The camera's limits as the battle's startup set them, once it has run.
bool StartupLimits(engine::Scene& scene, float& left, float& right) {
    const auto* startup = scene.FindComponent<game::BattleStartup>();
    if (!startup || !startup->prepared) return false;
    left = startup->cameraXLeft;
    right = startup->cameraXRight;
    return true;
}

bool HasDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

int NoDisplay() {
    std::cerr << "play: no display to open a window on; watch a battle headless instead: "
                 "nomansland battle data/scenarios/sample.json --json\n";
    return 1;
}

// A display was named but no window came of it.
int CannotOpenDisplay() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::cerr << "play: cannot open a window on ";
    if (driver && *driver) {
        std::cerr << "the video driver \"" << driver << "\" (SDL_VIDEODRIVER)";
    } else if (x && *x) {
        std::cerr << "the display \"" << x << "\" (DISPLAY)";
        if (wayland && *wayland) std::cerr << " or \"" << wayland << "\" (WAYLAND_DISPLAY)";
    } else {
        std::cerr << "the display \"" << (wayland ? wayland : "") << "\" (WAYLAND_DISPLAY)";
    }
    std::cerr << "; watch a battle headless instead: nomansland battle "
                 "data/scenarios/sample.json --json\n";
    return 1;
}

bool WriteScreenshot(SDL_Renderer* renderer, const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    platform::Image image(w, h);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, image.pixels.data(),
                             w * 4) != 0) {
        return false;
    }
    for (uint32_t& p : image.pixels) p |= 0xffu;  // the frame is opaque
    return platform::WritePng(path, image);
}

}  // namespace

int PlayCommand(const PlayOptions& options) {
    // A scenario that is refused is refused with or without a display.
    std::optional<Scenario> scenario;
    const bool fromFile = !options.scenario.empty();
    ScenarioError error;
    scenario = fromFile ? ReadScenarioFile(options.scenario, error) : PlayBattle(options, error);
    if (!scenario) {
        std::cerr << "play: " << (fromFile ? options.scenario : std::string("--level")) << ": "
                  << error.message << "\n";
        return 2;
    }
    if (!HasDisplay()) return NoDisplay();
    if (SDL_Init(0) != 0) return NoDisplay();
    // A scenario file keeps its settings in memory, as the headless runner does.
    engine::KeyValueStore store =
        fromFile ? engine::KeyValueStore::InMemory()
                 : engine::KeyValueStore::OpenFile(engine::UserDataFolder() / "settings.json");
    ApplyScenarioPrefs(*scenario, store);
    // The campaign level asked for is the one the campaign's startup reads.
    if (scenario->campaignLevel) store.SetInt("CurrentLevelID", *scenario->campaignLevel);
    engine::KeyValueStore::SetCurrent(&store);
    if (!store.HasKey("Sounds")) store.SetInt("Sounds", 1);

    int rc = 0;
    {
        platform::GameWindow window;
        platform::WindowOptions wo;
        wo.width = options.width;
        wo.height = options.height;
        wo.hidden = options.hidden || options.probe;
        if (!window.Open(wo)) {
            rc = CannotOpenDisplay();
        } else if (options.probe) {
            rc = 0;
        } else {
            // The window's one battle world: its clock, generator, store and the hand that plays.
            engine::Runtime runtime;
            runtime.GetWorld().UseStore(&store);
            runtime.GetWorld().random.Seed(scenario->seed);
            const platform::ArtLibrary art = platform::ArtLibrary::Build();
            platform::Renderer renderer(window.Renderer(), art);
            // The clips' lengths as synthesized; the sound system keeps them when it has a device.
            game::UseSynthClipLengths();
            platform::SoundSystem sound;
            sound.Start();

            bool running = true;
            PlayActions actions;
            const std::string sceneName = ScenarioSceneName(*scenario);
            actions.restart = [&runtime, sceneName] {
                engine::Time::SetSpeed(1);
                runtime.LoadScene(sceneName);
            };
            actions.leave = [&running] { running = false; };
            currentActions = &actions;
            runtime.RegisterScene(sceneName, [&scenario](engine::Scene& scene) {
                BuildScenarioScene(scene, *scenario);
                WireEndScreens(scene);
            });
            // What the last screen changed reaches the disk at every screen change.
            runtime.OnSceneLoaded([&store](engine::Scene&) { store.SaveIfDirty(); });
            runtime.LoadScene(sceneName);
            const float fieldWidth = scenario->width;

            platform::CameraScroll scroll;
            scroll.xLeft = -fieldWidth;
            scroll.xRight = fieldWidth;
            if (float s = store.GetFloat("ScrollingSpeed"); s > 0) scroll.dragSpeed = s;
            engine::Camera& camera = engine::Input::MainCamera();
            camera.position.x = 0;

            using Clock = std::chrono::steady_clock;
            const auto frameLength = std::chrono::microseconds(16667);
            auto nextFrame = Clock::now();
            const bool capture = !options.screenshot.empty();
            long framesShown = 0;
            std::ofstream trace;
            if (!options.traceInput.empty()) {
                trace.open(options.traceInput, std::ios::trunc);
                // Tells a driving script that the window now answers input.
                trace << "{\"frame\":0,\"ready\":true}" << std::endl;
            }
            float tracedCameraX = camera.position.x;
            const auto started = Clock::now();
            while (running) {
                if (options.quitAfter > 0 &&
                    Clock::now() - started >= std::chrono::duration<double>(options.quitAfter)) {
                    break;
                }
                int w = 0, h = 0;
                window.OutputSize(w, h);
                platform::FitCamera(camera, w, h);
                if (!window.PumpEvents(engine::Time::RealTime())) running = false;
                if (engine::Scene* shown = runtime.ActiveScene())
                    StartupLimits(*shown, scroll.xLeft, scroll.xRight);
                scroll.canMove = engine::Time::Speed() > 0;
                scroll.Update(camera);
                engine::Scene* scene = runtime.ActiveScene();
                if (scene && engine::Input::Tapped()) {
                    // The screen's controls take a click first; the rest are battlefield taps.
                    const engine::Vec2 tap = engine::Input::TapPosition();
                    if (!platform::PressUiAt(*scene, platform::UiView::Fit(w, h), tap)) {
                        const engine::Vec2 at = engine::Input::ScreenToWorld(tap);
                        if (trace.is_open()) {
                            trace << "{\"frame\":" << framesShown << ",\"tap\":[" << at.x << ","
                                  << at.y << "],\"screen\":[" << tap.x << "," << tap.y << "]}\n";
                        }
                        if (!game::PressLockAt(*scene, at)) game::PlaceClickMarker(*scene, at);
                    }
                }
                if (trace.is_open() && camera.position.x != tracedCameraX) {
                    tracedCameraX = camera.position.x;
                    trace << "{\"frame\":" << framesShown << ",\"camera\":" << tracedCameraX
                          << "}\n"
                          << std::flush;
                }
                runtime.Step();
                scene = runtime.ActiveScene();
                if (!scene) break;
                renderer.DrawFrame(*scene, camera);
                ++framesShown;
                // Frames rather than game time: the clock stops on the end screens.
                if (capture && framesShown / 60.0 + 1e-6 >= options.after) {
                    if (!WriteScreenshot(window.Renderer(), options.screenshot)) {
                        std::cerr << "play: the screenshot could not be written to "
                                  << options.screenshot << "\n";
                        rc = 1;
                    }
                    break;
                }
                SDL_RenderPresent(window.Renderer());
                if (!capture) {
                    // The simulation steps 1/60 s a frame; the window keeps it to the clock.
                    nextFrame += frameLength;
                    const auto now = Clock::now();
                    if (nextFrame > now) {
                        std::this_thread::sleep_until(nextFrame);
                    } else if (now - nextFrame > frameLength * 10) {
                        nextFrame = now;
                    }
                }
            }
            if (!(SDL_GetWindowFlags(window.Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) && !capture)
                window.RememberSize();
            currentActions = nullptr;
        }
    }
    if (!options.probe && options.screenshot.empty()) store.SaveIfDirty();
    engine::KeyValueStore::SetCurrent(nullptr);
    SDL_Quit();
    return rc;
}

}  // namespace app

#endif  // NML_HAVE_SDL
