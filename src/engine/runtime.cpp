/*
 * Drives one scene at a time through its frames and swaps it for another by name. Load checks the
 * name, then either calls LoadNow or, inside a frame, leaves the request in pendingLoad for Step
 * to carry out once the scene's own Step has returned. Stepping, loading and teardown each open a
 * World::Scope first, so scene code finds this runtime's world current.
 */
#include "engine/runtime.h"

#include "engine/log.h"

namespace engine {
namespace {

// Needs no definition: it only picks the slot that the constructor fills and Of reads back.
struct RuntimeTag;

}  // namespace

Runtime::Runtime() : madeOn(World::ThisThread()) {
    world.Local<RuntimeTag, Runtime*>() = this;
    World::RuntimeMade();
}

Runtime::~Runtime() {
    {
        // Components get their OnRemoved calls with this world current; the scope closes before
        // RuntimeGone.
        World::Scope scope(world);
        active.reset();
    }
    World::RuntimeGone(madeOn);
}

Runtime* Runtime::Current() {
    if (!World::AnyCurrent()) return nullptr;
    return Of(World::Current());
}

Runtime* Runtime::Of(engine::World& w) {
    return w.Local<RuntimeTag, Runtime*>();
}

void Runtime::RegisterScene(std::string name, SceneBuilder builder) {
    builders[std::move(name)] = std::move(builder);
}

bool Runtime::HasScene(const std::string& name) const {
    return builders.count(name) > 0;
}

void Runtime::LoadScene(const std::string& name) {
    Load(name, false);
}

void Runtime::LoadSceneAfresh(const std::string& name) {
    Load(name, true);
}

void Runtime::Load(const std::string& name, bool afresh) {
    if (!HasScene(name)) {
        World::Scope scope(world);
        Log::Error("Scene '" + name + "' couldn't be loaded: no scene of that name.");
        return;
    }
    if (inFrame) {
        // A later request in the same frame overwrites this one, so only the last is loaded.
        pendingLoad = name;
        pendingAfresh = afresh;
    } else {
        LoadNow(name, afresh);
    }
}

void Runtime::OnSceneLoaded(std::function<void(Scene&)> listener) {
    loadListeners.push_back(std::move(listener));
}

void Runtime::LoadNow(const std::string& name, bool afresh) {
    World::Scope scope(world);
    std::vector<std::shared_ptr<GameObject>> kept;
    // Taken out before the reset, because the old scene's destructor calls OnRemoved on the
    // components it still holds.
    if (active && !afresh) kept = active->ReleaseKeptObjects();
    active.reset();
    active = std::make_unique<Scene>(name, &world);
    active->AdoptKeptObjects(std::move(kept));
    builders.at(name)(*active);
    for (auto& listener : loadListeners) listener(*active);
}

void Runtime::Step() {
    World::Scope scope(world);
    world.clock.BeginFrame();
    inFrame = true;
    if (active) active->Step();
    inFrame = false;
    if (!pendingLoad.empty()) {
        std::string name;
        // Emptied before the load, so the next Step doesn't repeat it.
        name.swap(pendingLoad);
        LoadNow(name, pendingAfresh);
    }
}

long long Runtime::RunUntil(const std::function<bool()>& done, long long maxFrames) {
    long long frames = 0;
    while (frames < maxFrames && !done()) {
        Step();
        ++frames;
    }
    // This equals maxFrames also when done would first hold after the last frame.
    return frames;
}

}  // namespace engine
