/*
 * Drives a host and a client NetworkManager over a simulated network and checks joining, refusal,
 * replication, scene changes, interpolation and shutdown. The fixture owns the network and both
 * devices; its Frame steps host, then client, then the network's clock, so waiting costs simulated
 * time only. Most tests call Connect and then act on one side and run frames until the other shows
 * the effect. Others write messages by hand and pass them straight to HandleDatagram, which shows
 * how a manager treats input that its counterpart would not send. LogCapture lets them check the
 * reason given for a refusal.
 */
#include "net/network_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/log.h"
#include "net/codec.h"
#include "net/protocol.h"
#include "tests/net/net_fixture.h"

namespace {

using nettest::Config;
using nettest::Device;
using nettest::Probe;

struct NetworkManagerTest : ::testing::Test {
    // Declared before the devices so that it outlives the transports they hold; the fixed seed
    // makes each run repeat.
    net::MemoryNetwork network{7};
    std::unique_ptr<Device> host;
    std::unique_ptr<Device> client;

    net::NetworkManager::TransportFactory Memory() {
        // The factory captures the fixture, so both managers create their transports on the same
        // network and can find each other.
        return [this] { return network.CreateTransport(); };
    }
    void Make(net::NetworkConfig hostConfig = Config(),
              net::NetworkConfig clientConfig = Config()) {
        host = std::make_unique<Device>(hostConfig, Memory());
        client = std::make_unique<Device>(clientConfig, Memory());
    }
    void Frame() {
        host->Frame();
        client->Frame();
        network.Advance(nettest::kFrame);
    }
    // Frames until done holds; false when it did not within the frames given.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        // 600 frames are 10 s of simulated time. done is called once before each frame, and some
        // tests use that to step or count something of their own.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // Leaves both devices in the Lobby with the client's player spawned. Tests that check events
    // raised while joining call Make and start the managers themselves, since a subscription made
    // after this would come too late.
    void Connect() {
        Make();
        ASSERT_TRUE(host->manager.StartHost());
        ASSERT_TRUE(client->manager.StartClient("localhost", host->manager.ListeningPort()));
        // The count is 2 because the host's own client is a connection too.
        ASSERT_TRUE(RunUntil([&] {
            return client->manager.IsClientConnected() && client->LocalPlayer() &&
                   client->runtime.ActiveSceneName() == "Lobby" &&
                   host->manager.ConnectionCount() == 2;
        }));
    }
};

TEST_F(NetworkManagerTest, AClientThatShakesHandsJoinsTheHostsScene) {
    Make();
    int hosting = 0, started = 0, connected = 0;
    // Subscribed before the start, because onStartHost and onStartClient are raised inside
    // StartHost and StartClient and are checked right after those return.
    host->manager.onStartHost.Subscribe([&] { ++hosting; });
    client->manager.onStartClient.Subscribe([&] { ++started; });
    client->manager.onClientConnected.Subscribe([&] { ++connected; });
    ASSERT_TRUE(host->manager.StartHost());
    EXPECT_EQ(hosting, 1);
    EXPECT_EQ(host->manager.ConnectionCount(), 1) << "the host's own client counts";
    ASSERT_TRUE(client->manager.StartClient("localhost", host->manager.ListeningPort()));
    EXPECT_EQ(started, 1);
    ASSERT_TRUE(RunUntil([&] { return client->LocalPlayer() != nullptr; }));
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(host->runtime.ActiveSceneName(), "Lobby");
    EXPECT_EQ(client->runtime.ActiveSceneName(), "Lobby");
    EXPECT_EQ(host->manager.ConnectionCount(), 2);
    // One player object per connection on each device; each device's own is its local player.
    ASSERT_TRUE(host->LocalPlayer());
    EXPECT_NE(host->LocalPlayer()->Id(), client->LocalPlayer()->Id());
    EXPECT_TRUE(client->manager.Find(host->LocalPlayer()->Id()));
    // The client knows the host's player object but does not take it for its own; only one of the
    // two may answer as local player.
    EXPECT_FALSE(client->manager.Find(host->LocalPlayer()->Id())->IsLocalPlayer());
}

TEST_F(NetworkManagerTest, AVersionMismatchIsRefusedWithTheReasonOnBothSides) {
    Make(Config("1.0"), Config("0.9"));
    engine::LogCapture log;
    std::string reason;
    int stopped = 0;
    client->manager.onClientRefused.Subscribe([&](const std::string& r) { reason = r; });
    client->manager.onStopClient.Subscribe([&] { ++stopped; });
    ASSERT_TRUE(host->manager.StartHost());
    ASSERT_TRUE(client->manager.StartClient("localhost", host->manager.ListeningPort()));
    ASSERT_TRUE(RunUntil([&] { return !reason.empty(); }));
    EXPECT_NE(reason.find("game version 0.9"), std::string::npos) << reason;
    // No frame runs between the refusal and this check, so the stop event must come along with it,
    // and exactly once.
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(client->manager.Mode(), net::NetworkMode::Offline);
    EXPECT_EQ(client->runtime.ActiveSceneName(), "Offline");
    EXPECT_TRUE(log.Contains("network: refused peer")) << "the host logs it too";
    EXPECT_TRUE(log.Contains("network: the host refused this game: game version 0.9"));
    // A refused peer was never a connection: only the host's own client is left in the count.
    EXPECT_EQ(host->manager.ConnectionCount(), 1);
    EXPECT_EQ(host->manager.Stats().peersRefused, 1u);
}

TEST_F(NetworkManagerTest, APeerThatSendsGarbageFirstIsCutAndTheHostWaitsForARealOne) {
    Make();
    ASSERT_TRUE(host->manager.StartHost());
    const uint16_t port = host->manager.ListeningPort();
    engine::LogCapture log;
    // Raw transports speaking something else: garbage, an unknown message, a command first.
    struct Intruder {
        std::unique_ptr<net::Transport> t;
        std::vector<uint8_t> first;
        bool cut = false;
        net::PeerId peer = 0;
    };
    std::vector<uint8_t> command;
    // The body reads as object 1, component 0, command 0, so this is a properly framed message
    // whose first fault is that it comes before a handshake.
    net::AppendMessage(command, net::MessageType::Command, std::vector<uint8_t>{1, 0, 0, 0, 0, 0});
    std::vector<Intruder> intruders;
    for (const auto& bytes : {std::vector<uint8_t>{'G', 'E', 'T', ' ', '/', '\n'},
                              std::vector<uint8_t>{250, 1, 0, 7}, command}) {
        Intruder i{network.CreateTransport(), bytes};
        std::string error;
        ASSERT_TRUE(i.t->Connect("localhost", port, error));
        intruders.push_back(std::move(i));
    }
    // An intruder can send only once its Connected event has named the peer, so its first bytes go
    // out from there.
    auto stepIntruders = [&] {
        for (Intruder& i : intruders) {
            std::vector<net::TransportEvent> events;
            i.t->Step(nettest::kFrame, events);
            for (auto& e : events) {
                if (e.kind == net::TransportEvent::Kind::Connected) {
                    i.peer = e.peer;
                    i.t->Send(e.peer, net::Channel::Reliable, i.first);
                }
                if (e.kind == net::TransportEvent::Kind::Disconnected) i.cut = true;
            }
        }
    };
    // The intruders are stepped inside the condition because RunUntil knows only the two devices;
    // this keeps them at one step per frame as well.
    ASSERT_TRUE(RunUntil([&] {
        stepIntruders();
        for (const Intruder& i : intruders) {
            if (!i.cut) return false;
        }
        return true;
    }));
    // One line for each intruder, so none of them was cut for some other reason.
    EXPECT_EQ(log.Count("did not start with a handshake"), 3);
    EXPECT_EQ(host->manager.ConnectionCount(), 1);
    EXPECT_EQ(host->manager.Mode(), net::NetworkMode::Host);
    // The real client still gets in.
    ASSERT_TRUE(client->manager.StartClient("localhost", port));
    EXPECT_TRUE(RunUntil([&] { return client->LocalPlayer() != nullptr; }));
    EXPECT_EQ(host->manager.ConnectionCount(), 2);
}

TEST_F(NetworkManagerTest, APeerThatNeverShakesHandsIsCutAfterTheTimeout) {
    net::NetworkConfig config = Config();
    // Shortened to 1 s so that the cut falls well inside the 200 frames, about 3.3 s, allowed
    // below.
    config.handshakeTimeout = 1.0;
    Make(config);
    ASSERT_TRUE(host->manager.StartHost());
    engine::LogCapture log;
    // A bare transport without a manager: it connects and then never says anything.
    auto silent = network.CreateTransport();
    std::string error;
    ASSERT_TRUE(silent->Connect("localhost", host->manager.ListeningPort(), error));
    bool cut = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            std::vector<net::TransportEvent> events;
            silent->Step(nettest::kFrame, events);
            for (auto& e : events) cut |= e.kind == net::TransportEvent::Kind::Disconnected;
            return cut;
        },
        200));
    EXPECT_TRUE(log.Contains("no handshake within the time allowed"));
}

