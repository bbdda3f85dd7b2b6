#include "app/play_command.h"

// The window needs the SDL layer; a headless build leaves this file empty.
#ifdef NML_HAVE_SDL

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "app/battle_recorder.h"
#include "app/battle_runner.h"
#include "app/frame_pacer.h"
#include "app/input_trace.h"
#include "app/multiplayer_game.h"
#include "app/level_shortcut_store.h"
#include "app/menu_battles.h"
#include "app/runner_names.h"
#include "app/session.h"
#include "app/window_input.h"
#include "app/window_player.h"
#include "app/window_saves.h"
#include "app/window_shots.h"
#include "engine/input.h"
#include "engine/key_value_store.h"
#include "engine/user_data_folder.h"
#include "game/command/swipe_move.h"
#include "game/menus/main_menu.h"
#include "game/menus/scene_transitions.h"
#include "game/setup/startup.h"
#include "game/sound/clip_lengths.h"
#include "platform/art/art_library.h"
#include "platform/game_window.h"
#include "platform/renderer.h"
#include "platform/sound_system.h"
#include "scenes/level_scenes.h"
#include "scenes/menu_scenes.h"

namespace app {

namespace {

// The two-player game reached from the main menu: the window's player fights its own side, and
// the join page lists the games heard on the local network.
DeviceOptions WindowDeviceFromMenu() {
    DeviceOptions d;
    d.bot = false;
    d.lanDiscovery = true;
    return d;
}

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

// The stored settings of the window's game: the player's own (a scenario file's live in memory, as
// the headless runner's do), and the copy a battle played by its number plays on.
class WindowStores {
  public:
    WindowStores(const Scenario& battle, bool fromFile, bool menus)
        : player(fromFile ? engine::KeyValueStore::InMemory()
                          : engine::KeyValueStore::OpenFile(engine::UserDataFolder() /
                                                            "settings.json")) {
        // A level played by its number leaves the player's campaign where it stands.
        if (battle.campaignLevel && !fromFile) shortcut.emplace(player);
        if (!menus) ApplyScenarioPrefs(battle, Battle());
        // The campaign level asked for is the one the campaign's startup reads.
        if (battle.campaignLevel) Battle().SetInt("CurrentLevelID", *battle.campaignLevel);
    }
    WindowStores(const WindowStores&) = delete;
    WindowStores& operator=(const WindowStores&) = delete;

    engine::KeyValueStore& Player() { return player; }
    engine::KeyValueStore& Battle() { return shortcut ? shortcut->Battle() : player; }
    // What the battle wrote, but the campaign's progress, goes to the player's store to be saved.
    void CopyBack() {
        if (shortcut) shortcut->CopyBack();
    }

  private:
    engine::KeyValueStore player;
    std::optional<LevelShortcutStore> shortcut;
};

// A headless battle stepped by the window's loop beside the window's own (`--second-battle`): a
// session of its own that no window input reaches. Its report goes into the input trace when it
// ends, or as it stands when the window closes first.
class SideBattle {
  public:
    explicit SideBattle(Scenario scenario)
        : prefs(engine::KeyValueStore::InMemory()), battle(std::move(scenario), prefs) {}

    void Step(InputTrace& trace) {
        if (battle.Done()) {
            Report(trace);
            return;
        }
        battle.Step();
        // Its hand should stay empty: no touch, tap or key of the window's reaches it.
        engine::World::Scope scope(battle.GetSession().GetWorld());
        if (engine::Input::TouchCount() > 0 || engine::Input::Tapped() ||
            !engine::Input::State().keysHeld.empty())
            ++framesWithInput;
    }
    void Report(InputTrace& trace) {
        if (reported) return;
        reported = true;
        trace.Line(
            nlohmann::json{{"secondBattle", battle.Report()}, {"framesWithInput", framesWithInput}}
                .dump());
    }

