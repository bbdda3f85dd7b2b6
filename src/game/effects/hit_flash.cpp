#include "game/effects/hit_flash.h"

#include "engine/clock.h"
#include "engine/world.h"

namespace game {

void HitFlash::On(engine::GameObject& unit) {
    auto* s = unit.GetComponent<engine::SpriteRenderer>();
    if (!s) return;
    auto* flash = unit.GetComponent<HitFlash>();
    if (!flash) flash = &unit.AddComponent<HitFlash>();
    if (!flash->Flashing()) flash->before = s->color;
    flash->sprite = s->HandleAs<engine::SpriteRenderer>();
    flash->left = kSeconds;
    // The opacity stays the picture's own (a dead man's body fades on under the tint).
    s->color = {kTint.r, kTint.g, kTint.b, s->color.a};
    flash->SetEnabled(true);
}

void HitFlash::Update() {
    // Game time: the flash waits under the pause menu with everything else.
    left -= World().clock.DeltaTime();
    if (left > 0) return;
    left = 0;
    if (engine::SpriteRenderer* s = sprite.Get())
        s->color = {before.r, before.g, before.b, s->color.a};
    SetEnabled(false);
}

}  // namespace game
