#include "game/multiplayer/trench_sync.h"

namespace game::mp {

std::string TrenchCountText(int soldierCount) {
    return std::to_string(soldierCount) + " " + " / 10";
}

int LockPlayerFor(int localNumber) {
    return localNumber == 0 ? kHostLockPlayer : kClientLockPlayer;
}

bool ApplyLock(TrenchLocks& locks, int player, bool isLocked, bool fromHostDevice) {
    if (player != kHostLockPlayer && player != kClientLockPlayer) return false;
    // A remote client naming the host's lock would lock the host's trench for it.
    if (fromHostDevice) {
        locks.firstPlayerLocked = isLocked;
    } else {
        locks.secondPlayerLocked = isLocked;
    }
    return true;
}

bool LockedFor(const TrenchLocks& locks, int playerAffiliation) {
    return playerAffiliation == 0 ? locks.firstPlayerLocked : locks.secondPlayerLocked;
}

}  // namespace game::mp
