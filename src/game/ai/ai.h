#pragma once
// The simple rifleman spawner on the object tagged "Game": a batch of riflemen at the right edge
// at once and then one batch every 300 frames. The opponent switch of the pause menu turns it on
// and off, and it is removed when the battle ends, so the opponent stops acting. A scene that
// gives it no rifleman leaves it the switch alone.
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace game {

class AI : public engine::Component {
  public:
    // The rifleman it creates; without one the spawner makes nothing.
    engine::Template BritishRiflemenToLeft;
    // Not used by the spawner.
    engine::Template GermanRiflemenToRight;
    // Counts frames, not seconds: 0.005 a frame up to spawnTime is a batch every 300 frames.
    double riflemenTimer = 0;
    float spawnTime = 1.5f;
    static constexpr double kFrameStep = 0.005;
    bool riflemenReady = false;
    std::vector<engine::ObjectHandle> livingSoldiers;
    int createRiflemenCounter = 4;

    // Stops the game clock (bound to a control).
    void StopScript();
    // Left without effect: the spawner never sends its soldiers as one.
    void MassAttack(const std::vector<engine::ObjectHandle>& soldierList);

    void Start() override;
    void Update() override;

  private:
    void CreateBatch();
};

}  // namespace game
