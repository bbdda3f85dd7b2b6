#pragma once
// A bullet's tracer: a short streak drawn along the line of fire. The shot that makes it sets the
// two points of its line and the shot's direction (shooter to where the bullet went); the
// streak then flies a fixed fraction of that on every frame until it goes.
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/world.h"

namespace game {

class Tracer : public engine::Component {
  public:
    Tracer() { RunOnGameTime(); }

    // A tracer is gone this long after it appears.
    static constexpr double kLifetimeSeconds = 0.05;

    // Each frame the streak moves this fraction of the shot's length on; every new tracer draws
    // it afresh from [kMinMovement, kMaxMovement].
    static constexpr float kMinMovement = 0.04f;
    static constexpr float kMaxMovement = 0.06f;
    struct MovementTag {
        static float Initial() { return 0.05f; }
    };
    static inline engine::WorldValue<MovementTag, float> tracerMovementMultiplier;

    engine::Vec3 vectorDirection;
    engine::Handle<engine::LineRenderer> lineRenderer;
    std::string direction;

    void SetVectorDirection(engine::Vec3 dir) { vectorDirection = dir; }
    // Places the streak between two world points.
    void SetPoints(engine::Vec3 start, engine::Vec3 end);

    void Awake() override;
    void Start() override;
    void Update() override;
};

// The plain tracer: one object with its line and a Tracer.
engine::Template DefaultTracerTemplate();

}  // namespace game
