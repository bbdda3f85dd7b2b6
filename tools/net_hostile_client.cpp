// A hostile client for a running host: it joins as a real client (its handshake is genuine, so the
// host starts the battle) and then, for the time it is given, sends what no honest client sends:
// malformed, truncated, oversized and unknown messages, the host's own messages, a second
// handshake and stray scene-ready messages, commands for objects and slots that do not exist or
// with garbage arguments, spawn floods, requests for the other player's units and abilities and in
// the other player's spawn box, locks in the other player's name, lobby choices in mid-battle and
// false ends of the game. Everything it sends comes from a seeded generator, so a run repeats.
//   nml_net_hostile_client ADDRESS:PORT [--seconds S] [--seed N] [--per-frame K] [--bot]
//                          [--rejoin] [--protocol V]
// Prints what it sent as JSON. With --protocol it only shakes hands, naming that protocol
// version, and prints how the host answered and what its own screen shows. With --rejoin it joins
// again whenever its battle ends or its link goes, until its time is up (a long run against a host
// that is started again after each battle).
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/multiplayer_game.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/multiplayer/end_game_multiplayer.h"
#include "game/multiplayer/game_network_manager.h"
#include "game/multiplayer/lobby_components.h"
#include "game/multiplayer/multiplayer_spawner.h"
#include "game/multiplayer/trench_networking.h"
#include "net/codec.h"
#include "net/network_behaviour.h"
#include "net/network_identity.h"
#include "net/network_manager.h"
#include "net/protocol.h"
#include "net/transport.h"

namespace {

namespace mp = game::mp;

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) {
    stopRequested = 1;
}

struct Options {
    std::string address = "localhost";
    uint16_t port = mp::kDefaultPort;
    double seconds = 20;
    uint64_t seed = 1;
    int perFrame = 4;  // raw hostile messages each frame, besides the forged requests
    bool bot = false;
    bool rejoin = false;
    // Another protocol version in the handshake (0: ours): the host must refuse us.
    int protocol = 0;
};

[[noreturn]] void Usage(const std::string& why) {
    std::fprintf(stderr,
                 "nml_net_hostile_client: %s\nusage: nml_net_hostile_client ADDRESS:PORT "
                 "[--seconds S] [--seed N] [--per-frame K] [--bot] [--rejoin] [--protocol V]\n",
                 why.c_str());
    std::exit(2);
}

double Number(const char* text, double low, double high, const char* name) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (!end || *end || !(v >= low && v <= high)) {
        Usage(std::string(name) + " must be a number in [" + std::to_string(low) + ", " +
              std::to_string(high) + "], not \"" + text + "\"");
    }
    return v;
}

Options Parse(int argc, char** argv) {
    Options o;
    bool haveAddress = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--bot") {
            o.bot = true;
        } else if (a == "--rejoin") {
            o.rejoin = true;
        } else if (a.rfind("--", 0) == 0) {
            if (i + 1 >= argc) Usage("missing value after " + a);
            const char* v = argv[++i];
            if (a == "--seconds") {
                o.seconds = Number(v, 1, 86400, "--seconds");
            } else if (a == "--seed") {
                o.seed = uint64_t(Number(v, 0, 1e15, "--seed"));
            } else if (a == "--protocol") {
                o.protocol = int(Number(v, 0, 65535, "--protocol"));
            } else if (a == "--per-frame") {
                o.perFrame = int(Number(v, 0, 1000, "--per-frame"));
            } else {
                Usage("unknown option " + a);
            }
        } else if (!haveAddress) {
            std::string error;
            if (!app::ParseAddress(a, o.address, o.port, error)) Usage(error);
            haveAddress = true;
        } else {
            Usage("one address only");
        }
    }
    if (!haveAddress) Usage("the host's ADDRESS:PORT is needed");
    return o;
}

