#include "game/battle/grenade_explosion.h"

#include "engine/game_object.h"
#include "engine/scene.h"
#include "game/battle/battle_types.h"

namespace game {

void GrenadeExplosion::Start() {
    engine::Scene& scene = GetScene();
    if (engine::BoxVolume* d = deathCollider.Get()) {
        d->SetEnabled(true);
        if (IsNetworkedScene(scene.Name())) {
            // Only the host's burst kills; the second player's copy is for show.
            engine::GameObject* local = scene.FindWithTag(tags::kActualMultiplayerPlayer);
            if (local && local->Name() == "Player_1") d->SetEnabled(false);
        }
    }
    Detonate("explosionGrenade_2", "grenade");
}

}  // namespace game
