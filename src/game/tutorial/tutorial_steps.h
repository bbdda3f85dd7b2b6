#pragma once
// The tutorial's chain of steps. Each waits for its own condition, then hides the objects of the
// instruction shown (deactivate) and shows those of the next (activate): the camera has been away
// from its start for five seconds, a player's unit has reached a marked place, the enemies that
// held the field at the start are gone. Every step that fires says so in the battle's record.
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace game {

class SwipeMove;
class ADCamera;

// Hides and shows the objects of a step (empty references are skipped) and reports the step.
void FireTutorialStep(engine::Component& step, const std::vector<engine::ObjectHandle>& deactivate,
                      const std::vector<engine::ObjectHandle>& activate);
// Whether a volume that came inside belongs to one of the player's units.
bool IsPlayerUnitVolume(const engine::BoxVolume& other);

class CameraMovingFive : public engine::Component {
  public:
    static constexpr float kSecondsAway = 5;

    std::vector<engine::ObjectHandle> deactivate;
    engine::ObjectHandle activate;
    bool runOnce = false;
    bool moved = false;
    float time = 0;
    engine::Vec2 startPos;

    void Start() override;
    void Update() override;
};

class FourCollider : public engine::Component {
  public:
    bool runOnce = false;
    std::vector<engine::ObjectHandle> deactivate;
    std::vector<engine::ObjectHandle> activate;
    engine::Handle<SwipeMove> activateSwipe;
    engine::Handle<ADCamera> activateAD;

    void Start() override;
    void OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) override;
};

class NineCollider : public engine::Component {
  public:
    engine::Vec2 endPos;
    float speed = 0.1f;  // distance per frame
    engine::ObjectHandle deactivate;
    std::vector<engine::ObjectHandle> activate;
    bool runOnce = false;
    bool hasPositon = false;

    void Start() override;
    void Update() override;
    void OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) override;

  private:
    bool fired = false;
};

class TenthCollider : public engine::Component {
  public:
    static constexpr float kSecondsAfterLast = 8;

    bool runOnce = false;
    bool runOnceDeath = false;
    engine::ObjectHandle deactivate;
    std::vector<engine::ObjectHandle> activate;
    std::vector<engine::ObjectHandle> british;
    float deathTimer = 0;

    void Start() override;
    void Update() override;
    void OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) override;
};

// A step of the scene's own that waits for something the player does that no unit's walk shows
// (a trench locked, an ability called): it fires once, the first frame its condition holds.
class TutorialCondition : public engine::Component {
  public:
    std::function<bool()> condition;
    std::vector<engine::ObjectHandle> deactivate;
    std::vector<engine::ObjectHandle> activate;

    void Update() override;
};

// Runs its calls each time its object is shown: what an instruction does as it appears (lock the
// camera, move it, start the opponent).
class TutorialOnShow : public engine::Component {
  public:
    std::vector<std::function<void()>> calls;

    void OnEnable() override;
};

}  // namespace game
