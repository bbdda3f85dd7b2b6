#pragma once
// The per-trench state both players see: each player's lock flag and the counter label. The
// host keeps them and sends only changes; a wire value outside its range is refused.
#include <optional>
#include <string>

namespace game::mp {

// The counter label for a soldier count: "3  / 10" (the count, a blank, then " / 10").
std::string TrenchCountText(int soldierCount);

// The player number a lock command carries: 1 for the host's lock, 2 for the client's.
inline constexpr int kHostLockPlayer = 1;
inline constexpr int kClientLockPlayer = 2;
int LockPlayerFor(int localNumber);

// A trench holds at most this many soldiers; a count outside [0, it] is refused.
inline constexpr int kMaxTrenchCount = 10;

struct TrenchLocks {
    bool firstPlayerLocked = false;
    bool secondPlayerLocked = false;
};

// Applies a lock command. The sender decides which flag it may set: the host's own client sets
// the first, a remote client only the second, whatever player number it names. False when the
// player number is neither 1 nor 2 (refused, nothing changes).
bool ApplyLock(TrenchLocks& locks, int player, bool isLocked, bool fromHostDevice);

// Whether a unit of that player number (0 host, 1 client) is kept out by the locks.
bool LockedFor(const TrenchLocks& locks, int playerAffiliation);

}  // namespace game::mp
