#pragma once
// A mortar team's firing logic, on a child of the mortar soldier: every 10 s it picks the first
// trench holding enemy soldiers (trenches in the order they were created, reversed for a team
// moving left) and, once the team is set up, lobs a shell into it about a second later.
#include <vector>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/scene.h"
#include "game/battle/unit_stats.h"

namespace game {

class Soldier;
class Trench;
class Audio;

class MortarFire : public engine::Component {
  public:
    MortarFire() { RunOnGameTime(); }

    engine::Handle<Soldier> soldier;
    engine::Handle<engine::Animator> anim;
    MortarStats mortarStats;
    std::vector<engine::Handle<Trench>> trenches;
    engine::Handle<Trench> nowAttackingTrench;
    engine::Template mortarShot;
    bool showMortarGoingToHit = true;
    engine::Template mortarWarning;
    bool isOnline = false;
    bool isFirstPlayer = false;

    // Chooses the target: the first trench in the list that holds enemy soldiers.
    void CheckTrenchPopulation();
    // Fires the mortar if the team is set up and has a target.
    void Attack();
    // Creates the shell (the mortar shot animation's event, through the soldier).
    void MortarFireNow();

    void Start() override;
    void Update() override;

  private:
    bool TargetHoldsEnemies() const;
    bool AnimBool(std::string_view name) const;
};

// The muzzle flash of a mortar team: shown by the soldier when the shell leaves; it plays the shot
// and hides itself again.
class Fire : public engine::Component {
  public:
    engine::Handle<Audio> audios;
    // How long the flash stays on screen.
    float flashSeconds = 0.25f;

    void PlayMortarShot();
    void DeactivateFire();

    void OnEnable() override;
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

  private:
    engine::Sequence Flash();
};

}  // namespace game
