#include "game/battle/trench.h"

#include "game/battle/soldier.h"

namespace game {

void Trench::RemoveSoldierFromList(Soldier* soldier) {
    for (auto it = soldiersInTrench.begin(); it != soldiersInTrench.end(); ++it) {
        if (it->Get() == soldier) {
            soldiersInTrench.erase(it);
            break;
        }
    }
    counter -= 1;
}

}  // namespace game
