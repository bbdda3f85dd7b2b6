#include "game/multiplayer/soldier_variables.h"

#include "engine/game_object.h"
#include "engine/random.h"
#include "game/battle/battle_types.h"
#include "game/battle/encounter.h"
#include "game/battle/soldier.h"
#include "game/multiplayer/multiplayer_spawner.h"
#include "game/multiplayer/peers.h"
#include "game/multiplayer/trench_networking.h"
#include "net/network_manager.h"

namespace game::mp {

namespace {
Soldier* SoldierOf(engine::Component& c) {
    return c.Owner().GetComponent<Soldier>();
}
}  // namespace

void SoldierVariables::Update() {
    if (!IsServer()) return;
    // The host is the only writer: its own frame's check runs here at once rather than through
    // the command queue, where a soldier removed later in the frame would leave it dangling.
    OnSetIsAttacking(net::kLocalPeer);
    OnSetIsInTrench(net::kLocalPeer);
}

void SoldierVariables::OnSetIsAttacking(net::PeerId sender) {
    if (!FromHostDevice(sender)) return LogRefused("SetIsAttacking", sender, "host's soldiers");
    Soldier* s = SoldierOf(*this);
    engine::GameObject* range = s ? s->Owner().FindChild(names::kRange) : nullptr;
    auto* e = range ? range->GetComponent<Encounter>() : nullptr;
    isAttacking = e && e->HasEnemies();
}

void SoldierVariables::OnSetIsInTrench(net::PeerId sender) {
    if (!FromHostDevice(sender)) return LogRefused("SetIsInTrench", sender, "host's soldiers");
    if (Soldier* s = SoldierOf(*this)) isInTrench = s->IsInTrench();
}

void SoldierVariables::OnSetGrenadePosition(net::PeerId sender, engine::Vec3 pos) {
    if (!FromHostDevice(sender)) return LogRefused("SetGrenadePosition", sender, "host's soldiers");
    if (!OnField(pos)) return;
    grenadeX = engine::Random::Range(pos.x - 0.4f, pos.x + 0.4f);
    grenadeY = engine::Random::Range(pos.y - 0.4f, pos.y + 0.4f);
}

void SoldierVariables::OnSetMortarTrench(net::PeerId sender, uint32_t trench) {
    // The client's mortar teams do not aim (the host's copy of them does).
    if (!FromHostDevice(sender)) return LogRefused("SetMortarTrench", sender, "host aims");
    if (trench != 0) {
        net::NetworkIdentity* id = Manager() ? Manager()->Find(trench) : nullptr;
        if (!id || !id->Owner().GetComponentInChildren<TrenchNetworking>())
            return LogRefused("SetMortarTrench", sender, "no such trench");
    }
    nowAttackingTrenchMultiplayer = trench;
}

void SoldierVariables::OnSetMortarShotPosition(net::PeerId sender, engine::Vec3 pos, float lo,
                                               float hi) {
    if (!FromHostDevice(sender)) return LogRefused("SetMortarShotPosition", sender, "host aims");
    if (!OnField(pos) || !(lo <= hi) || !OnField({pos.x, lo, 0}) || !OnField({pos.x, hi, 0}))
        return;
    shotPosition = engine::Vec3{engine::Random::Range(pos.x - 0.7f, pos.x + 0.7f),
                                engine::Random::Range(lo, hi), -2};
}

}  // namespace game::mp
