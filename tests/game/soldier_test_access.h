#pragma once
// Tests that put a soldier straight into a state the battle reaches only over many frames (in a
// trench, under an officer's eye) write it through here, so that such a forged state is plain to
// see and the game itself has no way to do it.
#include "game/battle/soldier.h"

namespace game {

struct SoldierTestAccess {
    static bool& isInTrench(Soldier& s) { return s.isInTrench; }
    static int& officersInRange(Soldier& s) { return s.officersInRange; }
    static engine::ObjectHandle& currentTrench(Soldier& s) { return s.currentTrench; }
    static engine::ObjectHandle& lastTrench(Soldier& s) { return s.lastTrench; }

    // And read what only the soldier's own logic needs.
    static bool isGoingToLeaveTrench(const Soldier& s) { return s.isGoingToLeaveTrench; }
    static float counterLeaveTrench(const Soldier& s) { return s.counterLeaveTrench; }
    static bool canEntranch(const Soldier& s) { return s.canEntranch; }
    static engine::GameObject* shadow(const Soldier& s) { return s.shadow.Get(); }
};

}  // namespace game
