#pragma once
// What this device is in a battle: alone (offline), the host that runs the battle, or a client
// that only shows what the host sends. Each world holds its own, so a host and a client can run
// side by side in one process.
#include <cstdint>

namespace engine {

enum class DeviceRole : uint8_t { Offline, Host, Client };

}  // namespace engine
