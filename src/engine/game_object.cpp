/*
 * Keeps the object tree, its transforms and the running state of its components. Positions,
 * rotations and mirrors are stored relative to the parent, so world values are worked out by
 * walking up the parents on each request. Changes of name, tag, activity or parent are also
 * reported to the scene, which keeps its own indexes and pending starts.
 */
#include "engine/game_object.h"

#include <algorithm>
#include <cmath>

#include "engine/scene.h"

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

Vec2 Rotate(Vec2 p, float degrees) {
    if (degrees == 0) return p;
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}
}  // namespace

GameObject::GameObject(Scene& scene, uint64_t id, std::string name)
    : scene(&scene), id(id), name(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string value) {
    std::string old = std::move(name);
    name = std::move(value);
    scene->IndexName(*this, old);
}

void GameObject::SetTag(std::string value) {
    std::string old = std::move(tag);
    tag = std::move(value);
    scene->IndexTag(*this, old);
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value) return;
    // Read before the flag changes, since PropagateActive needs the old state to tell whether
    // anything really changed.
    const bool wasActive = ActiveInHierarchy();
    activeSelf = value;
    if (value) scene->WakeStarts();
    PropagateActive(wasActive);
}

// Calls OnEnable / OnDisable on every component whose running state changed.
void GameObject::PropagateActive(bool wasActive) {
    const bool active = ActiveInHierarchy();
    // Under an inactive ancestor both states are false, so no hooks run here or below.
    if (active == wasActive) return;
    for (const auto& c : components) {
        if (c->removed || !c->enabled) continue;
        if (active) {
            c->OnEnable();
        } else {
            c->OnDisable();
        }
    }
    for (GameObject* child : children) {
        // A child switched off by its own flag was inactive before and stays so, along with its
        // subtree.
        if (child->activeSelf) child->PropagateActive(wasActive);
    }
}

GameObject& GameObject::Root() {
    GameObject* o = this;
    while (o->parent) o = o->parent;
    return *o;
}

void GameObject::SetParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent) return;
    // Must be read while the old parent is still in place; afterwards it would be measured through
    // the new one.
    const Vec3 world = Position();
    if (parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent = newParent;
    scene->WakeStarts();  // an inactive parent left behind may free components to start
    if (parent) parent->children.push_back(this);
    if (keepWorld) SetPosition(world);
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (GameObject* child : children) {
        if (child->name == childName && !child->beingRemoved) return child;
    }
    return nullptr;
}

void GameObject::ToParent(Vec3& p) const {
    // Mirror, then rotate, then move: SetPosition undoes these steps in reverse, so the two must
    // change together.
    if (localMirrored) {
        p.x = -p.x;
        p.z = -p.z;
    }
    const Vec2 r = Rotate({p.x, p.y}, localRotation);
    p = Vec3{r.x, r.y, p.z} + localPosition;
}

Vec3 GameObject::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const GameObject* o = this; o; o = o->parent) o->ToParent(p);
    return p;
}

const GameObject* GameObject::TransformPointIfActive(Vec3& point) const {
    const GameObject* root = this;
    for (const GameObject* o = this; o; o = o->parent) {
        if (!o->activeSelf) return nullptr;
        o->ToParent(point);
        root = o;
    }
    return root;
}

Vec3 GameObject::Position() const {
    // The local position is already in the parent's frame, so the walk starts at the parent.
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void GameObject::SetPosition(Vec3 world) {
    if (!parent) {
        localPosition = world;
        return;
    }
    // Undo the parent chain from the root down.
    std::vector<const GameObject*> chain;
    for (const GameObject* o = parent; o; o = o->parent) chain.push_back(o);
    Vec3 p = world;
    // With one unrotated, mirrored parent at x 10, world x 7 becomes -3, then local x 3.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const GameObject* o = *it;
        p = p - o->localPosition;
        const Vec2 r = Rotate({p.x, p.y}, -o->localRotation);
        p = {r.x, r.y, p.z};
        if (o->localMirrored) {
            p.x = -p.x;
            p.z = -p.z;
        }
    }
    localPosition = p;
}

float GameObject::Rotation() const {
    float degrees = localRotation;
    for (const GameObject* o = parent; o; o = o->parent) {
        // A mirrored parent reverses the sense of turning: a child at 30 degrees under a mirrored
        // parent at 10 ends at -20.
        if (o->localMirrored) degrees = -degrees;
        degrees += o->localRotation;
    }
    return degrees;
}

bool GameObject::Mirrored() const {
    bool mirrored = false;
    // Mirrors cancel in pairs, so an odd number along the chain means mirrored.
    for (const GameObject* o = this; o; o = o->parent) mirrored ^= o->localMirrored;
    return mirrored;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    // Owner and list entry are set before Awake, so it can already reach the scene and find its
    // own component. Awake runs even on an inactive object, while OnEnable waits until the
    // component is running.
    component->owner = this;
    component->attachOrder = scene->nextAttachOrder++;
    components.push_back(component);
    component->Awake();
    if (component->IsActiveAndEnabled()) component->OnEnable();
    scene->QueueStart(*component);
}

}  // namespace engine
