#pragma once
// The two-player game as the app runs it: one device (host or client) in a runtime of its own,
// from the selection screen through the lobby to the networked battle and its end screen.
// `nomansland host` / `join ADDRESS[:PORT]` run one; tests and a scenario's "multiplayer" field
// run two side by side in one process (each its own world) over ENet or an in-memory network.
#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/key_value_store.h"
#include "engine/runtime.h"
#include "game/multiplayer/game_network_manager.h"
#include "game/multiplayer/multiplayer_spawner.h"

namespace app {

enum class DeviceRoleChoice { Host, Client };

struct DeviceOptions {
    DeviceRoleChoice role = DeviceRoleChoice::Host;
    std::string address = "localhost";
    uint16_t port = game::mp::kDefaultPort;
    // The built-in player plays this device's side.
    bool bot = true;
    double skill = 0.5;
    // The units and abilities this device takes to the lobby when it has no choice of its own (a
    // headless device has no freeplay pages). Unset, the built-in player takes every ordinary
    // unit and both abilities, and a device without it the lobby's default.
    struct ButtonChoice {
        std::vector<std::string> normal;
        std::vector<std::string> special;
    };
    std::optional<ButtonChoice> lobbyChoice;
    uint64_t seed = 1;
    // How the device's network is made (ENet when not given).
    net::NetworkManager::TransportFactory transport;
    bool lanDiscovery = false;
    // Frames keep to the clock (two processes over a real link); off for in-memory runs, which
    // step as fast as they can and stay deterministic.
    bool realTime = false;
};

// Where a device stands.
enum class DevicePhase { Selection, Lobby, Battle, Ended, Lost };

class NetworkedDevice {
  public:
    explicit NetworkedDevice(DeviceOptions options);
    ~NetworkedDevice();
    NetworkedDevice(const NetworkedDevice&) = delete;
    NetworkedDevice& operator=(const NetworkedDevice&) = delete;

    // One frame of this device (its world current while it runs).
    void Step();
    DevicePhase Phase();
    // "victory", "defeat" or "none".
    std::string Result();
    // The device's report: role, result, its own counters and its network figures.
    nlohmann::json Report();

    engine::Runtime& GetRuntime() { return *runtime; }
    game::mp::GameNetworkManager* Network();
    long long Frames() const { return frames; }

  private:
    void Drive();
    // The battle's own part of the report, read while the battle is on the screen (a client
    // whose host has gone is back on the selection screen when it reports).
    nlohmann::json BattleFields(engine::Scene& scene) const;

    DeviceOptions options;
    engine::KeyValueStore prefs;
    std::unique_ptr<engine::Runtime> runtime;
    long long frames = 0;
    bool started = false;
    bool startPressed = false;
    int joinAttempts = 0;
    bool sawBattle = false;
    long long battleFrames = 0;
    long long unitsSeen = 0;
    // Units on the field times seconds, and the client's picture's lag each battle frame.
    double unitSeconds = 0;
    std::vector<double> lagMs;
    std::string lastResult = "none";
    nlohmann::json battleFields = nlohmann::json::object();
    // The link's figures as they last stood, for the report (a stopped link keeps none).
    struct Kept {
        bool network = false;
        net::NetworkStats stats;
    } kept;
};

// Registers the selection screen, the lobby and the networked battle for a device: the window's
// (from the main menu, or straight from host and join) and the headless one's alike. With
// connectAtOnce the first visit of the selection screen hosts or joins as the options say.
void RegisterMultiplayerGame(engine::Runtime& runtime, const DeviceOptions& options,
                             bool connectAtOnce);

// "ADDRESS[:PORT]" into its parts; false with the reason when the port is not 1 to 65535.
bool ParseAddress(const std::string& text, std::string& address, uint16_t& port,
                  std::string& error);

// `nomansland host|join ... --headless --player bot [--skill S] --json`: plays one battle and
// prints this device's report. Returns the exit status.
int RunHeadlessDevice(const DeviceOptions& options, bool json, double maxSeconds);

}  // namespace app
