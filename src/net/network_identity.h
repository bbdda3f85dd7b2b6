#pragma once
// A networked object: its network id, the template it was made from, its owner, and the
// networked components (NetworkBehaviour) on it and below it. The host hands out network ids;
// the same id names the same object on every peer. Objects made by a scene's builder on every
// peer get their id from the scene (NetworkManager::AddSceneIdentity); objects the host creates
// during play come from a registered template (NetworkManager::Instantiate, then Spawn).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "net/transport.h"

namespace net {

class NetworkManager;
class NetworkBehaviour;

// 0 is no object (a synchronised id of 0 means "none").
using NetId = uint32_t;
// Ids below this are scene objects' (their scene id); spawned objects count up from it.
inline constexpr NetId kFirstSpawnedNetId = 0x10000;
// The connection of the host's own client, as the host's commands name their sender.
inline constexpr PeerId kLocalPeer = 0xFFFFFFFFu;

class NetworkIdentity : public engine::Component {
  public:
    NetId Id() const { return netId; }
    // The registered template it was made from, or -1 for a scene object.
    int TemplateId() const { return templateId; }
    NetworkManager* Manager() const { return manager; }
    // On the device that runs the server (host or dedicated server).
    bool IsServer() const;
    // On a device with a client (the host's own client counts).
    bool IsClient() const;
    // The player object of this device's own connection.
    bool IsLocalPlayer() const { return localPlayer; }
    // This device's connection owns the object (its player object, or one given to it).
    bool IsOwned() const { return localPlayer || ownedHere; }
    // On the server: the connection that owns it (0: none, the server's own).
    PeerId OwnerConnection() const { return ownerConnection; }
    // Spawned to the peers (or a registered scene object) and not yet despawned.
    bool IsSpawned() const { return spawned; }

    // What the position sync sends for this object. Positions go as changes only, batched per
    // network tick, and are interpolated on clients. Off by default for scene objects.
    bool syncPosition = true;
    // The animation state the sync sends with the position, as a word the game packs (its
    // animator's state, a flip); read on the host each tick, applied on clients when the
    // interpolation reaches it. Unset: not sent.
    std::function<uint32_t()> readAnimationState;
    std::function<void(uint32_t)> applyAnimationState;

    // The networked components of this object and its children, depth first, in attachment order:
    // the order is the same on every peer, so an index names the same component everywhere.
    const std::vector<NetworkBehaviour*>& Behaviours();

    void OnRemoved() override;

  private:
    friend class NetworkManager;
    NetworkManager* manager = nullptr;
    NetId netId = 0;
    int templateId = -1;
    PeerId ownerConnection = 0;
    bool localPlayer = false;
    bool ownedHere = false;
    bool spawned = false;
    bool behavioursFound = false;
    std::vector<NetworkBehaviour*> behaviours;
};

}  // namespace net
