#pragma once
// Writes the battle played in the window as a scenario the runner replays to the same end: what
// started it (the campaign level or the freeplay choices, its seed, the stored settings as it
// began) and every action of the player between two of its frames, with its game time and frame.
// A battle started from the menus is recorded as one started from the command line is: its clock
// and frames count from its own start, and what the player did on the menus is not part of it.
#include <optional>
#include <string>
#include <vector>

#include "app/runner_names.h"
#include "engine/key_value_store.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace app {

class BattleRecorder {
  public:
    explicit BattleRecorder(std::string path) : path(std::move(path)) {}

    bool On() const { return !path.empty(); }
    // A battle has been built (a first start or a restart): the record starts over with it and
    // the stored settings it reads (none: the scenario's own are all it reads).
    void Started(const Scenario& battle, const engine::KeyValueStore* store);
    // A battle is being recorded (none on the menus).
    bool InBattle() const { return battle.has_value() && inScene; }
    // An action of the player taken now, between two frames of the battle in `scene`; nothing
    // outside a battle.
    void Add(engine::Scene& scene, ScenarioAction action);
    const std::vector<ScenarioAction>& Actions() const { return actions; }
    // The scenario of the battle recorded so far; until: where its replay stops when the battle
    // was not over.
    std::optional<Scenario> Recorded(std::optional<double> until) const;
    // Writes it; true when there was nothing to write or it was written.
    bool Write(std::optional<double> until) const;
    // The battle's scene has gone: later actions belong to no battle.
    void Left() { inScene = false; }

    // The session's look after each frame: the battle's game time so far (where the replay of a
    // battle left early stops) and, once the battle is over, the record written.
    void FrameDone(engine::World& world);
    // A scene has loaded: a battle left before its end is recorded as far as it went (the menus
    // are not recorded).
    void SceneLoaded(engine::Scene& scene);
    // The window closes: the battle not yet written is written as far as it went. True when
    // there was nothing to write or it was written.
    bool Finish();
    // The battle recorded last has been written.
    bool Written() const { return written; }

  private:
    std::string path;
    std::optional<Scenario> battle;
    std::vector<ScenarioAction> actions;
    bool inScene = false;
    bool written = false;
    double battleTime = 0;
};

}  // namespace app