// The real ENet transport, with a way to put the tool's own datagrams on the link to the host.
class HostileTransport final : public net::Transport {
  public:
    HostileTransport(net::PeerId* hostPeer, uint16_t helloVersion)
        : inner(net::MakeEnetTransport()), hostPeer(hostPeer), helloVersion(helloVersion) {}
    bool Listen(uint16_t port, int maxPeers, std::string& error) override {
        return inner->Listen(port, maxPeers, error);
    }
    bool Connect(const std::string& address, uint16_t port, std::string& error) override {
        return inner->Connect(address, port, error);
    }
    uint16_t BoundPort() const override { return inner->BoundPort(); }
    void Send(net::PeerId peer, net::Channel channel, std::span<const uint8_t> bytes) override {
        // The handshake's version sits after the message's type, length and magic word.
        constexpr std::size_t kVersionAt = 3 + 4;
        if (helloVersion && bytes.size() >= kVersionAt + 2 &&
            bytes[0] == uint8_t(net::MessageType::Hello)) {
            std::vector<uint8_t> changed(bytes.begin(), bytes.end());
            changed[kVersionAt] = uint8_t(helloVersion);
            changed[kVersionAt + 1] = uint8_t(helloVersion >> 8);
            inner->Send(peer, channel, changed);
            return;
        }
        inner->Send(peer, channel, bytes);
    }
    void Disconnect(net::PeerId peer) override { inner->Disconnect(peer); }
    void Flush() override { inner->Flush(); }
    void Step(double dt, std::vector<net::TransportEvent>& out) override {
        const std::size_t before = out.size();
        inner->Step(dt, out);
        for (std::size_t i = before; i < out.size(); ++i) {
            if (out[i].kind == net::TransportEvent::Kind::Connected) *hostPeer = out[i].peer;
            if (out[i].kind == net::TransportEvent::Kind::Disconnected) *hostPeer = 0;
        }
    }
    void Close() override {
        *hostPeer = 0;
        inner->Close();
    }
    net::TransportStats Stats() const override { return inner->Stats(); }

  private:
    std::unique_ptr<net::Transport> inner;
    net::PeerId* hostPeer;
    uint16_t helloVersion;
};

class Hostile {
  public:
    explicit Hostile(const Options& o) : options(o) { random.Seed(o.seed); }

    void Connect() {
        app::DeviceOptions d;
        d.role = app::DeviceRoleChoice::Client;
        d.address = options.address;
        d.port = options.port;
        d.bot = options.bot;
        d.skill = 0.5;
        d.seed = options.seed;
        d.realTime = true;
        net::Transport** slot = &transport;
        net::PeerId* peer = &hostPeer;
        const auto version = static_cast<uint16_t>(options.protocol);
        d.transport = [slot, peer, version] {
            auto t = std::make_unique<HostileTransport>(peer, version);
            *slot = t.get();
            return std::unique_ptr<net::Transport>(std::move(t));
        };
        transport = nullptr;
        hostPeer = 0;
        device = std::make_unique<app::NetworkedDevice>(d);
        ++joins;
    }

    // One frame: the device's own, then this frame's hostile traffic once the host accepted us.
    void Frame() {
        device->Step();
        mp::GameNetworkManager* g = Network();
        if (g && g->HasNet() && &g->Net() != heard) {
            heard = &g->Net();
            engine::World::Scope scope(device->GetRuntime().GetWorld());
            g->Net().onClientRefused.Subscribe([this](const std::string& why) { refusal = why; });
        }
        if (options.protocol) {
            // What the screen shows once refused (the device would join again at its next frame).
            if (g && !refusal.empty() && g->Flow().CannotFindServerShown() && shown.empty())
                shown = {{"cannotFindServer", true}, {"lastError", g->Flow().LastError()}};
            return;
        }
        if (!g || !g->HasNet() || !g->Net().IsClientConnected() || !transport || !hostPeer) return;
        connectedFrames++;
        for (int i = 0; i < options.perFrame; ++i) RawMessage();
        engine::World::Scope scope(device->GetRuntime().GetWorld());
        engine::Scene* scene = device->GetRuntime().ActiveScene();
        if (!scene) return;
        if (scene->Name() == mp::kBattleScene) battleFrames++;
        ForgedRequests(*scene);
    }

