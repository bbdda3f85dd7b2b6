#include "app/play_command.h"

// The window needs the SDL layer; a headless build leaves this file empty.
#ifdef NML_HAVE_SDL

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "app/battle_recorder.h"
#include "app/battle_runner.h"
#include "app/multiplayer_game.h"
#include "app/level_shortcut_store.h"
#include "app/menu_battles.h"
#include "app/scenario.h"
#include "app/window_player.h"
#include "app/window_saves.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/user_data_folder.h"
#include "game/battle/battle_record.h"
#include "game/battle/game_variables.h"
#include "game/battle/trench.h"
#include "game/battle/trench_lock.h"
#include "game/command/ability_overlay.h"
#include "game/command/battle_buttons.h"
#include "game/command/button_handler.h"
#include "game/command/game_speed.h"
#include "game/command/plane_touch_line.h"
#include "game/command/player_click.h"
#include "game/command/swipe_move.h"
#include "game/effects/refused_press.h"
#include "game/menus/main_menu.h"
#include "game/menus/player_pref_names.h"
#include "game/menus/scene_transitions.h"
#include "game/menus/visual_options.h"
#include "game/setup/selected_buttons.h"
#include "game/setup/startup.h"
#include "game/sound/clip_lengths.h"
#include "platform/art/art_library.h"
#include "platform/game_window.h"
#include "platform/png_file.h"
#include "platform/renderer.h"
#include "platform/sound_system.h"
#include "platform/ui_view.h"
#include "scenes/battle_keys.h"
#include "scenes/level_scenes.h"
#include "scenes/menu_scenes.h"

