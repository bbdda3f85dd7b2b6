#pragma once
// The end of a networked battle on one device. The host's own units reaching the far end decide
// it (EndGameJudge); every device then shows its own player the victory or the defeat screen
// with its own counters. A remote client's report of the end is only logged.
#include <functional>
#include <string>

#include "engine/handle.h"
#include "engine/ui.h"
#include "game/multiplayer/end_game.h"
#include "net/network_behaviour.h"

namespace game::mp {

class EndGameMultiplayer : public net::NetworkBehaviour {
  public:
    // Scene values.
    engine::Handle<engine::Canvas> winMenu;
    engine::Handle<engine::Canvas> looseMenu;
    // Appends this device's counters to the screens (the battle's GameVariables::SetText).
    std::function<void()> setText;

    // Run-time state.
    std::string localPlayer;

    net::SyncVar<bool> hasGameEnded{*this, "hasGameEnded", false,
                                    [this](bool o, bool n) { EndGame(o, n); }};
    net::SyncVar<int32_t> playerWonId{*this, "playerWonId", 0};
    net::Command<int32_t> CmdEndGame{
        *this, "CmdEndGame", net::CommandAuth::AnyClient,
        [this](net::PeerId sender, int32_t id) { OnCmdEndGame(sender, id); }};

    // The screen this device shows (None while the battle runs).
    DeviceResult Result() const { return result; }
    const EndGameJudge& Judge() const { return judge; }

    void Start() override;
    void Update() override;

  private:
    void OnCmdEndGame(net::PeerId sender, int32_t id);
    void EndGame(bool oldValue, bool newValue);
    void ShowEnd();

    EndGameJudge judge;
    // Set by the handler; the screen waits for the frame's update so the winner's variable,
    // which arrives with it, has been applied too.
    bool endPending = false;
    DeviceResult result = DeviceResult::None;
};

}  // namespace game::mp