TEST_F(NetworkManagerTest, ChangeHandlersRunInDeclarationOrderOnTheClient) {
    Connect();
    Probe* hostBoard = host->ProbeOf(1);
    Probe* clientBoard = client->ProbeOf(1);
    ASSERT_TRUE(hostBoard && clientBoard);
    // Assigned last to first in one frame: the host runs each handler as it is assigned, the
    // client in the order the variables are declared.
    hostBoard->third = true;
    hostBoard->second = "Sunny";
    hostBoard->first = 3;
    // The host's handlers have run already, with no frame stepped, in the order of assignment.
    EXPECT_EQ(hostBoard->changes, (std::vector<std::string>{"third=1", "second=Sunny", "first=3"}));
    ASSERT_TRUE(RunUntil([&] { return clientBoard->changes.size() == 3; }));
    EXPECT_EQ(clientBoard->changes,
              (std::vector<std::string>{"first=3", "second=Sunny", "third=1"}));
    EXPECT_EQ(clientBoard->first.Get(), 3);
    // An unchanged value sends nothing and runs nothing.
    hostBoard->first = 3;
    // Half a second of frames gives a wrongly sent change time to arrive, so the unchanged count
    // means something.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(clientBoard->changes.size(), 3u);
}

TEST_F(NetworkManagerTest, CommandsReachTheHostWithTheirSenderAndOwnerOnlyIsEnforced) {
    Connect();
    net::NetworkIdentity* clientPlayer = client->LocalPlayer();
    const net::NetId boardId = 1;
    Probe* clientBoard = client->ProbeOf(boardId);
    Probe* hostBoard = host->ProbeOf(boardId);
    clientBoard->add(5);
    host->ProbeOf(boardId)->add(2);  // the host's own client, through the same path
    // 5 from the client and 2 from the host's own client make 7, whichever arrives first.
    ASSERT_TRUE(RunUntil([&] { return hostBoard->added == 7; }));
    ASSERT_EQ(hostBoard->senders.size(), 2u);
    EXPECT_EQ(std::count(hostBoard->senders.begin(), hostBoard->senders.end(), net::kLocalPeer), 1);
    // The order of arrival is not fixed, so the client's id is found as the one that is not
    // kLocalPeer. It is used below to forge a command in its name.
    const net::PeerId clientPeer =
        hostBoard->senders[0] == net::kLocalPeer ? hostBoard->senders[1] : hostBoard->senders[0];
    EXPECT_EQ(clientBoard->added, 0) << "the action runs only on the host";

    engine::LogCapture log;
    // Its own player object: allowed. The board (nobody's): dropped on the sender.
    client->ProbeOf(clientPlayer->Id())->mine();
    clientBoard->mine();
    Probe* hostCopy = host->ProbeOf(clientPlayer->Id());
    ASSERT_TRUE(RunUntil([&] { return hostCopy->ownerHits == 1; }));
    // More frames, so that a command from the board would have had time to reach the host before
    // its count is checked.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(hostBoard->ownerHits, 0);
    EXPECT_TRUE(log.Contains("dropped owner-only command Mine: this device does not own"));
    // The host's own player cannot be driven by the client even if its sender check is skipped:
    // forge the command on the wire.
    net::Writer w;
    // Same layout as a real command: object id, component index, then command index, with no
    // arguments since Mine takes none.
    w.U32(host->LocalPlayer()->Id());
    w.U8(0);
    w.U8(1);  // "Mine"
    std::vector<uint8_t> batch;
    net::AppendMessage(batch, net::MessageType::Command, w.Data());
    // Handled at once and as if sent by the client's own peer, so ownership of the object is the
    // one thing that can stop it.
    host->manager.HandleDatagram(clientPeer, net::Channel::Reliable, batch);
    EXPECT_EQ(host->ProbeOf(host->LocalPlayer()->Id())->ownerHits, 0);
    EXPECT_TRUE(log.Contains("owner-only command Mine from a device that does not own"));
}

