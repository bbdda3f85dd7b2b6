#pragma once
// The screens of the two-player game: "MultiplayerSelection" (host or join, the address field,
// the hosts heard on the local network, the device's own address, the notices), "MultiplayerLobby"
// (both players, the host's weather and size, start and back) and the networked battle
// "MultiplayerLevelTemplate".
#include <functional>

#include "engine/runtime.h"
#include "engine/scene.h"
#include "game/multiplayer/game_network_manager.h"

namespace game {

struct MultiplayerSceneHooks {
    // How this device's network is made (ENet on the configured port unless a test says).
    mp::NetworkSetup network;
    // Builds the networked battle into its scene (the battle itself is the app's: its field,
    // screen and player, then BuildMultiplayerBattle).
    std::function<void(engine::Scene&, mp::GameNetworkManager&)> buildBattle;
    // Run once, the first time the selection screen is built (host at once, or join an address:
    // the host and join commands open the window that way).
    std::function<void(mp::GameNetworkManager&)> firstVisit;
};

// Registers the selection screen, the lobby and the networked battle.
void RegisterMultiplayerScenes(engine::Runtime& runtime, const MultiplayerSceneHooks& hooks);

// Scene ids of the objects both devices' scenes make alike (below the spawned objects' ids).
inline constexpr uint32_t kLobbyPlayersId = 1;
inline constexpr uint32_t kLobbyStartId = 2;
inline constexpr uint32_t kLobbySettingsId = 3;
inline constexpr uint32_t kBattleSpawnerId = 10;
inline constexpr uint32_t kBattleEndGameId = 11;
inline constexpr uint32_t kBattleClickId = 12;
// Trench i of the battle has scene id kFirstTrenchId + i.
inline constexpr uint32_t kFirstTrenchId = 100;

}  // namespace game
