// What the networked game's traffic costs.
// - BM_PositionSyncTraffic: a host and a client over the in-memory network with a one-way delay,
//   200 bare networked units of which most walk (at a soldier's pace) and the rest stand.
// - BM_TwoProcessBattleTraffic: the real thing, a host device here and a client device in a
//   second process, the seeded relay (a third) between them on loopback giving the one-way delay,
//   and a networked battle with 200 soldiers on the field (100 made at each end).
// Each reports the bytes the host sends per unit per second and how far the client's picture is
// behind the host's.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/multiplayer_game.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/battle/battle_types.h"
#include "game/multiplayer/connection_flow.h"
#include "game/multiplayer/multiplayer_spawner.h"
#include "net/memory_transport.h"
#include "net/network_manager.h"
#include "net/udp_relay.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Side {
    engine::Runtime runtime;
    net::NetworkManager manager;
    explicit Side(net::MemoryNetwork& network)
        : manager(runtime, Config(), [&network] { return network.CreateTransport(); }) {
        runtime.RegisterScene("Field", [](engine::Scene&) {});
        manager.RegisterTemplate("Unit",
                                 [](engine::Scene& s, engine::Vec3 at) -> engine::GameObject& {
                                     engine::GameObject& o = s.CreateObject("Unit");
                                     o.SetPosition(at);
                                     return o;
                                 });
        runtime.LoadScene("Field");
    }
    static net::NetworkConfig Config() {
        net::NetworkConfig c;
        c.port = 0;
        c.onlineScene = "Field";
        return c;
    }
    void Frame() {
        manager.Step(kFrame);
        runtime.Step();
    }
};

void BM_PositionSyncTraffic(benchmark::State& state) {
    const int units = int(state.range(0));
    const double delay = double(state.range(1)) / 1000;
    double bytesPerUnitSecond = 0, lagMs = 0;
    for (auto _ : state) {
        net::MemoryNetwork network(3, {0, delay, 0, 0, 0});
        Side host(network), client(network);
        host.manager.StartHost();
        client.manager.StartClient("localhost", host.manager.ListeningPort());
        auto frame = [&] {
            host.Frame();
            client.Frame();
            network.Advance(kFrame);
        };
        for (int i = 0; i < 60 && !client.manager.IsClientConnected(); ++i) frame();
        std::vector<engine::GameObject*> made;
        for (int i = 0; i < units; ++i) {
            engine::GameObject* o =
                host.manager.Instantiate("Unit", {-10.0f + 0.1f * float(i % 200), -12, -12});
            host.manager.Spawn(*o);
            made.push_back(o);
        }
        for (int i = 0; i < 120; ++i) frame();
        const uint64_t before = host.manager.Stats().bytesSent;
        constexpr int kSeconds = 10;
        double lagSum = 0;
        for (int f = 0; f < kSeconds * 60; ++f) {
            for (int i = 0; i < units; ++i) {
                if (i % 10 < 7) made[std::size_t(i)]->Translate({float(0.5 * kFrame), 0, 0});
            }
            frame();
            lagSum += client.manager.InterpolationLag() + delay;
        }
        bytesPerUnitSecond = double(host.manager.Stats().bytesSent - before) / units / kSeconds;
        lagMs = lagSum / (kSeconds * 60) * 1000;
    }
    state.counters["bytes_per_unit_second"] = bytesPerUnitSecond;
    state.counters["client_lag_ms"] = lagMs;
}
BENCHMARK(BM_PositionSyncTraffic)->Args({200, 60})->Unit(benchmark::kMillisecond)->Iterations(1);

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

uint16_t FreeUdpPort() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// The q-quantile of samples sorted in order.
double Quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * double(sorted.size())))];
}

