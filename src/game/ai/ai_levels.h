#pragma once
// Three fixed opponents for early battles, each creating its units through the computer's spawner
// at the right edge, and the selector that starts one of them. They run only once enabled. The
// selector is the battle's opponent for them: the pause menu's switch stops the level that plays
// and starts it again where it stopped.
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/sequence.h"
#include "game/battle/opponent.h"

namespace game {

// Three riflemen half a second in, then every 12 s enough riflemen to have four of its own.
class AILevelOne : public engine::Component {
  public:
    static constexpr double kFirstDelay = 0.5;
    static constexpr double kSpawnPeriod = 12;
    static constexpr int kFirstGroup = 3;
    static constexpr int kKeepAlive = 4;

    std::vector<engine::ObjectHandle> aliveSoldiers;

    void Start() override;
    void Spawn();

  private:
    engine::Sequence FirstGroup();
};

// Four grenadiers, and once they are down to three, every 11.5 s four grenadiers or four riflemen.
class AILevelTwo : public engine::Component {
  public:
    static constexpr double kFirstDelay = 0.5;
    static constexpr double kSpawnPeriod = 11.5;
    static constexpr int kGroupSize = 4;
    static constexpr int kReinforceAt = 3;

    std::vector<engine::ObjectHandle> aliveSoldiers;
    bool runOnce = false;

    void Start() override;
    void Update() override;
    void Spawn();

  private:
    engine::Sequence FirstGroup();
};

// One mixed wave at once: four riflemen, a machine gunner, four grenadiers, an officer and two
// marksmen, each its own group.
class AILevelThree : public engine::Component {
  public:
    void Start() override;
};

class AILevelSelector : public engine::Component, public Opponent {
  public:
    engine::Handle<AILevelOne> aILevelOne;
    engine::Handle<AILevelTwo> aILevelTwo;
    engine::Handle<AILevelThree> aILevelThree;

    // Enables script _id: 0 level one, 1 level two, 2 level three; any other value nothing.
    void StartAI(int _id);

    // A level is running.
    bool Playing() const override;
    void SetPlaying(bool on) override;

    void Awake() override;
    void OnRemoved() override;

  private:
    std::vector<engine::Handle<engine::Component>> Levels() const;
    // The levels the switch turned off, to turn on again.
    std::vector<engine::Handle<engine::Component>> paused;
};

// Drops the empty references and the dead from a list of units.
void RemoveGoneAndDead(std::vector<engine::ObjectHandle>& units);

}  // namespace game
