/*
 * Connects a networked component to its identity and manager. Commands, calls and variables
 * register themselves here while the component is being constructed; later sends go through
 * Manager, found by way of Identity. Without an identity the Is queries answer false and sends are
 * dropped with a warning.
 */
#include "net/network_behaviour.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "net/network_manager.h"

namespace net {

NetworkIdentity* NetworkBehaviour::Identity() const {
    // Looked up on each call and not cached, so the answer follows the object's current place in
    // the hierarchy.
    return Owner().GetComponentInParent<NetworkIdentity>();
}

NetworkManager* NetworkBehaviour::Manager() const {
    const NetworkIdentity* id = Identity();
    return id ? id->Manager() : nullptr;
}

NetId NetworkBehaviour::Id() const {
    const NetworkIdentity* id = Identity();
    return id ? id->Id() : 0;
}

bool NetworkBehaviour::IsServer() const {
    const NetworkIdentity* id = Identity();
    return id && id->IsServer();
}

bool NetworkBehaviour::IsClient() const {
    const NetworkIdentity* id = Identity();
    return id && id->IsClient();
}

bool NetworkBehaviour::IsLocalPlayer() const {
    const NetworkIdentity* id = Identity();
    return id && id->IsLocalPlayer();
}

bool NetworkBehaviour::IsOwned() const {
    const NetworkIdentity* id = Identity();
    return id && id->IsOwned();
}

int NetworkBehaviour::AddCommand(CommandSlot slot) {
    commands.push_back(std::move(slot));
    // Slots are only appended, so the index a Command keeps stays valid for the component's life.
    return int(commands.size()) - 1;
}

int NetworkBehaviour::AddCall(CallSlot slot) {
    calls.push_back(std::move(slot));
    return int(calls.size()) - 1;
}

void NetworkBehaviour::AddVar(SyncVarBase& var) {
    // Each variable owns one bit of the 64-bit dirty mask, so the valid indices are 0 to 63.
    if (vars.size() >= kMaxVars) {
        engine::Log::Error("a networked component has more than 64 synchronised variables; \"" +
                           var.Name() + "\" stays local");
        return;
    }
    var.index = vars.size();
    // Runs inside SyncVarBase's constructor, before the derived value exists, so only the pointer
    // is stored.
    vars.push_back(&var);
}

void NetworkBehaviour::SendCommand(int index, const Writer& args) {
    NetworkManager* m = Manager();
    if (!m) {
        engine::Log::Warning("dropped command " + commands[std::size_t(index)].name +
                             ": the object is not networked");
        return;
    }
    // Writing errors are checked once for all the arguments, so a partly written command is not
    // sent.
    if (!args.Ok()) {
        engine::Log::Warning("dropped command " + commands[std::size_t(index)].name +
                             ": its arguments do not fit a message");
        return;
    }
    m->SendCommand(*this, index, args.Data());
}

void NetworkBehaviour::SendCall(int index, const Writer& args) {
    NetworkManager* m = Manager();
    if (!m) {
        engine::Log::Warning("dropped call " + calls[std::size_t(index)].name +
                             ": the object is not networked");
        return;
    }
    if (!args.Ok()) {
        engine::Log::Warning("dropped call " + calls[std::size_t(index)].name +
                             ": its arguments do not fit a message");
        return;
    }
    m->SendCall(*this, index, args.Data());
}

}  // namespace net
