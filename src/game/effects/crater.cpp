/*
 * Gives a fresh shell crater its place and depth, then sees to its removal. Crater::Start detaches
 * the crater, looks for a depth no other crater holds and chooses when to call StartFade, which
 * hands the sprite and timings to a Fade component on the same object. Fade's sequence then dims
 * the sprite and destroys the whole object.
 */
#include "game/effects/crater.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/battle/battle_types.h"
#include "game/battle/game_variables.h"
#include "game/battle/trench.h"

namespace game {

void Fade::StartFade() {
    if (!sprite) {
        if (auto* s = Owner().GetComponentInChildren<engine::SpriteRenderer>())
            sprite = s->HandleAs<engine::SpriteRenderer>();
    }
    // Set before the opaque wait and not cleared again, so IsFading also covers the time before
    // the sprite begins to dim.
    fading = true;
    StartSequence(FadeOut());
}

engine::Sequence Fade::FadeOut() {
    if (auto* s = sprite.Get()) s->color.a = 1;
    co_await engine::Wait(delayToFadeOut);
    // Read after the wait, so the dimming starts from full. Opacity follows elapsed game time, not
    // a count of frames: with a fadeOutTime of 3, it is 0.5 after 1.5 s.
    const double began = World().clock.GameTime();
    while (true) {
        const float alpha =
            engine::Clamp01(1 - static_cast<float>(World().clock.GameTime() - began) / fadeOutTime);
        if (auto* s = sprite.Get()) s->color.a = alpha;
        if (alpha <= 0) break;
        co_await engine::NextFrame();
    }
    GetScene().Destroy(Owner());
}

void Crater::StartFade() {
    Fade* fade = Owner().GetComponent<Fade>();
    if (!fade) fade = &Owner().AddComponent<Fade>();
    // A second start would put the sprite back to full opacity and run two sequences on it.
    if (fade->IsFading()) return;
    fade->sprite = sprite;
    fade->fadeOutTime = fadeOutTime;
    fade->delayToFadeOut = delayToFadeOut;
    fade->StartFade();
}

void Crater::Start() {
    if (!sprite) {
        if (auto* s = Owner().GetComponentInChildren<engine::SpriteRenderer>())
            sprite = s->HandleAs<engine::SpriteRenderer>();
    }
    engine::GameObject& self = Owner();
    self.SetParent(nullptr, true);
    engine::Vec3 p = self.Position();
    p.z = kStartDepth;
    self.SetPosition(p);

    const std::vector<engine::GameObject*> craters = GetScene().FindAllWithTag(tags::kCrater);
    if (craters.size() > 1) {
        std::vector<float> depths;
        for (engine::GameObject* c : craters) {
            if (!c->IsBeingRemoved()) depths.push_back(c->Position().z);
        }
        // The list holds this crater's own depth too. One entry is removed, so another crater at
        // the same depth still counts: with others at 60 and 66, this one ends at 72.
        if (auto own = std::find(depths.begin(), depths.end(), p.z); own != depths.end())
            depths.erase(own);
        while (std::find(depths.begin(), depths.end(), p.z) != depths.end()) p.z += kDepthStep;
        self.SetPosition(p);
    }

    GameVariables* gv = GameVariables::Find(GetScene());
    // Without the battle's variables there are no trenches to measure against, and the crater
    // fades as if it lay by one.
    if (!gv) {
        StartFade();
        return;
    }
    bool nearTrench = false;
    for (const auto& h : gv->Trenches()) {
        const Trench* t = h.Get();
        if (t && std::fabs(t->Owner().Position().x - p.x) < kTrenchReach) nearTrench = true;
    }
    if (nearTrench) {
        StartFade();
    } else {
        // The fade's own wait still follows: with the default timings the crater is gone after 70
        // + 5 + 3 = 78 s.
        Invoke("StartFade", kOpenFieldDelay, [this] { StartFade(); });
    }
}

}  // namespace game
