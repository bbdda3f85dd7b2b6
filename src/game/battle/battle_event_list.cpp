/*
 * Delivers battle events to their listeners before Raise returns, in stage order, and keeps the
 * current frame's events for later reading. Raise walks the sorted subscriber list, and a depth
 * counter tells Subscribe and Unsubscribe that a walk is under way. During a walk newcomers are
 * parked and leavers are only marked with id 0; both are settled when the outermost Raise ends. A
 * subscription object wraps the id, so its holder has at most one place in a list and gives it up
 * on destruction.
 */
#include "game/battle/battle_event_list.h"

#include <algorithm>

namespace game {
namespace {
struct BattleEventsKey {};
}  // namespace

// The cast holds because BattleUnitClass takes its soldier values from SoldierClassEnum. Tank
// follows Assault by one, so a soldier class given that number would read as a tank.
BattleUnitClass UnitClassOf(SoldierClassEnum soldierClass) {
    return static_cast<BattleUnitClass>(static_cast<int>(soldierClass));
}

std::string_view BattleEventKindName(BattleEventKind kind) {
    switch (kind) {
        case BattleEventKind::UnitMade:
            return "unitMade";
        case BattleEventKind::UnitStarted:
            return "unitStarted";
        case BattleEventKind::UnitEnabled:
            return "unitEnabled";
        case BattleEventKind::UnitDisabled:
            return "unitDisabled";
        case BattleEventKind::UnitRemoved:
            return "unitRemoved";
        case BattleEventKind::Died:
            return "died";
        case BattleEventKind::Fallen:
            return "fallen";
        case BattleEventKind::EnteredTrench:
            return "enteredTrench";
        case BattleEventKind::LeftTrench:
            return "leftTrench";
        case BattleEventKind::ReachedEdge:
            return "reachedEdge";
        case BattleEventKind::AbilityCalled:
            return "abilityCalled";
    }
    return "";
}

BattleEvents& BattleEvents::Current() {
    return Of(engine::World::Current());
}

BattleEvents& BattleEvents::Of(engine::World& world) {
    BattleEvents& events = world.Local<BattleEventsKey, BattleEvents>();
    // ThisFrame reads the clock through this pointer; without it every frame would count as frame
    // 0.
    events.world = &world;
    return events;
}

int BattleEvents::Subscribe(Listener listener, Hearing stage) {
    const int id = nextId++;
    Subscriber s{id, stage, std::move(listener)};
    // Inserting now could reallocate the vector that Raise is walking.
    if (delivering > 0) {
        waiting.push_back(std::move(s));
    } else {
        Insert(std::move(s));
    }
    return id;
}

// With stages Statistics, Record, Scene in the list, a new Record reader lands just before Scene.
void BattleEvents::Insert(Subscriber subscriber) {
    // After every reader of the same or an earlier stage: ids grow, so this keeps the order of
    // subscription within a stage.
    auto at = std::upper_bound(subscribers.begin(), subscribers.end(), subscriber.stage,
                               [](Hearing stage, const Subscriber& s) { return stage < s.stage; });
    subscribers.insert(at, std::move(subscriber));
}

void BattleEvents::TakeWaiting() {
    std::vector<Subscriber> taken = std::move(waiting);
    waiting.clear();
    for (Subscriber& s : taken) Insert(std::move(s));
}

void BattleEvents::Unsubscribe(int id) {
    if (id == 0) return;
    if (std::erase_if(waiting, [id](const Subscriber& s) { return s.id == id; }) > 0) return;
    for (Subscriber& s : subscribers) {
        if (s.id != id) continue;
        if (delivering > 0) {
            // The listener may be the one running: it is dropped once delivery ends.
            s.id = 0;
            dropped = true;
        } else {
            s.id = 0;
            DropUnsubscribed();
        }
        return;
    }
}

void BattleEvents::DropUnsubscribed() {
    std::erase_if(subscribers, [](const Subscriber& s) { return s.id == 0; });
    dropped = false;
}

const std::vector<BattleEvent>& BattleEvents::ThisFrame() const {
    const long long now = world ? world->clock.FrameCount() : 0;
    // The old list is cleared by the first look or raise of a new frame, so a reference kept
    // across frames changes its contents.
    if (now != frame) {
        frameEvents.clear();
        frame = now;
    }
    return frameEvents;
}

// A nested event overtakes the outer one: if a reader raises B while hearing A, the readers after
// it hear B before A.
void BattleEvents::Raise(const BattleEvent& event) {
    ThisFrame();
    frameEvents.push_back(event);
    ++delivering;
    // Nothing is added to or taken from the list while it is walked (a listener may raise
    // another event, which is delivered in full before this one goes on).
    for (const Subscriber& s : subscribers) {
        if (s.id != 0) s.listener(event);
    }
    // A nested Raise brings the depth from 2 to 1 and leaves the list alone, since the outer walk
    // still holds a place in it.
    if (--delivering == 0) {
        if (dropped) DropUnsubscribed();
        if (!waiting.empty()) TakeWaiting();
    }
}

std::size_t BattleEvents::SubscriberCount() const {
    return static_cast<std::size_t>(std::count_if(subscribers.begin(), subscribers.end(),
                                                  [](const Subscriber& s) { return s.id != 0; }));
}

void BattleEventSubscription::Listen(BattleEvents& list, BattleEvents::Listener listener,
                                     Hearing stage) {
    Reset();
    events = &list;
    id = list.Subscribe(std::move(listener), stage);
}

void BattleEventSubscription::Reset() {
    if (events) events->Unsubscribe(id);
    events = nullptr;
    id = 0;
}

}  // namespace game
