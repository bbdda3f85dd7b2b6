#pragma once
// What a client needs of one soldier that its position and animation do not show: whether it
// fights, whether it sits in a trench, where its grenade lands, which trench its mortar team
// shells and where the shot falls. The host writes them from its own simulation, and only
// changes travel (each value once per network tick at most). It also carries the soldier's side of
// the networked trench orders: a marker whose name ends with his player's number sends him out of
// his trench on the host, and shows his in-combat message on his own player's screen.
#include "engine/box_volume.h"
#include "engine/math.h"
#include "engine/sequence.h"
#include "net/network_behaviour.h"

namespace game::mp {

class SoldierVariables : public net::NetworkBehaviour {
  public:
    // A timed leave waits in game time, as the soldier's own does.
    SoldierVariables() { RunOnGameTime(); }

    net::SyncVar<bool> isAttacking{*this, "isAttacking", false};
    net::SyncVar<bool> isInTrench{*this, "isInTrench", false};
    net::SyncVar<float> grenadeX{*this, "grenadeX", 0.f};
    net::SyncVar<float> grenadeY{*this, "grenadeY", 0.f};
    net::SyncVar<uint32_t> nowAttackingTrenchMultiplayer{*this, "nowAttackingTrenchMultiplayer",
                                                         0u};
    net::SyncVar<engine::Vec3> shotPosition{*this, "shotPosition"};
    // The soldier has been killed (host's view): a client's end screen counts the death by it.
    net::SyncVar<bool> isDead{*this, "isDead", false, [this](bool, bool dead) {
                                  if (dead) OnDeathReported();
                              }};

    net::Command<> SetIsAttacking{*this, "SetIsAttacking", net::CommandAuth::AnyClient,
                                  [this](net::PeerId s) { OnSetIsAttacking(s); }};
    net::Command<> SetIsInTrench{*this, "SetIsInTrench", net::CommandAuth::AnyClient,
                                 [this](net::PeerId s) { OnSetIsInTrench(s); }};
    net::Command<engine::Vec3> SetGrenadePosition{
        *this, "SetGrenadePosition", net::CommandAuth::AnyClient,
        [this](net::PeerId s, engine::Vec3 p) { OnSetGrenadePosition(s, p); }};
    net::Command<uint32_t> SetMortarTrench{
        *this, "SetMortarTrench", net::CommandAuth::AnyClient,
        [this](net::PeerId s, uint32_t t) { OnSetMortarTrench(s, t); }};
    net::Command<engine::Vec3, float, float> SetMortarShotPosition{
        *this, "SetMortarShotPosition", net::CommandAuth::AnyClient,
        [this](net::PeerId s, engine::Vec3 p, float lo, float hi) {
            OnSetMortarShotPosition(s, p, lo, hi);
        }};

    // On the host, every frame: the flags from the soldier's own state (unchanged ones cost
    // nothing on the link).
    void Update() override;
    // An order marker leaving the soldier's body.
    void OnOverlapEnd(engine::BoxVolume& self, engine::BoxVolume& other) override;

  private:
    void OnSetIsAttacking(net::PeerId sender);
    void OnSetIsInTrench(net::PeerId sender);
    void OnSetGrenadePosition(net::PeerId sender, engine::Vec3 pos);
    void OnSetMortarTrench(net::PeerId sender, uint32_t trench);
    void OnSetMortarShotPosition(net::PeerId sender, engine::Vec3 pos, float lo, float hi);
    void OnDeathReported();
    // The trench order of the one-device game, for a soldier of the marker's player.
    void Order();
};

}  // namespace game::mp
