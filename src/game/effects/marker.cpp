/*
 * Sets up two small battle sprites as they start: the puff of a missed shot and a soldier's
 * shadow. Both find their missing components through Take and set their drawing order; the puff
 * also picks its smoke and sound at random and books its own removal.
 */
#include "game/effects/marker.h"

#include <string>

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/sound/audio.h"

namespace game {
namespace {
// A handle that was already set is kept. When nothing is found it stays empty, which is why the
// callers test Get().
template <class T>
void Take(engine::Handle<T>& h, engine::GameObject& o) {
    if (h) return;
    if (auto* c = o.GetComponentInChildren<T>(true)) h = c->template HandleAs<T>();
}
}  // namespace

void Marker::Start() {
    Take(anim, Owner());
    Take(audios, Owner());
    Take(spriteRenderer, Owner());
    static const char* const kSmoke[] = {"Smoke1", "Smoke2", "Smoke3"};
    // The upper bound is left out: 0 to 2 index the three names, and 1 to 4 below number the
    // sounds.
    const int smoke = World().random.Range(0, 3);
    if (engine::Animator* a = anim.Get()) a->SetBool(kSmoke[smoke], true);
    const int sound = World().random.Range(1, 5);
    if (Audio* a = audios.Get()) a->PlaySound("missedShot_" + std::to_string(sound));
    if (engine::SpriteRenderer* s = spriteRenderer.Get()) s->order = kOrder;
    GetScene().Destroy(Owner(), kLifetimeSeconds);
}

void Marker::rotate(SoldierMovementDirectionEnum direction) {
    if (direction == SoldierMovementDirectionEnum::MoveToLeft) Owner().SetLocalMirrored(true);
}

void Shadow::Start() {
    Take(spriteRenderer, Owner());
    if (engine::SpriteRenderer* s = spriteRenderer.Get()) s->order = kOrder;
}

}  // namespace game
