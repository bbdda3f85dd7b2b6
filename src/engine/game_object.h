#pragma once
// Objects of a scene: a name, one tag, an active flag, a place in the object tree, a transform
// (position with depth, rotation about the depth axis, horizontal mirror) and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {

class Scene;

class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    GameObject(Scene& scene, uint64_t id, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    uint64_t Id() const { return id; }
    Scene& GetScene() const { return *scene; }
    Handle<GameObject> GetHandle() { return Handle<GameObject>(shared_from_this()); }

    const std::string& Name() const { return name; }
    void SetName(std::string value);
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value);
    bool CompareTag(std::string_view value) const { return tag == value; }
    // What the game says the object is, set where it is made, so nobody tells it by its name; the
    // engine only carries it. 0 until set.
    uint8_t Kind() const { return kind; }
    void SetKind(uint8_t value) { kind = value; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const {
        for (const GameObject* o = this; o; o = o->parent) {
            if (!o->activeSelf) return false;
        }
        return true;
    }
    void SetActive(bool value);
    bool IsBeingRemoved() const { return beingRemoved; }
    // Carried into the next scene the runtime loads (set through Scene::DontDestroyOnLoad).
    bool IsKeptAcrossLoads() const { return keptAcrossLoads; }

    // Tree.
    GameObject* Parent() const { return parent; }
    GameObject& Root();
    const std::vector<GameObject*>& Children() const { return children; }
    // keepWorld keeps the world position; otherwise the local position is kept.
    void SetParent(GameObject* newParent, bool keepWorld = true);
    GameObject* FindChild(std::string_view childName) const;

    // Transform. Mirroring is half a turn about the horizontal and depth axes together: local x and
    // depth change sign, so a mirrored parent places its children on its other side.
    Vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 value) { localPosition = value; }
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }
    float LocalRotation() const { return localRotation; }  // degrees about depth
    void SetLocalRotation(float degrees) { localRotation = degrees; }
    float Rotation() const;
    bool LocalMirrored() const { return localMirrored; }
    void SetLocalMirrored(bool value) { localMirrored = value; }
    bool Mirrored() const;
    // A point in this object's local frame taken to world coordinates.
    Vec3 TransformPoint(Vec3 local) const;
    // TransformPoint, ActiveInHierarchy and Root in one walk up the parents: the root, or null
    // (and the point half taken) when an object on the way is inactive.
    const GameObject* TransformPointIfActive(Vec3& point) const;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(component);
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        // Components are only ever appended and a removed one is flagged until it goes, so the
        // first match found stays the first while it is not removed: remember the last finds.
        const std::type_info* type = &typeid(T);
        for (const Found& f : found) {
            if (f.type == type && !f.component->removed) return static_cast<T*>(f.match);
        }
        for (const auto& c : components) {
            if (c->removed) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) {
                found[nextFound] = {type, c.get(), t};
                nextFound = (nextFound + 1) % kFoundSlots;
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components) {
            if (c->removed) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // Depth first, this object first; inactive children are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (GameObject* child : children) {
            if (!includeInactive && !child->activeSelf) continue;
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent) {
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& Components() const { return components; }

  private:
    friend class Scene;
    void Attach(std::shared_ptr<Component> component);
    void PropagateActive(bool wasActive);
    // A point in this object's frame taken to its parent's.
    void ToParent(Vec3& p) const;

    // What the frame's loops read of every object comes first, on the cache line the object
    // starts on: its flags, its scene and the walk up its parents with their local transforms.
    bool activeSelf = true;
    bool beingRemoved = false;
    bool keptAcrossLoads = false;
    bool localMirrored = false;
    uint8_t kind = 0;
    float localRotation = 0;
    GameObject* parent = nullptr;
    Scene* scene;
    Vec3 localPosition;
    uint64_t id;
    std::string name;
    std::string tag = "Untagged";
    std::vector<GameObject*> children;
    std::vector<std::shared_ptr<Component>> components;
    // The last few lookups by type (a scan with a dynamic cast per component otherwise).
    struct Found {
        const std::type_info* type = nullptr;
        const Component* component = nullptr;
        void* match = nullptr;  // the component as the type looked up
    };
    static constexpr std::size_t kFoundSlots = 2;
    mutable Found found[kFoundSlots];
    mutable std::size_t nextFound = 0;
};

using ObjectHandle = Handle<GameObject>;

}  // namespace engine
