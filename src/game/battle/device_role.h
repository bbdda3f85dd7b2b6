#pragma once
// Which side of a networked battle this device is, read where a unit or an effect decides whether
// it runs the battle's logic. The role is fixed once, where the local player object is made; only
// that edge reads the player object's name.
#include <string_view>

#include "engine/component.h"
#include "engine/device_role.h"

namespace game {

using engine::DeviceRole;

// The role of the device that runs the battle the component belongs to.
DeviceRole DeviceRoleOf(const engine::Component& component);

// The role a networked battle's local player object stands for by its name: "Player_0" is the
// host's, "Player_1" the client's; any other name is no networked player (offline).
DeviceRole DeviceRoleFromPlayerName(std::string_view localPlayerName);

}  // namespace game
