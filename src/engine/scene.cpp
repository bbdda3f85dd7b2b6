#include "engine/scene.h"

#include <algorithm>

#include "engine/box_volume.h"
#include "engine/clock.h"
#include "engine/world.h"

namespace engine {

namespace {
// How many entries of a hook list ahead the walk fetches; a hook call takes about as long as a
// load from memory, so a handful is enough.
constexpr std::size_t kFetchAhead = 6;
}  // namespace

Scene::Scene(std::string name, engine::World* w)
    : name(std::move(name)), world(w ? w : &World::Current()) {}

Scene::~Scene() {
    // Sequences and calls may capture components; end them before the objects go.
    sequences.clear();
    invokes.clear();
    for (auto& o : objects) {
        for (auto& c : o->components) {
            if (!c->removed) {
                c->removed = true;
                c->OnRemoved();
            }
        }
    }
}

GameObject& Scene::CreateObject(std::string objectName, GameObject* parent) {
    auto object = std::make_shared<GameObject>(*this, nextObjectId++, std::move(objectName));
    objects.push_back(object);
    IndexAdd(byName, object->name, object.get());
    IndexAdd(byTag, object->tag, object.get());
    if (parent) object->SetParent(parent, false);
    return *object;
}

void Scene::Destroy(GameObject& object, double delay) {
    if (delay <= 0) {
        removals.push_back(object.weak_from_this());
    } else {
        delayedRemovals.push_back({object.weak_from_this(), world->clock.GameTime() + delay});
    }
}

void Scene::Destroy(Component& component) {
    if (component.removed) return;
    // The component stops at once; it is freed at the end of the frame.
    if (component.IsActiveAndEnabled()) component.OnDisable();
    component.removed = true;
    componentRemovals.push_back(component.weak_from_this());
}

void Scene::DontDestroyOnLoad(GameObject& object) {
    object.SetParent(nullptr, true);
    object.keptAcrossLoads = true;
}

std::vector<std::shared_ptr<GameObject>> Scene::ReleaseKeptObjects() {
    std::vector<std::shared_ptr<GameObject>> kept;
    for (const auto& o : objects) {
        if (o->beingRemoved || !o->Root().keptAcrossLoads) continue;
        for (const auto& c : o->components) {
            // A volume belongs to its scene's pair finder; it joins the next one.
            if (auto* v = dynamic_cast<BoxVolume*>(c.get()); v && !c->removed) v->OnDisable();
        }
        kept.push_back(o);
    }
    for (const auto& o : kept) {
        IndexRemove(byTag, o->tag, o.get());
        IndexRemove(byName, o->name, o.get());
    }
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [](const std::shared_ptr<GameObject>& o) {
                                     return !o->beingRemoved && o->Root().keptAcrossLoads;
                                 }),
                  objects.end());
    return kept;
}

void Scene::AdoptKeptObjects(std::vector<std::shared_ptr<GameObject>> kept) {
    for (auto& o : kept) {
        o->scene = this;
        o->id = nextObjectId++;
        IndexAdd(byName, o->name, o.get());
        IndexAdd(byTag, o->tag, o.get());
        objects.push_back(o);
    }
    for (auto& o : kept) {
        for (const auto& c : o->components) {
            if (c->removed) continue;
            // A started component runs on in this scene's frame lists; the old scene's went
            // with it.
            if (c->started) {
                AddRunning(*c);
            } else {
                QueueStart(*c);
            }
            if (auto* v = dynamic_cast<BoxVolume*>(c.get()); v && v->IsActiveAndEnabled())
                v->OnEnable();
        }
    }
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    auto it = byTag.find(tag);
    if (it == byTag.end()) return nullptr;
    for (GameObject* o : it->second) {
        if (!o->beingRemoved && o->ActiveInHierarchy()) return o;
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag.find(tag);
    if (it == byTag.end()) return out;
    for (GameObject* o : it->second) {
        if (!o->beingRemoved && o->ActiveInHierarchy()) out.push_back(o);
    }
    return out;
}

GameObject* Scene::Find(std::string_view objectName) const {
    auto it = byName.find(objectName);
    if (it == byName.end()) return nullptr;
    for (GameObject* o : it->second) {
        if (!o->beingRemoved && o->ActiveInHierarchy()) return o;
    }
    return nullptr;
}

std::vector<GameObject*> Scene::Objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects.size());
    for (const auto& o : objects) out.push_back(o.get());
    return out;
}