// Frames at the clock's pace, as a device over a real link runs them.
struct Pace {
    std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();
    void Wait() {
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
};

int UnitsOn(engine::Scene& s) {
    return int(s.FindAllWithTag(game::tags::kGermanSoldier).size() +
               s.FindAllWithTag(game::tags::kBritishSoldier).size());
}

constexpr double kMeasureSeconds = 10;
// Seconds into the battle when each of the two measures starts: the soldiers, made at 2 s at both
// ends, walk in (every one moving), then have come into range and fight (most in the trenches,
// shots reaching the client as tracers and misses as smoke).
constexpr double kWalkingFrom = 3;
constexpr double kMeasureFrom = 20;

// The client process: joins through the relay, and once in battle samples, every frame, its own
// clock less the time (on the host's tick count) of the host's state its picture shows. Writes
// the samples to the pipe and ends.
[[noreturn]] void RunClientProcess(uint16_t port, int out) {
    app::DeviceOptions c;
    c.role = app::DeviceRoleChoice::Client;
    c.address = "127.0.0.1";
    c.port = port;
    c.bot = false;
    c.realTime = true;
    std::vector<double> offsets;
    {
        app::NetworkedDevice device(c);
        Pace pace;
        double battleSince = -1;
        for (int f = 0; f < 60 * 120; ++f) {
            pace.Wait();
            device.Step();
            if (device.Phase() != app::DevicePhase::Battle) continue;
            if (battleSince < 0) battleSince = WallSeconds();
            game::mp::GameNetworkManager* g = device.Network();
            if (!g || !g->HasNet() || g->Net().PictureTick() <= 0) continue;
            // The host's units come two seconds into its battle; measure them fighting.
            if (WallSeconds() - battleSince < kWalkingFrom) continue;
            offsets.push_back(WallSeconds() - g->Net().PictureTick() / g->Net().TickRate());
            if (WallSeconds() - battleSince > kMeasureFrom + kMeasureSeconds + 1) break;
        }
    }
    const std::size_t bytes = offsets.size() * sizeof(double);
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n =
            write(out, reinterpret_cast<const char*>(offsets.data()) + done, bytes - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    close(out);
    _exit(0);
}

void BM_TwoProcessBattleTraffic(benchmark::State& state) {
    const int units = int(state.range(0));
    const double delay = double(state.range(1)) / 1000;
    double bytesPerUnitSecond = 0, walking = 0, lagMedian = 0, lagP95 = 0, unitsMean = 0;
    for (auto _ : state) {
        const uint16_t hostPort = FreeUdpPort(), relayPort = FreeUdpPort();
        // The relay and the client each in a process of their own, made before this process
        // opens any socket of its own.
        const pid_t relayPid = fork();
        if (relayPid == 0) {
            net::UdpRelay relay;
            net::RelayOptions r;
            r.listenPort = relayPort;
            r.hostPort = hostPort;
            r.seed = 3;
            r.link.delay = delay;
            std::string error;
            if (!relay.Start(r, error)) _exit(1);
            for (;;) relay.Step(0.001);
        }
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t clientPid = fork();
        if (clientPid == 0) {
            close(pipeEnds[0]);
            RunClientProcess(relayPort, pipeEnds[1]);
        }
        close(pipeEnds[1]);

        app::DeviceOptions h;
        h.role = app::DeviceRoleChoice::Host;
        h.port = hostPort;
        h.bot = false;
        h.realTime = true;
        std::vector<double> hostOffsets;
        // Walking in [0] and fighting [1].
        uint64_t before[2] = {}, after[2] = {};
        double unitSeconds[2] = {}, measured[2] = {};
        {
            app::NetworkedDevice host(h);
            Pace pace;
            double battleSince = -1;
            uint32_t lastTick = 0;
            bool made = false;
            for (int f = 0; f < 60 * 120; ++f) {
                pace.Wait();
                host.Step();
                if (host.Phase() != app::DevicePhase::Battle) {
                    if (battleSince >= 0) break;
                    continue;
                }
                if (battleSince < 0) battleSince = WallSeconds();
                engine::World::Scope scope(host.GetRuntime().GetWorld());
                engine::Scene& scene = *host.GetRuntime().ActiveScene();
                net::NetworkManager& net = host.Network()->Net();
                if (net.HostTick() != lastTick) {
                    lastTick = net.HostTick();
                    hostOffsets.push_back(WallSeconds() - double(lastTick) / net.TickRate());
                }
                const double in = WallSeconds() - battleSince;
                if (!made && in > 2) {
                    // Half the soldiers at each end, in the spawn boxes' band, so they walk in
                    // and fight as a battle's do.
                    made = true;
                    auto* spawner = scene.FindComponent<game::mp::MultiplayerSpawner>();
                    for (int i = 0; spawner && i < units; ++i) {
                        const bool left = i % 2 == 0;
                        const float x = (left ? -11.5f : 11.5f) + 0.01f * float(i / 2);
                        const float y = -14.1f + 0.2f * float(i % 7) / 7;
                        engine::GameObject* o = net.Instantiate(
                            spawner->unitTemplates[std::size_t(i / 2 % 4)], {x, y, y});
                        if (o) net.Spawn(*o);
                    }
                }
                for (int w = 0; w < 2; ++w) {
                    const double from = w ? kMeasureFrom : kWalkingFrom;
                    if (in <= from || in > from + kMeasureSeconds) continue;
                    if (measured[w] == 0) before[w] = net.Stats().bytesSent;
                    after[w] = net.Stats().bytesSent;
                    unitSeconds[w] += UnitsOn(scene) / 60.0;
                    measured[w] += 1 / 60.0;
                }
                if (in > kMeasureFrom + kMeasureSeconds + 3) break;
            }
        }
        std::vector<double> clientOffsets;
        double sample = 0;
        while (read(pipeEnds[0], &sample, sizeof sample) == ssize_t(sizeof sample))
            clientOffsets.push_back(sample);
        close(pipeEnds[0]);
        kill(relayPid, SIGKILL);
        int status = 0;
        waitpid(clientPid, &status, 0);
        waitpid(relayPid, &status, 0);
        if (clientOffsets.empty() || hostOffsets.empty() || unitSeconds[0] <= 0 ||
            unitSeconds[1] <= 0) {
            state.SkipWithError("the client never showed the battle");
            return;
        }
        // The host's tick zero on the wall clock: its earliest sample, as a tick is sent at the
        // frame it falls due and never before.
        const double tickZero = *std::min_element(hostOffsets.begin(), hostOffsets.end());
        std::vector<double> lags;
        for (double c : clientOffsets) lags.push_back((c - tickZero) * 1000);
        std::sort(lags.begin(), lags.end());
        lagMedian = Quantile(lags, 0.5);
        lagP95 = Quantile(lags, 0.95);
        walking = double(after[0] - before[0]) / unitSeconds[0];
        bytesPerUnitSecond = double(after[1] - before[1]) / unitSeconds[1];
        unitsMean = unitSeconds[1] / measured[1];
    }
    state.counters["bytes_per_unit_second_walking"] = walking;
    state.counters["bytes_per_unit_second_fighting"] = bytesPerUnitSecond;
    state.counters["client_lag_ms_median"] = lagMedian;
    state.counters["client_lag_ms_p95"] = lagP95;
    state.counters["units_fighting"] = unitsMean;
}
BENCHMARK(BM_TwoProcessBattleTraffic)
    ->Args({200, 60})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
