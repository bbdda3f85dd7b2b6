#include "game/multiplayer/lobby_components.h"

#include "engine/game_object.h"
#include "game/multiplayer/connection_flow.h"
#include "game/multiplayer/game_network_manager.h"
#include "game/multiplayer/peers.h"
#include "net/network_manager.h"

namespace game::mp {

void PlayersConnected::Update() {
    if (IsServer() && Manager()) playersConnected = Manager()->ConnectionCount();
    text = PlayersConnectedText(playersConnected.Get());
}

void StartGame::NextMap() {
    if (IsServer()) {
        RpcNextMap();
    } else {
        CmdNextMap();
    }
}

void StartGame::OnRpcNextMap() {
    // Only the host's change moves both devices; a client's own request goes through the host.
    if (IsServer() && Manager()) Manager()->ServerChangeScene(kBattleScene);
}

void MultiplayerLevelVariables::OnChange(net::PeerId sender, const std::string& value,
                                         const char* kind) {
    // The host chooses the battle; its option buttons are hidden on the client.
    if (!FromHostDevice(sender)) return LogRefused(kind, sender, "the host chooses");
    if (value.size() > kMaxOptionNameBytes) return LogRefused(kind, sender, "name too long");
    if (std::string(kind) == "Weather") {
        selectedWeather = value;
    } else {
        selectedSize = value;
    }
}

void MultiplayerLevelVariables::OnChangeButtons(net::PeerId sender, const ButtonChoice& choice) {
    const std::string why = CheckButtonChoice(choice);
    if (!why.empty()) return LogRefused("ChangeButtons", sender, why);
    // Kept by the device's manager: the lobby goes, the battle reads it.
    if (GameNetworkManager* g = FindGameNetworkManager(GetScene()))
        g->lobbyChoices[PlayerOfSender(sender)] = choice;
}

void PlayerScript::Start() {
    // The device decides, not the object's owner: every player object on the host is Player_0.
    playerNumber = IsServer() ? kHostPlayer : kClientPlayer;
    Owner().SetName(playerNumber == kHostPlayer ? "Player_0" : "Player_1");
}

}  // namespace game::mp
