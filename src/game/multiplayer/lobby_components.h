#pragma once
// The networked parts of the lobby: the player count the host keeps for both, the start button's
// request, the battle settings the host chooses (weather and size), each player's unit choice
// the host keeps to judge that player's requests by, and the player object that tells a device
// whether it is the host (player 0) or the client (player 1).
#include <functional>
#include <string>
#include <vector>

#include "game/multiplayer/spawn_gate.h"
#include "net/network_behaviour.h"

namespace game::mp {

class PlayersConnected : public net::NetworkBehaviour {
  public:
    net::SyncVar<int32_t> playersConnected{*this, "playersConnected", 0};
    // The lobby's text on this device.
    std::string text;

    void Update() override;
};

class StartGame : public net::NetworkBehaviour {
  public:
    net::Command<> CmdNextMap{*this, "CmdNextMap", net::CommandAuth::OwnerOnly,
                              [this](net::PeerId) { RpcNextMap(); }};
    net::Call<> RpcNextMap{*this, "RpcNextMap", [this] { OnRpcNextMap(); }};

    // The start button's request: the host calls every device, a client asks the host.
    void NextMap();

  private:
    void OnRpcNextMap();
};

// Names of the lobby's option buttons (only "Weather", "Size", "Sunny", "Small" and "Medium"
// carry meaning).
inline constexpr std::size_t kMaxOptionNameBytes = 64;

class MultiplayerLevelVariables : public net::NetworkBehaviour {
  public:
    net::SyncVar<std::string> selectedWeather{*this, "selectedWeather",
                                              std::string("WeatherSunnyOff")};
    net::SyncVar<std::string> selectedSize{*this, "selectedSize", std::string("SizeSmallOff")};

    net::Command<std::string> ChangeWeather{
        *this, "ChangeWeather", net::CommandAuth::AnyClient,
        [this](net::PeerId s, const std::string& w) { OnChange(s, w, "Weather"); }};
    net::Command<std::string> ChangeSize{
        *this, "ChangeSize", net::CommandAuth::AnyClient,
        [this](net::PeerId s, const std::string& w) { OnChange(s, w, "Size"); }};
    // Each player's unit choice, sent once from the lobby; the host judges that player's spawn
    // requests by it.
    net::Command<std::vector<std::string>, std::vector<std::string>> ChangeButtons{
        *this, "ChangeButtons", net::CommandAuth::AnyClient,
        [this](net::PeerId s, const std::vector<std::string>& n,
               const std::vector<std::string>& sp) {
            OnChangeButtons(s, {n, sp});
        }};

  private:
    void OnChange(net::PeerId sender, const std::string& value, const char* kind);
    void OnChangeButtons(net::PeerId sender, const ButtonChoice& choice);
};

// The player object: named "Player_0" on the host and "Player_1" on the client.
class PlayerScript : public net::NetworkBehaviour {
  public:
    int playerNumber = 0;
    void Start() override;
};

}  // namespace game::mp
