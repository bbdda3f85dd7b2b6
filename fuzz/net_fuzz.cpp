// Feeds arbitrary datagrams to a host as if a peer sent them: first as the peer's opening words
// (anything but a valid handshake must cut it), then, after a real handshake, as its messages
// (every one decoded with bounds checks, a bad one dropped), and to a connected client as the
// host's. The host must stay up and never count more connections than it takes; the codec's own
// decoders (batches, handshakes, LAN announcements) run on the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "net/lan_discovery.h"
#include "net/memory_transport.h"
#include "net/network_behaviour.h"
#include "net/network_manager.h"
#include "net/protocol.h"

namespace {

struct Board : net::NetworkBehaviour {
    net::SyncVar<int32_t> count{*this, "count"};
    net::SyncVar<std::string> text{*this, "text"};
    net::SyncVar<std::vector<engine::Vec3>> points{*this, "points"};
    net::Command<int32_t, std::string> set{*this, "Set", net::CommandAuth::AnyClient,
                                           [this](net::PeerId, int32_t c, std::string t) {
                                               count = c;
                                               text = t;
                                           }};
    net::Command<> mine{*this, "Mine", net::CommandAuth::OwnerOnly, [](net::PeerId) {}};
    net::Call<engine::Vec3> ping{*this, "Ping", [](engine::Vec3) {}};
};

void Register(engine::Runtime& runtime, net::NetworkManager& manager) {
    runtime.RegisterScene("Off", [](engine::Scene&) {});
    runtime.RegisterScene("On", [&manager](engine::Scene& scene) {
        engine::GameObject& o = scene.CreateObject("Board");
        o.AddComponent<Board>();
        manager.AddSceneIdentity(o, 1);
    });
    manager.RegisterTemplate("Unit",
                             [](engine::Scene& scene, engine::Vec3 at) -> engine::GameObject& {
                                 engine::GameObject& o = scene.CreateObject("Unit");
                                 o.SetPosition(at);
                                 o.AddComponent<Board>();
                                 return o;
                             });
}

net::NetworkConfig Config() {
    net::NetworkConfig c;
    c.maxConnections = 3;  // the real client and the fuzzed one that shook hands
    c.port = 0;
    c.gameVersion = "1";
    c.onlineScene = "On";
    c.offlineScene = "Off";
    c.playerTemplate = "Unit";
    return c;
}

std::vector<uint8_t> HelloBatch() {
    net::Hello hello;
    hello.gameVersion = "1";
    std::vector<uint8_t> batch;
    net::AppendMessage(batch, net::MessageType::Hello, net::EncodeHello(hello));
    return batch;
}

// A connected host and client that live for the whole run (the client side needs a real
// connection to accept the host's messages).
struct Pair {
    net::MemoryNetwork network{1};
    engine::Runtime hostRuntime;
    net::NetworkManager host{hostRuntime, Config(), [this] { return network.CreateTransport(); }};
    engine::Runtime clientRuntime;
    net::NetworkManager client{clientRuntime, Config(),
                               [this] { return network.CreateTransport(); }};
    Pair() {
        Register(hostRuntime, host);
        Register(clientRuntime, client);
        hostRuntime.LoadScene("Off");
        clientRuntime.LoadScene("Off");
        host.StartHost();
        client.StartClient("localhost", host.ListeningPort());
        for (int i = 0; i < 120; ++i) Frame();
        if (!client.IsClientConnected()) {
            std::fprintf(stderr, "the fuzzing pair did not connect\n");
            std::abort();
        }
        host.HandleDatagram(kJoined, net::Channel::Reliable, HelloBatch());
        if (host.ConnectionCount() != 3) {
            std::fprintf(stderr, "the fuzzed peer's handshake was not taken\n");
            std::abort();
        }
    }
    static constexpr net::PeerId kJoined = 999;
    void Frame() {
        host.Step(1.0 / 60);
        hostRuntime.Step();
        client.Step(1.0 / 60);
        clientRuntime.Step();
        network.Advance(1.0 / 60);
    }
};

Pair* pair = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    pair = new Pair();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    net::ForEachMessage(
        bytes, [](net::MessageType, std::span<const uint8_t> body) { net::DecodeHello(body); });
    net::DecodeAnnouncement(bytes);

    // A stranger's first datagram (a fresh peer each time, so every input is its opening words),
    // then the same bytes from the peer that shook hands, on both channels.
    static net::PeerId nextStranger = 1000;
    static int runs = 0;
    pair->host.HandleDatagram(nextStranger++, net::Channel::Reliable, bytes);
    pair->host.HandleDatagram(Pair::kJoined, net::Channel::Reliable, bytes);
    pair->host.HandleDatagram(Pair::kJoined, net::Channel::Unreliable, bytes);
    // The same bytes as the host's, at the client (its host connection is its first peer).
    pair->client.HandleDatagram(1, net::Channel::Reliable, bytes);
    pair->client.HandleDatagram(1, net::Channel::Unreliable, bytes);
    pair->Frame();

    if (pair->host.Mode() != net::NetworkMode::Host) {
        std::fprintf(stderr, "a peer's datagram stopped the host\n");
        std::abort();
    }
    if (pair->host.ConnectionCount() > pair->host.Config().maxConnections ||
        pair->host.ConnectionCount() < 2) {
        std::fprintf(stderr, "the host holds %d connections, more than it takes\n",
                     pair->host.ConnectionCount());
        std::abort();
    }
    // A client a forged message stopped (a refusal) joins again; the cut strangers the host
    // remembers are let go now and then.
    if (pair->client.Mode() == net::NetworkMode::Offline || ++runs % 5000 == 0) {
        delete pair;
        pair = new Pair();
    }
    return 0;
}