TEST_F(NetworkManagerTest, CallsRunOnEveryClientTheHostsOwnIncluded) {
    Connect();
    host->ProbeOf(1)->shout("RpcNextMap");
    ASSERT_TRUE(RunUntil([&] { return client->ProbeOf(1)->heard.size() == 1; }));
    EXPECT_EQ(host->ProbeOf(1)->heard, (std::vector<std::string>{"RpcNextMap"}));
    EXPECT_EQ(client->ProbeOf(1)->heard, (std::vector<std::string>{"RpcNextMap"}));
    // A client cannot call.
    engine::LogCapture log;
    // Goes no further than the client, which logs it; the frames that follow would otherwise bring
    // it to the host.
    client->ProbeOf(1)->shout("forged");
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(host->ProbeOf(1)->heard.size(), 1u);
    EXPECT_TRUE(log.Contains("only the server calls"));
}

TEST_F(NetworkManagerTest, SpawnedObjectsExistOnBothDevicesWithTheirState) {
    Connect();
    // Instantiate makes an object on the host alone; it gets its network id and becomes known to
    // clients through Spawn.
    engine::GameObject* unit = host->manager.Instantiate("Unit", {-3, -12, -12});
    ASSERT_TRUE(unit);
    // Set before Spawn so that the value travels as part of the spawn message and is the copy's
    // starting state.
    unit->GetComponent<Probe>()->second = "set before the spawn";
    ASSERT_TRUE(host->manager.Spawn(*unit));
    const net::NetId id = unit->GetComponent<net::NetworkIdentity>()->Id();
    // Spawned ids start at kFirstSpawnedNetId, which keeps them apart from ids given by hand to
    // scene objects, such as the board's 1.
    EXPECT_GE(id, net::kFirstSpawnedNetId);
    ASSERT_TRUE(RunUntil([&] { return client->ProbeOf(id) != nullptr; }));
    Probe* copy = client->ProbeOf(id);
    EXPECT_EQ(copy->second.Get(), "set before the spawn");
    EXPECT_TRUE(copy->changes.empty()) << "the spawn's own state runs no handler";
    EXPECT_EQ(copy->Owner().Position(), (engine::Vec3{-3, -12, -12}));
    // Removing it on the host removes it everywhere.
    host->runtime.ActiveScene()->Destroy(*unit);
    ASSERT_TRUE(RunUntil([&] { return client->manager.Find(id) == nullptr; }));
    // The manager forgets the id first; these frames leave the scene time to drop the object
    // itself before objects are counted.
    for (int i = 0; i < 3; ++i) Frame();
    int units = 0;
    for (engine::GameObject* o : client->runtime.ActiveScene()->Objects())
        units += o->Name() == "Unit";
    EXPECT_EQ(units, 0);
}

