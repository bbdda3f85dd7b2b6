#pragma once
// A trench: its trigger volume tagged "Trench" carries this component, which keeps the list of the
// soldiers in it, who holds it and whether it is full or locked. The soldiers themselves decide
// whether they take a position or pass through.
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/sprite.h"
#include "game/battle/battle_event_list.h"
#include "game/battle/battle_types.h"

namespace game {

class Soldier;

class Trench : public engine::Component {
  public:
    int trenchID = 0;
    int trenchLimit = 10;
    // Soldiers counted as in the trench, in order of entry.
    std::vector<engine::Handle<Soldier>> soldiersInTrench;
    int soldierCount = 0;
    bool isTrenchFull = false;
    SoldierSide currentSide = SoldierSide::None;
    bool isAIControlled = false;
    // Entries minus removals.
    int counter = 0;
    bool isTrenchLocked = false;
    bool showLock = false;
    // The lock icon, shown once the player first holds the trench.
    engine::ObjectHandle trenchLock;
    engine::Handle<engine::TextRenderer> txtMeshGameobject;
    // The limit is appended to both at start: " / 10" and "0 / 10".
    std::string backText = " / ";
    std::string initialText = "0 / ";
    engine::ObjectHandle Game;

    // Whether the trench keeps this soldier out (he passes through and is not listed). Unset: the
    // one-device rule, locked and not the computer's. A networked battle sets each player's own
    // lock flag here.
    std::function<bool(const Soldier&)> lockedAgainst;
    bool LockedAgainst(const Soldier& soldier) const;

    // Removes the first occurrence of the soldier; the entry counter drops either way.
    void RemoveSoldierFromList(Soldier* soldier);
    int AmountOfBritishSoldiersInTrench() const;
    int AmountOfGermanSoldiersInTrench() const;
    void ShowLock();

    // A soldier who dies or leaves while this is his last trench comes off its list.
    void Awake() override;
    void OnRemoved() override;
    void Start() override;
    void Update() override;
    void OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) override;

  private:
    BattleEventSubscription battleEvents;
    int CountWithTag(std::string_view tag) const;
};

}  // namespace game
