#pragma once
// A trench: its trigger volume tagged "Trench" carries this component, which keeps the list of the
// soldiers in it, who holds it and whether it is full or locked.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "game/battle/battle_types.h"

namespace game {

class Soldier;

class Trench : public engine::Component {
  public:
    int trenchID = 0;
    int trenchLimit = 10;
    std::vector<engine::Handle<Soldier>> soldiersInTrench;
    int soldierCount = 0;
    bool isTrenchFull = false;
    SoldierSide currentSide = SoldierSide::None;
    bool isAIControlled = false;
    int counter = 0;
    bool isTrenchLocked = false;
    bool showLock = false;

    void RemoveSoldierFromList(Soldier* soldier);
};

}  // namespace game