TEST_F(NetworkManagerTest, ASpawnOfAnUnregisteredTemplateIsRefused) {
    Connect();
    engine::LogCapture log;
    const std::size_t before = client->runtime.ActiveScene()->ObjectCount();
    // 2 is the first id past the registered Unit (0) and Player (1), and 99 is far beyond. A
    // negative id is taken to mean a scene object, so -5 ends in a different log line.
    for (int32_t templateId : {2, 99, -5}) {
        SCOPED_TRACE(templateId);
        net::Writer w;
        w.U32(net::kFirstSpawnedNetId + 500);
        w.I32(templateId);
        w.U8(0);
        w.Vec3({});
        w.F32(0);
        w.Bool(false);
        w.Bool(false);
        w.U32(0);
        w.U32(0);
        // No state blocks follow, so the message is complete and the template id is all there is
        // to refuse.
        w.U8(0);
        std::vector<uint8_t> batch;
        net::AppendMessage(batch, net::MessageType::Spawn, w.Data());
        client->manager.HandleDatagram(1, net::Channel::Reliable, batch);
        // Steps the scene so that an object created with a delay would show in the count below.
        client->runtime.Step();
        EXPECT_FALSE(client->manager.Find(net::kFirstSpawnedNetId + 500));
    }
    EXPECT_EQ(client->runtime.ActiveScene()->ObjectCount(), before);
    // One for 2 and one for 99; the third message, with -5, is counted on the next line.
    EXPECT_EQ(log.Count("a spawn of unregistered template"), 2);
    EXPECT_EQ(log.Count("state for unknown scene object"), 1);
    // The registered one goes through the same door.
    net::Writer good;
    good.U32(net::kFirstSpawnedNetId + 500);
    // Template 0 is Unit, the first one registered in Device.
    good.I32(0);
    good.U8(0);
    good.Vec3({});
    good.F32(0);
    good.Bool(false);
    good.Bool(false);
    good.U32(0);
    good.U32(0);
    // One state block follows, for the template's single Probe.
    good.U8(1);
    net::Writer state;
    // Initial state holds every variable in declaration order and without a mask: first, second,
    // third.
    state.I32(4);
    state.String("x");
    state.Bool(true);
    good.Block(state.Data());
    std::vector<uint8_t> batch;
    net::AppendMessage(batch, net::MessageType::Spawn, good.Data());
    client->manager.HandleDatagram(1, net::Channel::Reliable, batch);
    ASSERT_TRUE(client->ProbeOf(net::kFirstSpawnedNetId + 500));
    EXPECT_EQ(client->ProbeOf(net::kFirstSpawnedNetId + 500)->first.Get(), 4);
}

