#pragma once
// The computer opponent's clock and decision point: every 20 seconds it chooses between attack
// and defence from the soldier numbers of the two front trenches and acts on it at once; every 2
// seconds it runs the intermediate checks.
#include <string>

#include "engine/component.h"
#include "engine/world.h"

namespace game {

struct AIState {
    enum class AIStateEnum { Attack = 0, Defend = 1, None = 2 };
};

class AIBehaviour : public engine::Component {
  public:
    static inline engine::CurrentPointer<AIBehaviour> current;

    AIState::AIStateEnum curAIState = AIState::AIStateEnum::Attack;
    int _checkStateDelay = 20;
    int _checkIntermediaryDelay = 2;
    // When the computer last attacked out of a manned front trench (game time).
    double lastAttackAt = 0;

    void StartAI();
    void SelectState();
    void CheckIntermediary();
    bool CheckForEmptyTrenchInbetween() const;

    void Awake() override { current = this; }
    // Switched off (the pause menu's opponent switch), the two checks wait; switched on again,
    // each comes when the time it had left has passed.
    void OnDisable() override;
    void OnEnable() override;
    void OnRemoved() override {
        if (current == this) current = nullptr;
    }

  private:
    void Report(const std::string& reason) const;
    // Starts the two repeating checks, the first of each after the given seconds.
    void ScheduleChecks(double toSelectState, double toIntermediary);
    bool checking = false;  // the checks run (or wait while switched off)
    bool waiting = false;   // switched off while checking
    // When each check comes next (game time), and what was left of it when switched off.
    double nextSelectState = 0, nextIntermediary = 0;
    double leftSelectState = 0, leftIntermediary = 0;
};

}  // namespace game
