#include "game/multiplayer/peers.h"

#include <set>
#include <string>
#include <utility>

#include "engine/log.h"

namespace game::mp {

void LogRefused(const char* command, net::PeerId sender, std::string_view why) {
    // A hostile peer can send thousands a second; one line per kind is enough to see it.
    static thread_local std::set<std::pair<std::string, net::PeerId>> logged;
    if (!logged.emplace(command, sender).second) return;
    engine::Log::Warning(std::string("Refused ") + command + " from peer " +
                         std::to_string(sender) + ": " + std::string(why));
}

}  // namespace game::mp
