#pragma once
// One battle world as a loop steps it: its runtime, the hand that plays it, what records it and,
// for a networked game, its peer. The window's loop steps one or more sessions in turn on one
// thread (a host and its own client, or a headless battle beside the window's); each session's
// frame runs inside its own world, so its input, its restarts and its record reach it alone.
//
// The peer seam: a networked game gives its session a SessionPeer. Each frame the session calls
// the peer's Step inside its world, after the input and before the runtime steps (the host takes
// in the clients' commands and sends what the last frame changed; a client applies what the host
// sent), and AfterStep once the frame and its due actions have run. The session never owns the
// peer; the peer outlives the frames it is given.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/runtime.h"
#include "engine/world.h"

namespace app {

class BattleRecorder;
class Session;

// Where a session's hand comes from. A window's input reads its events into the session's world
// before the step; a scenario's recorded actions and the built-in bot act from inside the scene,
// and a session without an input only begins a fresh input frame.
class SessionInput {
  public:
    virtual ~SessionInput() = default;
    // Before the frame's step, in the session's world: begin the input frame and fill it.
    virtual void BeforeStep(Session& session) = 0;
    // After the frame's step, before the scenario's due actions run.
    virtual void AfterStep(Session&) {}
};

// The network peer of a session (see the top of this file).
class SessionPeer {
  public:
    virtual ~SessionPeer() = default;
    virtual void Step(Session& session) = 0;
    virtual void AfterStep(Session&) {}
};

class Session {
  public:
    // The name says which session a window delivers to and which one a log line is about.
    explicit Session(std::string name);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string& Name() const { return name; }
    engine::Runtime& GetRuntime() { return *runtime; }
    engine::World& GetWorld() { return runtime->GetWorld(); }
    // The runtime is still there (End has not been called).
    bool Alive() const { return runtime != nullptr; }

    // None of them is owned; nullptr takes each away.
    void SetInput(SessionInput* source) { input = source; }
    void SetPeer(SessionPeer* p) { peer = p; }
    SessionPeer* Peer() const { return peer; }
    void SetRecorder(BattleRecorder* r) { recorder = r; }
    BattleRecorder* Recorder() const { return recorder; }

    // One frame in this session's world: its input, its peer, the runtime's step, the input's
    // after-step, the scenario's due actions, the record's look at the frame.
    void Step();
    // Frames this session has stepped.
    long long Frames() const { return frames; }

    // Makes this session's world ready for a battle of this seed as a fresh run is: game time
    // from 0 at normal speed and the generator seeded. Called as each battle's scene is built.
    void BeginBattle(uint64_t seed);

    // Tears the runtime down (its scene's last writes reach its store); the session steps no more.
    void End();

  private:
    std::string name;
    std::unique_ptr<engine::Runtime> runtime;
    SessionInput* input = nullptr;
    SessionPeer* peer = nullptr;
    BattleRecorder* recorder = nullptr;
    long long frames = 0;
};

}  // namespace app
