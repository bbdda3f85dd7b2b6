#pragma once
// The battle camera only moves sideways, between the battlefield's edges: a one-finger drag
// (SwipeMove) and the keys A and D (ADCamera) scroll it. CameraController with CameraHelper2D
// is a pixel-snapped camera that also follows a drag.
#include "engine/component.h"
#include "engine/input.h"
#include "engine/math.h"

namespace game {

class SwipeMove : public engine::Component {
  public:
    static constexpr float kDefaultSpeed = 0.015f;
    float speed = kDefaultSpeed;  // world units per screen pixel
    engine::Camera* Camera = nullptr;
    bool canMoveCamera = true;
    float xLeft = 0, xRight = 0;
    float cameraWidth = 0;
    // The touch being followed began on one of the screen's controls: a press on a button that
    // slides off it is no pan.
    bool dragFromControl = false;

    void SwitchCanMoveCamera() { canMoveCamera = !canMoveCamera; }
    void Awake() override;
    void Start() override;
    void Update() override;
};

class ADCamera : public engine::Component {
  public:
    engine::Camera* cam = nullptr;
    float speed = 0.05f;  // world units per fixed step
    float xLeft = 0, xRight = 0;
    float cameraWidth = 0;

    void Start() override;
    void FixedUpdate() override;
};

class CameraHelper2D : public engine::Component {
  public:
    engine::Camera* camera = nullptr;
    float pixelsPerUnit = 32;
    float zoom = 240;
    bool usePixelScale = false;
    float pixelScale = 4;
    engine::Vec3 cameraPos;

    void Zoom();
    float Snap(float v) const;
    void Move(engine::Vec3 dir);
    void MoveTo(engine::Vec3 pos);
    engine::Vec3 GetCameraPos() const { return cameraPos; }

  private:
    void Place();
    engine::Camera& Cam();
};

class CameraController : public engine::Component {
  public:
    CameraHelper2D* cameraHelper = nullptr;
    float speed = 0.1f;
    void Start() override;
    void Update() override;
};

}  // namespace game
