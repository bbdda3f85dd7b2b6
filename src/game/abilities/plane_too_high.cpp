/*
 * Shows a notice at full opacity, holds it, then blends its colour from start to end frame by
 * frame. isRunning makes further requests during that time do nothing, so they neither restart nor
 * prolong it.
 */
#include "game/abilities/plane_too_high.h"

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace game {

void PlaneTooHigh::SetColor(engine::Color c) {
    if (auto* text = Owner().GetComponent<engine::UiText>()) text->color = c;
}

void PlaneTooHigh::StartFading() {
    if (isRunning) return;
    Owner().SetActive(true);
    SetColor({1, 1, 1, 1});
    StartSequence(Fade());
}

engine::Sequence PlaneTooHigh::Fade() {
    isRunning = true;
    co_await engine::Wait(secondsTillFadeOut);
    for (float elapsed = 0; elapsed < duration; elapsed += World().clock.DeltaTime()) {
        const float t = duration > 0 ? elapsed / duration : 1;
        SetColor({engine::Lerp(start.r, end.r, t), engine::Lerp(start.g, end.g, t),
                  engine::Lerp(start.b, end.b, t), engine::Lerp(start.a, end.a, t)});
        co_await engine::NextFrame();
    }
    // The loop stops before t reaches 1, so the exact end colour is set here; a duration of 0
    // skips the loop and comes straight to it.
    SetColor(end);
    isRunning = false;
}

}  // namespace game
