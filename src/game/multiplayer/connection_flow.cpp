/*
 * Turns button clicks and network events into the flags and texts the screen reads. A click does
 * not call the network itself: it arms a countdown, and Step, run once a frame, makes the call
 * through the seam when that countdown ends. The network's answers come back through the On...
 * handlers, which update the shared flags and the current scene name.
 */
#include "game/multiplayer/connection_flow.h"

#include <algorithm>
#include <cctype>

#include "engine/log.h"

namespace game::mp {

std::string HostnameFromField(const std::string& text) {
    return text.empty() ? std::string("localhost") : text;
}

// An empty string counts as blank, since all_of holds on an empty range. The unsigned char
// parameter matters: isspace is undefined for negative values, which bytes above 0x7F could give.
bool IsBlankAddress(const std::string& address) {
    return std::all_of(address.begin(), address.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

std::string PlayersConnectedText(int playersConnected) {
    return "Connected players: " + std::to_string(playersConnected) + "/2";
}

StartButtonState StartButtonFor(bool onHost, int playersConnected) {
    if (playersConnected < kMinPlayerCount) return {false, {}};
    if (onHost) return {true, "Start game"};
    return {false, "Waiting for host"};
}

void ConnectionFlow::HostGameClick() {
    buttonsPressable = false;
    hostWait.left = kButtonWait;
}

void ConnectionFlow::JoinGameClick() {
    if (IsBlankAddress(address)) {
        cannotFindServer = true;
        return;
    }
    loadingWheel = true;
    buttonsPressable = false;
    joinWait.left = seam.joinWait ? seam.joinWait() : kJoinWaitMin;
}

void ConnectionFlow::StartClick() {
    startWait.left = kButtonWait;
}

void ConnectionFlow::BackClick() {
    backWait.left = kButtonWait;
}

void ConnectionFlow::DismissNotices() {
    cannotFindServer = false;
    hostError = false;
    connectionLostShown = false;
}

void ConnectionFlow::OnStartHost() {
    onHost = true;
    backText = "Close server";
    loadingWheel = false;
}

void ConnectionFlow::OnStartClient() {
    // A host's own client must not replace "Close server", so OnStartHost has to come first.
    if (!onHost) backText = "Disconnect";
    connectTimeout.left = kConnectTimeout;
}

void ConnectionFlow::OnStopServer() {
    onHost = false;
    buttonsPressable = true;
    if (scene.starts_with(kSelectionScene)) loadingWheel = false;
}

void ConnectionFlow::OnStopClient() {
    buttonsPressable = true;
    // The scene is read here, before OnSceneLoaded below overwrites it; that call then turns
    // connectionLost into the visible notice.
    if (scene.starts_with(kBattleScene) || scene.starts_with(kLobbyScene)) connectionLost = true;
    // A stopped client connects no more, wherever it stopped.
    loadingWheel = false;
    backText = "Back";
    // A network game that ended brings the device back to the selection screen.
    if (scene != kSelectionScene) OnSceneLoaded(kSelectionScene);
}

void ConnectionFlow::OnRefused(const std::string& reason) {
    lastError = reason;
    // Stops the countdown; left running, it would end later on the selection screen and stop
    // everything, even a new attempt.
    connectTimeout.left = -1;
    loadingWheel = false;
    buttonsPressable = true;
    if (scene.starts_with(kSelectionScene)) cannotFindServer = true;
}

void ConnectionFlow::OnSceneLoaded(const std::string& name) {
    scene = name;
    if (name.starts_with(kSelectionScene) && connectionLost) connectionLostShown = true;
    connectionLost = false;
    if (!name.starts_with(kSelectionScene)) {
        cannotFindServer = false;
        hostError = false;
        connectionLostShown = false;
    }
}

void ConnectionFlow::StopAll() {
    if (seam.stopHost) seam.stopHost();
    if (seam.stopClient) seam.stopClient();
}

// Each Tick returns true once, on the step where its time runs out: with 0.5 left and steps of
// 0.2, the third step fires.
void ConnectionFlow::Step(double dt) {
    if (hostWait.Tick(dt)) {
        std::string error;
        // An unset startHost counts as a failure, with an empty error text.
        if (!seam.startHost || !seam.startHost(error)) {
            lastError = error;
            engine::Log::Error(error);
            hostError = true;
            buttonsPressable = true;
            if (seam.stopHost) seam.stopHost();
        }
    }
    if (joinWait.Tick(dt)) {
        std::string error;
        if (!seam.startClient || !seam.startClient(address, error)) {
            lastError = error;
            engine::Log::Error(error);
            loadingWheel = false;
            cannotFindServer = true;
            buttonsPressable = true;
            if (seam.stopClient) seam.stopClient();
        }
    }
    // Tick must come first: with the scene tested first, the countdown would freeze in the lobby
    // and resume on return to the selection screen.
    if (connectTimeout.Tick(dt) && scene == kSelectionScene) {
        StopAll();
        buttonsPressable = true;
        loadingWheel = false;
        cannotFindServer = true;
    }
    if (startWait.Tick(dt) && seam.nextMap) seam.nextMap();
    if (backWait.Tick(dt)) {
        // The role is read when the wait ends, not at the click.
        if (onHost) {
            if (seam.stopHost) seam.stopHost();
        } else if (seam.stopClient) {
            seam.stopClient();
        }
    }
}

}  // namespace game::mp