    // The battle is over for this device, or its link went.
    bool Finished() {
        const app::DevicePhase p = device->Phase();
        if (p == app::DevicePhase::Lost) return true;
        if (p == app::DevicePhase::Ended) return ++endedFrames > 120;
        // A host that never came (or refused us) leaves the client on the selection screen.
        return device->Frames() > 60 * 60 && !connectedFrames;
    }

    // A handshake of another protocol: refused, and the refusal shown.
    bool Refused() const { return !refusal.empty(); }

    void Leave() {
        if (!device) return;
        results.push_back(device->Result());
        last = device->Report();
        device.reset();
        endedFrames = 0;
    }

    nlohmann::json Report() const {
        nlohmann::json r;
        r["joins"] = joins;
        r["connectedFrames"] = connectedFrames;
        r["battleFrames"] = battleFrames;
        r["results"] = results;
        r["sent"] = sent;
        long long total = 0;
        for (const auto& [kind, n] : sent) total += n;
        r["sentTotal"] = total;
        if (options.protocol) {
            r["protocol"] = options.protocol;
            r["refusal"] = refusal;
            r["scene"] = last.value("scene", "");
            r["notices"] = last.value("notices", nlohmann::json::object());
            r["noticeWhenRefused"] = shown;
        }
        return r;
    }

  private:
    mp::GameNetworkManager* Network() { return device ? device->Network() : nullptr; }

    int Int(int low, int high) { return random.Range(low, high + 1); }
    float Real(float low, float high) { return random.Range(low, high); }
    bool Chance(float p) { return random.Range(0.0f, 1.0f) < p; }
    // Any float a wire may carry, the odd ones included.
    float AnyFloat() {
        switch (Int(0, 5)) {
            case 0:
                return std::numeric_limits<float>::quiet_NaN();
            case 1:
                return Chance(0.5f) ? std::numeric_limits<float>::infinity()
                                    : -std::numeric_limits<float>::infinity();
            case 2:
                return Real(-1e30f, 1e30f);
            default:
                return Real(-30, 30);
        }
    }
    std::vector<uint8_t> Garbage(int most) {
        std::vector<uint8_t> b(std::size_t(Int(0, most)));
        for (uint8_t& c : b) c = uint8_t(Int(0, 255));
        return b;
    }
    void Send(const char* kind, net::Channel channel, const std::vector<uint8_t>& bytes) {
        transport->Send(hostPeer, channel, bytes);
        ++sent[kind];
    }
    std::vector<uint8_t> Framed(net::MessageType type, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> batch;
        net::AppendMessage(batch, type, body);
        return batch;
    }

    // The networked objects this client sees, with their components' command counts.
    struct Target {
        net::NetId id;
        std::vector<std::size_t> commands;
    };
    std::vector<Target> Targets() {
        std::vector<Target> out;
        engine::World::Scope scope(device->GetRuntime().GetWorld());
        engine::Scene* scene = device->GetRuntime().ActiveScene();
        if (!scene) return out;
        for (engine::GameObject* o : scene->Objects()) {
            auto* id = o->GetComponent<net::NetworkIdentity>();
            if (!id || !id->Id()) continue;
            Target t{id->Id(), {}};
            for (net::NetworkBehaviour* b : id->Behaviours())
                t.commands.push_back(b->Commands().size());
            out.push_back(std::move(t));
        }
        return out;
    }

