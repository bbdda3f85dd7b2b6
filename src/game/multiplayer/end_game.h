#pragma once
// The end of a networked battle. The host alone decides it, from a unit of its own simulation
// reaching the far end zone; both devices then show their own player the victory or the defeat
// screen. A peer's report of the end is a claim only: it never ends the battle nor names the
// winner (the host's simulation sees every arrival itself).
#include <string_view>

namespace game::mp {

// What every device is told: the battle has ended, and who won (0 host, 1 client).
struct EndGameState {
    bool hasGameEnded = false;
    int playerWonId = 0;
};

enum class EndClaim {
    OutOfRange,  // not 0 or 1: a malformed message
    Early,       // the host's battle has not ended: ignored
    Agrees,      // names the winner the host already has
    Disagrees,   // names the other player: ignored
};

std::string_view EndClaimName(EndClaim c);

class EndGameJudge {
  public:
    // A unit of the host's simulation of that player reached the far end. True when this ended
    // the battle (only the first arrival does).
    bool UnitReachedEnd(int playerAffiliation);

    // A peer's report of the end; it changes nothing.
    EndClaim PeerClaim(int playerWonId) const;

    const EndGameState& State() const { return state; }

  private:
    EndGameState state;
};

enum class DeviceResult { None, Victory, Defeat };

// The number a local player object's name ends with ("Player_0" 0, "Player_1" 1); 0 when the
// last character is not a digit.
int LocalNumberFromName(std::string_view name);

// Which screen this device shows for the state.
DeviceResult ResultFor(int localNumber, const EndGameState& state);

std::string_view ResultName(DeviceResult r);

}  // namespace game::mp
