#pragma once
// Every unit and battle effect of a networked battle is created here, on the host, and handed to
// the networking layer so that it exists on both devices. A remote client may only ask for its
// own units and its own abilities, and the host judges each request by that player's buttons;
// the effects of the host's simulation (shots, hit markers, shells, the plane) are the host's
// alone.
#include <array>
#include <functional>
#include <string>

#include "engine/math.h"
#include "game/multiplayer/soldier_class.h"
#include "game/multiplayer/spawn_gate.h"
#include "net/network_behaviour.h"

namespace game::mp {

// A strafing line whose mean height is not below this is too high to fly.
inline constexpr float kPlaneLineLowEnough = -12.7f;
// Positions a request may name: the battlefield's widest extent and a margin for the spawn
// boxes, and the band between the ground and the sky.
inline constexpr float kMaxAbsX = 25;
inline constexpr float kMinY = -20;
inline constexpr float kMaxY = 10;

// A player's trench orders, locks and abilities: asked for on the player's own device, carried out
// on the host.
struct ActionTally {
    int trenchOrders = 0;
    int locks = 0;
    int artillery = 0;
    int strafingRuns = 0;
};

class MultiplayerSpawner : public net::NetworkBehaviour {
  public:
    // The registered templates, one per class in wire order, and the effects'.
    std::array<std::string, kSoldierClassCount> unitTemplates = {
        "GermanRiflemen",  "GermanMachinegunner", "GermanMarksman", "GermanOfficer",
        "GermanGrenadier", "GermanAssault",       "GermanMortar",   "GermanTank"};
    std::string abilityMortarMarker = "AbilityMortarMarker";
    std::string artilleryShell = "ArtilleryShell";
    std::string abilityPlaneMarker = "AbilityPlaneMarker";
    std::string plane = "Plane";
    std::string tracer = "Tracer";
    std::string marker = "Marker";

    // What the host knows of the battle for a player (the battle builder wires these).
    std::function<bool(int player)> mortarHeld;
    std::function<bool()> battleOver;
    // That player's spawn box as it stands now.
    std::function<SpawnBox(int player)> spawnBoxOf;
    // Shows the too-high notice of a strafing line on this device.
    std::function<void()> showTooHigh;
    // Places a network-spawned plane marker's two points before it goes to the peers.
    std::function<void(engine::GameObject&, engine::Vec3, engine::Vec3)> addPlanePoints;

    // The host's record of each player's buttons (set at battle start).
    void SetPlayerButtons(int player, PlayerButtons buttons);
    const SpawnGate& Gate(int player) const { return gates[player]; }

    // What happened to requests, for tests and the report.
    struct Counts {
        int unitsCreated = 0;
        int requestsRefused = 0;
        // Units created at each player's request, by class in wire order.
        std::array<std::array<int, kSoldierClassCount>, 2> unitsFor{};
    };
    const Counts& GetCounts() const { return counts; }
    // What this device's player asked for (the battle builder counts them as they go out).
    ActionTally asked;
    // The abilities the host carried out for each player (0 host, 1 client).
    const std::array<ActionTally, 2>& AbilitiesCarriedOut() const { return carriedOut; }

    net::Command<int32_t, int32_t, float, float, float, float> SpawnSoldier{
        *this, "SpawnSoldier", net::CommandAuth::AnyClient,
        [this](net::PeerId s, int32_t c, int32_t n, float y0, float y1, float x0, float x1) {
            OnSpawnSoldier(s, {c, n, y0, y1, x0, x1});
        }};
    // The rotation of a tracer is its angle about the view axis, in degrees.
    net::Command<engine::Vec2, float> SpawnTracer{
        *this, "SpawnTracer", net::CommandAuth::AnyClient,
        [this](net::PeerId s, engine::Vec2 pos, float angle) { OnSpawnTracer(s, pos, angle); }};
    net::Command<uint32_t, int32_t> SpawnTracerTwo{
        *this, "SpawnTracerTwo", net::CommandAuth::AnyClient,
        [this](net::PeerId s, uint32_t range, int32_t r) { OnSpawnTracerTwo(s, range, r); }};
    net::Command<std::string, engine::Vec2> SpawnMarker{
        *this, "SpawnMarker", net::CommandAuth::AnyClient,
        [this](net::PeerId s, const std::string& d, engine::Vec2 p) { OnSpawnMarker(s, d, p); }};
    net::Command<engine::Vec3> SpawnArtilleryMarker{
        *this, "SpawnArtilleryMarker", net::CommandAuth::AnyClient,
        [this](net::PeerId s, engine::Vec3 c) { OnSpawnArtilleryMarker(s, c); }};
    net::Command<engine::Vec3, float, bool> SpawnArtilleryGrenade{
        *this, "SpawnArtilleryGrenade", net::CommandAuth::AnyClient,
        [this](net::PeerId s, engine::Vec3 p, float, bool) { OnSpawnArtilleryGrenade(s, p); }};
    net::Command<engine::Vec3, engine::Vec3> SpawnPlaneMarker{
        *this, "SpawnPlaneMarker", net::CommandAuth::AnyClient,
        [this](net::PeerId s, engine::Vec3 a, engine::Vec3 b) { OnSpawnPlaneMarker(s, a, b); }};
    net::Command<engine::Vec3, engine::Vec3> SpawnPlane{
        *this, "SpawnPlane", net::CommandAuth::AnyClient,
        [this](net::PeerId s, engine::Vec3, engine::Vec3) { OnSpawnPlane(s); }};
    // The too-high notice goes to the screen of the player who drew the line.
    net::Call<int32_t> RpcPlaneTooHigh{*this, "RpcPlaneTooHigh",
                                       [this](int32_t player) { OnPlaneTooHigh(player); }};

    // The template for a class's wire value, or empty for a value outside 0 to 7.
    std::string TemplateFor(int soldierClass) const;

    // The number of the player this device is (0 host, 1 client), from its player object.
    int LocalNumber();

  private:
    void OnSpawnSoldier(net::PeerId sender, const SpawnRequest& request);
    void OnSpawnTracer(net::PeerId sender, engine::Vec2 pos, float angle);
    void OnSpawnTracerTwo(net::PeerId sender, uint32_t range, int32_t r);
    void OnSpawnMarker(net::PeerId sender, const std::string& direction, engine::Vec2 pos);
    void OnSpawnArtilleryMarker(net::PeerId sender, engine::Vec3 collision);
    void OnSpawnArtilleryGrenade(net::PeerId sender, engine::Vec3 position);
    void OnSpawnPlaneMarker(net::PeerId sender, engine::Vec3 pos1, engine::Vec3 pos2);
    void OnSpawnPlane(net::PeerId sender);
    void OnPlaneTooHigh(int32_t player);
    // Host-only commands refused from a remote client.
    bool HostOnly(const char* name, net::PeerId sender);
    SpawnContext ContextFor(int player) const;
    engine::GameObject* Create(const std::string& templateName, engine::Vec3 position);

    std::array<SpawnGate, 2> gates;
    Counts counts;
    std::array<ActionTally, 2> carriedOut{};
};

// Whether a position from the wire lies where the battle can use it.
bool OnField(engine::Vec3 p);

}  // namespace game::mp
