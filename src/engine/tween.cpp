#include "engine/tween.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace engine {
namespace {
// Frame times add up in floats; a tween is over once it is within this of its length.
constexpr double kEndSlack = 1e-5;
}  // namespace

Tween& Tween::Jump(GameObject& object, Vec3 end, float power, int jumps, float seconds,
                   std::function<void()> onComplete) {
    Tween& t = object.AddComponent<Tween>();
    t.kind = Kind::Jump;
    t.from = object.Position();
    t.to = end;
    t.power = power;
    t.jumps = std::max(1, jumps);
    t.duration = seconds;
    t.onComplete = std::move(onComplete);
    if (seconds <= 0) t.Finish();
    return t;
}

Tween& Tween::RotateTo(GameObject& object, float degrees, float seconds,
                       std::function<void()> onComplete) {
    Tween& t = object.AddComponent<Tween>();
    t.kind = Kind::Rotate;
    t.fromDegrees = object.LocalRotation();
    t.toDegrees = degrees;
    t.duration = seconds;
    t.onComplete = std::move(onComplete);
    if (seconds <= 0) t.Finish();
    return t;
}

Vec3 Tween::JumpAt(Vec3 from, Vec3 to, float power, int jumps, float t) {
    t = Clamp01(t);
    Vec3 p{Lerp(from.x, to.x, t), Lerp(from.y, to.y, t), Lerp(from.z, to.z, t)};
    // Each arc is a parabola over its share of the time: 0 at both ends, power at its middle.
    const float arcs = t * static_cast<float>(jumps);
    float u = arcs - static_cast<float>(static_cast<int>(arcs));
    if (t >= 1) u = 0;
    p.y += power * 4 * u * (1 - u);
    return p;
}

void Tween::Apply(float t) {
    GameObject& o = Owner();
    if (kind == Kind::Jump) {
        o.SetPosition(JumpAt(from, to, power, jumps, t));
    } else {
        o.SetLocalRotation(Lerp(fromDegrees, toDegrees, Clamp01(t)));
    }
}

void Tween::Finish() {
    if (done) return;
    done = true;
    Apply(1);
    GetScene().Destroy(*this);
    if (onComplete) {
        // The call may remove the object; take it out first.
        auto call = std::move(onComplete);
        call();
    }
}

void Tween::Update() {
    if (done) return;
    elapsed += World().clock.DeltaTime();
    if (elapsed + kEndSlack >= duration) {
        Finish();
        return;
    }
    Apply(static_cast<float>(elapsed / duration));
}

}  // namespace engine
