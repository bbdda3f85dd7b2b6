/*
 * Steps one battle world frame by frame, holding a scope on that world while input, peer, runtime,
 * due actions and recorder take their turns.
 */
#include "app/session.h"

#include "app/battle_recorder.h"
#include "app/battle_runner.h"
#include "engine/input.h"

namespace app {

Session::Session(std::string name)
    : name(std::move(name)), runtime(std::make_unique<engine::Runtime>()) {}

Session::~Session() = default;

void Session::BeginBattle(uint64_t seed) {
    // Without the qualifier the name would find this member instead of the free function.
    app::BeginBattle(GetWorld(), seed);
}

void Session::Step() {
    if (!runtime) return;
    engine::World& world = GetWorld();
    engine::World::Scope scope(world);
    if (input) {
        input->BeforeStep(*this);
    } else {
        engine::Input::BeginFrame(world.clock.RealTime());
    }
    if (peer) peer->Step(*this);
    runtime->Step();
    // Counted before the after-step calls, so Frames() already includes this frame there.
    ++frames;
    if (input) input->AfterStep(*this);
    // The actions run between two frames, as the window runs the player's.
    if (engine::Scene* scene = runtime->ActiveScene()) RunDueActions(*scene);
    if (peer) peer->AfterStep(*this);
    if (recorder) recorder->FrameDone(world);
}

void Session::End() {
    runtime.reset();
}

}  // namespace app
