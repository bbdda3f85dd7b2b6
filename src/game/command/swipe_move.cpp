/*
 * Scrolls the battle camera, by two separate routes. SwipeMove (touch, each frame) and ADCamera
 * (keys, each fixed step) change the camera's x directly and then clamp it between xLeft and
 * xRight. CameraController passes its drag to CameraHelper2D, which keeps the exact position in
 * cameraPos and gives the camera a copy rounded to whole pixels, so small moves add up instead of
 * being lost to rounding.
 */
#include "game/command/swipe_move.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/menus/player_pref_names.h"

namespace game {

void SwipeMove::Awake() {
    if (!Camera) Camera = &World().input.camera;
    canMoveCamera = true;
    engine::KeyValueStore& store = World().Store();
    const float stored = store.Get(PlayerPrefNames::ScrollingSpeed);
    // Zero counts as no speed saved: the default is used and written back, so the store holds a
    // usable value from then on.
    if (stored != 0) {
        speed = stored;
    } else {
        speed = kDefaultSpeed;
        store.Set(PlayerPrefNames::ScrollingSpeed, kDefaultSpeed);
    }
}

void SwipeMove::Start() {
    cameraWidth = Camera->HalfWidth();
    // Both edges at zero mean that no limits were set; one edge at zero is a real limit and is
    // kept.
    if (xLeft == 0 && xRight == 0) {
        xLeft = -14.5f;
        xRight = 10;
    }
}

void SwipeMove::Update() {
    const engine::Touch* first = World().input.GetTouch(0);
    // Judged once, on the touch's first frame, and ahead of the returns below: a touch that begins
    // while the camera is locked or the clock stands still must not keep the previous touch's
    // answer.
    if (first && first->phase == engine::TouchPhase::Began) {
        const engine::ReferenceFit fit =
            engine::ReferenceFit::Of(Camera->screenWidth, Camera->screenHeight);
        dragFromControl = engine::OverUi(GetScene(), fit.ToReference(first->startPosition));
    }
    if (!canMoveCamera || World().clock.Speed() <= 0) return;
    if (!first || first->phase != engine::TouchPhase::Moved || dragFromControl) return;
    // The window may have changed its shape since the start: the clamp takes the view as it is.
    cameraWidth = Camera->HalfWidth();
    // The camera moves against the finger, so the field appears to follow it: at the default speed
    // a drag of 100 pixels to the right moves the camera 1.5 units left.
    Camera->position.x += speed * -first->deltaPosition.x;
    Camera->ClampX(xLeft, xRight);
}

void ADCamera::Start() {
    if (!cam) cam = &World().input.camera;
    cameraWidth = cam->HalfWidth();
    if (xLeft == 0 && xRight == 0) {
        xLeft = -10;
        xRight = 10;
    }
}

void ADCamera::FixedUpdate() {
    cameraWidth = cam->HalfWidth();
    if (World().input.KeyHeld("A") || World().input.KeyHeld("Left")) {
        cam->position.x -= speed;
        cam->ClampX(xLeft, xRight);
    }
    if (World().input.KeyHeld("D") || World().input.KeyHeld("Right")) {
        cam->position.x += speed;
        cam->ClampX(xLeft, xRight);
    }
}

engine::Camera& CameraHelper2D::Cam() {
    if (!camera) camera = &World().input.camera;
    return *camera;
}

void CameraHelper2D::Zoom() {
    engine::Camera& c = Cam();
    if (!usePixelScale) {
        // A 1920 by 1080 screen at zoom 240 gives 1080 / 240 = 4.5, which rounds to 4.
        const float smaller = static_cast<float>(std::min(c.screenWidth, c.screenHeight));
        // Halves round to even, as the snapping does.
        pixelScale = std::clamp(std::nearbyint(smaller / zoom), 1.0f, 8.0f);
    }
    // With 1080 pixels of height, scale 4 and 32 pixels per unit, half the view is 1080 / 128 / 2
    // = 4.21875 units.
    c.halfHeight = c.screenHeight / (pixelScale * pixelsPerUnit) / 2;
}

float CameraHelper2D::Snap(float v) const {
    const engine::Camera& c = camera ? *camera : World().input.camera;
    if (c.halfHeight <= 0) return v;
    // Screen pixels per world unit, 128 in that example, so positions land on steps of 1/128. A
    // view without height is returned unsnapped above, which avoids dividing by zero.
    const float p = c.screenHeight / (2 * c.halfHeight);
    return std::nearbyint(v * p) / p;
}

void CameraHelper2D::Place() {
    Cam().position = {Snap(cameraPos.x), Snap(cameraPos.y)};
}

// Zoom comes first because Place snaps with the half height that Zoom sets.
void CameraHelper2D::Move(engine::Vec3 dir) {
    Zoom();
    cameraPos = cameraPos + dir;
    Place();
}

void CameraHelper2D::MoveTo(engine::Vec3 pos) {
    Zoom();
    cameraPos = pos;
    Place();
}

void CameraController::Start() {
    // A move by nothing still sets the zoom and puts the camera at the snapped cameraPos before
    // the first drag.
    if (cameraHelper) cameraHelper->Move({0, 0, 0});
}

void CameraController::Update() {
    const engine::Touch* first = World().input.GetTouch(0);
    if (!cameraHelper || !first || first->phase != engine::TouchPhase::Moved) return;
    cameraHelper->Move({speed * -first->deltaPosition.x, 0, 0});
}

}  // namespace game
