#pragma once
// Bobbing markers: an arrow that moves up and down (PingPong) or side to side (PingPongX) about
// where it was placed, with the game clock. On a screen control the control's place moves (in
// reference pixels), elsewhere the object's (in world units).
#include "engine/component.h"
#include "engine/math.h"

namespace game {

class PingPongBase : public engine::Component {
  public:
    float speed = 5;
    float height = 0.5f;
    engine::Vec3 pos;

    void Start() override;
    void Update() override;

  protected:
    virtual bool Horizontal() const = 0;
};

class PingPong : public PingPongBase {
  protected:
    bool Horizontal() const override { return false; }
};

class PingPongX : public PingPongBase {
  protected:
    bool Horizontal() const override { return true; }
};

}  // namespace game