void Scene::IndexAdd(Index& index, const std::string& key, GameObject* object) {
    auto& list = index[key];
    // Keep creation order so lookups never depend on when a tag was changed.
    auto at = std::upper_bound(list.begin(), list.end(), object,
                               [](GameObject* a, GameObject* b) { return a->Id() < b->Id(); });
    list.insert(at, object);
}

void Scene::IndexRemove(Index& index, const std::string& key, GameObject* object) {
    auto it = index.find(key);
    if (it == index.end()) return;
    auto& list = it->second;
    // The list is in creation order: find the object by its id, not by a scan.
    auto at = std::lower_bound(list.begin(), list.end(), object->Id(),
                               [](const GameObject* a, uint64_t id) { return a->Id() < id; });
    if (at != list.end() && *at == object) list.erase(at);
    if (list.empty()) index.erase(it);
}

void Scene::IndexTag(GameObject& object, const std::string& oldTag) {
    IndexRemove(byTag, oldTag, &object);
    IndexAdd(byTag, object.tag, &object);
}

void Scene::IndexName(GameObject& object, const std::string& oldName) {
    IndexRemove(byName, oldName, &object);
    IndexAdd(byName, object.name, &object);
}

void Scene::QueueStart(Component& component) {
    pendingStarts.push_back({component.weak_from_this(), &component});
}

void Scene::AddSequence(Component& owner, Sequence sequence) {
    sequences.push_back({owner.weak_from_this(), &owner, std::move(sequence)});
    // Runs at once up to its first wait. The entry may move while it runs, so look it up again.
    const std::size_t index = sequences.size() - 1;
    Sequence running = std::move(sequences[index].sequence);
    running.Begin();
    sequences[index].sequence = std::move(running);
}

void Scene::StopSequences(const Component& owner) {
    for (auto& entry : sequences) {
        if (!entry.owner.expired() && entry.component == &owner) entry.sequence = Sequence();
    }
}

void Scene::AddInvoke(Component& owner, std::string invokeName, double first, double period,
                      std::function<void()> call) {
    invokes.push_back({owner.weak_from_this(), &owner, std::move(invokeName),
                       world->clock.GameTime() + first, period, std::move(call)});
}

void Scene::CancelInvoke(const Component& owner, std::string_view invokeName) {
    for (auto& entry : invokes) {
        if (entry.name == invokeName && !entry.owner.expired() && entry.component == &owner) {
            entry.cancelled = true;
        }
    }
}

bool Scene::IsInvoking(const Component& owner, std::string_view invokeName) const {
    for (const auto& entry : invokes) {
        if (!entry.cancelled && entry.name == invokeName && !entry.owner.expired() &&
            entry.component == &owner) {
            return true;
        }
    }
    return false;
}

void Scene::RunStarts() {
    std::vector<PendingStart> waiting;
    // Starting a component may create objects whose components queue themselves: take the list.
    std::vector<PendingStart> batch;
    batch.swap(pendingStarts);
    // Nothing turned on since the last look: those still waiting then are still off, and none of
    // them can start before the first new one has (only a Start may turn them on).
    const std::size_t unchanged = startsMayWake ? 0 : std::min(waitingStarts, batch.size());
    startsMayWake = false;
    waiting.insert(waiting.end(), std::make_move_iterator(batch.begin()),
                   std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(unchanged)));
    for (std::size_t i = unchanged; i < batch.size(); ++i) {
        PendingStart& pending = batch[i];
        if (pending.weak.expired()) continue;
        Component* c = pending.component;
        if (c->removed || c->started) continue;
        if (!c->IsActiveAndEnabled()) {
            waiting.push_back(std::move(pending));
            continue;
        }
        c->started = true;
        AddRunning(*c);
        c->Start();
    }
    waitingStarts = waiting.size();
    waiting.insert(waiting.end(), pendingStarts.begin(), pendingStarts.end());
    pendingStarts.swap(waiting);
}

Scene::Running Scene::EntryOf(Component& component) {
    return {component.owner->id, component.attachOrder, &component, component.owner};
}

Scene::HookList& Scene::ListOf(uint8_t idleBit) {
    if (idleBit == Component::kIdleFixedUpdate) return fixedUpdates;
    return idleBit == Component::kIdleUpdate ? updates : lateUpdates;
}

