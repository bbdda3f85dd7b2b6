#pragma once
// The network manager of one device: it starts and stops a host (server and this device's own
// client in one process), a server alone, or a client; it changes the networked scene for every
// peer; it spawns registered templates on every peer, carries commands, calls and synchronised
// variables, and keeps networked objects' positions and animation states in step. It belongs to
// one runtime and is stepped by its caller (Step(dt), once a frame), so two managers (a host's
// and a client's, each with its own runtime) live side by side in one process.
//
// A connection starts with a versioned handshake; a peer that sends anything else first, or
// fails to finish it within the timeout, is disconnected and logged while the host goes on
// waiting. A peer of another protocol or game version is refused with the reason, on both sides.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "net/network_identity.h"
#include "net/transport.h"

namespace engine {
class Runtime;
class World;
}  // namespace engine

namespace net {

class NetworkBehaviour;
class Reader;

struct NetworkConfig {
    uint16_t port = 7777;
    // Connections the server takes, the host's own client included (the lobby shows two).
    int maxConnections = 2;
    // The game's version; a peer with another one is refused.
    std::string gameVersion = "0";
    // Loaded on every peer when a network game starts, and on a device whose game ended.
    std::string onlineScene;
    std::string offlineScene;
    // The template the server makes one player object from per connection ("" for none).
    std::string playerTemplate;
    // A client that has not finished its handshake by then gives up (the game shows its notice).
    double connectTimeout = 5.0;
    // A peer that has not sent a valid handshake by then is disconnected by the host.
    double handshakeTimeout = 5.0;
    // Position and animation snapshots per second: 20 keeps a client's picture within 150 ms of
    // the host's at 60 ms one way, for about 60 bytes per walking unit and second.
    int tickRate = 20;
    // How far behind the newest snapshot a client shows moving objects, in network ticks.
    double interpolationTicks = 1.5;
};

enum class NetworkMode { Offline, Host, Server, Client };

// What the manager has sent and received, for reports.
struct NetworkStats {
    uint64_t bytesSent = 0;
    uint64_t bytesReceived = 0;
    uint64_t messagesDropped = 0;  // did not decode, or were refused
    uint64_t peersRefused = 0;     // bad handshakes and version mismatches
};

class NetworkManager {
  public:
    using TransportFactory = std::function<std::unique_ptr<Transport>()>;
    // The transport factory makes one transport per start (ENet when not given).
    explicit NetworkManager(engine::Runtime& runtime, NetworkConfig config = {},
                            TransportFactory factory = {});
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // The manager of the world being run on this thread (the one made for its runtime), or null.
    static NetworkManager* Current();

    NetworkConfig& Config() { return config; }
    engine::Runtime& GetRuntime() { return runtime; }

    // Templates that may be created over the network, in the same order on every peer.
    // Returns the template's id.
    int RegisterTemplate(std::string name, engine::Template objectTemplate);
    int TemplateIdOf(std::string_view name) const;  // -1 when not registered

    // Starting. False with the reason in error when the transport cannot start.
    bool StartHost(std::string* error = nullptr);
    bool StartServer(std::string* error = nullptr);
    // Connects to the network address (SetNetworkAddress) and the configured port.
    bool StartClient(std::string* error = nullptr);
    bool StartClient(const std::string& address, uint16_t port, std::string* error = nullptr);
    void SetNetworkAddress(std::string address) { networkAddress = std::move(address); }
    const std::string& NetworkAddress() const { return networkAddress; }
    void StopHost();
    void StopServer();
    void StopClient();
    // Stops whatever runs.
    void Stop();

    NetworkMode Mode() const { return mode; }
    bool IsServer() const { return mode == NetworkMode::Host || mode == NetworkMode::Server; }
    bool IsClient() const { return mode == NetworkMode::Host || mode == NetworkMode::Client; }
    // A client whose handshake the host accepted (always true for the host's own client).
    bool IsClientConnected() const;
    // The connections the server holds that finished the handshake, its own client included.
    int ConnectionCount() const;
    // The port the server listens on (the configured one, or the free one picked for port 0).
    uint16_t ListeningPort() const;

    // Server only: loads the scene here and on every client.
    void ServerChangeScene(const std::string& sceneName);

    // Server only: makes an object from a registered template in the active scene; it exists
    // only here until Spawn. Null (and logged) for an unknown template.
    engine::GameObject* Instantiate(std::string_view templateName, engine::Vec3 position);
    // Server only: hands the object to every peer; it gets its network id now.
    bool Spawn(engine::GameObject& object, PeerId owner = 0);
    // Server only: removes the object here and on every peer.
    void Despawn(engine::GameObject& object);
    // Every peer: an object its scene's builder makes the same way on every peer, named by a
    // scene id below kFirstSpawnedNetId that is its network id.
    NetworkIdentity& AddSceneIdentity(engine::GameObject& object, NetId sceneId);
    NetworkIdentity* Find(NetId id) const;

    // One frame: takes in what arrived, runs queued commands and calls, sends variable changes
    // and (each network tick) position snapshots, and moves interpolated objects.
    void Step(double dt);

    NetworkStats Stats() const;

    // Events, raised from Step or the start and stop operations, after the manager's own work.
    engine::Event<> onStartHost;    // hosting started
    engine::Event<> onStartClient;  // this device's client started (connecting)
    engine::Event<> onStopServer;
    engine::Event<> onStopClient;
    // The host accepted this client's handshake.
    engine::Event<> onClientConnected;
    // The host refused this client: the reason as the host gave it.
    engine::Event<const std::string&> onClientRefused;
    // Server: a peer finished the handshake / went.
    engine::Event<PeerId> onServerConnect;
    engine::Event<PeerId> onServerDisconnect;

    // Used by networked components.
    void SendCommand(NetworkBehaviour& behaviour, int index, const std::vector<uint8_t>& args);
    void SendCall(NetworkBehaviour& behaviour, int index, const std::vector<uint8_t>& args);
    // An identity going away (its object removed).
    void Forget(NetworkIdentity& identity);
    // How far the objects a client shows are behind the host's newest snapshot, in seconds
    // (0 on the host and offline).
    double InterpolationLag() const;
    // The network ticks the host has sent, and on a client the host's tick its picture shows
    // (fractional, interpolated), both at TickRate() a second: with each device's clock they tell
    // how far a client's picture is behind the host's, link included.
    uint32_t HostTick() const;
    double PictureTick() const;
    int TickRate() const;

    // Feeds one received datagram as if it came from peer on the channel (tests, fuzzing).
    void HandleDatagram(PeerId peer, Channel channel, std::span<const uint8_t> bytes);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    engine::Runtime& runtime;
    NetworkConfig config;
    TransportFactory factory;
    std::string networkAddress = "localhost";
    NetworkMode mode = NetworkMode::Offline;
};

}  // namespace net
