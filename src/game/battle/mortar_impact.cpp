#include "game/battle/mortar_impact.h"

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "game/battle/battle_types.h"
#include "game/battle/grenade_explosion.h"
#include "game/sound/audio.h"

namespace game {
namespace {
constexpr float kShellTankDamage = 50;
constexpr double kLethalSeconds = 0.15;
constexpr double kRemovalSeconds = 1.5;
}  // namespace

void MortarImpact::Start() {
    engine::Scene& scene = GetScene();
    isMultiplayer = IsNetworkedScene(scene.Name());
    if (isMultiplayer) {
        engine::GameObject* local = scene.FindWithTag(tags::kActualMultiplayerPlayer);
        isHost = local && local->Name() == "Player_0";
    }
    if (!audios) {
        if (auto* a = Owner().GetComponentInChildren<Audio>()) audios = a->HandleAs<Audio>();
    }
    if (engine::BoxVolume* d = deathCollider.Get()) d->SetEnabled(true);
    if (Audio* a = audios.Get()) {
        a->PlaySound(engine::Random::Range(0, 2) == 0 ? "explosionArtillery_1"
                                                      : "explosionArtillery_2");
    }
    if (auto* anim = Owner().GetComponent<engine::Animator>()) anim->SetTrigger("Explosion");
    engine::Vec3 p = Owner().Position();
    p.z = p.y;
    Owner().SetPosition(p);
    scene.Destroy(Owner(), kRemovalSeconds);
    StartSequence(EndLethal(kLethalSeconds));
}

engine::Sequence MortarImpact::EndLethal(float seconds) {
    co_await engine::Wait(seconds);
    if (engine::BoxVolume* d = deathCollider.Get()) d->SetEnabled(false);
    ReportExplosion(Owner(), kind, killed);
}

void MortarImpact::OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) {
    if (&self != deathCollider.Get()) return;
    // In a networked battle only the host's burst does damage.
    if (isMultiplayer && !isHost) return;
    BlastHit(other, kShellTankDamage, killed);
}

}  // namespace game
