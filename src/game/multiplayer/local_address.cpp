/*
 * Finds the device's IPv4 addresses by looking up its own host name, and joins them into one line
 * of text for display. A failed name or address lookup gives an empty list, not an error.
 */
#include "game/multiplayer/local_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace game::mp {

std::vector<std::string> LocalIPv4Addresses() {
    std::vector<std::string> out;
    // Zero-filled and passed one byte short, so the name stays terminated even if it is cut off.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return out;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0) return out;
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
        // The lookup lists an address once per socket kind; show it once.
        if (std::find(out.begin(), out.end(), text) == out.end()) out.emplace_back(text);
    }
    // The addresses were copied out as strings, so the lookup's list can go.
    freeaddrinfo(found);
    return out;
}

std::string IPAddressText(const std::vector<std::string>& addresses) {
    std::string text = "IPAddress: ";
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        // An empty list leaves just the "IPAddress: " label.
        if (i) text += " or ";
        text += addresses[i];
    }
    return text;
}

}  // namespace game::mp
