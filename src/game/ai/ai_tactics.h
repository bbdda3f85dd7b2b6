#pragma once
// What the computer does with its decisions: AIAttack sends every group of its front trench
// forward, opening with an ability on the next trench; AIDefend now and then pushes a marksman's
// group out of a well-manned front trench; AIIntermediary, every 2 seconds, moves groups up from
// rear trenches and spends abilities on worthwhile targets.
#include <array>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace game {

class AIAttack : public engine::Component {
  public:
    static inline engine::CurrentPointer<AIAttack> current;

    // The player's own ability markers (the same templates the overlay uses).
    engine::Template artilleryMarker;
    engine::Template planeMarker;

    void AllSoldiersFirstTrenchLeave();
    void StartAttack() { AllSoldiersFirstTrenchLeave(); }
    void StartArtilleryAttack();
    void StartPlaneAttack();
    void StartArtilleryAttackOnMortar(engine::GameObject* attackPos);
    void StartPlaneAttackOnMortar(engine::GameObject* attackPos);
    // The trench next in the direction of advance from the computer's front trench, or none.
    engine::GameObject* GetAttackingTrench() const;
    std::array<engine::Vec3, 2> GetPositions(const engine::GameObject& attackingTrench) const;

    void Awake() override { current = this; }
    void OnRemoved() override {
        if (current == this) current = nullptr;
    }

  private:
    void Artillery(engine::GameObject& at, const char* target);
    void Plane(engine::GameObject& at, const char* target);
};

class AIDefend : public engine::Component {
  public:
    static inline engine::CurrentPointer<AIDefend> current;

    void StartDefence();

    void Awake() override { current = this; }
    void OnRemoved() override {
        if (current == this) current = nullptr;
    }
};

class AIIntermediary : public engine::Component {
  public:
    static inline engine::CurrentPointer<AIIntermediary> current;
    // Checks an ability target waits after a use (or at the start).
    static constexpr int kChecksBetweenUses = 5;

    bool hasAbilitys = false;
    bool canRunAttackOnTrench = false;
    int checksSinceLastAttackOnTrench = 0;
    bool canRunAttackOnMortar = false;
    int checksSinceLastAttackOnMortar = 0;

    void StartIntermediary();
    void MoveSoldiersIfPossible();
    void SoldiersInTrenchTryLeave(int index);
    void CheckAbilitys();
    void AttackWithAbilitys(engine::GameObject* attackPosition);

    void Awake() override { current = this; }
    void Start() override;
    void OnRemoved() override {
        if (current == this) current = nullptr;
    }
};

// Sends the group with that number out of its trench (nothing when there is none).
void TryLeaveGroup(int groupNumber);

}  // namespace game
