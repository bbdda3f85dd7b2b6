#pragma once
// What the hand does this frame: touches (a mouse counts as one finger), the primary pointer's
// press, the keys held, and the camera that turns screen points into battlefield points. The
// platform layer fills it in before each frame; game code only reads it.
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;        // screen pixels, origin at the top left
    Vec2 deltaPosition;   // screen pixels moved since the last frame
    Vec2 startPosition;   // where the touch began
    bool swiped = false;  // moved far enough to be a drag, not a tap
};

// An orthographic camera that moves sideways over the battlefield.
struct Camera {
    Vec2 position{0, -10};  // centre of the view in world units
    float halfHeight = 7.5f;
    int screenWidth = 1280;
    int screenHeight = 720;

    float HalfWidth() const {
        return screenHeight > 0 ? halfHeight * static_cast<float>(screenWidth) / screenHeight : 0;
    }
    float UnitsPerPixel() const {
        return screenHeight > 0 ? 2 * halfHeight / static_cast<float>(screenHeight) : 0;
    }
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;
    // Keeps the view between the battlefield's edges; a field narrower than the view is held at
    // its left edge.
    void ClampX(float xLeft, float xRight);
};

// One device's hand: the touches, the per-frame flags, the keys held and the camera. Each world
// has one (World::input, Runtime::Input()); the platform, a test or a tool feeds it by name.
struct InputState {
    // BeginFrame ages the touches of the last frame (ended ones go, began and moved ones become
    // stationary) and clears the per-frame flags.
    void BeginFrame(double realTime);
    void PointerDown(int id, Vec2 position, double realTime);
    void PointerMove(int id, Vec2 position);
    void PointerUp(int id, Vec2 position, double realTime);
    // A pointer moving with nothing pressed (a mouse hovering).
    void PointerHover(Vec2 position);
    void SetKey(const std::string& key, bool held);
    bool KeyHeld(const std::string& key) const;
    // Text typed this frame, as the keyboard's layout makes it, in the order typed.
    void TypeText(const std::string& text) { textTyped += text; }
    // A press of Backspace (its repeats too) in the typed text, where it came.
    void TypeBackspace() { textTyped += kTypedBackspace; }
    void Reset();
    Touch* Find(int id);
    int TouchCount() const { return static_cast<int>(touches.size()); }
    const Touch* GetTouch(int index) const {
        return index >= 0 && index < TouchCount() ? &touches[static_cast<size_t>(index)] : nullptr;
    }

    std::vector<Touch> touches;
    std::vector<double> touchStarted;
    std::vector<std::string> keysHeld;
    // Every character typed since BeginFrame (UTF-8), kTypedBackspace for each Backspace. A text
    // field reads this, not the held keys: a program types several keys within one frame.
    std::string textTyped;
    static constexpr char kTypedBackspace = '\b';
    bool primaryPressed = false;
    bool tapped = false;
    Vec2 tapPosition;
    Camera camera;
    bool dragMakesSecondFinger = false;
    // Where the pointer was last seen, pressed or not (a mouse is seen hovering), and whether the
    // hand in use is a mouse: the screen words its hints for it.
    Vec2 pointerPosition;
    bool pointerSeen = false;
    bool usesMouse = false;
};

// The hand of the current world, by class-wide names. Each world has its own hand and camera: a
// networked test runs a host and a client in one process, each with a player tapping its own
// screen. Components read their own world's (World().input); these serve code run inside a
// runtime's step or a Scope.
class Input {
  public:
    // Movement in pixels past which a touch is a swipe and no longer a tap.
    static constexpr float kTapSlop = 6.0f;
    // A press held longer than this is no tap either.
    static constexpr double kTapSeconds = 0.35;

    static const std::vector<Touch>& Touches() { return State().touches; }
    static int TouchCount() { return State().TouchCount(); }
    static const Touch* GetTouch(int index) { return State().GetTouch(index); }
    // The primary pointer went down this frame.
    static bool PrimaryPressed() { return State().primaryPressed; }
    // A quick press and release without a drag ended this frame, at this screen point.
    static bool Tapped() { return State().tapped; }
    static Vec2 TapPosition() { return State().tapPosition; }
    static bool KeyHeld(const std::string& key) { return State().KeyHeld(key); }
    // The pointer's last screen position, also between presses; false before it was ever seen.
    static bool PointerSeen() { return State().pointerSeen; }
    static Vec2 PointerPosition() { return State().pointerPosition; }
    // The hand in use is a mouse (the platform layer says so with each event), not fingers.
    static bool UsesMouse() { return State().usesMouse; }
    static void SetUsesMouse(bool value) { State().usesMouse = value; }

    static Camera& MainCamera() { return State().camera; }
    static Vec2 ScreenToWorld(Vec2 screen) { return State().camera.ScreenToWorld(screen); }

    // The current world's hand fed by class-wide names (see InputState).
    static void BeginFrame(double realTime) { State().BeginFrame(realTime); }
    static void PointerDown(int id, Vec2 position, double realTime) {
        State().PointerDown(id, position, realTime);
    }
    static void PointerMove(int id, Vec2 position) { State().PointerMove(id, position); }
    static void PointerUp(int id, Vec2 position, double realTime) {
        State().PointerUp(id, position, realTime);
    }
    static void PointerHover(Vec2 position) { State().PointerHover(position); }
    static void SetKey(const std::string& key, bool held) { State().SetKey(key, held); }
    static void Reset() { State().Reset(); }
    // While set, a single pointer dragged past the tap slop also holds a second finger down at
    // the point where the drag began, so a mouse can lay a two-finger line (press one end, drag
    // to the other). The anchor lifts with the pointer.
    static void SetDragMakesSecondFinger(bool value) { State().dragMakesSecondFinger = value; }
    static constexpr int kDragAnchorId = -1000;

    // The current world's hand.
    static InputState& State();
};

}  // namespace engine
