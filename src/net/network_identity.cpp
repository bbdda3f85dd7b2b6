/*
 * Answers which role this device plays by asking the manager, and gathers an object's networked
 * components on first use, keeping the list until the manager clears behavioursFound.
 */
#include "net/network_identity.h"

#include "engine/game_object.h"
#include "net/network_behaviour.h"
#include "net/network_manager.h"

namespace net {

bool NetworkIdentity::IsServer() const {
    return manager && manager->IsServer();
}

bool NetworkIdentity::IsClient() const {
    return manager && manager->IsClient();
}

namespace {
// An object's own components come before those of its children, and removed ones take no index.
void Collect(const engine::GameObject& object, std::vector<NetworkBehaviour*>& out) {
    for (const auto& c : object.Components()) {
        if (c->IsRemoved()) continue;
        if (auto* b = dynamic_cast<NetworkBehaviour*>(c.get())) out.push_back(b);
    }
    for (const engine::GameObject* child : object.Children()) {
        // A child with an identity of its own is another networked object.
        if (child->GetComponent<NetworkIdentity>()) continue;
        Collect(*child, out);
    }
}
}  // namespace

const std::vector<NetworkBehaviour*>& NetworkIdentity::Behaviours() {
    if (!behavioursFound) {
        behaviours.clear();
        Collect(Owner(), behaviours);
        behavioursFound = true;
    }
    return behaviours;
}

void NetworkIdentity::OnRemoved() {
    // The manager clears this pointer when it is destroyed, so a later removal does nothing.
    if (manager) manager->Forget(*this);
}

}  // namespace net
