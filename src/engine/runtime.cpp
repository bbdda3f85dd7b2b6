#include "engine/runtime.h"

#include "engine/clock.h"
#include "engine/log.h"

namespace engine {

Runtime::Runtime() : previous(current) {
    current = this;
}

Runtime::~Runtime() {
    active.reset();
    if (current == this) current = previous;
}

void Runtime::RegisterScene(std::string name, SceneBuilder builder) {
    builders[std::move(name)] = std::move(builder);
}

bool Runtime::HasScene(const std::string& name) const {
    return builders.count(name) > 0;
}

void Runtime::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: no scene of that name.");
        return;
    }
    if (inFrame) {
        pendingLoad = name;
    } else {
        LoadNow(name);
    }
}

void Runtime::OnSceneLoaded(std::function<void(Scene&)> listener) {
    loadListeners.push_back(std::move(listener));
}

void Runtime::LoadNow(const std::string& name) {
    std::vector<std::shared_ptr<GameObject>> kept;
    if (active) kept = active->ReleaseKeptObjects();
    active.reset();
    active = std::make_unique<Scene>(name);
    active->AdoptKeptObjects(std::move(kept));
    builders.at(name)(*active);
    for (auto& listener : loadListeners) listener(*active);
}

void Runtime::Step() {
    Time::BeginFrame();
    inFrame = true;
    if (active) active->Step();
    inFrame = false;
    if (!pendingLoad.empty()) {
        std::string name;
        name.swap(pendingLoad);
        LoadNow(name);
    }
}

long long Runtime::RunUntil(const std::function<bool()>& done, long long maxFrames) {
    long long frames = 0;
    while (frames < maxFrames && !done()) {
        Step();
        ++frames;
    }
    return frames;
}

}  // namespace engine
