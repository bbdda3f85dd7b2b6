#pragma once
// Aiming the strafing run: the two ends of the attack line follow two fingers, an arrow between
// them shows the direction of flight (from the upper end to the lower), lines steeper than 35
// degrees are refused, and a quick single tap on the battlefield cancels the aiming.
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/scene.h"

namespace game {

class ButtonHandler;

class PlaneTouchLine : public engine::Component {
  public:
    // Depth of the aiming marks: in front of the battlefield.
    static constexpr float kMarkDepth = -20;
    // Taps below this height land on the control strip and do not cancel.
    static constexpr float kCancelAbove = -15.25f;

    engine::Template testObject;
    engine::Template arrow;
    float cancelTimeTouch = 0.3f;
    bool isCheckingTouch = false;
    std::vector<engine::ObjectHandle> clickObjects;
    engine::ObjectHandle arrowGo;
    engine::Handle<ButtonHandler> buttonHandler;
    int SCount = 0, MCount = 0, ECount = 0;
    int LastPhaseHappend = 0;
    double StartTouchTime = 0, EndTouchTime = 0, TouchTime = 0;
    engine::Vec2 touchPos;
    // The touch that pressed the plane button is still on the screen when aiming starts; it is
    // no tap on the battlefield, and counting its end alone would leave the counts unequal.
    bool ignoringStartingTouch = false;

    void StartCheckingTouch();
    void StopCheckingTouch();
    // The two line ends ("Marker_1", "Marker_2"), or nullptr while not aiming.
    engine::GameObject* End(int index) const;

    void Update() override;
};

// Removes its object once the overlay named "Ability overlay" has been shown for half a second
// and is hidden again.
class PlaneArrowRemover : public engine::Component {
  public:
    engine::ObjectHandle overlay;
    float time = 0;

    void Awake() override;
    void Update() override;
};

// The turn of the vector from b to a, in degrees within (-180, 180].
float AngleOf(engine::Vec2 from, engine::Vec2 to);
// A turn brought into [0, 360).
float Normalized360(float degrees);
// Whether a line between two points is within 35 degrees of the horizontal, judged as the aiming
// judges it: by the turn of the higher end (on equal heights the second) away from the other.
bool FlatEnough(engine::Vec2 first, engine::Vec2 second);

}  // namespace game
