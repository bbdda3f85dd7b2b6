/*
 * Switches the battle camera's two controls off and on together, and can place the camera over a
 * marked object. Each handle is tested on its own, so an empty one does not stop the other.
 */
#include "game/tutorial/tutorial_camera.h"

#include "engine/input.h"
#include "engine/world.h"
#include "game/command/swipe_move.h"

namespace game {

void LockUnlockCamera::LockCamera() {
    if (ADCamera* keys = aDCamera.Get()) keys->SetEnabled(false);
    if (SwipeMove* swipe = swipeMove.Get()) swipe->SetEnabled(false);
}

void LockUnlockCamera::UnlockCamera() {
    if (ADCamera* keys = aDCamera.Get()) keys->SetEnabled(true);
    if (SwipeMove* swipe = swipeMove.Get()) swipe->SetEnabled(true);
}

void LockUnlockCamera::SetPositionToTrench() {
    // Without a marked object the camera stays where it is.
    if (const engine::GameObject* o = trench.Get())
        World().input.camera.position.x = o->Position().x;
}

}  // namespace game
