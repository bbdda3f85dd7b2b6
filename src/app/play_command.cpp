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
#include "game/menus/main_menu.h"
#include "game/menus/player_pref_names.h"
#include "game/menus/scene_transitions.h"
#include "game/menus/visual_options.h"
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
#include "scenes/level_scenes.h"
#include "scenes/menu_scenes.h"
#include "scenes/unit_templates.h"
#if __has_include("scenes/trench_template.h")
#include "scenes/trench_template.h"
#define NML_HAVE_TRENCHES 1
#endif
#include "scenes/tank_template.h"

namespace app {

namespace {

// Half the width of the field behind the menus, for the camera's limits.
constexpr float kMenuFieldWidth = 20;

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

// The battle `play --level N` opens: campaign level N of the level file. Without a level the
// window starts at the main menu; this freeplay battle then only stands for the field's size.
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
    // Without a scenario or a level the game starts at its main menu.
    const bool menus = !fromFile && options.level == 0;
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
    if (!menus) ApplyScenarioPrefs(*scenario, store);
    // The campaign level asked for is the one the campaign's startup reads.
    if (scenario->campaignLevel) store.SetInt("CurrentLevelID", *scenario->campaignLevel);
    engine::KeyValueStore::SetCurrent(&store);
    // A battle opened straight from the command line has not been through the main menu.
    if (!menus) game::CreateFirstRunDefaults();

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
            const std::string sceneName =
                menus ? game::kMainMenuScene : ScenarioSceneName(*scenario);
            actions.restart = [&runtime] {
                engine::Time::SetSpeed(1);
                runtime.LoadScene(runtime.ActiveSceneName());
            };
            actions.leave = [&running, &runtime, menus] {
                engine::Scene* shown = runtime.ActiveScene();
                if (!menus || !shown) {
                    running = false;
                    return;
                }
                const bool campaign = shown->Name() == game::kCampaignScene;
                game::TransitionTo(*shown,
                                   campaign ? game::kCampaignMapScene : game::kMainMenuScene);
            };
            currentActions = &actions;
            platform::CameraScroll scroll;
            if (menus) {
                game::MenuHooks hooks;
                hooks.quit = [&running] { running = false; };
                hooks.scrollSpeed = [&scroll](float speed) { scroll.dragSpeed = speed; };
                game::RegisterMenuScenes(runtime, hooks);
                for (const char* battle : {game::kCampaignScene, game::kFreeplayScene}) {
                    runtime.RegisterScene(battle, [](engine::Scene& scene) {
                        game::BuildLevelScene(scene);
                        game::BuildMenuBattleExtras(scene);
                        WireEndScreens(scene);
                    });
                }
                game::StartupMainMenu::keepScreenOn = [] { SDL_DisableScreenSaver(); };
            } else {
                runtime.RegisterScene(sceneName, [&scenario](engine::Scene& scene) {
                    BuildScenarioScene(scene, *scenario);
                    WireEndScreens(scene);
                });
            }
            // What the last screen changed reaches the disk at every screen change.
            runtime.OnSceneLoaded([&store](engine::Scene&) { store.SaveIfDirty(); });
            runtime.LoadScene(sceneName);
            const float fieldWidth = menus ? kMenuFieldWidth : scenario->width;

            scroll.xLeft = -fieldWidth;
            scroll.xRight = fieldWidth;
            if (float s = store.GetFloat(game::PlayerPrefNames::ScrollingSpeed); s > 0)
                scroll.dragSpeed = s;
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
            std::string tracedScene;
            bool shotKeyHeld = false;
            int shotsTaken = 0;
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
                engine::Scene* scene = runtime.ActiveScene();
                // Behind the menus the field pans by itself.
                const game::MainMenuCamera* menuCamera =
                    scene ? scene->FindComponent<game::MainMenuCamera>() : nullptr;
                scroll.canMove = engine::Time::Speed() > 0 && !menuCamera;
                scroll.Update(camera);
                if (menuCamera) camera.position.x = menuCamera->Owner().Position().x;
                if (trace.is_open() && scene && scene->Name() != tracedScene) {
                    tracedScene = scene->Name();
                    trace << "{\"frame\":" << framesShown << ",\"scene\":\"" << tracedScene << "\"}"
                          << std::endl;
                }
                if (scene && engine::Input::Tapped()) {
                    // The screen's controls take a click first; the rest are battlefield taps.
                    const engine::Vec2 tap = engine::Input::TapPosition();
                    const platform::UiView view = platform::UiView::Fit(w, h);
                    engine::UiButton* pressed = platform::UiButtonAt(*scene, view, tap);
                    if (pressed && trace.is_open()) {
                        trace << "{\"frame\":" << framesShown << ",\"press\":\""
                              << pressed->Owner().Name() << "\"}" << std::endl;
                    }
                    if (game::PressSliderAt(*scene, view.ToReference(tap))) {
                    } else if (!platform::PressUiAt(*scene, view, tap)) {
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
                const bool shotKey = engine::Input::KeyHeld("F12");
                if (shotKey && !shotKeyHeld && !options.shotsFolder.empty()) {
                    const std::string shot =
                        options.shotsFolder + "/shot-" + std::to_string(++shotsTaken) + ".png";
                    const bool saved = WriteScreenshot(window.Renderer(), shot);
                    if (trace.is_open()) {
                        trace << "{\"frame\":" << framesShown << ",\"shot\":\"" << shot
                              << "\",\"saved\":" << (saved ? "true" : "false") << "}" << std::endl;
                    }
                }
                shotKeyHeld = shotKey;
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
