// The seeded relay between a host and a client over ENet: a lossy, slow link still carries the
// game's reliable traffic in order, and stopping the relay is a lost connection on both sides.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/net_fixture.h"

namespace {

using nettest::Config;
using nettest::Device;

// A UDP port nobody uses right now (the relay takes it a moment later).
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

struct Relay {
    pid_t pid = -1;
    Relay(uint16_t listen, uint16_t to, const std::vector<std::string>& schedule) {
        std::vector<std::string> args{NML_NET_RELAY, "--listen", std::to_string(listen), "--to",
                                      "127.0.0.1:" + std::to_string(to)};
        args.insert(args.end(), schedule.begin(), schedule.end());
        pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }
    ~Relay() { Stop(); }
};

struct ThroughRelay : ::testing::Test {
    std::unique_ptr<Device> host, client;
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            host->Frame();
            client->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
};

TEST_F(ThroughRelay, ALossySlowLinkCarriesCommandsInOrderAndItsEndIsALostConnection) {
    host = std::make_unique<Device>(Config(), [] { return net::MakeEnetTransport(); });
    client = std::make_unique<Device>(Config(), [] { return net::MakeEnetTransport(); });
    ASSERT_TRUE(host->manager.StartHost());
    const uint16_t relayPort = FreeUdpPort();
    Relay relay(relayPort, host->manager.ListeningPort(),
                {"--seed", "9", "--loss", "0.05", "--delay", "0.05", "--jitter", "0.02",
                 "--duplicate", "0.02", "--reorder", "0.05"});
    ASSERT_GT(relay.pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(client->manager.StartClient("127.0.0.1", relayPort));
    ASSERT_TRUE(RunUntil([&] { return client->LocalPlayer() && client->ProbeOf(1); }, 1000));

    // Numbered commands through the link arrive all, once, in order.
    auto* hostBoard = host->ProbeOf(1);
    for (int32_t i = 1; i <= 40; ++i) {
        client->ProbeOf(1)->add(i);
        host->Frame();
        client->Frame();
    }
    const int expected = 40 * 41 / 2;
    ASSERT_TRUE(RunUntil([&] { return hostBoard->added == expected; }, 1000));
    EXPECT_EQ(hostBoard->senders.size(), 40u) << "one delivery each, duplicates dropped";
    EXPECT_EQ(hostBoard->order, [] {
        std::vector<int32_t> v;
        for (int32_t i = 1; i <= 40; ++i) v.push_back(i);
        return v;
    }());

    int clientStopped = 0, hostLost = 0;
    client->manager.onStopClient.Subscribe([&] { ++clientStopped; });
    host->manager.onServerDisconnect.Subscribe([&](net::PeerId) { ++hostLost; });
    relay.Stop();
    // ENet gives a silent peer up after its timeout (5 s); a margin for a busy machine.
    EXPECT_TRUE(RunUntil([&] { return clientStopped == 1 && hostLost == 1; }, 1600))
        << "client stopped " << clientStopped << ", host lost " << hostLost;
    EXPECT_EQ(client->runtime.ActiveSceneName(), "Offline");
}

}  // namespace
