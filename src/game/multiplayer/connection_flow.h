#pragma once
// What the selection screen and the lobby show around the connection, stepped once a frame: the
// address the client connects to, the short waits before hosting and joining, the five-second
// connect timeout, the cannot-find-server, host-error and connection-lost notices, the loading
// wheel, the back button's text, the lobby's player count and start button. It drives the
// network through a small seam so it runs the same over ENet, in memory and in tests.
#include <functional>
#include <string>

namespace game::mp {

inline constexpr const char* kSelectionScene = "MultiplayerSelection";
inline constexpr const char* kLobbyScene = "MultiplayerLobby";
inline constexpr const char* kBattleScene = "MultiplayerLevelTemplate";

// The waits of the host, start and back buttons, seconds.
inline constexpr double kButtonWait = 0.5;
// A join waits a random time in this range before the client starts.
inline constexpr double kJoinWaitMin = 0.3;
inline constexpr double kJoinWaitMax = 0.8;
// A client not in the lobby this long after it started gives up.
inline constexpr double kConnectTimeout = 5.0;
// The lobby starts the battle with this many players.
inline constexpr int kMinPlayerCount = 2;

// The address a typed field gives: the text as typed, or "localhost" when it is empty.
std::string HostnameFromField(const std::string& text);
// Whether the address is empty or blanks only (a join then shows cannot-find-server).
bool IsBlankAddress(const std::string& address);

// "Connected players: 1/2".
std::string PlayersConnectedText(int playersConnected);

// The start button of the lobby.
struct StartButtonState {
    bool interactable = false;
    std::string text;  // empty: left as it was
};
StartButtonState StartButtonFor(bool onHost, int playersConnected);

// What the flow asks of the network. Start operations return false with the reason on failure.
struct ConnectionSeam {
    std::function<bool(std::string& error)> startHost;
    std::function<bool(const std::string& address, std::string& error)> startClient;
    std::function<void()> stopHost;  // stop host, then stop server
    std::function<void()> stopClient;
    std::function<void()> nextMap;     // the start button's request (host call or client command)
    std::function<double()> joinWait;  // a draw in [kJoinWaitMin, kJoinWaitMax]
};

class ConnectionFlow {
  public:
    explicit ConnectionFlow(ConnectionSeam seam) : seam(std::move(seam)) {}

    // Bound to the controls.
    void SetHostname(const std::string& fieldText) { address = HostnameFromField(fieldText); }
    void HostGameClick();
    void JoinGameClick();
    void StartClick();
    void BackClick();
    // The OK of a notice.
    void DismissNotices();

    // The network's events.
    void OnStartHost();
    void OnStartClient();
    void OnStopServer();
    void OnStopClient();
    // The host refused this client's handshake (another protocol or game version, a full game):
    // the cannot-find-server notice at once, the reason kept as the last error.
    void OnRefused(const std::string& reason);
    // A scene finished loading on this device (the network layer changes scenes).
    void OnSceneLoaded(const std::string& name);

    void Step(double dt);

    // What the screen shows.
    const std::string& Address() const { return address; }
    const std::string& Scene() const { return scene; }
    bool LoadingWheel() const { return loadingWheel; }
    bool CannotFindServerShown() const { return cannotFindServer; }
    bool HostErrorShown() const { return hostError; }
    bool ConnectionLostShown() const { return connectionLostShown; }
    bool ButtonsPressable() const { return buttonsPressable; }
    const std::string& BackButtonText() const { return backText; }
    bool OnHost() const { return onHost; }
    const std::string& LastError() const { return lastError; }

  private:
    struct Wait {
        double left = -1;  // < 0: not running
        bool Tick(double dt) {
            if (left < 0) return false;
            left -= dt;
            if (left > 0) return false;
            left = -1;
            return true;
        }
    };
    void StopAll();

    ConnectionSeam seam;
    std::string address = "localhost";
    std::string scene = kSelectionScene;
    bool loadingWheel = false;
    bool cannotFindServer = false;
    bool hostError = false;
    bool connectionLostShown = false;
    bool connectionLost = false;
    bool buttonsPressable = true;
    bool onHost = false;
    std::string backText = "Back";
    std::string lastError;
    Wait hostWait, joinWait, startWait, backWait, connectTimeout;
};

}  // namespace game::mp
