#pragma once
// The networked parts of a battle scene "MultiplayerLevelTemplate": who this device is, the
// spawner both players' buttons ask, the end of the game, and the unit and effect templates both
// devices create over the network.
#include "engine/scene.h"
#include "game/multiplayer/game_network_manager.h"
#include "scenes/battle_field.h"

namespace game {

// Registers the templates both devices create over the network, in the same order on each.
void RegisterNetworkTemplates(net::NetworkManager& manager);

// Adds the networked parts to a battle already built into the scene (its field and screen): the
// local player object, the spawner (the host judges each player's requests by that player's
// buttons), the end of the game, and the unit and ability buttons turned into requests to the
// host.
void BuildMultiplayerBattle(engine::Scene& scene, mp::GameNetworkManager& network,
                            const BattleField& field);

}  // namespace game
