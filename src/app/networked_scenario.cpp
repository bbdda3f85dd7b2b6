#include "app/networked_scenario.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>

#include "app/multiplayer_game.h"
#include "engine/clock.h"
#include "engine/world.h"
#include "game/battle/battle_record.h"
#include "net/memory_transport.h"
#include "net/udp_relay.h"

namespace app {

namespace {

using nlohmann::json;
using Transport = game::ScenarioMultiplayer::Transport;

// A device that has shown its end screen waits this long (frames) for the other's, as a
// headless device keeps its link for the other's end screen.
constexpr long long kLingerFrames = 120;
// Frames a host over ENet is given to open its server before the battle counts as not begun.
constexpr int kHostStartFrames = 600;

DeviceOptions Device(const game::ScenarioDevice& d, DeviceRoleChoice role, uint64_t seed) {
    DeviceOptions o;
    o.role = role;
    o.bot = d.bot;
    o.skill = d.skill;
    o.seed = seed;
    return o;
}

// Keeps frames to the clock: a real socket's delays and timeouts are the clock's.
class Pacer {
  public:
    explicit Pacer(bool on) : on(on), next(std::chrono::steady_clock::now()) {}
    void Wait() {
        if (!on) return;
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }

  private:
    bool on;
    std::chrono::steady_clock::time_point next;
};

}  // namespace

json RunNetworkedBattle(const Scenario& s, const EventSink& sink) {
    const game::ScenarioMultiplayer& m = *s.multiplayer;
    const bool enet = m.transport == Transport::Enet;
    DeviceOptions h = Device(m.host, DeviceRoleChoice::Host, s.seed);
    DeviceOptions c = Device(m.client, DeviceRoleChoice::Client, s.seed + 1);
    std::optional<net::MemoryNetwork> network;
    if (!enet) {
        network.emplace(s.seed, net::LinkConditions{m.loss, m.delay, 0, 0, 0});
        h.transport = [&network] { return network->CreateTransport(); };
        c.transport = h.transport;
    } else {
        // Any free port, so runs side by side never meet.
        h.port = 0;
    }
    Pacer pacer(enet);
    const long long maxFrames = static_cast<long long>(std::ceil(s.until * 60));
    long long frames = 0;
    NetworkedDevice host(h);
    if (sink) {
        engine::World::Scope scope(host.GetRuntime().GetWorld());
        game::BattleRecord::onEvent.Subscribe(sink);
    }
    std::unique_ptr<NetworkedDevice> client;
    net::UdpRelay relay;
    json refusal;
    if (enet) {
        // The client joins the port the host's server took, through the relay when the link is
        // to lose or delay.
        uint16_t port = 0;
        for (int i = 0; i < kHostStartFrames && !port; ++i, ++frames) {
            pacer.Wait();
            host.Step();
            game::mp::GameNetworkManager* g = host.Network();
            if (g && g->HasNet() && g->Net().IsServer()) port = g->Net().ListeningPort();
        }
        c.address = "127.0.0.1";
        c.port = port;
        if (port && (m.loss > 0 || m.delay > 0)) {
            net::RelayOptions r;
            r.hostPort = port;
            r.seed = s.seed;
            r.link = {m.loss, m.delay, 0, 0, 0};
            std::string error;
            if (relay.Start(r, error)) {
                c.port = relay.ListeningPort();
            } else {
                refusal = "the relay could not start: " + error;
            }
        }
    }
    client = std::make_unique<NetworkedDevice>(c);
    long long endedAt = -1;
    while (frames < maxFrames) {
        pacer.Wait();
        host.Step();
        client->Step();
        if (network) network->Advance(1.0 / 60);
        relay.Step(0);
        ++frames;
        const DevicePhase hp = host.Phase(), cp = client->Phase();
        if (hp == DevicePhase::Lost || cp == DevicePhase::Lost) break;
        if (hp == DevicePhase::Ended && cp == DevicePhase::Ended) break;
        if ((hp == DevicePhase::Ended || cp == DevicePhase::Ended) && endedAt < 0) endedAt = frames;
        if (endedAt >= 0 && frames - endedAt >= kLingerFrames) break;
    }
    json report;
    const std::string hr = host.Result(), cr = client->Result();
    report["winner"] = nullptr;
    if (hr == "victory") report["winner"] = "host";
    if (hr == "defeat") report["winner"] = "client";
    // Both devices showed an end screen, and not the same one.
    report["agreed"] = hr != "none" && cr != "none" && hr != cr;
    report["frames"] = frames;
    report["time"] = std::round(static_cast<double>(frames) * engine::kFrameSeconds * 1e3) / 1e3;
    report["host"] = host.Report();
    report["client"] = client->Report();
    if (!refusal.is_null()) report["problem"] = refusal;
    return report;
}

}  // namespace app