  private:
    engine::KeyValueStore prefs;
    Battle battle;
    long long framesWithInput = 0;
    bool reported = false;
};

// The game in the window: its session (the battle world the window's hand plays), the drawing,
// sound and saves around it, and the loop that steps it with any other session beside it.
class WindowGame {
  public:
    WindowGame(const PlayOptions& options, const Scenario& battle, bool menus, bool fromFile,
               WindowStores& stores, platform::GameWindow& window, std::optional<Scenario> second);
    // Runs until the player leaves; returns the exit status.
    int Run();

  private:
    void RegisterScenes();
    ScenarioHooks BattleHooks();
    void SceneLoaded(engine::Scene& scene);
    // One frame of the window's session, drawn and shown; false to end the loop at once.
    bool Frame();
    // The player quits: a save that fails keeps the window until its notice is read (OK, or
    // closing again).
    void QuitSave(engine::Scene& scene);
    void Close();

    const PlayOptions& options;
    const Scenario& battle;
    const bool menus;
    const bool fromFile;
    WindowStores& stores;
    platform::GameWindow& window;
    Session session{"window"};
    const platform::ArtLibrary art = platform::ArtLibrary::Build();
    platform::Renderer renderer;
    platform::SoundSystem sound;
    BattleRecorder recorder;
    InputTrace trace;
    WindowPlayer player;
    WindowInput input;
    WindowSaves saves;
    WindowShots shots;
    FrameTimes frameTimes;
    std::optional<SideBattle> side;
    // The battle being fought, as it was started (its seed, its setup).
    std::optional<Scenario> current;
    bool running = true;
    bool restartRequested = false;
    // The player closed the game and was told that its last save failed.
    bool quitSaveTried = false;
    int rc = 0;
};

WindowGame::WindowGame(const PlayOptions& o, const Scenario& b, bool menus, bool fromFile,
                       WindowStores& stores, platform::GameWindow& window,
                       std::optional<Scenario> second)
    : options(o),
      battle(b),
      menus(menus),
      fromFile(fromFile),
      stores(stores),
      window(window),
      renderer(window.Renderer(), art),
      recorder(o.record),
      trace(o.traceInput),
      player(recorder, trace.Stream()),
      input(window, player, !b.screen && !menus, b.width),
      saves(stores.Player()),
      shots(o.shotsFolder, o.screenshot, o.after),
      frameTimes(o.traceFrames) {
    engine::World& world = session.GetWorld();
    world.UseStore(&stores.Battle());
    world.random.Seed(battle.seed);
    session.SetInput(&input);
    session.SetRecorder(&recorder);
    {
        engine::World::Scope scope(world);
        // The hints speak of a mouse until a finger touches the screen.
        engine::Input::SetUsesMouse(SDL_GetNumTouchDevices() == 0);
        // The clips' lengths as synthesized; the sound system keeps them when it has a device.
        game::UseSynthClipLengths();
        sound.Start();
    }
    // The game's own events go into the trace, so a driving script sees what happened.
    trace.FollowEvents(world);
    RegisterScenes();
    session.GetRuntime().OnSceneLoaded([this](engine::Scene& scene) { SceneLoaded(scene); });
    session.GetRuntime().LoadScene(options.multiplayer ? std::string(game::mp::kSelectionScene)
                                   : menus             ? std::string(game::kMainMenuScene)
                                                       : ScenarioSceneName(battle));
    // Made after the window's session, so the window's input cannot reach it by being made last.
    if (second) side.emplace(std::move(*second));
}

ScenarioHooks WindowGame::BattleHooks() {
    ScenarioHooks hooks;
    // The reload waits for the frame's end: the button that asked for it is part of the scene
    // that goes.
    hooks.restart = [this] { restartRequested = true; };
    hooks.started = [this](const Scenario& s) {
        current = s;
        // A scenario file's settings are its own (the replay reads them from the file).
        recorder.Started(s, fromFile ? nullptr : &stores.Battle());
    };
    hooks.leave = [this] {
        engine::Scene* shown = session.GetRuntime().ActiveScene();
        if (!menus || !shown) {
            running = false;
            return;
        }
        // From a battle back to the screen it was started from.
        const bool campaign = shown->Name() == game::kCampaignScene;
        game::TransitionTo(*shown, campaign ? game::kCampaignMapScene : game::kMainMenuScene);
    };
    // The won level has stored the next one: the campaign's scene plays it, through the sliding
    // panel as the map's continue does. (A battle played by its number or from a file is that
    // battle alone: its victory offers no next level.)
    if (menus) {
        hooks.next = [this] {
            if (engine::Scene* shown = session.GetRuntime().ActiveScene())
                game::TransitionTo(*shown, game::kCampaignScene);
        };
    }
    return hooks;
}

void WindowGame::RegisterScenes() {
    engine::Runtime& runtime = session.GetRuntime();
    if (!menus) {
        RegisterBattleScene(runtime, battle, BattleHooks());
        return;
    }
    game::MenuHooks menuHooks;
    menuHooks.quit = [this] { running = false; };
    menuHooks.fullscreen = [this](bool on) {
        window.SetFullscreen(on);
        // What the window asked of the display (a display without a window manager may keep the
        // size as it was).
        trace.Fullscreen(window.IsFullscreen());
    };
    menuHooks.volumes = [this] { sound.ApplyVolumes(); };
    game::RegisterMenuScenes(runtime, menuHooks);
    RegisterMenuBattles(runtime, battle, BattleHooks());
    RegisterMultiplayerGame(runtime, options.multiplayer.value_or(WindowDeviceFromMenu()),
                            options.multiplayer.has_value());
    game::StartupMainMenu::keepScreenOn = [] { SDL_DisableScreenSaver(); };
}

void WindowGame::SceneLoaded(engine::Scene& scene) {
    // What the last screen changed reaches the disk at every screen change.
    stores.CopyBack();
    saves.Save(&scene);
    player.Attach(scene);
    recorder.SceneLoaded(scene);
    input.OpenView();
    if (!battle.screen && !menus) {
        // A watched battle still scrolls, between its field's edges.
        engine::GameObject& view = scene.CreateObject("WatchCamera");
        auto& drag = view.AddComponent<game::SwipeMove>();
        auto& keys = view.AddComponent<game::ADCamera>();
        drag.xLeft = keys.xLeft = -battle.width;
        drag.xRight = keys.xRight = battle.width;
    }
}

int WindowGame::Run() {
    if (frameTimes.Failed()) {
        std::cerr << "play: the frame times cannot be written to " << options.traceFrames << "\n";
        rc = 1;
        running = false;
    }
    {
        engine::World::Scope scope(session.GetWorld());
        // Tells a driving script that the window now answers input.
        trace.Ready(engine::Input::MainCamera());
    }
    FramePacer pacer;
    const auto started = FramePacer::Clock::now();
    while (running) {
        if (options.quitAfter > 0 && FramePacer::Clock::now() - started >=
                                         std::chrono::duration<double>(options.quitAfter)) {
            break;
        }
        if (!Frame()) break;
        // The other sessions step once the window's frame is shown, each in its own world.
        if (side) side->Step(trace);
        if (!shots.Capturing()) pacer.Wait();
        engine::World::Scope scope(session.GetWorld());
        if (engine::Scene* scene = session.GetRuntime().ActiveScene()) QuitSave(*scene);
    }
    Close();
    return rc;
}

bool WindowGame::Frame() {
    engine::Runtime& runtime = session.GetRuntime();
    if (restartRequested) {
        // The same battle again from its start: the same seed, a fresh record.
        restartRequested = false;
        RestartBattle(runtime, current.value_or(battle), menus);
    }
    const auto stepStarted = FramePacer::Clock::now();
    session.Step();
    if (input.Closed()) running = false;
    engine::World::Scope scope(session.GetWorld());
    sound.Update();
    const double stepMs = MsSince(stepStarted);
    engine::Scene* scene = runtime.ActiveScene();
    if (!scene) return false;
    engine::Camera& camera = engine::Input::MainCamera();
    // Behind the menus the field pans by itself.
    if (const auto* menuCamera = scene->FindComponent<game::MainMenuCamera>())
        camera.position.x = menuCamera->Owner().Position().x;
    trace.Frame(player.frame, *scene, camera);
    const auto drawStarted = FramePacer::Clock::now();
    renderer.DrawFrame(*scene, camera);
    const double drawMs = MsSince(drawStarted);
    ++player.frame;
    shots.ShotKey(window.Renderer(), player.frame, engine::Input::KeyHeld("F12"), trace);
    if (shots.CaptureDue(player.frame)) {
        if (!shots.TakeCapture(window.Renderer())) {
            std::cerr << "play: the screenshot could not be written to " << shots.CaptureFile()
                      << "\n";
            rc = 1;
        }
        return false;
    }
    const auto presentStarted = FramePacer::Clock::now();
    SDL_RenderPresent(window.Renderer());
    frameTimes.Write(player.frame, stepMs, drawMs, MsSince(presentStarted));
    return true;
}

void WindowGame::QuitSave(engine::Scene& scene) {
    if (!running && !shots.Capturing() && !quitSaveTried) {
        quitSaveTried = true;
        stores.CopyBack();
        if (!saves.Save(&scene, true)) running = true;
    } else if (running && quitSaveTried && !WindowSaves::NoticeUp(scene)) {
        running = false;
    }
}

void WindowGame::Close() {
    {
        engine::World::Scope scope(session.GetWorld());
        trace.Final(session.GetRuntime().ActiveScene(), session.GetWorld());
    }
    if (side) side->Report(trace);
    if (!recorder.Finish()) {
        std::cerr << "play: the record could not be written to " << options.record << "\n";
        rc = 1;
    }
    if (!(SDL_GetWindowFlags(window.Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) &&
        !shots.Capturing())
        window.RememberSize();
    // The scene's last writes reach the store before it is saved, while what hears its events
    // is still there.
    session.End();
}

// Reads the battle asked for; a refused one is refused with or without a display.
std::optional<Scenario> ChosenBattle(const PlayOptions& options, bool fromFile) {
    ScenarioError error;
    std::optional<Scenario> scenario =
        fromFile ? ReadScenarioFile(options.scenario, error) : PlayBattle(options, error);
    if (!scenario) {
        std::cerr << "play: " << (fromFile ? options.scenario : std::string("--level")) << ": "
                  << error.message << "\n";
    }
    return scenario;
}

// The scenario of the headless battle beside the window's, when one is asked for; false when it
// is refused.
bool SecondBattle(const PlayOptions& options, std::optional<Scenario>& second) {
    if (options.secondBattle.empty()) return true;
    ScenarioError error;
    second = ReadScenarioFile(options.secondBattle, error);
    if (!second) std::cerr << "play: " << options.secondBattle << ": " << error.message << "\n";
    return second.has_value();
}

bool RecordWritable(const PlayOptions& options) {
    if (options.record.empty()) return true;
    std::ofstream probe(options.record, std::ios::app);
    if (!probe) std::cerr << "play: the record cannot be written to " << options.record << "\n";
    return static_cast<bool>(probe);
}

}  // namespace

int PlayCommand(const PlayOptions& options) {
    const bool fromFile = !options.scenario.empty();
    // Without a scenario or a level the game starts at its main menu.
    const bool menus = !fromFile && options.level == 0;
    const std::optional<Scenario> battle = ChosenBattle(options, fromFile);
    std::optional<Scenario> second;
    if (!battle || !SecondBattle(options, second) || !RecordWritable(options)) return 2;
    if (!HasDisplay()) return NoDisplay();
    if (SDL_Init(0) != 0) return NoDisplay();

    WindowStores stores(*battle, fromFile, menus);
    engine::KeyValueStore::SetCurrent(&stores.Battle());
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
        } else if (!options.probe) {
            rc = WindowGame(options, *battle, menus, fromFile, stores, window, std::move(second))
                     .Run();
        }
    }
    const bool saves = !options.probe && options.screenshot.empty();
    if (saves) stores.CopyBack();
    if (saves && !stores.Player().SaveIfDirty()) {
        std::cerr << "play: the progress and statistics could not be saved: "
                  << stores.Player().SaveProblem() << "\n";
        if (rc == 0) rc = 1;
    }
    engine::KeyValueStore::SetCurrent(nullptr);
    SDL_Quit();
    return rc;
}

}  // namespace app

#endif  // NML_HAVE_SDL
