/*
 * Lets two fingers lay out an attack line and watches for the quick tap that calls it off.
 * StartCheckingTouch creates four marks and, if there is a template, an arrow; Update moves them
 * each frame while aiming, and StopCheckingTouch destroys them. The order in clickObjects is
 * fixed: the two line ends first, then the two finger marks they follow. After placing the marks,
 * Update counts touch phases and reports a cancelling tap to the ButtonHandler. A separate
 * component removes its own object after the overlay has been shown and hidden.
 */
#include "game/command/plane_touch_line.h"

#include <cmath>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/sprite.h"
#include "engine/world.h"
#include "game/command/ability_overlay.h"
#include "game/command/button_handler.h"

namespace game {
namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
// Accepted turns of the upper finger mark: within 35 degrees of the horizontal.
constexpr float kTurnLow = 55, kTurnHigh = 305;
}  // namespace

// A vector pointing straight up gives 90, which is why callers subtract 90 to get a turn of 0 for
// up. Two equal points give 0.
float AngleOf(engine::Vec2 from, engine::Vec2 to) {
    return std::atan2(to.y - from.y, to.x - from.x) * kRadToDeg;
}

// fmod keeps the sign, so -90 stays -90 and becomes 270 after the addition. A tiny negative value
// can round to exactly 360 when 360 is added, and the last line turns that into 0.
float Normalized360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360;
    return d >= 360 ? 0 : d;
}

// Measures the higher point's turn away from straight up. A line rising 30 degrees to the right
// gives 30 - 90 = -60, so 300, and passes; one rising 40 degrees gives 310 and is refused. To the
// left, 150 degrees gives 60 and passes. Coinciding points give 270 and count as flat.
bool FlatEnough(engine::Vec2 first, engine::Vec2 second) {
    const bool firstHigher = first.y > second.y;
    const engine::Vec2 higher = firstHigher ? first : second;
    const engine::Vec2 other = firstHigher ? second : first;
    const float c = Normalized360(AngleOf(other, higher) - 90);
    return c > kTurnLow && c < kTurnHigh;
}

// Indices 2 and 3 also pass the check and return the finger marks.
engine::GameObject* PlaneTouchLine::End(int index) const {
    if (!isCheckingTouch || index < 0 || static_cast<std::size_t>(index) >= clickObjects.size())
        return nullptr;
    return clickObjects[static_cast<std::size_t>(index)].Get();
}

// Stops first, so starting twice does not leave a second set of marks behind. The marks begin
// together at the origin and stay there until two fingers are down.
void PlaneTouchLine::StartCheckingTouch() {
    StopCheckingTouch();
    engine::Scene& scene = GetScene();
    const char* names[] = {"Marker_1", "Marker_2", "Marker_1_Helper", "Marker_2_Helper"};
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* mark = nullptr;
        // Without a template, bare objects stand in, because Update needs all four marks to work.
        if (testObject) {
            mark = &scene.Instantiate(testObject, {0, 0, 0});
        } else {
            mark = &scene.CreateObject("");
        }
        mark->SetName(names[i]);
        if (auto* sprite = mark->GetComponent<engine::SpriteRenderer>()) {
            if (i == 1) sprite->color = {1, 0.2f, 0.2f, sprite->color.a};
            // The finger marks are invisible: the line's ends show where it lies.
            if (i >= 2) sprite->color.a = 0;
        }
        clickObjects.push_back(mark->GetHandle());
    }
    if (arrow) {
        engine::GameObject& a = scene.Instantiate(arrow, {0, 0, 0});
        a.SetName("Arrow");
        arrowGo = a.GetHandle();
    }
    isCheckingTouch = true;
    ignoringStartingTouch = World().input.TouchCount() > 0;
}

void PlaneTouchLine::StopCheckingTouch() {
    isCheckingTouch = false;
    for (const auto& h : clickObjects) {
        if (engine::GameObject* o = h.Get()) GetScene().Destroy(*o);
    }
    clickObjects.clear();
    if (engine::GameObject* a = arrowGo.Get()) GetScene().Destroy(*a);
    arrowGo.Reset();
}

