// Host and client over ENet on this machine's loopback, in one process, stepped frame by frame.
// Every test listens on a free port of its own, so the suite runs in parallel.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/log.h"
#include "net/lan_discovery.h"
#include "net/protocol.h"
#include "net/transport.h"
#include "tests/net/net_fixture.h"

namespace {

using nettest::Config;
using nettest::Device;
using nettest::Probe;

// Both devices stay null until a test calls Make, and Make starts neither of them, so each test
// can pick its configs and subscribe to events before any traffic flows.
struct EnetLoopback : ::testing::Test {
    std::unique_ptr<Device> host;
    std::unique_ptr<Device> client;
    void Make(net::NetworkConfig hostConfig = Config(),
              net::NetworkConfig clientConfig = Config()) {
        // Config leaves the port at 0, so the host gets a free one when it starts; tests read it
        // back from ListeningPort and hand it to StartClient.
        host = std::make_unique<Device>(hostConfig, [] { return net::MakeEnetTransport(); });
        client = std::make_unique<Device>(clientConfig, [] { return net::MakeEnetTransport(); });
    }
    // Real sockets: frames wait a little, so the other side's datagrams have time to come.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        // done is asked before each frame and once more after the last, so a condition met by the
        // final frame still counts. 600 frames are 10 s of stepped time but only about 1.2 s of
        // sleeping.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            host->Frame();
            client->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
};

TEST_F(EnetLoopback, HostAndClientPlayThroughHandshakeCommandsCallsAndVariables) {
    Make();
    ASSERT_TRUE(host->manager.StartHost());
    const uint16_t port = host->manager.ListeningPort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(client->manager.StartClient("127.0.0.1", port));
    // Waits for the board as well as the player, because the lines below dereference ProbeOf(1),
    // which is null until the client knows object 1.
    ASSERT_TRUE(RunUntil([&] { return client->LocalPlayer() && client->ProbeOf(1); }));
    EXPECT_EQ(host->manager.ConnectionCount(), 2);

    client->ProbeOf(1)->add(9);
    // The command's action runs on the host, so the sum is read there and not on the client that
    // sent it.
    ASSERT_TRUE(RunUntil([&] { return host->ProbeOf(1)->added == 9; }));
    // The variable is set before the call, and the check below runs in the very frame the call is
    // heard, with no further frames in which a late value could catch up.
    host->ProbeOf(1)->second = "WeatherRainOff";
    host->ProbeOf(1)->shout("go");
    ASSERT_TRUE(RunUntil([&] { return !client->ProbeOf(1)->heard.empty(); }));
    EXPECT_EQ(client->ProbeOf(1)->second.Get(), "WeatherRainOff")
        << "a change made before a call arrives before it";
    EXPECT_GT(client->manager.Stats().bytesReceived, 0u);
    EXPECT_GT(client->manager.Stats().bytesSent, 0u);
}

TEST_F(EnetLoopback, AClientOfAnotherGameVersionIsRefused) {
    Make(Config("2.0"), Config("1.0"));
    ASSERT_TRUE(host->manager.StartHost());
    std::string reason;
    // Subscribed before StartClient so that the refusal cannot come before the handler. The empty
    // reason doubles as the "not refused yet" flag for RunUntil.
    client->manager.onClientRefused.Subscribe([&](const std::string& r) { reason = r; });
    ASSERT_TRUE(client->manager.StartClient("127.0.0.1", host->manager.ListeningPort()));
    ASSERT_TRUE(RunUntil([&] { return !reason.empty(); }));
    EXPECT_NE(reason.find("game version 1.0 is not this host's 2.0"), std::string::npos) << reason;
    EXPECT_EQ(client->manager.Mode(), net::NetworkMode::Offline);
}

TEST_F(EnetLoopback, ATakenPortIsAHostingErrorWithAReason) {
    Make();
    ASSERT_TRUE(host->manager.StartHost());
    net::NetworkConfig same = Config();
    // The port must be named here: with 0 the second device would simply be given another free one
    // and hosting would succeed.
    same.port = host->manager.ListeningPort();
    Device second(same, [] { return net::MakeEnetTransport(); });
    std::string error;
    engine::LogCapture log;
    EXPECT_FALSE(second.manager.StartHost(&error));
    EXPECT_NE(error.find("cannot listen on port"), std::string::npos) << error;
    EXPECT_EQ(second.manager.Mode(), net::NetworkMode::Offline);
}

TEST_F(EnetLoopback, AnAddressThatDoesNotResolveFailsAtOnce) {
    Make();
    std::string error;
    // The top-level name .invalid is reserved and never resolves, so the failure does not depend
    // on the network the test runs in. It is reported by the return value, with no frame stepped.
    EXPECT_FALSE(client->manager.StartClient("no-such-host.invalid", 7777, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(client->manager.Mode(), net::NetworkMode::Offline);
}

// A listener on a port of its own (not shared, so a suite running beside this one cannot take its
// datagrams), and the port it took.
std::unique_ptr<net::LanListener> OwnListener(uint16_t from, uint16_t& port) {
    // Tries 90 ports and returns null when none opens. Callers start 90 apart, so 47810 covers up
    // to 47899 and the next test begins at 47900 without overlap.
    for (uint16_t p = from; p < from + 90; ++p) {
        auto l = std::make_unique<net::LanListener>(p, false);
        if (l->Ok()) {
            port = p;
            return l;
        }
    }
    return nullptr;
}

TEST(LanDiscovery, AnnouncementsAreHeardAndBadDatagramsIgnored) {
    uint16_t port = 0;
    std::unique_ptr<net::LanListener> listener = OwnListener(47810, port);
    ASSERT_TRUE(listener);
    net::HostAnnouncement a;
    a.label = "trench";
    a.port = 7777;
    a.gameVersion = "1.0";
    net::LanAnnouncer announcer(a, port, "127.0.0.1");
    ASSERT_TRUE(announcer.Ok());
    // Stops at the first host heard, at most 200 steps or about 3.3 s of stepped time. The count
    // of one sent announcement below relies on leaving this loop early.
    for (int i = 0; i < 200 && listener->Hosts().empty(); ++i) {
        announcer.Step(1.0 / 60);
        listener->Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(listener->Hosts().size(), 1u);
    EXPECT_EQ(listener->Hosts()[0].label, "trench");
    EXPECT_EQ(listener->Hosts()[0].address, "127.0.0.1");
    EXPECT_EQ(listener->Hosts()[0].port, 7777);
    EXPECT_EQ(announcer.Sent(), 1) << "once a second, not once a frame";
    // A silent host is forgotten.
    for (int i = 0; i < 4 * 60; ++i) listener->Step(1.0 / 60);
    // Only the listener was stepped for those 240 steps, which are 4 s without an announcement, so
    // the entry must have expired.
    EXPECT_TRUE(listener->Hosts().empty());
}

// A host of another protocol could not be joined: the join page does not offer it.
TEST(LanDiscovery, AHostOfAnotherProtocolIsNotListed) {
    uint16_t port = 0;
    std::unique_ptr<net::LanListener> listener = OwnListener(47900, port);
    ASSERT_TRUE(listener);
    net::HostAnnouncement other;
    other.port = 7001;
    // Differs from a joinable host by its protocol number, so the refusal can only come from that;
    // the ports 7001 and 7002 tell the two apart in the list.
    other.protocolVersion = net::kProtocolVersion + 1;
    net::HostAnnouncement ours;
    ours.port = 7002;
    net::LanAnnouncer otherAnnouncer(other, port, "127.0.0.1");
    net::LanAnnouncer ourAnnouncer(ours, port, "127.0.0.1");
    ASSERT_TRUE(otherAnnouncer.Ok() && ourAnnouncer.Ok());
    for (int i = 0; i < 200 && listener->Hosts().empty(); ++i) {
        // The other host announces first, so its datagram is already on its way whenever ours is
        // heard.
        otherAnnouncer.Step(1.0 / 60);
        ourAnnouncer.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        listener->Step(1.0 / 60);
    }
    // Both datagrams were sent before the listener heard ours; give the other's a moment more.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    listener->Step(1.0 / 60);
    // Proves that the other host did announce itself; without this, a list of one could also mean
    // that nothing had been sent.
    ASSERT_EQ(otherAnnouncer.Sent(), 1);
    ASSERT_EQ(listener->Hosts().size(), 1u);
    EXPECT_EQ(listener->Hosts()[0].port, 7002);
    EXPECT_EQ(listener->Hosts()[0].label, net::kDefaultHostLabel);
}

TEST(LanDiscovery, DecodingRefusesWhatIsNotAnAnnouncement) {
    net::HostAnnouncement a;
    a.label = "pc";
    a.port = 7777;
    a.gameVersion = "1.0";
    const auto good = net::EncodeAnnouncement(a);
    // The unchanged encoding must decode, otherwise the refusals below would prove nothing about
    // the single change made in each.
    ASSERT_TRUE(net::DecodeAnnouncement(good));
    // Each variant breaks one thing: a byte missing at the end, a byte too many, a port of 0 that
    // nobody could join, and a line break inside the label.
    const std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    auto trailing = good;
    trailing.push_back(0);
    net::HostAnnouncement noPort = a;
    noPort.port = 0;
    net::HostAnnouncement control = a;
    control.label = "pc\nFAKE HOST";
    for (const auto& bytes : {cut, trailing, net::EncodeAnnouncement(noPort),
                              net::EncodeAnnouncement(control), std::vector<uint8_t>{1, 2, 3}}) {
        EXPECT_FALSE(net::DecodeAnnouncement(bytes));
    }
}

}  // namespace
