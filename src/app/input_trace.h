#pragma once
// The window's input trace (`play --trace-input`): JSON lines saying what the game understood of
// the hand driving it, for a script that drives the window to check: the frame it first answers,
// each scene shown, each camera move, the battle's own events, the window's screenshots and
// fullscreen changes, and how the battle stood when the window closed.
#include <fstream>
#include <string>

#include "engine/input.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace app {

class InputTrace {
  public:
    // An empty path traces nothing.
    explicit InputTrace(const std::string& path);

    bool On() const { return out.is_open(); }
    // What the window player writes its taps into.
    std::ofstream& Stream() { return out; }

    // The game's own events in this world go into the trace too.
    void FollowEvents(engine::World& world);
    // The window now answers input; camera moves are told from where it stands now.
    void Ready(const engine::Camera& camera);
    // After a frame: the scene shown and the camera, when they changed.
    void Frame(long frame, const engine::Scene& scene, const engine::Camera& camera);
    void Fullscreen(bool on);
    void Shot(long frame, const std::string& path, bool saved);
    // How the battle in the scene stood when the window closed, to set beside a replay's report.
    void Final(engine::Scene* scene, const engine::World& world);
    // Any other line (a JSON object), written at once.
    void Line(const std::string& json);

  private:
    std::ofstream out;
    std::string tracedScene;
    float tracedCameraX = 0;
};

}  // namespace app
