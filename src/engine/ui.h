#pragma once
// The screen's controls: layers (canvases) that are shown or hidden, and the buttons, images,
// texts and sliders on them. Every control sits in a rect given in pixels of the 1280x720
// reference screen (origin top left, y down); the platform scales the reference screen to the
// window. The engine only holds the model and answers which button a touch lands on; the
// platform layer draws it.
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/input.h"
#include "engine/math.h"

namespace engine {

class GameObject;
class Scene;

inline constexpr float kReferenceWidth = 1280;
inline constexpr float kReferenceHeight = 720;

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;  // top left corner and size
    bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Vec2 Center() const { return {x + width / 2, y + height / 2}; }
};

// Where a control sits: its centre is `position` away from the anchor point, which is a fraction
// of the parent's rect (0,0 its top left, 1,1 its bottom right). A control without a rect parent
// is placed on the whole reference screen.
class RectTransform : public Component {
  public:
    RectTransform() = default;
    RectTransform(Vec2 anchor, Vec2 position, Vec2 size)
        : anchor(anchor), position(position), size(size) {}

    Vec2 anchor{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100, 40};
    // Drawing order among siblings: higher is drawn later (on top); equal orders keep the order
    // in which the children were added.
    int order = 0;
    // A control without a rect parent is placed on the whole window instead of the reference
    // screen centred in it: a battle screen's buttons sit at the window's own edges whatever its
    // shape (a phone held sideways is wider than the reference).
    bool toWindowEdges = false;

    ScreenRect Rect() const;
};

// A screen layer: its object and everything under it is shown or hidden at once.
class Canvas : public Component {
  public:
    int sortOrder = 0;  // layers with a higher order are drawn over lower ones
    void Show() { SetShown(true); }
    void Hide() { SetShown(false); }
    void SetShown(bool shown);
    bool IsShown() const;
};

class UiImage : public Component {
  public:
    UiImage() = default;
    explicit UiImage(std::string picture) : picture(std::move(picture)) {}
    std::string picture;
    Color color;                // tint; color.a is the opacity
    float fillAmount = 1;       // 0..1: how much of the picture is drawn (recharge bars)
    bool raycastTarget = true;  // a pointer over it is over the screen's controls
    void SetOpacity(float alpha) { color.a = alpha; }
};

class UiText : public Component {
  public:
    UiText() = default;
    explicit UiText(std::string text) : text(std::move(text)) {}
    std::string text;
    Color color;
    float fontSize = 28;  // reference pixels
};

class UiButton : public Component {
  public:
    UiButton() = default;
    explicit UiButton(std::function<void()> onClick) : onClick(std::move(onClick)) {}
    std::function<void()> onClick;
    bool interactable = true;  // false: greyed, never pressed
    bool lit = false;          // drawn highlighted (a selected option)
    // Drawn greyed while not pressable; a button that shows its own recharge look turns it off.
    bool greyWhenDisabled = true;
    std::string picture;

    bool IsPressable() const;
    // Runs the bound operation when pressable; returns whether it ran.
    bool Press();
};

class UiSlider : public Component {
  public:
    float value = 0;  // 0..1
    std::function<void(float)> onValueChanged;
    void SetValue(float v);
};

// How the reference screen sits in a window: scaled evenly to fit and centred.
struct ReferenceFit {
    float scale = 1;
    float offsetX = 0;
    float offsetY = 0;
    static ReferenceFit Of(int windowWidth, int windowHeight);
    Vec2 ToReference(Vec2 windowPoint) const {
        return {(windowPoint.x - offsetX) / scale, (windowPoint.y - offsetY) / scale};
    }
};

// The window as a rect of reference pixels, for the main camera's screen: the reference screen
// and the bands the fit leaves beside or above it.
ScreenRect WindowRect(const Camera& camera);
// The same for the current world's camera.
ScreenRect WindowRect();

// The objects under a layer in the order they are drawn (the layer's object first).
std::vector<GameObject*> DrawOrder(GameObject& root);
// Every shown layer of the scene, bottom first (sort order, then creation order).
std::vector<Canvas*> ShownLayers(Scene& scene);
// The topmost pressable button whose rect holds the point, or nullptr.
UiButton* HitTest(Scene& scene, Vec2 screenPoint);
// Whether a reference point lies on any shown control that takes the pointer: a button in any
// state, or an image that is a pointer target.
bool OverUi(Scene& scene, Vec2 screenPoint);
// Presses the topmost button under the point; false when there is none.
bool PressAt(Scene& scene, Vec2 screenPoint);

}  // namespace engine
