#include "game/multiplayer/trench_networking.h"

#include "engine/log.h"
#include "game/multiplayer/peers.h"

namespace game::mp {

void TrenchNetworking::OnTextChanged(const std::string& oldValue, const std::string& newValue) {
    // Only the host passes the label on, by the call below. A client shows the value as it
    // arrives: a label changed before this device had its copy of the trench comes with the
    // trench's state, not by the call.
    if (IsServer()) {
        CmdChangeText(oldValue, newValue);
    } else {
        SetLabel(newValue);
    }
}

void TrenchNetworking::OnChangeTrenchText(net::PeerId sender, int32_t count) {
    if (!FromHostDevice(sender)) return LogRefused("ChangeTrenchText", sender, "host counts");
    if (count < 0 || count > kMaxTrenchCount)
        return LogRefused("ChangeTrenchText", sender, "count out of range");
    text = TrenchCountText(count);
}

void TrenchNetworking::OnCmdChangeText(net::PeerId sender, const std::string&,
                                       const std::string& newValue) {
    if (!FromHostDevice(sender)) return LogRefused("CmdChangeText", sender, "host labels");
    RpcChangeText(newValue);
}

void TrenchNetworking::OnChangeLock(net::PeerId sender, int32_t player, bool locked) {
    TrenchLocks locks = Locks();
    if (!ApplyLock(locks, player, locked, FromHostDevice(sender)))
        return LogRefused("ChangeLock", sender, "player out of range");
    firstPlayerLocked = locks.firstPlayerLocked;
    secondPlayerLocked = locks.secondPlayerLocked;
    ++locksCarriedOut[PlayerOfSender(sender)];
}

void TrenchNetworking::OnRpcChangeText(const std::string& value) {
    engine::Log::Info("RunningChangeText");
    SetLabel(value);
}

void TrenchNetworking::SetLabel(const std::string& value) {
    label = value;
    if (setLabel) {
        setLabel(value);
    } else {
        engine::Log::Error("textMeshPro was null");
    }
}

}  // namespace game::mp
