/*
 * Carries out the spawn commands of a networked battle: a handler checks the sender or the
 * request, creates an object from a named template, sets it up and passes it to the layer's Spawn.
 * Soldiers and the two abilities are judged by the requesting player's SpawnGate, while effects of
 * the simulation must come from the host's device. Gates and tallies are arrays indexed by player,
 * 0 for the host and 1 for the client. Setup that has to travel with an object is done before
 * Spawn.
 */
#include "game/multiplayer/multiplayer_spawner.h"

#include <cmath>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/battle/battle_types.h"
#include "game/battle/encounter.h"
#include "game/battle/soldier.h"
#include "game/effects/marker.h"
#include "game/multiplayer/effects_multiplayer.h"
#include "game/multiplayer/end_game.h"
#include "game/multiplayer/peers.h"
#include "net/network_manager.h"

namespace game::mp {

// The limits on x and y are inclusive. z has no range, so the finite test is its only check
// against NaN and infinity.
bool OnField(engine::Vec3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
           std::fabs(p.x) <= kMaxAbsX && p.y >= kMinY && p.y <= kMaxY;
}

void MultiplayerSpawner::SetPlayerButtons(int player, PlayerButtons buttons) {
    // Other numbers are ignored, since gates has just these two entries. Setting buttons replaces
    // the whole gate, so whatever the old one had recorded is lost.
    if (player == kHostPlayer || player == kClientPlayer) gates[player] = SpawnGate(buttons);
}

std::string MultiplayerSpawner::TemplateFor(int soldierClass) const {
    const auto cls = SoldierClassFromWire(soldierClass);
    return cls ? unitTemplates[static_cast<int>(*cls)] : std::string{};
}

int MultiplayerSpawner::LocalNumber() {
    engine::GameObject* local = GetScene().FindWithTag(tags::kActualMultiplayerPlayer);
    // PlayerScript names the object after the device's role, and the number is read back from that
    // name. Until a tagged object exists the device counts as the host.
    return local ? LocalNumberFromName(local->Name()) : kHostPlayer;
}

SpawnContext MultiplayerSpawner::ContextFor(int player) const {
    SpawnContext c;
    // Real time: a pause on either device stops only that device's own clock and buttons.
    c.now = engine::Time::RealTime();
    // A callback that is not set counts as no mortar held and the battle still running.
    c.mortarHeld = mortarHeld && mortarHeld(player);
    c.battleOver = battleOver && battleOver();
    return c;
}

// The effect commands are declared AnyClient, so the host-only rule is kept here. A refusal is
// counted and logged, and the handler must return on false.
bool MultiplayerSpawner::HostOnly(const char* name, net::PeerId sender) {
    if (FromHostDevice(sender)) return true;
    ++counts.requestsRefused;
    LogRefused(name, sender, "only the host's simulation sends it");
    return false;
}

engine::GameObject* MultiplayerSpawner::Create(const std::string& templateName,
                                               engine::Vec3 position) {
    net::NetworkManager* manager = Manager();
    // A non-null result also means Manager() is set, which is why the handlers call
    // Manager()->Spawn after testing only the object.
    if (!manager) return nullptr;
    return manager->Instantiate(templateName, position);
}

void MultiplayerSpawner::OnSpawnSoldier(net::PeerId sender, const SpawnRequest& request) {
    const int player = PlayerOfSender(sender);
    // Refreshed before judging so that the request is held against the box as it stands now;
    // without the callback the gate keeps the box it has.
    if (spawnBoxOf) gates[player].SetSpawnBox(spawnBoxOf(player));
    const SpawnVerdict verdict = gates[player].Judge(request, ContextFor(player));
    if (verdict != SpawnVerdict::Accepted) {
        ++counts.requestsRefused;
        LogRefused("SpawnSoldier", sender, VerdictName(verdict));
        return;
    }
    // The class also indexes unitsFor below, so this relies on the gate accepting only values from
    // 0 to 7.
    const std::string name = TemplateFor(request.soldierClass);
    for (int i = 0; i < request.soldierCount; ++i) {
        const float y = engine::Random::Range(request.yLowRange, request.yUpRange);
        const float x = engine::Random::Range(request.xLeftRange, request.xRightRange);
        // z repeats y, so units at different heights also differ in depth: y = -14 gives z = -14.
        engine::GameObject* unit = Create(name, {x, y, y});
        // Ends the whole batch; units already spawned stay and remain counted.
        if (!unit) return;
        Manager()->Spawn(*unit);
        ++counts.unitsCreated;
        ++counts.unitsFor[player][static_cast<std::size_t>(request.soldierClass)];
    }
}

void MultiplayerSpawner::OnSpawnTracer(net::PeerId sender, engine::Vec2 pos, float angle) {
    if (!HostOnly("SpawnTracer", sender)) return;
    engine::GameObject* t = Create(tracer, {pos.x, pos.y, 0});
    if (!t) return;
    t->SetLocalRotation(angle);
    Manager()->Spawn(*t);
}

// Here range is the network id of the shooter, not a distance, and r is an index into its
// encounter's enemies, used only when the encounter has no marker.
void MultiplayerSpawner::OnSpawnTracerTwo(net::PeerId sender, uint32_t range, int32_t r) {
    if (!HostOnly("SpawnTracerTwo", sender)) return;
    // Any part gone (the shooter, its encounter, the target) quietly abandons the tracer.
    net::NetworkIdentity* shooter = Manager() ? Manager()->Find(range) : nullptr;
    if (!shooter) return;
    auto* soldier = shooter->Owner().GetComponent<Soldier>();
    engine::GameObject* rangeObject = shooter->Owner().FindChild(names::kRange);
    auto* encounter = rangeObject ? rangeObject->GetComponent<Encounter>() : nullptr;
    if (!soldier || !encounter) return;
    const engine::Vec3 s = shooter->Owner().Position();
    engine::Vec3 target;
    if (engine::GameObject* m = encounter->marker.Get()) {
        // A live marker wins over the enemy index. The index is checked against the present count,
        // because the list may have changed since the command was sent.
        target = m->Position();
    } else if (r >= 0 && r < encounter->EnemyCount()) {
        engine::BoxVolume* enemy = encounter->EnemyAt(r);
        if (!enemy) return;
        target = enemy->Owner().Position();
    } else {
        return;
    }
    engine::GameObject* t = Create(tracer, {0, 0, 0});
    if (!t) return;
    auto* tm = t->GetComponent<TracerMultiplayer>();
    const engine::Vec3 d = target - s;
    // The streak covers the middle of the line of fire. For a target 10 units away, a = 0.3 and b
    // = 0.7 draw it from 3 to 7; the ranges keep it between 0.2 and 0.6 of the distance long.
    const float a = engine::Random::Range(0.2f, 0.4f);
    const float b = engine::Random::Range(0.6f, 0.8f);
    if (tm) {
        tm->vectorDirection = d;
        tm->direction = std::string(soldier->SoldierMovementDirectionProp() ==
                                            SoldierMovementDirectionEnum::MoveToRight
                                        ? "MoveToRight"
                                        : "MoveToLeft");
        tm->sp = s + d * a;
        tm->ep = s + d * b;
        tm->orderInLayer = 10;
    }
    Manager()->Spawn(*t);
}

void MultiplayerSpawner::OnSpawnMarker(net::PeerId sender, const std::string& direction,
                                       engine::Vec2 pos) {
    if (!HostOnly("SpawnMarker", sender)) return;
    engine::GameObject* m = Create(marker, {pos.x, pos.y, 0});
    if (!m) return;
    // Text without "MoveToRight" in it turns the marker left.
    if (auto* mk = m->GetComponent<Marker>()) {
        mk->rotate(direction.find("MoveToRight") != std::string::npos
                       ? SoldierMovementDirectionEnum::MoveToRight
                       : SoldierMovementDirectionEnum::MoveToLeft);
    }
    Manager()->Spawn(*m);
}

void MultiplayerSpawner::OnSpawnArtilleryMarker(net::PeerId sender, engine::Vec3 collision) {
    const int player = PlayerOfSender(sender);
    // The position is tested first, so a request off the field never reaches the gate.
    if (!OnField(collision)) {
        ++counts.requestsRefused;
        return LogRefused("SpawnArtilleryMarker", sender, "off the field");
    }
    const SpawnVerdict verdict = gates[player].JudgeAbility(Ability::Artillery, ContextFor(player));
    if (verdict != SpawnVerdict::Accepted) {
        ++counts.requestsRefused;
        return LogRefused("SpawnArtilleryMarker", sender, VerdictName(verdict));
    }
    // Only x and z come from the request; the marker's height is fixed.
    engine::GameObject* m = Create(abilityMortarMarker, {collision.x, -13.9f, collision.z});
    if (!m) return;
    Manager()->Spawn(*m);
    // Counted after the spawn, so a marker that could not be created is not tallied.
    ++carriedOut[player].artillery;
}

void MultiplayerSpawner::OnSpawnArtilleryGrenade(net::PeerId sender, engine::Vec3 position) {
    if (!HostOnly("SpawnArtilleryGrenade", sender)) return;
    // Dropped without a log entry or a count, unlike a player's request off the field.
    if (!OnField(position)) return;
    // The shell starts 5 units above its landing point: landing at -14, it appears at -9.
    engine::GameObject* shell = Create(artilleryShell, {position.x, position.y + 5, position.z});
    if (!shell) return;
    // The landing point travels with the shell: each device's flight starts from it.
    auto* shot = shell->GetComponent<MortarShotMultiplayer>();
    if (shot) shot->endPosition = position;
    Manager()->Spawn(*shell);
    if (shot) shot->ChangePosition(position);
}

void MultiplayerSpawner::OnSpawnPlaneMarker(net::PeerId sender, engine::Vec3 pos1,
                                            engine::Vec3 pos2) {
    const int player = PlayerOfSender(sender);
    if (!OnField(pos1) || !OnField(pos2)) {
        ++counts.requestsRefused;
        return LogRefused("SpawnPlaneMarker", sender, "off the field");
    }
    // A line too high flies nothing; the player who drew it sees why on their own screen.
    if ((pos1.y + pos2.y) / 2 >= kPlaneLineLowEnough) {
        // Heights of -12 and -13 average -12.5 and end here; -12 and -14 average -13 and go on.
        // This comes before the gate and does not count as a refusal.
        RpcPlaneTooHigh(player);
        return;
    }
    const SpawnVerdict verdict = gates[player].JudgeAbility(Ability::Plane, ContextFor(player));
    if (verdict != SpawnVerdict::Accepted) {
        ++counts.requestsRefused;
        return LogRefused("SpawnPlaneMarker", sender, VerdictName(verdict));
    }
    engine::GameObject* m = Create(abilityPlaneMarker, {0, 0, 0});
    if (!m) return;
    // The marker's own component takes the points if it has one, otherwise the callback places
    // them. Either way this happens before Spawn.
    if (auto* pm = m->GetComponent<AbilityPlaneMarkerMultiplayer>()) {
        pm->AddPosition(pos1);
        pm->AddPosition(pos2);
    } else if (addPlanePoints) {
        addPlanePoints(*m, pos1, pos2);
    }
    Manager()->Spawn(*m);
    ++carriedOut[player].strafingRuns;
}

void MultiplayerSpawner::OnSpawnPlane(net::PeerId sender) {
    if (!HostOnly("SpawnPlane", sender)) return;
    // Created at the origin; the two positions the command carries are not passed to this handler.
    engine::GameObject* p = Create(plane, {0, 0, 0});
    if (p) Manager()->Spawn(*p);
}

void MultiplayerSpawner::OnPlaneTooHigh(int32_t player) {
    // The player number picks the screen: a device with another number ignores the call.
    if (player == LocalNumber() && showTooHigh) showTooHigh();
}

}  // namespace game::mp
