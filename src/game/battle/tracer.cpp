/*
 * Moves a short line along the shot until its object is destroyed. Awake secures a line renderer,
 * the shot supplies end points and direction, Start draws the step fraction, and Update shifts
 * both ends together.
 */
#include "game/battle/tracer.h"

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/world.h"

namespace game {

void Tracer::Awake() {
    if (lineRenderer) return;
    engine::LineRenderer* line = Owner().GetComponent<engine::LineRenderer>();
    if (!line) line = &Owner().AddComponent<engine::LineRenderer>();
    lineRenderer = line->HandleAs<engine::LineRenderer>();
}

// Does nothing while the handle is empty, which it is until Awake has run.
void Tracer::SetPoints(engine::Vec3 start, engine::Vec3 end) {
    if (engine::LineRenderer* line = lineRenderer.Get()) {
        line->start = start;
        line->end = end;
    }
}

void Tracer::Start() {
    if (engine::LineRenderer* line = lineRenderer.Get()) line->order = 10;
    // The multiplier is static, so tracers share the latest draw.
    tracerMovementMultiplier = World().random.Range(kMinMovement, kMaxMovement);
    GetScene().Destroy(Owner(), kLifetimeSeconds);
}

void Tracer::Update() {
    // Per frame, not per second: the streak covers the same share of any shot's length.
    if (vectorDirection.SqrMagnitude() < 1e-10f) return;
    engine::LineRenderer* line = lineRenderer.Get();
    if (!line) return;
    // With a shot 20 units long and a multiplier of 0.05, both ends advance 1 unit, keeping the
    // streak's length.
    const engine::Vec3 step = vectorDirection * tracerMovementMultiplier;
    line->start = line->start + step;
    line->end = line->end + step;
}

engine::Template DefaultTracerTemplate() {
    return [](engine::Scene& scene, engine::Vec3 position) -> engine::GameObject& {
        engine::GameObject& o = scene.CreateObject("Tracer");
        o.SetPosition(position);
        o.AddComponent<engine::LineRenderer>();
        o.AddComponent<Tracer>();
        return o;
    };
}

}  // namespace game