    void RawMessage() {
        using net::Channel;
        using net::MessageType;
        switch (Int(0, 12)) {
            case 0:
                return Send("garbage", Channel::Reliable, Garbage(300));
            case 1: {
                // Two messages of 40 KB: more than a batch may hold.
                std::vector<uint8_t> batch;
                for (int i = 0; i < 2; ++i) {
                    net::AppendMessage(batch, MessageType::Command, std::vector<uint8_t>(40000, 7));
                }
                return Send("oversized", Channel::Reliable, batch);
            }
            case 2: {
                // A length that runs past the end of the datagram.
                std::vector<uint8_t> b = {uint8_t(MessageType::Command), 0xF4, 0x01};
                const auto rest = Garbage(20);
                b.insert(b.end(), rest.begin(), rest.end());
                return Send("truncated", Channel::Reliable, b);
            }
            case 3:
                return Send("unknownType", Channel::Reliable,
                            {uint8_t(Int(net::kLastMessageType + 1, 255)), 1, 0, 0});
            case 4: {
                net::Writer w;
                w.U32(uint32_t(Int(0, 1 << 30)) | 0x40000000u);
                w.U8(0);
                w.U8(0);
                return Send("commandForUnknownObject", Channel::Reliable,
                            Framed(MessageType::Command, w.Take()));
            }
            case 5:
            case 6: {
                // A real object: a slot it does not have, or one it has with garbage arguments.
                const auto targets = Targets();
                if (targets.empty()) return Send("garbage", Channel::Reliable, Garbage(40));
                const Target& t = targets[std::size_t(Int(0, int(targets.size()) - 1))];
                net::Writer w;
                w.U32(t.id);
                const bool real = !t.commands.empty() && Chance(0.8f);
                const int b = real ? Int(0, int(t.commands.size()) - 1) : Int(0, 255);
                w.U8(uint8_t(b));
                const int slots = real ? int(t.commands[std::size_t(b)]) : 0;
                w.U8(uint8_t(slots > 0 ? Int(0, slots - 1) : Int(0, 255)));
                w.Bytes(Garbage(40));
                return Send(real ? "commandWithGarbageArguments" : "commandSlotMissing",
                            Channel::Reliable, Framed(MessageType::Command, w.Take()));
            }
            case 7: {
                // The host's own messages, sent by a client.
                static const MessageType kHosts[] = {
                    MessageType::Welcome, MessageType::Refuse,  MessageType::SceneChange,
                    MessageType::Spawn,   MessageType::Despawn, MessageType::Call,
                    MessageType::Vars,    MessageType::Snapshot};
                return Send("hostsMessage", Channel::Reliable,
                            Framed(kHosts[Int(0, 7)], Garbage(60)));
            }
            case 8: {
                net::Hello hello;
                hello.protocolVersion = uint16_t(Chance(0.5f) ? net::kProtocolVersion : Int(0, 9));
                hello.gameVersion = Chance(0.5f) ? "0" : "9.9.9";
                return Send("secondHandshake", Channel::Reliable,
                            Framed(MessageType::Hello, net::EncodeHello(hello)));
            }
            case 9: {
                net::Writer w;
                w.U32(uint32_t(Int(0, 20)));
                return Send("straySceneReady", Channel::Reliable,
                            Framed(MessageType::SceneReady, w.Take()));
            }
            case 10:
                return Send(
                    "snapshotChannel", Channel::Unreliable,
                    Chance(0.5f) ? Garbage(200) : Framed(MessageType::Snapshot, Garbage(100)));
            case 11:
                return Send("empty", Channel::Reliable, {});
            default: {
                // Many well-framed messages at once, each a command with garbage.
                std::vector<uint8_t> batch;
                const int n = Int(2, 40);
                for (int i = 0; i < n; ++i)
                    net::AppendMessage(batch, MessageType::Command, Garbage(12));
                return Send("batchOfGarbageCommands", Channel::Reliable, batch);
            }
        }
    }

