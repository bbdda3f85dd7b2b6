/*
 * Fades a label and ends it in one of two ways. Update dims the text each frame and destroys the
 * object once duration has passed, while SetActive replays the animation and only hides the object
 * after its delay. Both the text object and the animator may be absent; their steps are then
 * skipped.
 */
#include "game/effects/soldier_message.h"

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace game {

engine::TextRenderer* SoldierMessage::TextRendererOf() const {
    engine::GameObject* t = Text.Get();
    return t ? t->GetComponent<engine::TextRenderer>() : nullptr;
}

void SoldierMessage::Start() {
    if (!anim) {
        if (auto* a = Owner().GetComponent<engine::Animator>())
            anim = a->HandleAs<engine::Animator>();
    }
    if (auto* t = TextRendererOf()) t->color = {1, 1, 1, 1};
    if (auto* a = anim.Get()) a->SetBool("StartAnimation", true);
}

void SoldierMessage::Update() {
    engine::GameObject& self = Owner();
    engine::Vec3 p = self.Position();
    p.z = 10;
    self.SetPosition(p);
    if (engine::GameObject* t = Text.Get()) {
        engine::Vec3 tp = t->Position();
        t->SetPosition({tp.x, tp.y, 0});
    }
    // The fade counts frames and the removal counts seconds: at 0.1 a frame the text is clear
    // after about ten frames, but the object stays until timer reaches duration. Below zero, only
    // the drawn value is held at 0.
    alpha -= alphaSub;
    if (auto* t = TextRendererOf()) t->color = {1, 1, 1, alpha < 0 ? 0 : alpha};
    timer += engine::Time::DeltaTime();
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