void Scene::AddRunning(Component& component) {
    const Running entry = EntryOf(component);
    component.unlistedHooks = 0;
    for (std::vector<Running>* list :
         {&fixedUpdates.running, &updates.running, &lateUpdates.running}) {
        // Usually the newest object: the end of the list.
        if (list->empty() || list->back().Before(entry)) {
            list->push_back(entry);
            continue;
        }
        auto at = std::upper_bound(list->begin(), list->end(), entry,
                                   [](const Running& a, const Running& b) { return a.Before(b); });
        list->insert(at, entry);
    }
}

void Scene::DropRunning(std::vector<Component*> freed) {
    if (freed.empty()) return;
    // Sorted by address for the lookup only; the lists keep their order.
    std::sort(freed.begin(), freed.end());
    for (HookList* hook : {&fixedUpdates, &updates, &lateUpdates}) {
        for (std::vector<Running>* list : {&hook->running, &hook->rejoining}) {
            std::erase_if(*list, [&](const Running& r) {
                return std::binary_search(freed.begin(), freed.end(), r.component);
            });
        }
    }
}

void Scene::Rejoin(Component& component, uint8_t idleBit) {
    component.unlistedHooks &= static_cast<uint8_t>(~idleBit);
    ListOf(idleBit).rejoining.push_back(EntryOf(component));
}

void Scene::TakeBackRejoining(HookList& hook) {
    if (hook.rejoining.empty()) return;
    auto before = [](const Running& a, const Running& b) { return a.Before(b); };
    std::sort(hook.rejoining.begin(), hook.rejoining.end(), before);
    std::vector<Running>& list = hook.running;
    const auto middle = static_cast<std::ptrdiff_t>(list.size());
    list.insert(list.end(), hook.rejoining.begin(), hook.rejoining.end());
    std::inplace_merge(list.begin(), list.begin() + middle, list.end(), before);
    hook.rejoining.clear();
}

template <class Hook>
void Scene::ForEachRunning(HookList& hook, uint8_t idleBit, Hook call) {
    // Only the frame's start and a pass's start add to the lists and only its end frees
    // components, so the list holds still while hooks run and is compacted in place. Components
    // started or woken during this pass or objects made during it run from the next pass on.
    TakeBackRejoining(hook);
    std::vector<Running>& list = hook.running;
    std::size_t kept = 0;
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The components and objects of a big battle lie all over the heap: asking for those a few
        // entries ahead lets their loads overlap instead of waiting for each in turn.
        if (i + kFetchAhead < count) {
            // The component's first line holds its table pointer; its flags may sit on the
            // next. The object keeps its flags on its first line.
            const Running& ahead = list[i + kFetchAhead];
            __builtin_prefetch(ahead.component);
            __builtin_prefetch(&ahead.component->removed);
            __builtin_prefetch(&ahead.object->activeSelf);
        }
        const Running entry = list[i];
        Component* c = entry.component;
        // The entry's copy of the owner: its flags load alongside the component's.
        const GameObject* object = entry.object;
        if (!c->removed && c->enabled && !object->beingRemoved && object->ActiveInHierarchy()) {
            call(*c);
            if (c->idleHooks & idleBit) {
                c->unlistedHooks |= idleBit;
                continue;
            }
        }
        list[kept++] = entry;
    }
    list.resize(kept);
}

std::size_t Scene::SequenceCount() const {
    return static_cast<std::size_t>(std::count_if(
        sequences.begin(), sequences.end(), [](const SequenceEntry& e) { return e.Running(); }));
}

void Scene::RunSequences(bool clockRunning) {
    const double game = world->clock.GameTime();
    const double real = world->clock.RealTime();
    // New sequences may be appended while we tick; index access stays valid across growth.
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        if (!sequences[i].Running()) continue;
        if (!clockRunning && sequences[i].component->OnGameTime()) continue;
        Sequence running = std::move(sequences[i].sequence);
        running.Tick(game, real);
        sequences[i].sequence = std::move(running);
    }
    sequences.erase(std::remove_if(sequences.begin(), sequences.end(),
                                   [](const SequenceEntry& e) { return !e.Running(); }),
                    sequences.end());
}

