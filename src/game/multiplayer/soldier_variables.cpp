#include "game/multiplayer/soldier_variables.h"

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "game/battle/animation_parameters.h"
#include "game/battle/battle_types.h"
#include "game/battle/device_role.h"
#include "game/battle/encounter.h"
#include "game/battle/soldier.h"
#include "game/multiplayer/multiplayer_spawner.h"
#include "game/multiplayer/networked_counters.h"
#include "game/multiplayer/peers.h"
#include "game/multiplayer/player_click_multiplayer.h"
#include "game/multiplayer/trench_networking.h"
#include "net/network_manager.h"

namespace game::mp {

namespace {
Soldier* SoldierOf(engine::Component& c) {
    return c.Owner().GetComponent<Soldier>();
}

// The in-combat message floats this far above the soldier.
constexpr float kInCombatRaise = 0.25f;

// He may be ordered out: in a trench, no enemy in reach, standing and alive.
bool MayLeave(Soldier& s) {
    const engine::Animator* a = s.Anim();
    const Encounter* e = s.GetEncounter();
    return a && (!e || !e->HasEnemies()) && a->GetBool(anim::kIsInTrench) &&
           a->GetBool(anim::kCanBeAttacked) && !a->GetBool(anim::kIsDead);
}
}  // namespace

void SoldierVariables::Update() {
    if (!IsServer()) return;
    // The host is the only writer: its own frame's check runs here at once rather than through
    // the command queue, where a soldier removed later in the frame would leave it dangling.
    OnSetIsAttacking(net::kLocalPeer);
    OnSetIsInTrench(net::kLocalPeer);
    if (Soldier* s = SoldierOf(*this)) isDead = s->HasDied();
}

void SoldierVariables::OnDeathReported() {
    // The host counts its deaths as they happen; a client, as the host reports them.
    if (IsServer()) return;
    if (auto* counters = GetScene().FindComponent<NetworkedCounters>())
        counters->CountDeath(Owner());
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

void SoldierVariables::OnOverlapEnd(engine::BoxVolume& self, engine::BoxVolume& other) {
    Soldier* s = SoldierOf(*this);
    if (!s || &self != s->OwnBox() || !other.Owner().CompareTag(tags::kPlayerClick)) return;
    // Each player's marker orders that player's soldiers only.
    const int player = MarkerPlayer(other.Owner().Name());
    if (player != s->PlayerAffiliation()) return;
    // The host runs the soldiers: the order is carried out there.
    if (s->DoesEverything()) Order();
    // The message shows on the screen of the player who tapped, from the host's view of him.
    const int local = DeviceRoleOf(*this) == DeviceRole::Client ? kClientPlayer : kHostPlayer;
    if (player == local && isInTrench.Get() && isAttacking.Get() && s->InCombatTemplate()) {
        const engine::Vec3 at = s->Owner().Position() + engine::Vec3{0, kInCombatRaise, 0};
        engine::GameObject& message =
            GetScene().Instantiate(s->InCombatTemplate(), {at.x, at.y, 0});
        message.SetParent(&s->Owner(), true);
    }
}

void SoldierVariables::Order() {
    Soldier* s = SoldierOf(*this);
    if (s && MayLeave(*s)) s->OrderOutOfTrench();
}

}  // namespace game::mp