namespace app {

namespace {

// The battle `play --level N` opens: campaign level N of the level file, the player making every
// unit with the buttons. Without a level the window starts at the main menu, and this freeplay
// battle only lends its settings to the battles the menus start.
std::optional<Scenario> PlayBattle(const PlayOptions& o, ScenarioError& error) {
    nlohmann::json battle = {{"seed", o.seed}, {"until", 86400}, {"screen", true}};
    if (o.level > 0) {
        battle["campaignLevel"] = o.level;
    } else {
        battle["freeplay"] = {
            {"activeNormalButtons",
             {"CreateRiflemenOn", "CreateMachinegunnerOn", "CreateMarksmanOn", "CreateOfficerOn"}},
            {"activeSpecialButtons", {"AbilityArtilleryOn", "AbilityPlaneOn"}}};
    }
    return ParseScenario(battle.dump(), error);
}

// The camera's limits as the battle's startup set them, once it has run; else the field's.
float LeftEdge(engine::Scene& scene, const Scenario& battle) {
    const auto* startup = scene.FindComponent<game::BattleStartup>();
    return startup && startup->prepared ? startup->cameraXLeft : -battle.width;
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
    const bool fromFile = !options.scenario.empty();
    // Without a scenario or a level the game starts at its main menu.
    const bool menus = !fromFile && options.level == 0;
    ScenarioError error;
    std::optional<Scenario> scenario =
        fromFile ? ReadScenarioFile(options.scenario, error) : PlayBattle(options, error);
    if (!scenario) {
        std::cerr << "play: " << (fromFile ? options.scenario : std::string("--level")) << ": "
                  << error.message << "\n";
        return 2;
    }
    const Scenario battle = *scenario;
    if (!options.record.empty()) {
        std::ofstream probe(options.record, std::ios::app);
        if (!probe) {
            std::cerr << "play: the record cannot be written to " << options.record << "\n";
            return 2;
        }
    }
    if (!HasDisplay()) return NoDisplay();
    if (SDL_Init(0) != 0) return NoDisplay();

    // A scenario file keeps its settings in memory, as the headless runner does.
    engine::KeyValueStore playerStore =
        fromFile ? engine::KeyValueStore::InMemory()
                 : engine::KeyValueStore::OpenFile(engine::UserDataFolder() / "settings.json");
    // A level played by its number leaves the player's campaign where it stands.
    std::optional<LevelShortcutStore> shortcut;
    if (battle.campaignLevel && !fromFile) shortcut.emplace(playerStore);
    engine::KeyValueStore& store = shortcut ? shortcut->Battle() : playerStore;
    // What the battle wrote, but the campaign's progress, goes to the player's store to be saved.
    auto copyBack = [&shortcut] {
        if (shortcut) shortcut->CopyBack();
    };
    if (!menus) ApplyScenarioPrefs(battle, store);
    // The campaign level asked for is the one the campaign's startup reads.
    if (battle.campaignLevel) store.SetInt("CurrentLevelID", *battle.campaignLevel);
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
            runtime.GetWorld().random.Seed(battle.seed);
            // The hints speak of a mouse until a finger touches the screen.
            engine::Input::SetUsesMouse(SDL_GetNumTouchDevices() == 0);
            const platform::ArtLibrary art = platform::ArtLibrary::Build();
            platform::Renderer renderer(window.Renderer(), art);
            // The clips' lengths as synthesized; the sound system keeps them when it has a device.
            game::UseSynthClipLengths();
            platform::SoundSystem sound;
            sound.Start();

            BattleRecorder recorder(options.record);
            std::ofstream trace;
            if (!options.traceInput.empty()) trace.open(options.traceInput, std::ios::trunc);
            WindowPlayer player(recorder, trace);
            // The game's own events go into the trace, so a driving script sees what happened.
            if (trace.is_open()) {
                game::BattleRecord::onEvent.Subscribe(
                    [&trace](const nlohmann::json& e) { trace << e.dump() << "\n"; });
            }

            bool running = true;
            bool restartRequested = false;
            // The battle being fought, as it was started (its seed, its setup).
            std::optional<Scenario> current;
            bool recordWritten = false;
            // Game seconds the battle has reached (where the replay of one left early stops).
            double battleTime = 0;
            ScenarioHooks hooks;
            // The reload waits for the frame's end: the button that asked for it is part of the
            // scene that goes.
            hooks.restart = [&restartRequested] { restartRequested = true; };
            hooks.started = [&current, &recorder, &store, &recordWritten,
                             fromFile](const Scenario& s) {
                current = s;
                recordWritten = false;
                // A scenario file's settings are its own (the replay reads them from the file).
                recorder.Started(s, fromFile ? nullptr : &store);
            };
            hooks.leave = [&running, &runtime, menus] {
                engine::Scene* shown = runtime.ActiveScene();
                if (!menus || !shown) {
                    running = false;
                    return;
                }
                // From a battle back to the screen it was started from.
                const bool campaign = shown->Name() == game::kCampaignScene;
                game::TransitionTo(*shown,
                                   campaign ? game::kCampaignMapScene : game::kMainMenuScene);
            };
            // The won level has stored the next one: the campaign's scene plays it, through the
            // sliding panel as the map's continue does. (A battle played by its number or from a
            // file is that battle alone: its victory offers no next level.)
            if (menus) {
                hooks.next = [&runtime] {
                    if (engine::Scene* shown = runtime.ActiveScene())
                        game::TransitionTo(*shown, game::kCampaignScene);
                };
            }
            const std::string sceneName =
                options.multiplayer ? std::string(game::mp::kSelectionScene)
                : menus       ? std::string(game::kMainMenuScene)
                              : ScenarioSceneName(battle);
            if (menus) {
                game::MenuHooks menuHooks;
                menuHooks.quit = [&running] { running = false; };
                menuHooks.fullscreen = [&window, &trace](bool on) {
                    window.SetFullscreen(on);
                    // What the window asked of the display (a display without a window manager
                    // may keep the size as it was).
                    if (trace.is_open())
                        trace << "{\"fullscreen\":" << (window.IsFullscreen() ? "true" : "false")
                              << "}\n";
                };
                menuHooks.volumes = [&sound] { sound.ApplyVolumes(); };
                game::RegisterMenuScenes(runtime, menuHooks);
                RegisterMenuBattles(runtime, battle, hooks);
                RegisterMultiplayerGame(runtime, options.multiplayer.value_or(DeviceOptions{}),
                                        options.multiplayer.has_value());
                game::StartupMainMenu::keepScreenOn = [] { SDL_DisableScreenSaver(); };
            } else {
                RegisterBattleScene(runtime, battle, hooks);
            }
            engine::Camera& camera = engine::Input::MainCamera();
            bool openingView = true;
            WindowSaves saves(playerStore);
            // The player closed the game and was told that its last save failed.
            bool quitSaveTried = false;
            runtime.OnSceneLoaded([&](engine::Scene& scene) {
                // What the last screen changed reaches the disk at every screen change.
                copyBack();
                saves.Save(&scene);
                player.Attach(scene);
                // A battle left before its end is recorded as far as it went; the menus are not.
                if (!scene.Find("ScenarioDirector")) {
                    if (recorder.InBattle() && !recordWritten)
                        recordWritten = recorder.Write(battleTime);
                    recorder.Left();
                }
                openingView = true;
                if (!battle.screen && !menus) {
                    // A watched battle still scrolls, between its field's edges.
                    engine::GameObject& view = scene.CreateObject("WatchCamera");
                    auto& drag = view.AddComponent<game::SwipeMove>();
                    auto& keys = view.AddComponent<game::ADCamera>();
                    drag.xLeft = keys.xLeft = -battle.width;
                    drag.xRight = keys.xRight = battle.width;
                }
            });
            runtime.LoadScene(sceneName);

            using Clock = std::chrono::steady_clock;
            const auto frameLength = std::chrono::microseconds(16667);
            auto nextFrame = Clock::now();
            const bool capture = !options.screenshot.empty();
            // Tells a driving script that the window now answers input.
            if (trace.is_open()) trace << "{\"frame\":0,\"ready\":true}" << std::endl;
            float tracedCameraX = camera.position.x;
            std::string tracedScene;
            bool shotKeyHeld = false;
            int shotsTaken = 0;
            const auto started = Clock::now();
            std::ofstream frameTrace;
            if (!options.traceFrames.empty()) {
                frameTrace.open(options.traceFrames, std::ios::trunc);
                if (!frameTrace) {
                    std::cerr << "play: the frame times cannot be written to "
                              << options.traceFrames << "\n";
                    rc = 1;
                    running = false;
                }
            }
            auto msSince = [](Clock::time_point from) {
                return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
            };
            while (running) {
                if (options.quitAfter > 0 &&
                    Clock::now() - started >= std::chrono::duration<double>(options.quitAfter)) {
                    break;
                }
                if (restartRequested) {
                    // The same battle again from its start: the same seed, a fresh record.
                    restartRequested = false;
                    RestartBattle(runtime, current.value_or(battle), menus);
                }
                int w = 0, h = 0;
                window.OutputSize(w, h);
                platform::FitCamera(camera, w, h);
                engine::Scene* scene = runtime.ActiveScene();
                // While the strafing run is aimed, a mouse drag lays the line as two fingers do.
                engine::Input::SetDragMakesSecondFinger(scene && player.Aiming(*scene));
                if (!window.PumpEvents(engine::Time::RealTime())) running = false;
                if (scene && window.EscapePressed()) player.TogglePause(*scene);
                if (scene) {
                    for (const std::string& key : window.KeysPressed())
                        player.PressKey(*scene, key);
                }
                if (scene && engine::Input::Tapped()) {
                    // The screen's controls take a click first; the rest are the player's taps
                    // (read by the battle screen's touch orders, or here when there is none).
                    player.Click(*scene, platform::UiView::Fit(w, h), engine::Input::TapPosition(),
                                 !battle.screen && !menus);
                }
                const auto stepStarted = Clock::now();
                runtime.Step();
                sound.Update();
                const double stepMs = msSince(stepStarted);
                scene = runtime.ActiveScene();
                if (!scene) break;
                player.AfterStep(*scene);
                if (recorder.InBattle() && !recordWritten) battleTime = engine::Time::GameTime();
                if (openingView) {
                    // The view opens on the player's own edge (the startup has sized the field).
                    openingView = false;
                    camera.position.x = LeftEdge(*scene, battle) + camera.HalfWidth();
                }
                RunDueActions(*scene);
                // Behind the menus the field pans by itself.
                if (const auto* menuCamera = scene->FindComponent<game::MainMenuCamera>())
                    camera.position.x = menuCamera->Owner().Position().x;
                if (trace.is_open() && scene->Name() != tracedScene) {
                    tracedScene = scene->Name();
                    trace << "{\"frame\":" << player.frame << ",\"scene\":\"" << tracedScene
                          << "\"}\n";
                }
                if (trace.is_open() && camera.position.x != tracedCameraX) {
                    tracedCameraX = camera.position.x;
                    trace << "{\"frame\":" << player.frame << ",\"camera\":" << tracedCameraX
                          << "}\n";
                }
                if (trace.is_open()) trace.flush();
                if (!recordWritten && game::GameVariables::isGameOver) {
                    recordWritten = recorder.Write(std::nullopt);
                }
                const auto drawStarted = Clock::now();
                renderer.DrawFrame(*scene, camera);
                const double drawMs = msSince(drawStarted);
                ++player.frame;
                const bool shotKey = engine::Input::KeyHeld("F12");
                if (shotKey && !shotKeyHeld && !options.shotsFolder.empty()) {
                    const std::string shot =
                        options.shotsFolder + "/shot-" + std::to_string(++shotsTaken) + ".png";
                    const bool saved = WriteScreenshot(window.Renderer(), shot);
                    if (trace.is_open()) {
                        trace << "{\"frame\":" << player.frame << ",\"shot\":\"" << shot
                              << "\",\"saved\":" << (saved ? "true" : "false") << "}\n";
                    }
                }
                shotKeyHeld = shotKey;
                // Frames rather than game time: the clock stops on the end screens.
                if (capture && player.frame / 60.0 + 1e-6 >= options.after) {
                    if (!WriteScreenshot(window.Renderer(), options.screenshot)) {
                        std::cerr << "play: the screenshot could not be written to "
                                  << options.screenshot << "\n";
                        rc = 1;
                    }
                    break;
                }
                const auto presentStarted = Clock::now();
                SDL_RenderPresent(window.Renderer());
                if (frameTrace.is_open()) {
                    frameTrace << "{\"frame\":" << player.frame << ",\"simMs\":" << stepMs
                               << ",\"drawMs\":" << drawMs
                               << ",\"presentMs\":" << msSince(presentStarted) << "}\n";
                }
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
                // The player quits: a save that fails keeps the window until its notice is read
                // (OK, or closing again).
                if (!running && !capture && !quitSaveTried) {
                    quitSaveTried = true;
                    copyBack();
                    if (!saves.Save(scene, true)) running = true;
                } else if (running && quitSaveTried && !WindowSaves::NoticeUp(*scene)) {
                    running = false;
                }
            }
            if (trace.is_open()) {
                // How the battle stood when the window closed, to set beside a replay's report.
                engine::Scene* scene = runtime.ActiveScene();
                game::GameVariables* gv = scene ? game::GameVariables::Find(*scene) : nullptr;
                nlohmann::json final = {{"final", true},
                                        {"time", std::round(engine::Time::GameTime() * 1e3) / 1e3},
                                        {"soldiersCreated", gv ? gv->soldiersCreated : 0},
                                        {"soldiersDead", gv ? gv->soldiersDead : 0},
                                        {"winner", nullptr}};
                if (gv && gv->winner == game::BattleWinner::Player) final["winner"] = "player";
                if (gv && gv->winner == game::BattleWinner::Computer) final["winner"] = "computer";
                trace << final.dump() << std::endl;
            }
            if (!recordWritten && !recorder.Write(battleTime)) {
                std::cerr << "play: the record could not be written to " << options.record << "\n";
                rc = 1;
            }
            if (!(SDL_GetWindowFlags(window.Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) && !capture)
                window.RememberSize();
        }
    }
    if (!options.probe && options.screenshot.empty()) copyBack();
    if (!options.probe && options.screenshot.empty() && !playerStore.SaveIfDirty()) {
        std::cerr << "play: the progress and statistics could not be saved: "
                  << playerStore.SaveProblem() << "\n";
        if (rc == 0) rc = 1;
    }
    engine::KeyValueStore::SetCurrent(nullptr);
    SDL_Quit();
    return rc;
}

}  // namespace app

#endif  // NML_HAVE_SDL
