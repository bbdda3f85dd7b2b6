#pragma once
// Tweens: an object's position or rotation animated over game time. A tween is a component that
// removes itself when done; removing its object ends it early.
//
//   Tween::Jump(shell, target, 2, 1, 1.5f, [&] { Burst(); });
//   Tween::RotateTo(shell, -1080, 1.5f);
#include <functional>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class GameObject;

class Tween : public Component {
  public:
    enum class Kind { Jump, Rotate };

    // An arc from the object's current world position to end: the position moves linearly while
    // the height rises and falls by power in each of jumps arcs.
    static Tween& Jump(GameObject& object, Vec3 end, float power, int jumps, float seconds,
                       std::function<void()> onComplete = {});
    // A turn about the depth axis from the current rotation to degrees, taken literally: from 45
    // to -1080 the object turns more than three full times, never the short way.
    static Tween& RotateTo(GameObject& object, float degrees, float seconds,
                           std::function<void()> onComplete = {});

    Kind kind = Kind::Jump;
    Vec3 from;
    Vec3 to;
    float power = 0;
    int jumps = 1;
    float fromDegrees = 0;
    float toDegrees = 0;
    float duration = 0;
    double elapsed = 0;
    std::function<void()> onComplete;

    // Where a jump stands at t in [0, 1].
    static Vec3 JumpAt(Vec3 from, Vec3 to, float power, int jumps, float t);
    bool Done() const { return done; }

    void Update() override;

  private:
    void Apply(float t);
    void Finish();
    bool done = false;
};

}  // namespace engine
