// The selection screen and the lobby around the connection, stepped frame by frame against a
// scripted network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/multiplayer_game.h"
#include "game/multiplayer/connection_flow.h"

namespace game::mp {
namespace {

// A network that records what the flow asked and answers as the test says.
struct ScriptedNetwork {
    // The answers the network gives. A test sets them before it steps the flow; left alone, both
    // starts succeed.
    bool hostStarts = true;
    bool clientStarts = true;
    // Requests in the order the flow made them. The client start carries its address in the same
    // string, so one comparison checks order and argument together.
    std::vector<std::string> calls;
    ConnectionFlow* flow = nullptr;

    // The callbacks capture `this`, so the network has to stay in place and outlive the flow.
    // Tests declare it first for that reason: locals are destroyed in reverse order. A successful
    // start only returns true here; the matching OnStartClient or OnStartHost event is sent by the
    // test itself.
    ConnectionSeam Seam() {
        ConnectionSeam s;
        s.startHost = [this](std::string& error) {
            calls.push_back("startHost");
            if (!hostStarts) error = "port in use";
            return hostStarts;
        };
        s.startClient = [this](const std::string& address, std::string& error) {
            calls.push_back("startClient " + address);
            if (!clientStarts) error = "no route";
            return clientStarts;
        };
        s.stopHost = [this] { calls.push_back("stopHost"); };
        s.stopClient = [this] { calls.push_back("stopClient"); };
        s.nextMap = [this] { calls.push_back("nextMap"); };
        // Fixed at 0.6 s and not recorded, so `calls` stays empty until the flow really starts
        // something.
        s.joinWait = [] { return 0.6; };
        return s;
    }
};

constexpr double kFrame = 1.0 / 60;

// Steps whole frames, so a run can last a frame or so longer than asked. The tests keep their
// checks a few frames clear of each threshold.
void RunFor(ConnectionFlow& flow, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) flow.Step(kFrame);
}

TEST(ConnectionFlow, AddressField) {
    EXPECT_EQ(HostnameFromField(""), "localhost");
    EXPECT_EQ(HostnameFromField(" 192.168.1.4 "), " 192.168.1.4 ");  // taken as typed
    EXPECT_TRUE(IsBlankAddress("   "));
    EXPECT_TRUE(IsBlankAddress(""));
    EXPECT_FALSE(IsBlankAddress(" a "));
}

// Spaces are refused on the spot, whereas an empty field is joined as localhost, as the next test
// shows.
TEST(ConnectionFlow, BlankAddressShowsCannotFindServerWithoutTrying) {
    ScriptedNetwork net;
    ConnectionFlow flow(net.Seam());
    flow.SetHostname("   ");
    flow.JoinGameClick();
    // Two seconds is well past the 0.6 s join wait, so the empty call list also rules out an
    // attempt that was merely delayed.
    RunFor(flow, 2);
    EXPECT_TRUE(flow.CannotFindServerShown());
    EXPECT_FALSE(flow.LoadingWheel());
    EXPECT_TRUE(net.calls.empty());
}

TEST(ConnectionFlow, NoHostGivesCannotFindServerAfterTheTimeout) {
    ScriptedNetwork net;
    ConnectionFlow flow(net.Seam());
    flow.SetHostname("");
    flow.JoinGameClick();
    EXPECT_TRUE(flow.LoadingWheel());
    EXPECT_FALSE(flow.ButtonsPressable());
    RunFor(flow, 0.55);
    EXPECT_TRUE(net.calls.empty());  // the join's wait has not passed
    RunFor(flow, 0.1);
    ASSERT_EQ(net.calls, (std::vector<std::string>{"startClient localhost"}));
    // The network only accepted the start; this event tells the flow that the client is running,
    // still without any host having answered.
    flow.OnStartClient();
    EXPECT_EQ(flow.BackButtonText(), "Disconnect");
    // Together the two runs bracket the timeout: nothing is shown 4.9 s after the client started,
    // and the notice is up by about 5.1 s.
    RunFor(flow, 4.9);
    EXPECT_FALSE(flow.CannotFindServerShown());
    EXPECT_TRUE(flow.LoadingWheel());
    RunFor(flow, 0.2);
    EXPECT_TRUE(flow.CannotFindServerShown());
    EXPECT_FALSE(flow.LoadingWheel());
    EXPECT_TRUE(flow.ButtonsPressable());
    // Giving up also has to stop the client, or it would go on trying behind the notice.
    EXPECT_EQ(net.calls.back(), "stopClient");
}

TEST(ConnectionFlow, ARefusedHandshakeShowsCannotFindServerAtOnceWithTheReason) {
    ScriptedNetwork net;
    ConnectionFlow flow(net.Seam());
    flow.OnSceneLoaded(kSelectionScene);
    flow.SetHostname("");
    flow.JoinGameClick();
    RunFor(flow, 0.7);
    flow.OnStartClient();
    RunFor(flow, 0.1);
    // The host answers with a refusal long before the connect timeout.
    flow.OnRefused("protocol version 2 is not this host's 1");
    // The stop follows the refusal. It must neither wipe the reason nor be taken for a lost
    // connection.
    flow.OnStopClient();
    EXPECT_TRUE(flow.CannotFindServerShown());
    EXPECT_FALSE(flow.LoadingWheel());
    EXPECT_TRUE(flow.ButtonsPressable());
    EXPECT_EQ(flow.LastError(), "protocol version 2 is not this host's 1");
    EXPECT_FALSE(flow.ConnectionLostShown());
    // Dismissed, it stays dismissed: the timeout it replaced does not bring it back.
    flow.DismissNotices();
    RunFor(flow, 6);
    EXPECT_FALSE(flow.CannotFindServerShown());
}

TEST(ConnectionFlow, TimeoutDoesNothingOnceInTheLobby) {
    ScriptedNetwork net;
    ConnectionFlow flow(net.Seam());
    flow.JoinGameClick();
    RunFor(flow, 0.7);
    flow.OnStartClient();
    RunFor(flow, 1);
    flow.OnSceneLoaded(kLobbyScene);
    RunFor(flow, 6);
    EXPECT_FALSE(flow.CannotFindServerShown());
    // The one call is startClient. A timeout still live in the lobby would have added a
    // stopClient.
    EXPECT_EQ(net.calls.size(), 1u);
}

TEST(ConnectionFlow, ClientThatCannotStart) {
    ScriptedNetwork net;
    net.clientStarts = false;
    ConnectionFlow flow(net.Seam());
    flow.JoinGameClick();
    // Only about 0.1 s remains after the 0.6 s join wait, so the failure is shown straight away
    // and not through the connect timeout.
    RunFor(flow, 0.7);
    EXPECT_TRUE(flow.CannotFindServerShown());
    EXPECT_FALSE(flow.LoadingWheel());
    EXPECT_EQ(flow.LastError(), "no route");
    EXPECT_EQ(net.calls.back(), "stopClient");
}

TEST(ConnectionFlow, HostThatCannotStartShowsTheHostError) {
    ScriptedNetwork net;
    net.hostStarts = false;
    ConnectionFlow flow(net.Seam());
    flow.HostGameClick();
    // Hosting has a wait of its own: no call by 0.4 s, and both the start and its clean-up by
    // about 0.6 s.
    RunFor(flow, 0.4);
    EXPECT_TRUE(net.calls.empty());
    RunFor(flow, 0.2);
    EXPECT_TRUE(flow.HostErrorShown());
    // A start that failed is still followed by a stop.
    EXPECT_EQ(net.calls, (std::vector<std::string>{"startHost", "stopHost"}));
}

TEST(ConnectionFlow, LostConnectionInLobbyOrBattleShowsTheNoticeOnSelection) {
    for (const char* where : {kLobbyScene, kBattleScene}) {
        ScriptedNetwork net;
        ConnectionFlow flow(net.Seam());
        flow.JoinGameClick();
        RunFor(flow, 0.7);
        flow.OnStartClient();
        flow.OnSceneLoaded(kLobbyScene);
        // A battle is reached through the lobby. In the lobby case this loads the same scene
        // twice, which must change nothing.
        flow.OnSceneLoaded(where);
        flow.OnStopClient();
        // The flow returns to the selection scene by itself; no scene event was sent for it.
        EXPECT_EQ(flow.Scene(), kSelectionScene) << where;
        EXPECT_FALSE(flow.LoadingWheel()) << where;
        EXPECT_TRUE(flow.ConnectionLostShown()) << where;
        // Going into a network game again clears the notice.
        flow.OnSceneLoaded(kLobbyScene);
        EXPECT_FALSE(flow.ConnectionLostShown());
    }
}

TEST(ConnectionFlow, StoppingFromTheSelectionScreenShowsNoNotice) {
    ScriptedNetwork net;
    ConnectionFlow flow(net.Seam());
    flow.JoinGameClick();
    RunFor(flow, 0.7);
    flow.OnStartClient();
    // The player leaves before any lobby was loaded, so the stop that follows is an intended one.
    flow.BackClick();
    RunFor(flow, 0.6);
    EXPECT_EQ(net.calls.back(), "stopClient");
    flow.OnStopClient();
    EXPECT_FALSE(flow.ConnectionLostShown());
}

TEST(ConnectionFlow, HostsBackButtonClosesTheServer) {
    ScriptedNetwork net;
    ConnectionFlow flow(net.Seam());
    flow.HostGameClick();
    RunFor(flow, 0.6);
    flow.OnStartHost();
    // A host gets both start events. The later client event must not turn the button into the
    // "Disconnect" a plain client sees.
    flow.OnStartClient();
    flow.OnSceneLoaded(kLobbyScene);
    EXPECT_EQ(flow.BackButtonText(), "Close server");
    flow.BackClick();
    RunFor(flow, 0.6);
    EXPECT_EQ(net.calls.back(), "stopHost");
}

TEST(ConnectionFlow, LobbyCountAndStartButton) {
    EXPECT_EQ(PlayersConnectedText(1), "Connected players: 1/2");
    struct Case {
        bool onHost;
        int players;
        bool interactable;
        const char* text;
    };
    // With one player the button is dead and blank on both sides. With two, only the host can
    // press it, and the client reads why it waits.
    const Case cases[] = {
        {true, 1, false, ""},
        {false, 1, false, ""},
        {true, 2, true, "Start game"},
        {false, 2, false, "Waiting for host"},
    };
    for (const Case& c : cases) {
        const StartButtonState s = StartButtonFor(c.onHost, c.players);
        EXPECT_EQ(s.interactable, c.interactable);
        EXPECT_EQ(s.text, c.text);
    }
    ScriptedNetwork net;
    ConnectionFlow flow(net.Seam());
    flow.StartClick();
    // Like hosting, the map change waits: not yet at 0.4 s, done by about 0.6 s, and asked for
    // once.
    RunFor(flow, 0.4);
    EXPECT_TRUE(net.calls.empty());
    RunFor(flow, 0.2);
    EXPECT_EQ(net.calls, (std::vector<std::string>{"nextMap"}));
}

}  // namespace
}  // namespace game::mp

namespace app {
namespace {

TEST(JoinAddress, AddressAndPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* address;
        uint16_t port;
    };
    // The rows cover the edges of the split. An empty host part means localhost, and "::1" is kept
    // whole instead of being cut at a colon. Ports 0 and 65536 lie just outside 1 to 65535, and a
    // colon with no number after it is an error.
    const Case cases[] = {
        {"192.168.1.4", true, "192.168.1.4", 7777},
        {"192.168.1.4:8000", true, "192.168.1.4", 8000},
        {"localhost:1", true, "localhost", 1},
        {":9000", true, "localhost", 9000},
        {"", true, "localhost", 7777},
        {"::1", true, "::1", 7777},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:12ab", false, "", 0},
        {"host:", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string address, error;
        uint16_t port = 7777;
        EXPECT_EQ(ParseAddress(c.text, address, port, error), c.ok) << c.text;
        // A refused text must give a reason. The address and port of these rows are fillers and
        // are not compared.
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(address, c.address) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

}  // namespace
}  // namespace app
