#include "game/effects/trench_look.h"

#include <algorithm>
#include <cmath>

#include "engine/animator.h"
#include "engine/animator_controller.h"
#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "game/effects/look_kind.h"

namespace game {
namespace {

// Field grey and khaki: the tunics' own colours, deep enough to stand out from the white of an
// empty trench's counter against the sky.
constexpr engine::Color kGermanColour{0.42f, 0.62f, 0.50f, 1};
constexpr engine::Color kBritishColour{0.86f, 0.68f, 0.30f, 1};

Soldier* FirstHolder(const Trench& t) {
    for (const auto& h : t.soldiersInTrench) {
        Soldier* s = h.Get();
        if (s && !s->HasDied()) return s;
    }
    return nullptr;
}

// The soldier's sprite and those of everything he carries (shadow, star, flash, messages).
void SetDrawnOffset(engine::GameObject& o, float x) {
    if (auto* s = o.GetComponent<engine::SpriteRenderer>()) s->drawOffset.x = x;
    if (auto* t = o.GetComponent<engine::TextRenderer>()) t->drawOffset.x = x;
    for (engine::GameObject* child : o.Children()) SetDrawnOffset(*child, x);
}

// His objects and their components, as one number: it changes when one is added or removed.
uint64_t ShapeOf(const engine::GameObject& o) {
    uint64_t shape = o.Id() * 0x9E3779B97F4A7C15ull + o.Components().size();
    for (const engine::GameObject* child : o.Children()) shape = shape * 31 + ShapeOf(*child);
    return shape;
}

float MoveTowards(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

}  // namespace

engine::Color HolderColour(const Soldier* holder) {
    if (!holder) return kNobodyColour;
    if (const auto* a = holder->Owner().GetComponent<engine::Animator>()) {
        return NationOf(a->Controller().look) == LookNation::British ? kBritishColour
                                                                     : kGermanColour;
    }
    return holder->IsAIControlled() ? kBritishColour : kGermanColour;
}

bool TrenchHolderLook::EnemyHolds() const {
    const Trench* t = trench.Get();
    const Soldier* first = t ? FirstHolder(*t) : nullptr;
    return first && first->IsAIControlled();
}

void TrenchHolderLook::LateUpdate() {
    const Trench* t = trench.Get();
    if (!t) return;
    if (engine::TextRenderer* text = counter.Get()) text->color = HolderColour(FirstHolder(*t));
    // The lock acts only on the player's own men: over a trench the enemy holds it has nothing
    // to say and cannot be pressed. It keeps its state and shows again once the enemy is out.
    if (engine::GameObject* icon = lock.Get()) {
        const bool shown = t->showLock && !EnemyHolds();
        if (icon->ActiveSelf() != shown) icon->SetActive(shown);
    }
}

float TrenchSpread::DrawnOffset(const Soldier& soldier) {
    const auto* s = soldier.Owner().GetComponent<engine::SpriteRenderer>();
    return s ? s->drawOffset.x : 0;
}

void TrenchSpread::LateUpdate() {
    const Trench* t = trench.Get();
    if (!t) return;
    engine::GameObject* volume = &t->Owner();
    // The men who have taken a position here, in the order they came (those passing through stand
    // at the edge for a moment and walk on).
    std::vector<Soldier*> placed;
    for (const auto& h : t->soldiersInTrench) {
        Soldier* s = h.Get();
        if (!s || s->HasDied() || !s->IsInTrench() || s->IsPassingThrough()) continue;
        if (s->CurrentTrench().Get() != volume) continue;
        placed.push_back(s);
    }
    const float step = World().clock.DeltaTime() * kShuffleSpeed;
    const float centreX = volume->Position().x;
    const std::size_t n = placed.size();
    // They stand around where the battle has them, no farther than a click on a man where he is
    // drawn still reaches him there, and within the trench's cut.
    float mean = 0;
    for (Soldier* s : placed) mean += s->Owner().Position().x - centreX;
    if (n > 0) mean /= static_cast<float>(n);
    const float lo = std::max(kCutLeft, mean - kReach);
    const float hi = std::max(lo, std::min(kCutRight, mean + kReach));
    const float span = n > 1 ? std::min(hi - lo, kWidestStep * static_cast<float>(n - 1)) : 0;
    const float gap = n > 1 ? span / static_cast<float>(n - 1) : 0;
    // The first man in stands nearest the enemy, the rest behind him.
    const bool facesLeft = n > 0 && placed.front()->MovesLeft();
    const float middle = (lo + hi) / 2;
    for (std::size_t i = 0; i < n; ++i) {
        Soldier* s = placed[i];
        const float fromMiddle = (static_cast<float>(n - 1) / 2 - static_cast<float>(i)) * gap;
        const float x = centreX + middle + (facesLeft ? -fromMiddle : fromMiddle);
        const float target = std::clamp(x - s->Owner().Position().x, -kReach, kReach);
        auto man = std::find_if(spread.begin(), spread.end(),
                                [s](const Placed& p) { return p.soldier.Get() == s; });
        if (man == spread.end()) {
            spread.push_back({s->HandleAs<Soldier>(), DrawnOffset(*s), 0});
            man = spread.end() - 1;
        }
        Place(*man, MoveTowards(man->offset, target, step));
    }
    // Those who climbed out walk back into their own place.
    std::erase_if(spread, [&](Placed& man) {
        Soldier* s = man.soldier.Get();
        if (!s) return true;
        if (std::find(placed.begin(), placed.end(), s) != placed.end()) return false;
        // The fallen stay where they fell; a man in another trench is that trench's to place.
        if (s->HasDied() || (s->IsInTrench() && s->CurrentTrench().Get() != volume)) return true;
        Place(man, MoveTowards(man.offset, 0, step));
        return man.offset == 0;
    });
}

void TrenchSpread::Place(Placed& man, float offset) {
    // A man standing at his place costs a walk over his objects, not a search of their
    // components for sprites and texts every frame.
    engine::GameObject& o = man.soldier.Get()->Owner();
    const uint64_t shape = ShapeOf(o);
    if (offset == man.offset && shape == man.shape) return;
    SetDrawnOffset(o, offset);
    man.offset = offset;
    man.shape = shape;
}

}  // namespace game
