/*
 * Runs a server and a client transport over a simulated network and checks what each channel
 * promises when the link is bad. Link owns the network and both ends; its Frame steps both, files
 * their events by side and then advances the network's clock. Tests call Connect first, since
 * sending needs the peer ids that the Connected events bring, then send numbered payloads and
 * compare the numbers that Received reads back. The seed fixes the link's behaviour, so a failure
 * can be repeated.
 */
#include "net/memory_transport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60;

struct Link {
    // Declared before the transports because they are created from it in the initializer list, and
    // so that it is destroyed after them.
    net::MemoryNetwork network;
    std::unique_ptr<net::Transport> server;
    std::unique_ptr<net::Transport> client;
    // Zero means not connected yet; Connect loops on that, and each end has its own id for the
    // other.
    net::PeerId serverSide = 0, clientSide = 0;
    std::vector<net::TransportEvent> atServer, atClient;

    explicit Link(uint64_t seed, net::LinkConditions conditions)
        : network(seed, conditions),
          server(network.CreateTransport()),
          client(network.CreateTransport()) {
        std::string error;
        // EXPECT and not ASSERT, since gtest's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(server->Listen(0, 4, error));
        EXPECT_TRUE(client->Connect("localhost", server->BoundPort(), error));
    }
    void Frame() {
        std::vector<net::TransportEvent> s, c;
        server->Step(kFrame, s);
        client->Step(kFrame, c);
        for (auto& e : s) {
            if (e.kind == net::TransportEvent::Kind::Connected) serverSide = e.peer;
            atServer.push_back(std::move(e));
        }
        for (auto& e : c) {
            if (e.kind == net::TransportEvent::Kind::Connected) clientSide = e.peer;
            atClient.push_back(std::move(e));
        }
        network.Advance(kFrame);
    }
    bool Connect() {
        for (int i = 0; i < 600 && (!serverSide || !clientSide); ++i) Frame();
        return serverSide && clientSide;
    }
    std::vector<uint32_t> Received(const std::vector<net::TransportEvent>& events,
                                   net::Channel channel) const {
        std::vector<uint32_t> out;
        for (const auto& e : events) {
            if (e.kind == net::TransportEvent::Kind::Received && e.channel == channel) {
                // Rebuilds the number from its two low bytes: 1000 is sent as 0xE8, 0x03 and read
                // back as 232 + 3 * 256.
                out.push_back(uint32_t(e.data[0]) | uint32_t(e.data[1]) << 8);
            }
        }
        return out;
    }
};

// Carries 16 bits of the number, enough for the largest one used here, 1299; the third byte is not
// read back.
std::vector<uint8_t> Numbered(uint32_t i) {
    return {uint8_t(i), uint8_t(i >> 8), 0xAB};
}

// Loss, delay, duplication and reordering, alone and together: the reliable channel still hands
// over every message once, in order.
TEST(MemoryTransport, ReliableArrivesOnceAndInOrderOverABadLink) {
    const std::vector<net::LinkConditions> links = {
        {0, 0, 0, 0, 0},      {0.2, 0, 0, 0, 0},    {0, 0.1, 0.03, 0, 0},
        {0, 0.02, 0, 0.3, 0}, {0, 0.02, 0, 0, 0.3}, {0.1, 0.1, 0.02, 0.05, 0.1},
    };
    for (std::size_t n = 0; n < links.size(); ++n) {
        SCOPED_TRACE("link " + std::to_string(n));
        // Each link gets its own fixed seed, 11 to 16, so the six runs differ but repeat exactly.
        Link link(11 + n, links[n]);
        ASSERT_TRUE(link.Connect());
        std::vector<uint32_t> sent;
        for (uint32_t i = 0; i < 300; ++i) {
            link.client->Send(link.clientSide, net::Channel::Reliable, Numbered(i));
            // The server counts from 1000, so a message handed to the wrong side would show in the
            // comparison.
            link.server->Send(link.serverSide, net::Channel::Reliable, Numbered(1000 + i));
            sent.push_back(i);
            // Only every third message is followed by a frame, so several are under way together
            // in both directions.
            if (i % 3 == 0) link.Frame();
        }
        // Ten more seconds without new messages let resends fill the remaining gaps.
        for (int i = 0; i < 60 * 10; ++i) link.Frame();
        EXPECT_EQ(link.Received(link.atServer, net::Channel::Reliable), sent);
        std::vector<uint32_t> back;
        for (uint32_t i : sent) back.push_back(1000 + i);
        EXPECT_EQ(link.Received(link.atClient, net::Channel::Reliable), back);
    }
}

TEST(MemoryTransport, UnreliableIsSequencedAndMayLoseButNeverGoesBack) {
    Link link(5, {0.2, 0.02, 0.04, 0.2, 0.3});
    ASSERT_TRUE(link.Connect());
    for (uint32_t i = 0; i < 400; ++i) {
        link.server->Send(link.serverSide, net::Channel::Unreliable, Numbered(i));
        link.Frame();
    }
    for (int i = 0; i < 60; ++i) link.Frame();
    const auto got = link.Received(link.atClient, net::Channel::Unreliable);
    EXPECT_LT(got.size(), 400u);
    EXPECT_GT(got.size(), 200u);
    // Strictly greater, so a duplicate fails as well as a step back.
    for (std::size_t i = 1; i < got.size(); ++i) EXPECT_GT(got[i], got[i - 1]);
}

TEST(MemoryTransport, TheScheduleIsTheSameForTheSameSeed) {
    auto run = [](uint64_t seed) {
        Link link(seed, {0.15, 0.05, 0.05, 0.1, 0.2});
        link.Connect();
        std::vector<std::pair<int, uint32_t>> arrivals;
        for (int frame = 0; frame < 300; ++frame) {
            link.server->Send(link.serverSide, net::Channel::Unreliable, Numbered(frame));
            // Remembers where this frame's events begin, so that each arrival is paired with the
            // frame it came in; the comparison covers timing as well as content.
            const std::size_t before = link.atClient.size();
            link.Frame();
            for (std::size_t i = before; i < link.atClient.size(); ++i) {
                if (link.atClient[i].kind == net::TransportEvent::Kind::Received) {
                    arrivals.emplace_back(frame, link.atClient[i].data[0]);
                }
            }
        }
        return arrivals;
    };
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

TEST(MemoryTransport, AClosedPeerIsSeenToGo) {
    Link link(2, {});
    ASSERT_TRUE(link.Connect());
    link.client->Close();
    // Ten frames are a sixth of a second, so the server has to learn of the close quickly.
    for (int i = 0; i < 10; ++i) link.Frame();
    bool gone = false;
    for (const auto& e : link.atServer) gone |= e.kind == net::TransportEvent::Kind::Disconnected;
    EXPECT_TRUE(gone);
    std::string error;
    auto other = link.network.CreateTransport();
    EXPECT_FALSE(other->Listen(link.server->BoundPort(), 4, error)) << "the port is taken";
    EXPECT_FALSE(error.empty());
}

}  // namespace