TEST_F(NetworkManagerTest, ASceneChangeTakesTheClientAlongAndKeepsSpawningWorking) {
    Connect();
    host->manager.ServerChangeScene("Battle");
    // Waits for the player as well as the scene name, since the client may enter the scene before
    // its player is spawned there.
    ASSERT_TRUE(RunUntil(
        [&] { return client->runtime.ActiveSceneName() == "Battle" && client->LocalPlayer(); }));
    EXPECT_EQ(host->runtime.ActiveSceneName(), "Battle");
    // Battle registers no objects of its own, so the unit can reach the client only by a spawn
    // made after the change.
    engine::GameObject* unit = host->manager.Instantiate("Unit", {5, -12, -12});
    ASSERT_TRUE(host->manager.Spawn(*unit));
    const net::NetId id = unit->GetComponent<net::NetworkIdentity>()->Id();
    EXPECT_TRUE(RunUntil([&] { return client->ProbeOf(id) != nullptr; }));
}

TEST_F(NetworkManagerTest, MovementReachesTheClientAsChangesAndIsInterpolated) {
    Connect();
    engine::GameObject* unit = host->manager.Instantiate("Unit", {0, -12, -12});
    ASSERT_TRUE(host->manager.Spawn(*unit));
    const net::NetId id = unit->GetComponent<net::NetworkIdentity>()->Id();
    ASSERT_TRUE(RunUntil([&] { return client->manager.Find(id) != nullptr; }));
    engine::GameObject& copy = client->manager.Find(id)->Owner();
    // Walk right at 1.2 units a second for two seconds, then stand.
    std::vector<float> seen;
    for (int i = 0; i < 120; ++i) {
        // 1.2 / 60 is 0.02 units a frame, so the unit walks 2.4 units in 120 frames.
        unit->Translate({1.2f * float(nettest::kFrame), 0, 0});
        Frame();
        seen.push_back(copy.Position().x);
    }
    // A second of standing lets the interpolated copy catch up with the last position before the
    // two are compared.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(copy.Position().x, unit->Position().x, 1.0f / 128);
    // The unit never moved in y, so the copy must hold the exact value and not one that is merely
    // close.
    EXPECT_EQ(copy.Position().y, -12.0f);
    // Smooth: the client's picture never steps back and moves in small steps, not tick jumps.
    float largest = 0;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], seen[i - 1]);
        largest = std::max(largest, seen[i] - seen[i - 1]);
    }
    // At 15 ticks a second the unit walks 0.08 units a tick. The limit is three quarters of that,
    // 0.06: a copy that jumps by ticks fails, while steps near the true 0.02 a frame pass.
    EXPECT_LT(largest, 1.2f / 15 * 0.75f) << "positions jump a whole network tick at a time";
    // Standing still costs nothing but the tick numbers.
    const uint64_t before = host->manager.Stats().bytesSent;
    for (int i = 0; i < 60; ++i) Frame();
    // One second at 15 ticks allows 20 bytes a tick, 300 in all.
    EXPECT_LT(host->manager.Stats().bytesSent - before, 15u * 20);
}

