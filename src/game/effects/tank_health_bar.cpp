/*
 * Stretches two line renderers over a tank each frame, the fill covering the share of the health
 * recorded in Start that is left.
 */
#include "game/effects/tank_health_bar.h"

#include <algorithm>

#include "engine/game_object.h"
#include "game/battle/tank.h"

namespace game {

void TankHealthBar::Start() {
    if (const Tank* t = tank.Get()) full = t->Health();
}

float TankHealthBar::Share() const {
    const Tank* t = tank.Get();
    // Without a tank or a recorded full health the share is 1, which LateUpdate treats as
    // undamaged and hides.
    if (!t || full <= 0) return 1;
    return std::clamp(t->Health() / full, 0.0f, 1.0f);
}

bool TankHealthBar::Shown() const {
    const engine::LineRenderer* b = back.Get();
    return b && b->Enabled();
}

void TankHealthBar::LateUpdate() {
    const Tank* t = tank.Get();
    engine::LineRenderer* b = back.Get();
    engine::LineRenderer* f = fill.Get();
    if (!t || !b || !f) return;
    const float share = Share();
    // Only once damaged, and gone with the tank.
    const bool show = share < 1 && !t->HasDied();
    b->SetEnabled(show);
    f->SetEnabled(show && share > 0);
    if (!show) return;
    const engine::Vec3 p = t->Owner().Position();
    const float left = p.x - kWidth / 2;
    const float y = p.y + kAbove;
    b->start = {left, y, p.z};
    b->end = {left + kWidth, y, p.z};
    f->start = b->start;
    // Both lines start at the left end, so the fill shrinks towards it: a share of 0.5 draws 0.9
    // of the 1.8 width.
    f->end = {left + kWidth * share, y, p.z};
    f->color = t->IsAIControlled() ? kComputerColour : kPlayerColour;
}

}  // namespace game
