#pragma once
// The battle effects the host creates for both devices: the tracer of a shot (its two points and
// movement come with it), the shell of an artillery strike (its landing point set right after it
// is created) and the strafing-run marker (both points, then the run on every device).
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "net/network_behaviour.h"

namespace game::mp {

class TracerMultiplayer : public net::NetworkBehaviour {
  public:
    static constexpr double kLifetimeSeconds = 0.05;

    net::SyncVar<std::string> direction{*this, "direction"};
    net::SyncVar<engine::Vec3> vectorDirection{*this, "vectorDirection"};
    net::SyncVar<float> tracerMovementMultiplier{*this, "tracerMovementMultiplier", 0.05f};
    net::SyncVar<engine::Vec3> sp{*this, "sp"};
    net::SyncVar<engine::Vec3> ep{*this, "ep"};
    net::SyncVar<int32_t> orderInLayer{*this, "orderInLayer", 10};

    void Start() override;
    void Update() override;

  private:
    engine::Sequence RemoveAfter(double seconds);
};

class MortarShotMultiplayer : public net::NetworkBehaviour {
  public:
    net::SyncVar<engine::Vec3> endPosition{*this, "endPosition"};
    net::Command<engine::Vec3> ChangePosition{
        *this, "ChangePosition", net::CommandAuth::AnyClient,
        [this](net::PeerId sender, engine::Vec3 pos) { OnChangePosition(sender, pos); }};

  private:
    void OnChangePosition(net::PeerId sender, engine::Vec3 pos);
};

class AbilityPlaneMarkerMultiplayer : public net::NetworkBehaviour {
  public:
    // The two points of the line; sent whole with the marker.
    net::SyncVar<std::vector<engine::Vec3>> positions{*this, "positions"};
    net::SyncVar<engine::Vec3> directionVector{*this, "directionVector"};
    net::SyncVar<engine::Vec3> startPosition{*this, "startPosition"};

    // Flies the run on this device from P0 to P1 (the battle builder wires the aircraft).
    std::function<void(engine::Vec3 p0, engine::Vec3 p1)> flyRun;

    net::Command<> StartAttack{*this, "StartAttack", net::CommandAuth::AnyClient,
                               [this](net::PeerId sender) { OnStartAttack(sender); }};
    net::Call<> SpawnPlane{*this, "SpawnPlane", [this] { OnSpawnPlane(); }};

    // Adds a point; with the second, the host schedules the attack.
    void AddPosition(engine::Vec3 p);

  private:
    void OnStartAttack(net::PeerId sender);
    void OnSpawnPlane();
    engine::Sequence AttackAfter(double seconds);
};

// The strafing line's points as the run takes them: coinciding or aligned points nudged apart,
// the upper point first.
std::vector<engine::Vec3> PreparedPlaneLine(std::vector<engine::Vec3> points);

}  // namespace game::mp