TEST_F(NetworkManagerTest, AClientsPictureTrailsTheHostByTheLinkAndTheBufferOnly) {
    // A walking unit over a link of 60 ms one way: how far the client's copy is behind the
    // host's, in seconds of walking, is the link's delay and the interpolation buffer, and less
    // than a frame more (the frame in which a snapshot is taken in).
    constexpr double kDelay = 0.06, kSpeed = 1.2;
    // Set before Connect, so the client has the delay from its first message on and settles its
    // clock with it.
    network.SetConditions({0, kDelay, 0, 0, 0});
    Connect();
    engine::GameObject* unit = host->manager.Instantiate("Unit", {0, -12, -12});
    ASSERT_TRUE(host->manager.Spawn(*unit));
    const net::NetId id = unit->GetComponent<net::NetworkIdentity>()->Id();
    ASSERT_TRUE(RunUntil([&] { return client->manager.Find(id) != nullptr; }));
    engine::GameObject& copy = client->manager.Find(id)->Owner();
    double lagSum = 0;
    int samples = 0;
    for (int i = 0; i < 600; ++i) {
        unit->Translate({float(kSpeed * nettest::kFrame), 0, 0});
        Frame();
        // Skips the first 2 s of 10, which leaves 480 samples for the average.
        if (i < 120) continue;  // the client's clock settles on the host's ticks
        // Distance divided by speed gives time: a copy 0.12 units behind at 1.2 units a second is
        // 0.1 s late.
        lagSum += (unit->Position().x - copy.Position().x) / kSpeed;
        ++samples;
    }
    const double lag = lagSum / samples;
    const net::NetworkConfig c = Config();
    // Ticks divided by ticks a second give the buffer in seconds.
    const double buffer = c.interpolationTicks / c.tickRate;
    // News of a position needs the link's delay to arrive, so a smaller lag would mean the copy
    // runs ahead of what the client has been told.
    EXPECT_GT(lag, kDelay);
    EXPECT_LE(lag, kDelay + buffer + nettest::kFrame) << "the picture is " << lag << " s behind";
}

TEST_F(NetworkManagerTest, AClientThatFindsNoHostGivesUpAfterTheConnectTimeout) {
    Make();
    // Marks this very instance of the offline scene: a scene built anew would not contain it.
    client->runtime.ActiveScene()->CreateObject("Notice");
    int stopped = 0;
    client->manager.onStopClient.Subscribe([&] { ++stopped; });
    // Nobody listens on this port in the simulated network. StartClient still succeeds, because
    // the lack of an answer shows only with time.
    ASSERT_TRUE(client->manager.StartClient("localhost", 45555));
    int frames = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The condition runs once a frame, so this counts frames: a stop after 5 s gives 300,
            // and the tolerance of 0.1 s is six frames either way.
            ++frames;
            return stopped == 1;
        },
        400));
    EXPECT_NEAR(frames / 60.0, 5.0, 0.1);
    EXPECT_EQ(client->manager.Mode(), net::NetworkMode::Offline);
    // It never left the offline scene, so that scene is not built again under the player.
    for (int i = 0; i < 2; ++i) Frame();
    EXPECT_TRUE(client->runtime.ActiveScene()->Find("Notice"));
}

TEST_F(NetworkManagerTest, ACutLinkBringsBothSidesBackWithTheirStopEvents) {
    Connect();
    int clientStopped = 0, disconnects = 0;
    client->manager.onStopClient.Subscribe([&] { ++clientStopped; });
    host->manager.onServerDisconnect.Subscribe([&](net::PeerId) { ++disconnects; });
    network.Cut();
    // Nothing crosses a cut link, not even a goodbye, so each side must notice the silence by
    // itself within 360 frames, or 6 s.
    ASSERT_TRUE(RunUntil([&] { return clientStopped == 1 && disconnects == 1; }, 6 * 60));
    EXPECT_EQ(client->runtime.ActiveSceneName(), "Offline");
    // The host loses the client but goes on hosting with its own client as the one connection.
    EXPECT_EQ(host->manager.ConnectionCount(), 1);
    EXPECT_EQ(host->manager.Mode(), net::NetworkMode::Host);
}

TEST_F(NetworkManagerTest, StoppingTheHostStopsTheClientToo) {
    Connect();
    int hostClient = 0, hostServer = 0, clientStopped = 0;
    host->manager.onStopClient.Subscribe([&] { ++hostClient; });
    host->manager.onStopServer.Subscribe([&] { ++hostServer; });
    client->manager.onStopClient.Subscribe([&] { ++clientStopped; });
    host->manager.StopHost();
    // StopHost ends both roles before it returns, so both events are checked without a frame in
    // between.
    EXPECT_EQ(hostClient, 1);
    EXPECT_EQ(hostServer, 1);
    ASSERT_TRUE(RunUntil([&] { return clientStopped == 1; }, 6 * 60));
    // The stop event can come before the scene has changed back; these frames let both devices
    // finish loading Offline.
    for (int i = 0; i < 2; ++i) Frame();
    EXPECT_EQ(host->runtime.ActiveSceneName(), "Offline");
    EXPECT_EQ(client->runtime.ActiveSceneName(), "Offline");
}

}  // namespace

