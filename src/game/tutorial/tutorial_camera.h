#pragma once
// Holds the battle camera still while an instruction needs the player's eyes on one place, lets it
// go again, and puts it over a marked object.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"

namespace game {

class SwipeMove;
class ADCamera;

class LockUnlockCamera : public engine::Component {
  public:
    engine::Handle<ADCamera> aDCamera;
    engine::Handle<SwipeMove> swipeMove;
    engine::ObjectHandle trench;

    // Switches off dragging and the arrow keys.
    void LockCamera();
    void UnlockCamera();
    // The camera's x becomes the marked object's (its height stays).
    void SetPositionToTrench();
};

}  // namespace game
