#pragma once
// The game's network manager: one persistent object named and tagged "NetworkManager" that owns
// this device's networking layer, runs the connection flow of the selection screen and the lobby
// on it, and lists the hosts heard on the local network. The main menu destroys it.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "game/multiplayer/connection_flow.h"
#include "game/multiplayer/spawn_gate.h"
#include "net/lan_discovery.h"
#include "net/network_manager.h"

namespace game::mp {

inline constexpr const char* kNetworkManagerName = "NetworkManager";
inline constexpr uint16_t kDefaultPort = 7777;
// The template the layer makes one player object from per connection.
inline constexpr const char* kPlayerTemplate = "Player";

// How the device's networking layer is made (ENet unless a test gives an in-memory network).
struct NetworkSetup {
    net::NetworkConfig config;
    net::NetworkManager::TransportFactory transport;
    // Listen for and announce hosts on the local network (off in tests and headless runs).
    bool lanDiscovery = true;
    // Registers the templates both devices create over the network (the same on each).
    std::function<void(net::NetworkManager&)> registerTemplates;
};

class GameNetworkManager : public engine::Component {
  public:
    explicit GameNetworkManager(NetworkSetup setup = {}) : setup(std::move(setup)) {}
    NetworkSetup setup;

    // Bound to the controls of the selection screen and the lobby.
    void SetHostname(const std::string& fieldText) { Flow().SetHostname(fieldText); }
    void HostGameClick() { Flow().HostGameClick(); }
    void JoinGameClick() { Flow().JoinGameClick(); }
    void StartClick() { Flow().StartClick(); }
    void DisconnectClientHostHandler() { Flow().BackClick(); }
    // Stop host, server and client, in this order (the connect timeout's).
    void StopEverything();

    ConnectionFlow& Flow();
    net::NetworkManager& Net();
    bool HasNet() const { return manager != nullptr; }
    const std::vector<net::HostAnnouncement>& LanHosts() const;
    // Each player's unit choice as the lobby took it (host only); the battle's spawner judges
    // that player's requests by it.
    std::array<std::optional<ButtonChoice>, 2> lobbyChoices;

    void Update() override;
    void OnRemoved() override;

  private:
    void Wire();

    std::unique_ptr<net::NetworkManager> manager;
    std::unique_ptr<ConnectionFlow> flow;
    std::unique_ptr<net::LanListener> listener;
    std::unique_ptr<net::LanAnnouncer> announcer;
    std::string lastScene;
};

// What a host announces on the local network: the port, the game's protocol and version, and the
// neutral label; nothing that names the device or its user.
net::HostAnnouncement HostAnnouncementFor(uint16_t port, const std::string& gameVersion);

// The device's manager (the object tagged "NetworkManager"), made and kept across loads on the
// first call.
GameNetworkManager& EnsureGameNetworkManager(engine::Scene& scene, const NetworkSetup& setup);
GameNetworkManager* FindGameNetworkManager(engine::Scene& scene);

}  // namespace game::mp