namespace {

TEST_F(NetworkManagerTest, AVariableChangeThatDoesNotDecodeChangesNothing) {
    Connect();
    Probe* board = client->ProbeOf(1);
    engine::LogCapture log;
    // mask has one bit per variable in declaration order, and values writes only the values that
    // the mask announces.
    struct Case {
        const char* what;
        uint64_t mask;
        std::function<void(net::Writer&)> values;
    };
    const std::vector<Case> cases = {
        {"the second value cut short", 0b011,
         [](net::Writer& w) {
             // Every case begins with a good value for first. A manager that applied values while
             // still decoding would leave 5 there, and the check for 0 would catch it.
             w.I32(5);
             w.U16(10);  // a string of ten bytes, none there
         }},
        {"a bool that is not one", 0b101,
         [](net::Writer& w) {
             w.I32(5);
             // The mask 0b101 names first and third, so this byte is read as the bool; only 0 and
             // 1 count as one.
             w.U8(7);
         }},
        {"a variable the component does not have", 0b1001, [](net::Writer& w) { w.I32(5); }},
        {"bytes left over", 0b001,
         [](net::Writer& w) {
             w.I32(5);
             // The mask names first alone, so this byte belongs to nothing and spoils the whole
             // message.
             w.U8(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net::Writer w;
        // The header is the same in all cases: object 1, component 0, then the 64-bit mask.
        w.U32(1);
        w.U8(0);
        w.U64(c.mask);
        c.values(w);
        std::vector<uint8_t> batch;
        net::AppendMessage(batch, net::MessageType::Vars, w.Data());
        client->manager.HandleDatagram(1, net::Channel::Reliable, batch);
        EXPECT_EQ(board->first.Get(), 0) << "no value of a bad change is applied";
        EXPECT_TRUE(board->changes.empty());
    }
    // Each case is dropped as one whole message, so the count equals the number of cases.
    EXPECT_EQ(client->manager.Stats().messagesDropped, cases.size());
}

TEST_F(NetworkManagerTest, LostSnapshotsStillLeaveTheClientWhereTheHostIs) {
    Connect();
    // Made bad only after Connect, so joining ran over a good link and the test is about what
    // comes later.
    network.SetConditions({0.25, 0.03, 0.02, 0.05, 0.1});
    std::vector<engine::GameObject*> units;
    for (int i = 0; i < 10; ++i) {
        engine::GameObject* u = host->manager.Instantiate("Unit", {float(i), -12, -12});
        ASSERT_TRUE(host->manager.Spawn(*u));
        units.push_back(u);
    }
    // Spawns must get through despite the loss; the final loop dereferences Find for every unit.
    ASSERT_TRUE(RunUntil([&] {
        for (auto* u : units) {
            if (!client->manager.Find(u->GetComponent<net::NetworkIdentity>()->Id())) return false;
        }
        return true;
    }));
    // Each walks for a different time, then stands: the last move of each must get through.
    for (int frame = 0; frame < 180; ++frame) {
        for (std::size_t i = 0; i < units.size(); ++i) {
            // Unit 0 stops after 10 frames and unit 9 after 10 + 17 * 9 = 163, before the walk
            // ends at 180. The stops are 17 frames apart, so the last moves meet the link at
            // different moments.
            if (frame < int(10 + 17 * i)) units[i]->Translate({0.013f, 0.002f, 0.002f});
        }
        Frame();
    }
    // Two seconds without movement: if the snapshot with a unit's last move was lost, no newer
    // move covers it up, and the host must still get the position across.
    for (int i = 0; i < 120; ++i) Frame();
    for (auto* u : units) {
        const engine::Vec3 shown =
            client->manager.Find(u->GetComponent<net::NetworkIdentity>()->Id())->Owner().Position();
        EXPECT_NEAR(shown.x, u->Position().x, 1.0f / 128);
        EXPECT_NEAR(shown.y, u->Position().y, 1.0f / 128);
        EXPECT_NEAR(shown.z, u->Position().z, 1.0f / 128);
    }
}

}  // namespace

namespace {

TEST_F(NetworkManagerTest, AServerWithoutAClientOfItsOwnStillTakesOneIntoItsScene) {
    Make();
    int hosting = 0;
    host->manager.onStartHost.Subscribe([&] { ++hosting; });
    // StartServer takes the same road as StartHost without a client of its own, so the count below
    // starts at 0 and the remote client makes it 1.
    ASSERT_TRUE(host->manager.StartServer());
    EXPECT_EQ(hosting, 0) << "no hosting event without a client of its own";
    EXPECT_FALSE(host->manager.IsClient());
    EXPECT_EQ(host->manager.ConnectionCount(), 0);
    ASSERT_TRUE(client->manager.StartClient("localhost", host->manager.ListeningPort()));
    ASSERT_TRUE(RunUntil([&] { return client->LocalPlayer() != nullptr; }));
    EXPECT_EQ(host->runtime.ActiveSceneName(), "Lobby");
    EXPECT_EQ(host->manager.ConnectionCount(), 1);
    // Sent from the server, where with no local client the call must reach the remote one and
    // leave the server's own Probe untouched.
    host->ProbeOf(1)->shout("start");
    ASSERT_TRUE(RunUntil([&] { return !client->ProbeOf(1)->heard.empty(); }));
    EXPECT_TRUE(host->ProbeOf(1)->heard.empty()) << "a server without a client runs no call";
}

}  // namespace

namespace {

TEST_F(NetworkManagerTest, AClientCannotSendTheHostsMessages) {
    Connect();
    // Asks the host's Probe who sent the command, because the id by which the host knows the
    // client is not visible on the client.
    const net::PeerId peer = [&] {
        // The client's connection as the host names it: the sender of a command it sends.
        client->ProbeOf(1)->add(1);
        RunUntil([&] { return !host->ProbeOf(1)->senders.empty(); });
        return host->ProbeOf(1)->senders.at(0);
    }();
    // Counted before the forging, so that an object added or removed by a forged message shows up
    // as a difference.
    const std::size_t objects = host->runtime.ActiveScene()->ObjectCount();
    engine::LogCapture log;
    net::Writer scene;
    scene.String("Battle");
    scene.U32(99);
    net::Writer vars;
    // Object 1, component 0, mask bit 0: a well-formed change that would set the board's first to
    // 1000 if the host took it.
    vars.U32(1);
    vars.U8(0);
    vars.U64(1);
    vars.I32(1000);
    net::Writer spawn;
    // The body ends after the template id, yet it counts among the messages turned down by type,
    // which come before any reading of the body.
    spawn.U32(net::kFirstSpawnedNetId + 77);
    spawn.I32(0);
    const std::vector<std::pair<net::MessageType, std::vector<uint8_t>>> forged = {
        {net::MessageType::SceneChange, scene.Data()},
        {net::MessageType::Vars, vars.Data()},
        {net::MessageType::Spawn, spawn.Data()},
        {net::MessageType::Despawn, std::vector<uint8_t>{1, 0, 0, 0}},
        {net::MessageType::Welcome, std::vector<uint8_t>{1, 0, 20}},
        {net::MessageType::Refuse, std::vector<uint8_t>{0, 0}},
    };
    for (const auto& [type, body] : forged) {
        std::vector<uint8_t> batch;
        // Each message travels in a batch of its own, so refusing one cannot hide what happens to
        // the next.
        net::AppendMessage(batch, type, body);
        host->manager.HandleDatagram(peer, net::Channel::Reliable, batch);
    }
    // Frames for a scene change or a removal to take effect, had one been accepted.
    for (int i = 0; i < 10; ++i) Frame();
    // One line for each of the six, so every type was turned down for its direction and not for
    // its contents.
    EXPECT_EQ(log.Count("a host's message sent by peer"), int(forged.size()));
    EXPECT_EQ(host->runtime.ActiveSceneName(), "Lobby");
    EXPECT_EQ(host->ProbeOf(1)->first.Get(), 0);
    EXPECT_EQ(host->runtime.ActiveScene()->ObjectCount(), objects);
    // The forged Despawn named object 1, so the board must still be there.
    EXPECT_TRUE(host->manager.Find(1));
    EXPECT_EQ(host->manager.ConnectionCount(), 2) << "the client stays; only its messages go";
}

}  // namespace
