#include "game/effects/refused_press.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/world.h"
#include "game/battle/battle_record.h"
#include "game/command/button_handler.h"

namespace game {
namespace {

// The greyed face flashes this tint when refused.
constexpr engine::Color kFlash{1, 0.45f, 0.4f, 1};

engine::RectTransform* RectOf(ButtonHandler& b) {
    return b.Owner().GetComponent<engine::RectTransform>();
}

void Tint(ButtonHandler& b, engine::Color c) {
    if (engine::UiImage* off = b.imageButtonOff.Get()) {
        off->color.r = c.r;
        off->color.g = c.g;
        off->color.b = c.b;
    }
}

// The text stands over the refused button's slot, kept inside the window at the screen's ends.
void PlaceOver(engine::UiText& text, ButtonHandler& button) {
    engine::RectTransform* r = text.Owner().GetComponent<engine::RectTransform>();
    engine::GameObject* slot = button.Owner().Parent();
    engine::RectTransform* s = slot ? slot->GetComponent<engine::RectTransform>() : nullptr;
    if (!r || !s) return;
    const float half = r->size.x / 2 + 4;
    r->anchor = s->anchor;
    r->position.x =
        s->anchor.x < 0.5f ? std::max(s->position.x, half) : std::min(s->position.x, -half);
}

}  // namespace

void RefusedPress::Settle() {
    if (ButtonHandler* b = refused.Get()) {
        if (engine::RectTransform* r = RectOf(*b)) r->position.x = 0;
        Tint(*b, {1, 1, 1, 1});
    }
    shakeFor = -1;
}

const char* RefusedPress::Reason(const ButtonHandler& button) {
    if (button.stopLoading) return kMortarsFull;
    if (button.Owner().CompareTag(kCreateButtonAbilityTag)) return kAbilityRecharging;
    return kRecharging;
}

void RefusedPress::Refuse(ButtonHandler& button) {
    if (refused.Get() != &button) Settle();
    refused = button.HandleAs<ButtonHandler>();
    if (BattleRecord::Listening())
        BattleRecord::Report("refusedPress", {{"button", button.Owner().Name()}});
    shakeFor = 0;
    textFor = 0;
    if (engine::UiText* t = text.Get()) {
        t->text = Reason(button);
        t->Owner().SetActive(true);
        PlaceOver(*t, button);
    }
}

void RefusedPress::Update() {
    // Real time: the look goes on at the game's own pace whatever the clock does.
    const double now = World().clock.RealTime();
    const float dt = lastRealTime < 0 ? 0 : static_cast<float>(now - lastRealTime);
    lastRealTime = now;
    const engine::Touch* first = World().input.GetTouch(0);
    // Behind the pause menu or after the end every button is shut for another reason.
    if (World().input.primaryPressed && first && World().clock.Speed() > 0) {
        const engine::Camera& camera = World().input.camera;
        const engine::Vec2 at = engine::ReferenceFit::Of(camera.screenWidth, camera.screenHeight)
                                    .ToReference(first->position);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            ButtonHandler* b = buttons[i].Get();
            engine::UiButton* button = b ? b->Button() : nullptr;
            engine::RectTransform* r = b ? RectOf(*b) : nullptr;
            if (!button || !r || !button->IsActiveAndEnabled() || button->interactable) continue;
            // A quick click both presses a ready button and reaches here in the same frame: only
            // a button that was recharging before this frame refused it.
            const bool wasLoading = i < loadingBefore.size() && loadingBefore[i];
            if (!b->isLoading || !wasLoading || !r->Rect().Contains(at)) continue;
            Refuse(*b);
            break;
        }
    }
    loadingBefore.resize(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ButtonHandler* b = buttons[i].Get();
        loadingBefore[i] = b && b->isLoading;
    }
    if (shakeFor >= 0) {
        shakeFor += dt;
        if (ButtonHandler* b = refused.Get()) {
            const float left = 1 - shakeFor / kShakeSeconds;
            if (engine::RectTransform* r = RectOf(*b))
                r->position.x = kShakePixels * left * std::sin(shakeFor * 70);
            Tint(*b, kFlash);
        }
        if (shakeFor >= kShakeSeconds) Settle();
    }
    if (textFor >= 0) {
        textFor += dt;
        const float alpha = std::min(1.0f, (kTextSeconds - textFor) * 4);
        if (engine::UiText* t = text.Get()) t->color.a = alpha;
        if (textFor >= kTextSeconds) {
            textFor = -1;
            if (engine::UiText* t = text.Get()) t->Owner().SetActive(false);
        }
    }
}

}  // namespace game
