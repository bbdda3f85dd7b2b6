/*
 * Reads the battle role from the current world, or maps a player name to one.
 */
#include "game/battle/device_role.h"

#include "engine/world.h"

namespace game {

// The component itself is not consulted.
DeviceRole DeviceRoleOf(const engine::Component&) {
    return engine::World::Current().deviceRole;
}

DeviceRole DeviceRoleFromPlayerName(std::string_view localPlayerName) {
    if (localPlayerName == "Player_0") return DeviceRole::Host;
    if (localPlayerName == "Player_1") return DeviceRole::Client;
    return DeviceRole::Offline;
}

}  // namespace game
