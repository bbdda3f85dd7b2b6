#pragma once
// The runtime: one battle's world (clock, generator, store, class-wide values), the active scene,
// scenes built by name, and the frame loop. One frame is one fixed step of 1/60 s; a headless run
// steps as fast as it can, the window paces frames to the clock. Several runtimes can live in one
// process and one thread: each makes its world current only while it steps, loads or goes, and
// what is aimed at one between steps (input, stored settings) names it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/world.h"

namespace engine {

using SceneBuilder = std::function<void(Scene&)>;

class Runtime {
  public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime being run on this thread, or nullptr.
    static Runtime* Current();
    // The runtime that owns world, or nullptr.
    static Runtime* Of(engine::World& world);

    engine::World& GetWorld() { return world; }
    // This runtime's hand: the platform and tests deliver touches and keys here, between steps.
    InputState& Input() { return world.input; }

    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Loads at the end of the current frame (or at once when no frame is running); an unknown
    // name is logged and ignored.
    void LoadScene(const std::string& name);
    // As LoadScene, and nothing of the scenes before is kept (objects kept across loads go with
    // the old scene), as when the program has just started.
    void LoadSceneAfresh(const std::string& name);
    Scene* ActiveScene() { return active.get(); }
    std::string ActiveSceneName() const { return active ? active->Name() : std::string(); }
    // Called after every scene load with the new scene.
    void OnSceneLoaded(std::function<void(Scene&)> listener);

    // Runs one frame.
    void Step();
    // Runs frames until the predicate holds or maxFrames have run; returns the frames run.
    long long RunUntil(const std::function<bool()>& done, long long maxFrames);

  private:
    void Load(const std::string& name, bool afresh);
    void LoadNow(const std::string& name, bool afresh = false);

    // Declared first: the scene's components still reach the world while they are removed.
    engine::World world;
    const void* madeOn = nullptr;  // the thread that made the runtime
    std::map<std::string, SceneBuilder> builders;
    std::unique_ptr<Scene> active;
    std::string pendingLoad;
    bool pendingAfresh = false;
    bool inFrame = false;
    std::vector<std::function<void(Scene&)>> loadListeners;
};

}  // namespace engine
