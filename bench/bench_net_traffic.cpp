// What the position sync costs: a host and a client over the in-memory network with a one-way
// delay, 200 networked units of which most walk (at a soldier's pace) and the rest stand. Reports
// the bytes the host sends per unit per second and how far the client's picture is behind.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "net/memory_transport.h"
#include "net/network_manager.h"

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

}  // namespace