void PlaneTouchLine::Update() {
    if (!isCheckingTouch || clickObjects.size() < 4) return;
    engine::GameObject* m1 = clickObjects[0].Get();
    engine::GameObject* m2 = clickObjects[1].Get();
    engine::GameObject* h1 = clickObjects[2].Get();
    engine::GameObject* h2 = clickObjects[3].Get();
    if (!m1 || !m2 || !h1 || !h2) return;

    // Two fingers move the finger marks; the line's ends follow when the fingers' line is flat
    // enough. (Judged on this frame's fingers: the marks' turns from the last frame say nothing
    // on the first frame of two fingers, when the marks still lay on top of each other.)
    if (World().input.TouchCount() == 2) {
        const engine::Vec2 a =
            World().input.camera.ScreenToWorld(World().input.GetTouch(0)->position);
        const engine::Vec2 b =
            World().input.camera.ScreenToWorld(World().input.GetTouch(1)->position);
        h1->SetPosition({a.x, a.y, kMarkDepth});
        h2->SetPosition({b.x, b.y, kMarkDepth});
        // On a line that is too steep the ends keep their last accepted place while the finger
        // marks go on following. Lifting a finger or adding a third leaves everything where it
        // was.
        if (FlatEnough(a, b)) {
            m1->SetPosition(h1->Position());
            m2->SetPosition(h2->Position());
        }
    }
    const engine::Vec3 p1 = m1->Position(), p2 = m2->Position();
    const bool firstHigher = p1.y > p2.y;
    const engine::Vec2 upper = firstHigher ? p1.XY() : p2.XY();
    const engine::Vec2 lower = firstHigher ? p2.XY() : p1.XY();
    if (engine::GameObject* a = arrowGo.Get()) {
        // Midpoint of the line: ends at (4, 2) and (0, 0) put the arrow at (2, 1).
        a->SetPosition({(upper.x + lower.x) / 2, (upper.y + lower.y) / 2, kMarkDepth});
        a->SetLocalRotation(AngleOf(upper, lower) - 90);
    }
    // Each end is turned away from the other, so the two always differ by half a turn.
    m1->SetLocalRotation(AngleOf(p2.XY(), p1.XY()) - 90);
    m2->SetLocalRotation(AngleOf(p1.XY(), p2.XY()) - 90);
    const engine::Vec2 f1 = h1->Position().XY(), f2 = h2->Position().XY();
    h1->SetLocalRotation(AngleOf(f2, f1) - 90);
    h2->SetLocalRotation(AngleOf(f1, f2) - 90);

    // A quick tap that never moved cancels.
    const engine::Touch* first = World().input.GetTouch(0);
    // Waits until no touch is left, and returns in that frame too, so counting starts with a fresh
    // touch.
    if (ignoringStartingTouch) {
        if (!first) ignoringStartingTouch = false;
        return;
    }
    if (!first) return;
    const double now = World().clock.RealTime();
    // LastPhaseHappend holds 1 for began, 2 for moved, 3 for ended and 0 before the first touch.
    // Began and moved are counted on a change of phase, so a drag over many frames adds one to
    // MCount.
    switch (first->phase) {
        case engine::TouchPhase::Began:
            if (LastPhaseHappend != 1) {
                ++SCount;
                StartTouchTime = now;
            }
            LastPhaseHappend = 1;
            break;
        case engine::TouchPhase::Moved:
            if (LastPhaseHappend != 2) ++MCount;
            LastPhaseHappend = 2;
            break;
        case engine::TouchPhase::Ended:
            // A touch that began and ended within one frame is seen ending only: it began too.
            if (LastPhaseHappend == 0 || LastPhaseHappend == 3) {
                ++SCount;
                StartTouchTime = now;
                LastPhaseHappend = 1;
            }
            if (LastPhaseHappend != 3) {
                ++ECount;
                EndTouchTime = now;
                TouchTime = EndTouchTime - StartTouchTime;
            }
            LastPhaseHappend = 3;
            break;
        case engine::TouchPhase::Stationary:
            break;
    }
    // Equal starts and ends mean no touch is under way, and a differing MCount means the touch
    // never moved. From zero, a still tap gives counts of 1, 1 and 0 and cancels if it lasted
    // under cancelTimeTouch; a drag gives 1, 1 and 1 and does not.
    if (SCount == ECount && SCount != MCount && TouchTime < cancelTimeTouch) {
        touchPos = first->position;
        // Levels the counts, so the same tap is not handled again. This happens for a tap on the
        // control strip as well, although it cancels nothing.
        ++MCount;
        if (World().input.camera.ScreenToWorld(touchPos).y > kCancelAbove) {
            if (ButtonHandler* b = buttonHandler.Get()) b->CancelPlane();
        }
    }
}

// Looked up once; if no overlay is found, Update does nothing and the object stays.
void PlaneArrowRemover::Awake() {
    if (engine::GameObject* o = GetScene().Find(kAbilityOverlayName)) overlay = o->GetHandle();
}

// The shown time is never reset, so separate showings add up: 0.3 and then 0.25 seconds are enough
// for removal at the next hiding.
void PlaneArrowRemover::Update() {
    engine::GameObject* o = overlay.Get();
    if (!o) return;
    if (o->ActiveInHierarchy()) {
        time += World().clock.DeltaTime();
    } else if (time >= 0.5f) {
        GetScene().Destroy(Owner());
    }
}

}  // namespace game
