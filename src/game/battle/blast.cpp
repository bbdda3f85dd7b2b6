/*
 * Turns a burst into kills, tank damage and a report. Detonate starts the effects and both timers,
 * while Hit passes what the blast volume touches to BlastHit, which adds the struck unit's name to
 * killed. EndLethal then switches the volume off and reports that list.
 */
#include "game/battle/blast.h"

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "game/battle/battle_record.h"
#include "game/battle/battle_types.h"
#include "game/battle/object_kind.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/sound/audio.h"

namespace game {

bool BlastHit(engine::BoxVolume& other, float tankDamage, std::vector<std::string>& hit) {
    engine::GameObject& o = other.Owner();
    if (!IsSoldierTag(o.Tag())) return false;
    // A hull needs a side's tag to get this far. Health sits on the parent's Tank, so the parent's
    // name is recorded.
    if (IsTankHull(o)) {
        Tank* t = o.Parent() ? o.Parent()->GetComponent<Tank>() : nullptr;
        if (!t) return false;
        t->RemoveHealth(tankDamage);
        hit.push_back(t->Owner().Name());
        return true;
    }
    Soldier* s = o.GetComponent<Soldier>();
    // Only a soldier's own body counts; it is the volume on the soldier's object.
    if (!s || s->OwnBox() != &other) return false;
    // A refused kill returns before the name is added, so that soldier stays out of the report.
    if (!Soldier::Kill(*s)) return false;
    hit.push_back(o.Name());
    return true;
}

Audio* Blast::FindAudio() {
    if (!audios) {
        if (auto* a = Owner().GetComponentInChildren<Audio>()) audios = a->HandleAs<Audio>();
    }
    return audios.Get();
}

void Blast::Detonate(std::string clip, std::string kind) {
    if (Audio* a = FindAudio()) a->PlaySound(clip);
    if (auto* anim = Owner().GetComponent<engine::Animator>()) anim->SetTrigger("Explosion");
    engine::Vec3 p = Owner().Position();
    p.z = p.y;
    Owner().SetPosition(p);
    // Removal at 1.5 s leaves EndLethal, due at 0.15 s, time to read this object's position.
    GetScene().Destroy(Owner(), kRemovalSeconds);
    StartSequence(EndLethal(std::move(kind)));
}

void Blast::Hit(engine::BoxVolume& self, engine::BoxVolume& other, float tankDamage) {
    if (&self != deathCollider.Get()) return;
    BlastHit(other, tankDamage, killed);
}

// Taking kind by value keeps the text alive in the coroutine across the wait.
engine::Sequence Blast::EndLethal(std::string kind) {
    co_await engine::Wait(kLethalSeconds);
    if (engine::BoxVolume* d = deathCollider.Get()) d->SetEnabled(false);
    if (!BattleRecord::Listening()) co_return;
    const engine::Vec3 p = Owner().Position();
    BattleRecord::Report("explosion", {{"kind", kind},
                                       {"x", BattleRecord::Coord(p.x)},
                                       {"y", BattleRecord::Coord(p.y)},
                                       {"killed", killed}});
}

}  // namespace game
