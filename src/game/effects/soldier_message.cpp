/*
 * Floats a text over its object for a set duration, then destroys the object. Start whitens the
 * text, sets the animator going and switches off other labels on the same spot; Update then takes
 * the rise, the fade and the end from one timer. SetActive is a separate path: it deactivates the
 * object after a delay.
 */
#include "game/effects/soldier_message.h"

#include <cmath>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace game {

engine::TextRenderer* SoldierMessage::TextRendererOf() const {
    engine::GameObject* t = Text.Get();
    return t ? t->GetComponent<engine::TextRenderer>() : nullptr;
}

bool SoldierMessage::Shown() const {
    const engine::TextRenderer* t = TextRendererOf();
    return t && t->Enabled();
}

void SoldierMessage::Start() {
    if (!anim) {
        if (auto* a = Owner().GetComponent<engine::Animator>())
            anim = a->HandleAs<engine::Animator>();
    }
    if (auto* t = TextRendererOf()) t->color = {1, 1, 1, 1};
    if (auto* a = anim.Get()) a->SetBool("StartAnimation", true);
    // One label for a spot: the newest is drawn, an older one there no more.
    const engine::Vec3 here = Owner().Position();
    for (engine::GameObject* o : GetScene().Objects()) {
        auto* other = o->GetComponent<SoldierMessage>();
        // A label that has not started yet is passed over: it makes this same search in its own
        // Start, so the last to start stays drawn.
        if (!other || other == this || !other->HasStarted() || !other->Shown()) continue;
        const engine::Vec3 there = o->Position();
        if (std::fabs(there.x - here.x) > kSameSpot || std::fabs(there.y - here.y) > kSameSpot)
            continue;
        // Only the text goes; the older object keeps running its timer and destroys itself.
        if (auto* t = other->TextRendererOf()) t->SetEnabled(false);
    }
}

void SoldierMessage::Update() {
    engine::GameObject& self = Owner();
    engine::Vec3 p = self.Position();
    p.z = 10;
    self.SetPosition(p);
    timer += World().clock.DeltaTime();
    const float life = duration > 0 ? std::min(1.0f, timer / duration) : 1.0f;
    if (engine::GameObject* t = Text.Get()) t->SetLocalPosition({0, kRise * life, 0});
    // With a duration of 1, the quotient stays above 1 until 0.65; at 0.8 it is 0.2 / 0.35, about
    // 0.57.
    alpha = std::min(1.0f, (duration - timer) / kFadeSeconds);
    if (auto* t = TextRendererOf()) t->color = {1, 1, 1, alpha < 0 ? 0 : alpha};
    if (timer >= duration) {
        timer = 0;
        alpha = 1;
        GetScene().Destroy(self);
    }
}

void SoldierMessage::SetActive() {
    if (auto* a = anim.Get()) a->SetBool("StartAnimation", true);
    StartSequence(HideAfter());
}

engine::Sequence SoldierMessage::HideAfter() {
    co_await engine::Wait(kHideDelaySeconds);
    Owner().SetActive(false);
}

}  // namespace game
