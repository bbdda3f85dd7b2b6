#pragma once
// The one list of what happened in a battle: units made, started, turned on or off, leaving
// memory, dying, entering or leaving a trench, reaching the enemy's edge, abilities called. Units
// and abilities raise events; the statistics, the opponents, the battle counters, the record, the
// two hubs (read by the computer's parts, the campaign and the tutorial), the trenches and the
// strength chart hear them.
//
// When they are heard: synchronously, as each event is raised, so counts taken from an event are
// up to date for whatever runs next in the same frame, exactly as if the unit had told each reader
// itself. In what order: by the reader's `Hearing` stage (statistics first, trenches last), and
// within a stage in the order the readers subscribed (once, when they are made, so the order is
// the order the battle made them and is the same on every run). The events of the current frame
// also stay readable as a list until the next frame begins, for readers that look once a frame (the
// network, the tutorial's checks).
//
// The list belongs to a world: each battle (runtime) has its own, so two battles in one process
// never hear each other.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/world.h"
#include "game/battle/battle_types.h"

namespace game {

enum class BattleEventKind : std::uint8_t {
    UnitMade,       // a unit joined the battle (its first hooks, this and the first UnitEnabled,
                    // come before its class and side are set)
    UnitStarted,    // its set-up ran: side, direction and class are final
    UnitEnabled,    // turned on again
    UnitDisabled,   // turned off (removal turns a unit off first)
    UnitRemoved,    // leaving memory
    Died,           // killed; raised once for each unit
    Fallen,         // a soldier's dying ended: the body lies and is taken away later
    EnteredTrench,  // took a position in a trench
    LeftTrench,     // stood up and went on
    ReachedEdge,    // reached the enemy's edge: the battle is decided
    AbilityCalled,  // an artillery strike or a strafing run was planned and is on its way
};

enum class BattleAbility : std::uint8_t { None, ArtilleryStrike, StrafingRun };

// What an AbilityCalled event says beyond whose it is: which ability, where it strikes and what
// it planned. It belongs to the ability's object and lives as long as that does.
struct AbilityCall {
    BattleAbility which = BattleAbility::None;
    // An artillery strike's target point; a strafing line's upper end.
    engine::Vec3 at;
    // A strafing line's lower end.
    engine::Vec3 to;
    // Where the aircraft sets out, and whether it comes from the right.
    engine::Vec3 start;
    bool fromRight = false;
    // The shells' impact points (with their drop moments, in the same order), or the run's shot
    // points, as planned when the event was raised: read them while hearing it.
    std::span<const engine::Vec3> impacts;
    std::span<const float> moments;
};

// The kind of unit an event is about; the soldier classes keep their battle numbers.
enum class BattleUnitClass : std::uint8_t {
    Riflemen = static_cast<int>(SoldierClassEnum::Riflemen),
    Machinegunner = static_cast<int>(SoldierClassEnum::Machinegunner),
    Marksman = static_cast<int>(SoldierClassEnum::Marksman),
    Grenadier = static_cast<int>(SoldierClassEnum::Grenadier),
    Officer = static_cast<int>(SoldierClassEnum::Officer),
    Mortar = static_cast<int>(SoldierClassEnum::Mortar),
    Assault = static_cast<int>(SoldierClassEnum::Assault),
    Tank,
    None,
};

// Whose unit: the player's or the computer's (in a networked battle, the host's or the client's
// as each device sees them).
enum class BattleSide : std::uint8_t { Player, Computer };

struct BattleEvent {
    BattleEventKind kind = BattleEventKind::UnitMade;
    BattleUnitClass unitClass = BattleUnitClass::None;
    BattleSide side = BattleSide::Player;
    // The unit the event is about (for an ability, the object that carries it).
    engine::GameObject* unit = nullptr;
    // The trench object for trench events (and a death, the soldier's last trench), else nullptr.
    engine::GameObject* trench = nullptr;
    // For AbilityCalled, what was called; else nullptr.
    const AbilityCall* ability = nullptr;

    bool IsTank() const { return unitClass == BattleUnitClass::Tank; }
    bool Computers() const { return side == BattleSide::Computer; }
};

BattleUnitClass UnitClassOf(SoldierClassEnum soldierClass);
std::string_view BattleEventKindName(BattleEventKind kind);

// The stages in which readers hear an event. A reader that acts on what an earlier stage has
// counted hears it later: the opponents' triggers see the counts and the record already written,
// and a soldier leaves his trench's list after everybody else has heard of his death.
enum class Hearing : std::uint8_t {
    Statistics,      // the player's stored statistics
    OpponentCounts,  // the computer's picture of the field
    BattleCounters,  // the battle's own counts of units made and dead
    Record,          // the battle record
    Opponents,       // the opponents and their hubs
    Scene,           // the scene's hub: campaign bookkeeping, the tutorial
    Trenches,        // the trenches' occupancy lists
    Later,           // everybody else (the strength record, the network, tests)
};

class BattleEvents {
  public:
    using Listener = std::function<void(const BattleEvent&)>;

    // The list of the world running on this thread.
    static BattleEvents& Current();
    static BattleEvents& Of(engine::World& world);

    // Returns an id for Unsubscribe; 0 is never an id. A reader that subscribes while an event is
    // being delivered hears the next one.
    int Subscribe(Listener listener, Hearing stage = Hearing::Later);
    // Safe while events are being delivered: the listener hears nothing more.
    void Unsubscribe(int id);

    // Delivers the event to every subscriber at once, stage by stage, and keeps it in this
    // frame's list.
    void Raise(const BattleEvent& event);

    // The events raised since the current frame began, in the order raised.
    const std::vector<BattleEvent>& ThisFrame() const;
    std::size_t SubscriberCount() const;

  private:
    struct Subscriber {
        int id = 0;
        Hearing stage = Hearing::Later;
        Listener listener;
    };
    void Insert(Subscriber subscriber);
    void DropUnsubscribed();
    void TakeWaiting();
    // Those who subscribed during a delivery, placed when it ends.
    std::vector<Subscriber> waiting;
    std::vector<Subscriber> subscribers;
    int nextId = 1;
    int delivering = 0;
    bool dropped = false;
    mutable std::vector<BattleEvent> frameEvents;
    mutable long long frame = -1;
    engine::World* world = nullptr;
};

// A subscription that ends with its holder (a component keeps one and is never heard after it
// goes).
class BattleEventSubscription {
  public:
    BattleEventSubscription() = default;
    ~BattleEventSubscription() { Reset(); }
    BattleEventSubscription(const BattleEventSubscription&) = delete;
    BattleEventSubscription& operator=(const BattleEventSubscription&) = delete;

    void Listen(BattleEvents& events, BattleEvents::Listener listener,
                Hearing stage = Hearing::Later);
    void Reset();
    bool Active() const { return events != nullptr; }

  private:
    BattleEvents* events = nullptr;
    int id = 0;
};

}  // namespace game
