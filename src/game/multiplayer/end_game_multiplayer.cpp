/*
 * Carries the host's verdict to each device's end screen. An accepted command writes the winner
 * and the flag; the flag's change handler only marks the end as pending, and the next Update shows
 * the screen once.
 */
#include "game/multiplayer/end_game_multiplayer.h"

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "game/battle/battle_types.h"
#include "game/multiplayer/peers.h"

namespace game::mp {

void EndGameMultiplayer::Start() {
    // If no tagged object exists yet, the name stays empty and ShowEnd searches again.
    if (engine::GameObject* local = GetScene().FindWithTag(tags::kActualMultiplayerPlayer))
        localPlayer = local->Name();
}

void EndGameMultiplayer::OnCmdEndGame(net::PeerId sender, int32_t id) {
    if (!FromHostDevice(sender)) {
        // The host sees every arrival itself; a client's report is a claim, not a decision.
        const EndClaim claim = judge.PeerClaim(id);
        if (claim != EndClaim::Agrees) LogRefused("CmdEndGame", sender, EndClaimName(claim));
        return;
    }
    // False for a repeated arrival or a bad id, so the variables are written once per battle.
    if (!judge.UnitReachedEnd(id)) return;
    playerWonId = judge.State().playerWonId;
    hasGameEnded = true;
}

void EndGameMultiplayer::EndGame(bool, bool newValue) {
    if (newValue) endPending = true;
}

void EndGameMultiplayer::Update() {
    if (!endPending) return;
    endPending = false;
    ShowEnd();
}

void EndGameMultiplayer::ShowEnd() {
    engine::Time::SetSpeed(0);
    if (localPlayer.empty()) Start();
    // With winner 1, "Player_1" gets Victory and "Player_0" Defeat; a name still empty counts as
    // number 0.
    result = ResultFor(LocalNumberFromName(localPlayer), {hasGameEnded.Get(), playerWonId.Get()});
    const bool won = result == DeviceResult::Victory;
    if (engine::Canvas* c = winMenu.Get()) c->SetShown(won);
    if (engine::Canvas* c = looseMenu.Get()) c->SetShown(!won);
    if (setText) setText();
    engine::Log::Info(std::string("Networked battle over: ") + std::string(ResultName(result)));
}

}  // namespace game::mp
