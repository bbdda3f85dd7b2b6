#pragma once
// A scenario's "multiplayer" battle in one process: a host device and a client device, each its
// own runtime and world, stepped in turn from the lobby to both end screens over the in-memory
// network (deterministic per seed) or ENet on loopback (through an in-process relay for loss and
// delay, frames kept to the clock). The report holds each device's own report under "host" and
// "client".
#include <nlohmann/json.hpp>

#include "app/battle_runner.h"
#include "app/runner_names.h"

namespace app {

// Plays the scenario's networked battle to both end screens, a lost connection or `until`; the
// host's battle events go to sink. The scenario must have its multiplayer field.
nlohmann::json RunNetworkedBattle(const Scenario& scenario, const EventSink& sink = nullptr);

}  // namespace app
