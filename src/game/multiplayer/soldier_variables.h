#pragma once
// What a client needs of one soldier that its position and animation do not show: whether it
// fights, whether it sits in a trench, where its grenade lands, which trench its mortar team
// shells and where the shot falls. The host writes them from its own simulation, and only
// changes travel (each value once per network tick at most).
#include "engine/math.h"
#include "net/network_behaviour.h"

namespace game::mp {

class SoldierVariables : public net::NetworkBehaviour {
  public:
    net::SyncVar<bool> isAttacking{*this, "isAttacking", false};
    net::SyncVar<bool> isInTrench{*this, "isInTrench", false};
    net::SyncVar<float> grenadeX{*this, "grenadeX", 0.f};
    net::SyncVar<float> grenadeY{*this, "grenadeY", 0.f};
    net::SyncVar<uint32_t> nowAttackingTrenchMultiplayer{*this, "nowAttackingTrenchMultiplayer",
                                                         0u};
    net::SyncVar<engine::Vec3> shotPosition{*this, "shotPosition"};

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

  private:
    void OnSetIsAttacking(net::PeerId sender);
    void OnSetIsInTrench(net::PeerId sender);
    void OnSetGrenadePosition(net::PeerId sender, engine::Vec3 pos);
    void OnSetMortarTrench(net::PeerId sender, uint32_t trench);
    void OnSetMortarShotPosition(net::PeerId sender, engine::Vec3 pos, float lo, float hi);
};

}  // namespace game::mp
