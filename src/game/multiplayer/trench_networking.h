#pragma once
// One trench's shared state in a networked battle: each player's lock flag and the counter
// label. The host counts the soldiers itself and sends the label only when it changes; a
// client's lock sets only the client's flag.
#include <array>
#include <functional>
#include <string>

#include "game/multiplayer/trench_sync.h"
#include "net/network_behaviour.h"

namespace game::mp {

class TrenchNetworking : public net::NetworkBehaviour {
  public:
    // Sets the trench's count label on this device (the trench builder wires it).
    std::function<void(const std::string&)> setLabel;

    net::SyncVar<bool> firstPlayerLocked{*this, "firstPlayerLocked", false};
    net::SyncVar<bool> secondPlayerLocked{*this, "secondPlayerLocked", false};
    net::SyncVar<std::string> text{
        *this, "text", std::string{},
        [this](const std::string& o, const std::string& n) { OnTextChanged(o, n); }};

    net::Command<int32_t> ChangeTrenchText{
        *this, "ChangeTrenchText", net::CommandAuth::AnyClient,
        [this](net::PeerId sender, int32_t count) { OnChangeTrenchText(sender, count); }};
    net::Command<std::string, std::string> CmdChangeText{
        *this, "CmdChangeText", net::CommandAuth::AnyClient,
        [this](net::PeerId sender, const std::string& o, const std::string& n) {
            OnCmdChangeText(sender, o, n);
        }};
    net::Command<int32_t, bool> ChangeLock{*this, "ChangeLock", net::CommandAuth::AnyClient,
                                           [this](net::PeerId sender, int32_t player, bool locked) {
                                               OnChangeLock(sender, player, locked);
                                           }};
    net::Call<std::string> RpcChangeText{
        *this, "RpcChangeText", [this](const std::string& value) { OnRpcChangeText(value); }};

    TrenchLocks Locks() const { return {firstPlayerLocked.Get(), secondPlayerLocked.Get()}; }
    // The host's own count of the trench, every frame (unchanged counts cost nothing).
    void HostCount(int soldierCount) { OnChangeTrenchText(net::kLocalPeer, soldierCount); }
    // Lock changes the host carried out for each player (0 host, 1 client).
    const std::array<int, 2>& LocksCarriedOut() const { return locksCarriedOut; }
    // The label this device shows.
    const std::string& Label() const { return label; }

  private:
    void OnTextChanged(const std::string& oldValue, const std::string& newValue);
    void OnChangeTrenchText(net::PeerId sender, int32_t count);
    void OnCmdChangeText(net::PeerId sender, const std::string& oldValue,
                         const std::string& newValue);
    void OnChangeLock(net::PeerId sender, int32_t player, bool locked);
    void OnRpcChangeText(const std::string& value);
    void SetLabel(const std::string& value);

    std::string label;
    std::array<int, 2> locksCarriedOut{};
};

}  // namespace game::mp
