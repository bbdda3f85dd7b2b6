#pragma once
// The computer opponent's controller on the object tagged "Game", and the simple rifleman spawner:
// a batch of riflemen at the right edge at once and then one batch every 300 frames. As the
// battle's opponent the pause menu's switch turns it on and off, and with it the parts of the
// computer's play (its clocks, decisions and spawning); it removes itself when a unit reaches an
// edge, so the opponent stops acting. A scene that gives it no rifleman leaves it the switch alone.
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/scene.h"
#include "game/battle/opponent.h"

namespace game {

class AI : public engine::Component, public Opponent {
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

    // A part of the opponent playing this battle (its clocks, its decisions, its spawning) that
    // the switch turns off and on with this controller. Each opponent adds its own parts.
    void AddPart(engine::Component& part);
    // Turns the controller and its parts off, or on again where they stopped. A part that was
    // already off when the opponent was switched off stays as it was.
    void Switch();

    bool Playing() const override { return Enabled(); }
    void SetPlaying(bool on) override;
    // The battle is decided once a unit reaches an edge: the controller goes.
    void HearBattleEvent(const BattleEvent& event) override;

    void Awake() override;
    void OnRemoved() override;
    void Start() override;
    void Update() override;

  private:
    void CreateBatch();
    std::vector<engine::Handle<engine::Component>> parts;
    std::vector<engine::Handle<engine::Component>> switchedOff;
};

}  // namespace game
