/*
 * Decides the end of a battle once and answers questions about it. UnitReachedEnd is the only
 * writer of the judge's state; PeerClaim compares a report with it, and ResultFor turns it into
 * one device's outcome.
 */
#include "game/multiplayer/end_game.h"

namespace game::mp {

std::string_view EndClaimName(EndClaim c) {
    switch (c) {
        case EndClaim::OutOfRange:
            return "out of range";
        case EndClaim::Early:
            return "before the battle ended";
        case EndClaim::Agrees:
            return "agrees";
        case EndClaim::Disagrees:
            return "names the wrong winner";
    }
    return "?";
}

bool EndGameJudge::UnitReachedEnd(int playerAffiliation) {
    // Once the flag is set, later arrivals return here, so the winner cannot change.
    if (state.hasGameEnded || (playerAffiliation != 0 && playerAffiliation != 1)) return false;
    state.playerWonId = playerAffiliation;
    state.hasGameEnded = true;
    return true;
}

EndClaim EndGameJudge::PeerClaim(int playerWonId) const {
    // Range is tested before timing: a claim of 7 is OutOfRange even while the battle runs.
    if (playerWonId != 0 && playerWonId != 1) return EndClaim::OutOfRange;
    if (!state.hasGameEnded) return EndClaim::Early;
    return playerWonId == state.playerWonId ? EndClaim::Agrees : EndClaim::Disagrees;
}

// Only the last character counts: "Player_12" gives 2. The empty test must precede back(), which
// is undefined on an empty view.
int LocalNumberFromName(std::string_view name) {
    if (name.empty()) return 0;
    const char last = name.back();
    return (last >= '0' && last <= '9') ? last - '0' : 0;
}

DeviceResult ResultFor(int localNumber, const EndGameState& state) {
    if (!state.hasGameEnded) return DeviceResult::None;
    return localNumber == state.playerWonId ? DeviceResult::Victory : DeviceResult::Defeat;
}

std::string_view ResultName(DeviceResult r) {
    switch (r) {
        case DeviceResult::None:
            return "none";
        case DeviceResult::Victory:
            return "victory";
        case DeviceResult::Defeat:
            return "defeat";
    }
    return "?";
}

}  // namespace game::mp