void Scene::RunInvokes() {
    const double now = world->clock.GameTime();
    constexpr double kSlack = 1e-6;
    for (std::size_t i = 0; i < invokes.size(); ++i) {
        if (invokes[i].cancelled) continue;
        if (invokes[i].owner.expired() || invokes[i].component->removed) {
            invokes[i].cancelled = true;
            continue;
        }
        if (invokes[i].due > now + kSlack) continue;
        std::function<void()> call = invokes[i].call;
        if (invokes[i].period < 0) {
            invokes[i].cancelled = true;
        } else {
            invokes[i].due += invokes[i].period;
        }
        call();
    }
    invokes.erase(std::remove_if(invokes.begin(), invokes.end(),
                                 [](const InvokeEntry& e) { return e.cancelled; }),
                  invokes.end());
}

void Scene::MarkForRemoval(GameObject& object) {
    if (object.beingRemoved) return;
    object.beingRemoved = true;
    marked.push_back(&object);
    for (GameObject* child : object.children) MarkForRemoval(*child);
}

void Scene::EndOfFrame() {
    const double now = world->clock.GameTime();
    for (auto& delayed : delayedRemovals) {
        if (delayed.due <= now + 1e-6) {
            removals.push_back(delayed.object);
            delayed.object.reset();
        }
    }
    delayedRemovals.erase(
        std::remove_if(delayedRemovals.begin(), delayedRemovals.end(),
                       [](const DelayedRemoval& d) { return d.object.expired(); }),
        delayedRemovals.end());
    if (removals.empty() && componentRemovals.empty()) return;

    std::vector<std::shared_ptr<GameObject>> dying;
    for (auto& weak : removals) {
        if (auto o = weak.lock()) MarkForRemoval(*o);
    }
    removals.clear();
    // Only what was marked is visited, in creation order, never the whole scene.
    std::sort(marked.begin(), marked.end(),
              [](const GameObject* a, const GameObject* b) { return a->id < b->id; });
    for (GameObject* o : marked) {
        for (auto& c : o->components) {
            if (!c->removed) {
                if (c->IsActiveAndEnabled()) c->OnDisable();
                c->removed = true;
                componentRemovals.push_back(c);
            }
        }
    }
    // Volumes that left end their overlaps while both sides still exist.
    volumes.FlushRemoved();

    std::vector<std::shared_ptr<Component>> freed;
    std::vector<Component*> leaving;
    for (auto& weak : componentRemovals) {
        auto c = weak.lock();
        if (!c) continue;
        c->OnRemoved();
        if (c->started) leaving.push_back(c.get());
        freed.push_back(c);
    }
    componentRemovals.clear();
    DropRunning(std::move(leaving));
    for (auto& c : freed) {
        auto& list = c->owner->components;
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
        // Its lookups may name the freed component.
        for (auto& f : c->owner->found) f = {};
    }

    if (!marked.empty()) {
        // Objects stay in creation (id) order, so each marked one is found by its id.
        std::size_t kept = 0, read = 0;
        for (GameObject* o : marked) {
            IndexRemove(byTag, o->tag, o);
            IndexRemove(byName, o->name, o);
            auto at = std::lower_bound(
                objects.begin() + static_cast<std::ptrdiff_t>(read), objects.end(), o->id,
                [](const std::shared_ptr<GameObject>& x, uint64_t id) { return x->id < id; });
            const auto index = static_cast<std::size_t>(at - objects.begin());
            for (; read < index; ++read) objects[kept++] = std::move(objects[read]);
            dying.push_back(std::move(objects[read++]));
        }
        for (; read < objects.size(); ++read) objects[kept++] = std::move(objects[read]);
        objects.resize(kept);
        marked.clear();
    }
    // Detach from surviving parents, then let the dying trees go.
    for (auto& o : dying) {
        if (o->parent && !o->parent->beingRemoved) {
            auto& siblings = o->parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), o.get()), siblings.end());
        }
    }
    dying.clear();
    freed.clear();
}

void Scene::Step() {
    RunStarts();
    const bool running = world->clock.Speed() > 0;
    if (running) {
        ForEachRunning(fixedUpdates, Component::kIdleFixedUpdate,
                       [](Component& c) { c.FixedUpdate(); });
        volumes.Step();
    }
    // Game time stands still: what works in it waits (a fight's end started anew every frame
    // would pile up sequences that cannot finish).
    ForEachRunning(updates, Component::kIdleUpdate, [running](Component& c) {
        if (running || !c.OnGameTime()) c.Update();
    });
    RunSequences(running);
    RunInvokes();
    ForEachRunning(lateUpdates, Component::kIdleLateUpdate, [running](Component& c) {
        if (running || !c.OnGameTime()) c.LateUpdate();
    });
    EndOfFrame();
}

}  // namespace engine