    // Requests through the game's own components, as a client that lies would send them.
    void ForgedRequests(engine::Scene& scene) {
        auto* spawner = scene.FindComponent<mp::MultiplayerSpawner>();
        auto* end = scene.FindComponent<mp::EndGameMultiplayer>();
        auto* level = scene.FindComponent<mp::MultiplayerLevelVariables>();
        const auto count = [this](const char* kind) { ++sent[kind]; };
        if (level && scene.Name() == mp::kBattleScene && Chance(0.05f)) {
            // Lobby choices in mid-battle (valid ones too, which the lobby alone may make),
            // names no menu has, long lists.
            std::vector<std::string> normal = {"CreateRiflemenOn", "CreateMarksmanOn"};
            std::vector<std::string> special = {"CreateTankOn", "CreateMortarOn"};
            if (Chance(0.5f)) special = {"CreateTankOn", "AbilityPlaneOn", "AbilityArtilleryOn"};
            if (Chance(0.3f)) normal.assign(std::size_t(Int(0, 200)), "CreateNothingOn");
            level->ChangeButtons(normal, special);
            level->ChangeWeather(Chance(0.5f) ? "WeatherRainOff" : std::string(300, 'W'));
            level->ChangeSize(Chance(0.5f) ? "SizeLargeOff" : "SizeHugeOff");
            count("lobbyChoice");
        }
        if (!spawner) return;
        // A flood of unit requests now and then: the client's own units in its own box, the
        // host's units, the host's box, counts and classes no button has.
        if (Chance(0.1f)) {
            for (int i = 0; i < 30; ++i) {
                const int cls = Chance(0.5f) ? Int(0, 1) : Int(-3, 12);
                const int n = Chance(0.5f) ? Int(1, 4) : Int(-5, 1000);
                const bool ownBox = Chance(0.5f);
                const float x0 = ownBox ? 11.f : -12.f;
                spawner->SpawnSoldier(cls, n, -14.1f, -13.9f, x0, x0 + 1);
            }
            count("spawnFlood");
        }
        if (Chance(0.2f)) {
            spawner->SpawnSoldier(Int(0, 7), Int(1, 6), AnyFloat(), AnyFloat(), AnyFloat(),
                                  AnyFloat());
            count("spawnOddBounds");
        }
        if (Chance(0.1f)) {
            spawner->SpawnArtilleryMarker({AnyFloat(), AnyFloat(), AnyFloat()});
            spawner->SpawnPlaneMarker({AnyFloat(), AnyFloat(), 0}, {AnyFloat(), AnyFloat(), 0});
            count("abilityNotChosen");
        }
        if (Chance(0.1f)) {
            // The host's own effects.
            spawner->SpawnTracer({AnyFloat(), AnyFloat()}, AnyFloat());
            spawner->SpawnTracerTwo(uint32_t(Int(0, 1 << 20)), Int(-5, 50));
            spawner->SpawnMarker(Chance(0.5f) ? "left" : std::string(100, 'x'),
                                 {AnyFloat(), AnyFloat()});
            spawner->SpawnArtilleryGrenade({AnyFloat(), AnyFloat(), 0}, AnyFloat(), true);
            spawner->SpawnPlane({AnyFloat(), -13, 0}, {AnyFloat(), -13, 0});
            count("hostsEffects");
        }
        if (Chance(0.05f)) {
            for (engine::GameObject* o : scene.Objects()) {
                if (auto* t = o->GetComponent<mp::TrenchNetworking>()) {
                    // Locks in the host's name, numbers no player has, labels and counts.
                    t->ChangeLock(Int(-2, 4), Chance(0.5f));
                    t->ChangeTrenchText(Int(-100, 100000));
                    t->CmdChangeText("", std::string(std::size_t(Int(0, 300)), '9'));
                }
            }
            count("trenchForgery");
        }
        if (end && Chance(0.05f)) {
            end->CmdEndGame(Int(-1, 3));
            count("falseEnd");
        }
    }

    Options options;
    engine::RandomGenerator random;
    std::unique_ptr<app::NetworkedDevice> device;
    net::Transport* transport = nullptr;
    net::PeerId hostPeer = 0;
    int joins = 0;
    long long connectedFrames = 0, battleFrames = 0, endedFrames = 0;
    std::vector<std::string> results;
    std::map<std::string, long long> sent;
    net::NetworkManager* heard = nullptr;
    std::string refusal;
    nlohmann::json last;
    nlohmann::json shown = nlohmann::json::object();
};

}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The host's refusals are the host's to log; this side's log would only repeat them.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    Hostile hostile(o);
    hostile.Connect();
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    int shownFrames = 0;
    const auto elapsed = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    while (!stopRequested && elapsed() < o.seconds) {
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        hostile.Frame();
        // A refused handshake: a second more for the screen to show it.
        if (o.protocol && hostile.Refused() && ++shownFrames > 10) break;
        if (hostile.Finished()) {
            hostile.Leave();
            if (!o.rejoin) break;
            // A host started again after its battle needs a moment to listen.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            next = std::chrono::steady_clock::now();
            hostile.Connect();
        }
    }
    hostile.Leave();
    std::cout << hostile.Report().dump(2) << "\n";
    return o.protocol && !hostile.Refused() ? 1 : 0;
}
