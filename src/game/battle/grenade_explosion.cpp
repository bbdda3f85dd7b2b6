#include "game/battle/grenade_explosion.h"

#include "engine/game_object.h"
#include "engine/scene.h"
#include "game/battle/battle_types.h"
#include "game/battle/device_role.h"

namespace game {

void GrenadeExplosion::Start() {
    engine::Scene& scene = GetScene();
    if (engine::BoxVolume* d = deathCollider.Get()) {
        d->SetEnabled(true);
        // Only the host's burst kills; the second player's copy is for show.
        if (IsNetworkedScene(scene.Name()) && DeviceRoleOf(*this) == DeviceRole::Client)
            d->SetEnabled(false);
    }
    Detonate("explosionGrenade_2", "grenade");
}

}  // namespace game
