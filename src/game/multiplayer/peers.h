#pragma once
// Who a command on the host came from. The host's own client is player 0; the one remote
// client is player 1. Commands the game only ever sends from the host (its simulation's shots,
// shells, soldier state) are refused from a remote client.
#include "net/network_identity.h"
#include "net/transport.h"

namespace game::mp {

inline constexpr int kHostPlayer = 0;
inline constexpr int kClientPlayer = 1;

inline bool FromHostDevice(net::PeerId sender) {
    return sender == net::kLocalPeer;
}

inline int PlayerOfSender(net::PeerId sender) {
    return FromHostDevice(sender) ? kHostPlayer : kClientPlayer;
}

// Logs a refused command once per name and sender, then counts the rest quietly.
void LogRefused(const char* command, net::PeerId sender, std::string_view why);

}  // namespace game::mp
