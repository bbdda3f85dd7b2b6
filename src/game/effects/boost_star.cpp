#include "game/effects/boost_star.h"

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "game/battle/soldier.h"

namespace game {
namespace {
void Draw(engine::SpriteRenderer* star, float alpha) {
    if (!star) return;
    star->color = {1, 1, 1, alpha};
    // The star object is shown only while it can be seen.
    star->Owner().SetActive(alpha > 0);
}
}  // namespace

void BoostStar::Start() {
    if (!soldier) {
        if (auto* s = Owner().GetComponentInParent<Soldier>()) soldier = s->HandleAs<Soldier>();
    }
    if (!spriteRenderer) {
        if (engine::GameObject* star = Owner().FindChild("BoostStar")) {
            if (auto* sr = star->GetComponent<engine::SpriteRenderer>())
                spriteRenderer = sr->HandleAs<engine::SpriteRenderer>();
        }
    }
}

void BoostStar::Update() {
    Soldier* s = soldier.Get();
    if (!s) return;
    // No officer near and the star faded out: nothing to show until the soldier's count of
    // officers changes, and then the soldier wakes it.
    if (s->OfficersInRange() <= 0 && alpha <= 0) {
        s->WakeOnOfficerChange(*this);
        RestUpdate();
        return;
    }
    if (s->SoldierClassProp() == SoldierClassEnum::Officer || !s->DoesEverything()) return;
    const float dt = World().clock.DeltaTime();
    if (s->OfficersInRange() > 0 && alpha <= kMaxAlpha) {
        alpha += dt / fadeInTime;
        Draw(spriteRenderer.Get(), alpha);
    }
    if (s->OfficersInRange() == 0 && alpha > 0) {
        alpha -= dt / fadeInTime;
        if (alpha < 0) alpha = 0;
        Draw(spriteRenderer.Get(), alpha);
    }
}

}  // namespace game
