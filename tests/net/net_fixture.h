/*
 * Gives the network tests two comparable devices and a component that shows what the network did
 * to it. A Device joins one runtime and one manager, registers the same scenes and templates on
 * either side, and starts in the Offline scene. Tests start its manager with the settings from
 * Config, call Frame repeatedly, and look through ProbeOf at the lists and counters that Probe's
 * handlers fill. The order of registrations and of Probe's members is part of what the tests rely
 * on.
 */
#pragma once
// A host and a client, each with its own runtime (its own world and scenes), stepped frame by
// frame in one test over the in-memory network or ENet on loopback.
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "net/memory_transport.h"
#include "net/network_behaviour.h"
#include "net/network_manager.h"

namespace nettest {

// A networked component that records what reaches it.
struct Probe : net::NetworkBehaviour {
    std::vector<std::string> changes;
    std::vector<std::string> heard;
    int added = 0;
    int ownerHits = 0;
    std::vector<net::PeerId> senders;
    std::vector<int32_t> order;  // the arguments of Add, in the order they ran
    // Declaration order matters: a change message carries one mask bit per variable, first in bit
    // 0, second in bit 1, third in bit 2, and a client runs the handlers in this order. Tests
    // write such messages by hand.
    net::SyncVar<int32_t> first{*this, "first", 0, [this](const int32_t&, const int32_t& now) {
                                    changes.push_back("first=" + std::to_string(now));
                                }};
    net::SyncVar<std::string> second{
        *this, "second", "",
        [this](const std::string&, const std::string& now) { changes.push_back("second=" + now); }};
    net::SyncVar<bool> third{*this, "third", false, [this](const bool&, const bool& now) {
                                 changes.push_back(std::string("third=") + (now ? "1" : "0"));
                             }};
    // Commands are numbered in declaration order too, so Add is 0 and Mine is 1 on the wire. The
    // action runs on the host with the sender's id.
    net::Command<int32_t> add{*this, "Add", net::CommandAuth::AnyClient,
                              [this](net::PeerId sender, int32_t v) {
                                  senders.push_back(sender);
                                  order.push_back(v);
                                  added += v;
                              }};
    net::Command<> mine{*this, "Mine", net::CommandAuth::OwnerOnly,
                        [this](net::PeerId) { ++ownerHits; }};
    net::Call<std::string> shout{*this, "Shout", [this](std::string s) { heard.push_back(s); }};
};

inline constexpr double kFrame = 1.0 / 60;

struct Device {
    engine::Runtime runtime;
    // Built from a reference to runtime, so it is declared after it and destroyed before it.
    net::NetworkManager manager;
    Device(net::NetworkConfig config, net::NetworkManager::TransportFactory factory)
        : manager(runtime, std::move(config), std::move(factory)) {
        runtime.RegisterScene("Offline", [](engine::Scene&) {});
        // Captures this, so a Device must stay at the address where it was built. The board gets
        // identity 1 on every device, which is why ProbeOf(1) names the same object on both sides.
        runtime.RegisterScene("Lobby", [this](engine::Scene& scene) {
            engine::GameObject& board = scene.CreateObject("Board");
            board.AddComponent<Probe>();
            manager.AddSceneIdentity(board, 1);
        });
        runtime.RegisterScene("Battle", [](engine::Scene&) {});
        // Template ids follow registration order: Unit is 0 and Player is 1. Tests that write
        // spawn messages by hand depend on it.
        manager.RegisterTemplate("Unit",
                                 [](engine::Scene& scene, engine::Vec3 at) -> engine::GameObject& {
                                     engine::GameObject& o = scene.CreateObject("Unit");
                                     o.SetPosition(at);
                                     o.AddComponent<Probe>();
                                     return o;
                                 });
        manager.RegisterTemplate("Player",
                                 [](engine::Scene& scene, engine::Vec3 at) -> engine::GameObject& {
                                     engine::GameObject& o = scene.CreateObject("Player");
                                     o.SetPosition(at);
                                     o.AddComponent<Probe>();
                                     return o;
                                 });
        runtime.LoadScene("Offline");
    }
    void Frame() {
        // The network steps first, so the runtime's own step comes after the manager's changes to
        // the world.
        manager.Step(kFrame);
        runtime.Step();
    }
    Probe* ProbeOf(net::NetId id) {
        net::NetworkIdentity* identity = manager.Find(id);
        // Null while the object is unknown here, so tests can poll this until a spawn has arrived.
        return identity ? identity->Owner().GetComponent<Probe>() : nullptr;
    }
    // The player object of this device's own connection.
    net::NetworkIdentity* LocalPlayer() {
        // Searches only the active scene and gives null until this device's player has been
        // spawned there.
        for (engine::GameObject* o : runtime.ActiveScene()->Objects()) {
            auto* id = o->GetComponent<net::NetworkIdentity>();
            if (id && id->IsLocalPlayer()) return id;
        }
        return nullptr;
    }
};

inline net::NetworkConfig Config(std::string gameVersion = "1.0") {
    net::NetworkConfig c;
    // Port 0 asks for a free one; the scene and template names must match those that Device
    // registers.
    c.port = 0;
    c.gameVersion = std::move(gameVersion);
    c.onlineScene = "Lobby";
    c.offlineScene = "Offline";
    c.playerTemplate = "Player";
    return c;
}

}  // namespace nettest
