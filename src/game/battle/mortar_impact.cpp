/*
 * Starts a shell's burst under one of two randomly picked explosion names, then passes overlaps on
 * as damage unless this is a networked client.
 */
#include "game/battle/mortar_impact.h"

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/battle/battle_types.h"
#include "game/battle/device_role.h"

namespace game {

void MortarImpact::Start() {
    engine::Scene& scene = GetScene();
    isMultiplayer = IsNetworkedScene(scene.Name());
    isHost = isMultiplayer && DeviceRoleOf(*this) == DeviceRole::Host;
    // The role flags must be set before this: with both still false, a client's burst would count
    // as offline and do damage.
    if (engine::BoxVolume* d = deathCollider.Get()) d->SetEnabled(true);
    Detonate(World().random.Range(0, 2) == 0 ? "explosionArtillery_1" : "explosionArtillery_2",
             kind);
}

void MortarImpact::OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) {
    // In a networked battle only the host's burst does damage.
    if (isMultiplayer && !isHost) return;
    Hit(self, other, tankDamage);
}

}  // namespace game
