#include "game/battle/grenade_explosion.h"

#include <string>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "game/battle/battle_record.h"
#include "game/battle/battle_types.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/sound/audio.h"

namespace game {
namespace {
constexpr float kGrenadeTankDamage = 15;
constexpr double kLethalSeconds = 0.15;
constexpr double kRemovalSeconds = 1.5;
}  // namespace

bool BlastHit(engine::BoxVolume& other, float tankDamage, std::vector<std::string>& hit) {
    engine::GameObject& o = other.Owner();
    if (!IsSoldierTag(o.Tag())) return false;
    if (o.Name().find(names::kTank) != std::string::npos) {
        Tank* t = o.Parent() ? o.Parent()->GetComponent<Tank>() : nullptr;
        if (!t) return false;
        t->RemoveHealth(tankDamage);
        hit.push_back(t->Owner().Name());
        return true;
    }
    Soldier* s = o.GetComponent<Soldier>();
    // Only a soldier's own body counts; it is the volume on the soldier's object.
    if (!s || s->OwnBox() != &other) return false;
    if (!Soldier::Kill(*s)) return false;
    hit.push_back(o.Name());
    return true;
}

void ReportExplosion(const engine::GameObject& burst, std::string_view kind,
                     const std::vector<std::string>& killed) {
    if (!BattleRecord::Listening()) return;
    const engine::Vec3 p = burst.Position();
    BattleRecord::Report("explosion", {{"kind", kind},
                                       {"x", BattleRecord::Coord(p.x)},
                                       {"y", BattleRecord::Coord(p.y)},
                                       {"killed", killed}});
}

void GrenadeExplosion::Start() {
    engine::Scene& scene = GetScene();
    if (!audios) {
        if (auto* a = Owner().GetComponentInChildren<Audio>()) audios = a->HandleAs<Audio>();
    }
    if (engine::BoxVolume* d = deathCollider.Get()) {
        d->SetEnabled(true);
        if (IsNetworkedScene(scene.Name())) {
            // Only the host's burst kills; the second player's copy is for show.
            engine::GameObject* local = scene.FindWithTag(tags::kActualMultiplayerPlayer);
            if (local && local->Name() == "Player_1") d->SetEnabled(false);
        }
    }
    if (Audio* a = audios.Get()) a->PlaySound("explosionGrenade_2");
    if (auto* anim = Owner().GetComponent<engine::Animator>()) anim->SetTrigger("Explosion");
    engine::Vec3 p = Owner().Position();
    p.z = p.y;
    Owner().SetPosition(p);
    scene.Destroy(Owner(), kRemovalSeconds);
    StartSequence(EndLethal(kLethalSeconds));
}

engine::Sequence GrenadeExplosion::EndLethal(float seconds) {
    co_await engine::Wait(seconds);
    if (engine::BoxVolume* d = deathCollider.Get()) d->SetEnabled(false);
    ReportExplosion(Owner(), "grenade", killed);
}

void GrenadeExplosion::OnOverlapBegin(engine::BoxVolume& self, engine::BoxVolume& other) {
    if (&self != deathCollider.Get()) return;
    BlastHit(other, kGrenadeTankDamage, killed);
}

}  // namespace game
