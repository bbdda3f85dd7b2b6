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
#include "game/sound/audio.h"
#include "game/sound/clip_lengths.h"
#include "platform/art/art_library.h"
#include "platform/game_window.h"
#include "platform/png_writer.h"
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

constexpr float kFieldWidth = 20;
constexpr const char* kSkirmishScene = "Skirmish";
// A scenario's battle is a freeplay battle as far as the game can tell, as in the runner.
constexpr const char* kScenarioScene = "FreeplayLevelTemplate";

// Both sides send a soldier every few seconds: mostly riflemen, now and then a machine gunner, a
// grenadier or a mortar team, and every half minute or so a tank.
class SkirmishSpawner : public engine::Component {
  public:
    void Start() override {
        InvokeRepeating("German", 0.5, 3.2, [this] { Spawn(game::UnitOwner::Player); });
        InvokeRepeating("British", 1.2, 3.5, [this] { Spawn(game::UnitOwner::Computer); });
        InvokeRepeating("GermanTank", 30, 34, [this] { SpawnTank(game::UnitOwner::Player); });
        InvokeRepeating("BritishTank", 36, 38, [this] { SpawnTank(game::UnitOwner::Computer); });
        // Until the commanders exist, each side now and then sends a trench forward: the player's
        // side by a tap on it, the computer's as its groups do, by ordering its soldiers out.
        InvokeRepeating("GermanOrders", 18, 14, [this] { OrderForward(false); });
        InvokeRepeating("BritishOrders", 25, 16, [this] { OrderForward(true); });
    }

  private:
    static game::FreePlaySide Look(game::UnitOwner owner) {
        return owner == game::UnitOwner::Player ? game::FreePlaySide::Germans
                                                : game::FreePlaySide::British;
    }
    static float EdgeX(game::UnitOwner owner, float inset) {
        const float side = owner == game::UnitOwner::Player ? -1.0f : 1.0f;
        return side * (kFieldWidth - inset + engine::Random::Range(0.0f, 0.6f));
    }

    void Spawn(game::UnitOwner owner) {
        using game::SoldierClassEnum;
        const int roll = engine::Random::Range(0, 20);
        SoldierClassEnum soldierClass = SoldierClassEnum::Riflemen;
        if (roll < 4) {
            soldierClass = SoldierClassEnum::Machinegunner;
        } else if (roll < 6) {
            soldierClass = SoldierClassEnum::Grenadier;
        } else if (roll < 7) {
            soldierClass = SoldierClassEnum::Mortar;
        }
        game::CreateSoldier(GetScene(), soldierClass, owner, Look(owner),
                            {EdgeX(owner, 1.0f), game::kTrenchHeight, 0});
    }

    void OrderForward(bool computer) {
        std::vector<game::Trench*> held;
        for (engine::GameObject* o : GetScene().FindAllWithTag(game::tags::kTrench)) {
            auto* trench = o->GetComponent<game::Trench>();
            if (trench && trench->soldierCount > 0 && trench->isAIControlled == computer) {
                held.push_back(trench);
            }
        }
        if (held.empty()) return;
        game::Trench* trench = held[engine::Random::Range(0, static_cast<int>(held.size()))];
        if (!computer) {
            game::PlaceClickMarker(GetScene(), trench->Owner().Position().XY());
            return;
        }
        const auto soldiers = trench->soldiersInTrench;  // leaving edits the list
        for (const auto& s : soldiers) {
            if (game::Soldier* soldier = s.Get(); soldier && soldier->AIControlled) {
                soldier->LeaveTrench();
            }
        }
    }

    void SpawnTank(game::UnitOwner owner) {
        game::CreateTank(GetScene(), owner, Look(owner),
                         {EdgeX(owner, 0.5f), game::kTrenchHeight, 0});
    }
};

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

void BuildSkirmish(engine::Scene& scene) {
    game::BattleField field = game::BuildBattleField(scene, kFieldWidth);
    // The distant battle rumbles from the first frame.
    if (auto* audio = field.audio->GetComponent<game::Audio>()) audio->PlayAmbientBattle();
    WireEndScreens(scene);
#ifdef NML_HAVE_TRENCHES
    game::CreateTrenches(scene, {-7, 0, 7});
#endif
    scene.CreateObject("Skirmish").AddComponent<SkirmishSpawner>();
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
    if (!HasDisplay()) return NoDisplay();
    if (SDL_Init(0) != 0) return NoDisplay();

    std::optional<Scenario> scenario;
    if (!options.scenario.empty()) {
        ScenarioError error;
        scenario = ReadScenarioFile(options.scenario, error);
        if (!scenario) {
            std::cerr << "play: " << options.scenario << ": " << error.message << "\n";
            return 2;
        }
    }
    // A scenario keeps its settings in memory, as the headless runner does.
    engine::KeyValueStore store =
        scenario ? engine::KeyValueStore::InMemory()
                 : engine::KeyValueStore::OpenFile(engine::UserDataFolder() / "settings.json");
    if (scenario) ApplyScenarioPrefs(*scenario, store);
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
            rc = NoDisplay();
        } else if (options.probe) {
            rc = 0;
        } else {
            engine::Random::Seed(scenario ? scenario->seed : options.seed);
            engine::Time::Reset();
            engine::Input::Reset();
            const platform::ArtLibrary art = platform::ArtLibrary::Build();
            platform::Renderer renderer(window.Renderer(), art);
            // The clips' lengths as synthesized; the sound system keeps them when it has a device.
            game::UseSynthClipLengths();
            platform::SoundSystem sound;
            sound.Start();

            engine::Runtime runtime;
            bool running = true;
            PlayActions actions;
            const std::string sceneName = scenario ? kScenarioScene : kSkirmishScene;
            actions.restart = [&runtime, sceneName] {
                engine::Time::SetSpeed(1);
                runtime.LoadScene(sceneName);
            };
            actions.leave = [&running] { running = false; };
            currentActions = &actions;
            if (scenario) {
                runtime.RegisterScene(sceneName, [&scenario](engine::Scene& scene) {
                    BuildScenarioScene(scene, *scenario);
                    WireEndScreens(scene);
                });
            } else {
                runtime.RegisterScene(sceneName, BuildSkirmish);
            }
            // What the last screen changed reaches the disk at every screen change.
            runtime.OnSceneLoaded([&store](engine::Scene&) { store.SaveIfDirty(); });
            runtime.LoadScene(sceneName);
            const float fieldWidth = scenario ? scenario->width : kFieldWidth;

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
