/*
 * Works out where each control lies on the 1280x720 reference screen and which controls a point
 * touches. Rects are not stored: each call climbs the parents again, so a moved or resized parent
 * shows at once. Point queries go through the shown layers bottom first and through each layer in
 * drawing order, so the last match is the topmost. Points are in reference pixels; a window point
 * must first go through ReferenceFit::ToReference.
 */
#include "engine/ui.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace engine {

ScreenRect WindowRect() {
    return WindowRect(Input::MainCamera());
}

// Runs the fit backwards. A 1600x720 window has scale 1 and offsetX 160, so its rect starts at x
// -160 and is 1600 wide.
ScreenRect WindowRect(const Camera& camera) {
    const ReferenceFit fit = ReferenceFit::Of(camera.screenWidth, camera.screenHeight);
    return {-fit.offsetX / fit.scale, -fit.offsetY / fit.scale,
            static_cast<float>(std::max(1, camera.screenWidth)) / fit.scale,
            static_cast<float>(std::max(1, camera.screenHeight)) / fit.scale};
}

ScreenRect RectTransform::Rect() const {
    ScreenRect parentRect = toWindowEdges ? WindowRect(World().input.camera)
                                          : ScreenRect{0, 0, kReferenceWidth, kReferenceHeight};
    // The nearest ancestor with a rect wins, and ancestors without one are passed over. Once one
    // is found, toWindowEdges has no effect.
    for (GameObject* p = Owner().Parent(); p; p = p->Parent()) {
        if (auto* r = p->GetComponent<RectTransform>()) {
            parentRect = r->Rect();
            break;
        }
    }
    // On the plain reference screen, anchor (1, 1), position (-60, -30) and size 100x40 give the
    // centre (1220, 690) and the top left corner (1170, 670).
    const Vec2 center{parentRect.x + parentRect.width * anchor.x + position.x,
                      parentRect.y + parentRect.height * anchor.y + position.y};
    return {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
}

void Canvas::SetShown(bool shown) {
    Owner().SetActive(shown);
}

bool Canvas::IsShown() const {
    return Owner().ActiveInHierarchy() && !IsRemoved();
}

// A button with no operation bound counts as not pressable, so HitTest passes over it.
bool UiButton::IsPressable() const {
    return interactable && IsActiveAndEnabled() && onClick != nullptr;
}

bool UiButton::Press() {
    if (!IsPressable()) return false;
    // The operation may remove this button; keep it alive for the call.
    auto keep = onClick;
    keep();
    return true;
}

// The listener runs even when the value stays the same, and it gets the clamped value: 1.4 arrives
// as 1.
void UiSlider::SetValue(float v) {
    value = Clamp01(v);
    if (onValueChanged) onValueChanged(value);
}

namespace {

int OrderOf(const GameObject* o) {
    const auto* r = o->GetComponent<RectTransform>();
    return r ? r->order : 0;
}

// Parents come before their children, so a child is drawn over its parent whatever its order;
// order ranks siblings only. An inactive object leaves out its whole subtree.
void Collect(GameObject& o, std::vector<GameObject*>& out) {
    if (!o.ActiveSelf() || o.IsBeingRemoved()) return;
    out.push_back(&o);
    std::vector<GameObject*> kids = o.Children();
    std::stable_sort(kids.begin(), kids.end(), [](const GameObject* a, const GameObject* b) {
        return OrderOf(a) < OrderOf(b);
    });
    for (GameObject* k : kids) Collect(*k, out);
}

}  // namespace

std::vector<GameObject*> DrawOrder(GameObject& root) {
    std::vector<GameObject*> out;
    Collect(root, out);
    return out;
}

std::vector<Canvas*> ShownLayers(Scene& scene) {
    std::vector<Canvas*> layers;
    for (GameObject* o : scene.Objects()) {
        if (o->IsBeingRemoved()) continue;
        auto* c = o->GetComponent<Canvas>();
        if (!c || !c->IsShown()) continue;
        // A layer inside another layer is drawn as part of it.
        if (o->Parent() && o->Parent()->GetComponentInParent<Canvas>()) continue;
        layers.push_back(c);
    }
    std::stable_sort(layers.begin(), layers.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return layers;
}

// Only pressable buttons compete, so an image or a greyed button on top does not hide a pressable
// one below. OverUi does count those.
UiButton* HitTest(Scene& scene, Vec2 screenPoint) {
    UiButton* hit = nullptr;
    for (Canvas* layer : ShownLayers(scene)) {
        for (GameObject* o : DrawOrder(layer->Owner())) {
            auto* button = o->GetComponent<UiButton>();
            auto* rect = o->GetComponent<RectTransform>();
            if (!button || !rect || !button->IsPressable()) continue;
            if (rect->Rect().Contains(screenPoint)) hit = button;  // later drawn is on top
        }
    }
    return hit;
}

ReferenceFit ReferenceFit::Of(int windowWidth, int windowHeight) {
    ReferenceFit v;
    // At least one pixel, so that the scale stays above zero: WindowRect and ToReference divide by
    // it.
    const float w = static_cast<float>(std::max(1, windowWidth));
    const float h = static_cast<float>(std::max(1, windowHeight));
    v.scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
    v.offsetX = (w - kReferenceWidth * v.scale) / 2;
    v.offsetY = (h - kReferenceHeight * v.scale) / 2;
    return v;
}

bool OverUi(Scene& scene, Vec2 screenPoint) {
    for (Canvas* layer : ShownLayers(scene)) {
        for (GameObject* o : DrawOrder(layer->Owner())) {
            auto* rect = o->GetComponent<RectTransform>();
            if (!rect || !rect->Rect().Contains(screenPoint)) continue;
            auto* button = o->GetComponent<UiButton>();
            auto* image = o->GetComponent<UiImage>();
            if ((button && button->IsActiveAndEnabled()) ||
                (image && image->IsActiveAndEnabled() && image->raycastTarget)) {
                return true;
            }
        }
    }
    return false;
}

bool PressAt(Scene& scene, Vec2 screenPoint) {
    UiButton* b = HitTest(scene, screenPoint);
    return b && b->Press();
}

}  // namespace engine
