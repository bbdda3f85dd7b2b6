/*
 * Notices each new trench order and shows what came of it. LateUpdate compares the marker's place
 * and PlayerClick's count of placements with those of the frame before; for a new order JudgeOrder
 * reads the soldiers under the point, and Show puts up the mark or the message. The rest of
 * LateUpdate plays that answer out on the timer shownFor, which is negative while nothing shows.
 */
#include "game/effects/order_answer.h"

#include <cmath>

#include "engine/box_volume.h"
#include "engine/clock.h"
#include "engine/world.h"
#include "game/battle/battle_record.h"
#include "game/battle/battle_types.h"
#include "game/battle/encounter.h"
#include "game/battle/soldier.h"
#include "game/command/player_click.h"

namespace game {
namespace {

// Doubled centre distances are compared with the sums of the full sizes. Two boxes of width 1
// overlap at 0.9 apart (1.8 < 2) but not at exactly 1, where they merely touch.
bool Overlaps(engine::Vec2 a, engine::Vec2 aSize, engine::Vec2 b, engine::Vec2 bSize) {
    return std::fabs(a.x - b.x) * 2 < aSize.x + bSize.x &&
           std::fabs(a.y - b.y) * 2 < aSize.y + bSize.y;
}

}  // namespace

// One man who is free to go settles the order as Sent. A fighting man is only remembered, as a
// free one may still follow in the list.
OrderOutcome JudgeOrder(engine::Scene& scene, engine::Vec2 point, engine::Vec2 markerSize) {
    bool fighting = false;
    for (engine::GameObject* o : scene.FindAllWithTag(tags::kGermanSoldier)) {
        auto* s = o->GetComponent<Soldier>();
        auto* body = o->GetComponent<engine::BoxVolume>();
        if (!s || !body || s->HasDied() || s->IsAIControlled() || !s->IsPlayerControlled() ||
            !s->IsInTrench())
            continue;
        const engine::Vec2 at = o->Position().XY() + body->Offset();
        if (!Overlaps(at, body->Size(), point, markerSize)) continue;
        const Encounter* e = s->GetEncounter();
        // A soldier without an encounter counts as free to go.
        if (e && e->HasEnemies()) {
            fighting = true;
        } else {
            return OrderOutcome::Sent;
        }
    }
    return fighting ? OrderOutcome::Fighting : OrderOutcome::Nobody;
}

void OrderAnswer::Show(OrderOutcome outcome, engine::Vec2 at) {
    lastOutcome = outcome;
    answers += 1;
    if (BattleRecord::Listening()) {
        // Indexed by the outcome's value, so the names must stay in the order of OrderOutcome.
        static const char* const kNames[] = {"sent", "fighting", "nobody"};
        BattleRecord::Report("orderAnswer", {{"answer", kNames[static_cast<int>(outcome)]},
                                             {"x", BattleRecord::Coord(at.x)}});
    }
    // Restarts the timer, so a new order replaces an answer that is still showing.
    shownFor = 0;
    shownAt = at;
    engine::GameObject* mark = orderMark.Get();
    if (mark) mark->SetActive(outcome == OrderOutcome::Sent);
    if (mark) mark->SetPosition({at.x, at.y, 0});
    engine::TextRenderer* text = message.Get();
    if (!text) return;
    // Fighting men show their own label; the answer only speaks for those who do not.
    bool selfSpoken = false;
    if (outcome == OrderOutcome::Fighting) {
        for (engine::GameObject* o : GetScene().FindAllWithTag(tags::kGermanSoldier)) {
            auto* s = o->GetComponent<Soldier>();
            if (s && s->IsInTrench() && s->IsAttacking() && !s->HasDied() && !s->IsAIControlled()) {
                // Only the sideways distance counts here, up to a full marker width to either
                // side, which is wider than the overlap test in JudgeOrder.
                const engine::Vec2 p = o->Position().XY();
                if (std::fabs(p.x - at.x) < markerSize.x) selfSpoken = true;
            }
        }
    }
    const bool speaks =
        outcome == OrderOutcome::Nobody || (outcome == OrderOutcome::Fighting && !selfSpoken);
    text->Owner().SetActive(speaks);
    // Sent also leaves the combat text here, but its object has just been switched off.
    text->text = outcome == OrderOutcome::Nobody ? kNobodyToSend : kInCombat;
}

void OrderAnswer::LateUpdate() {
    const float dt = World().clock.DeltaTime();
    engine::GameObject* overlayObject = overlay.Get();
    const bool aiming = overlayObject && overlayObject->ActiveSelf();
    const PlayerClick* click = playerClick.Get();
    // The marker may be placed and parked again between two of these calls, or placed twice on one
    // spot. Its position shows neither, but the count does, and the point is then taken from
    // touchPosition.
    const bool placedBetween = click && click->placements != seenPlacements;
    if (click) seenPlacements = click->placements;
    if (engine::GameObject* marker = clickMarker.Get()) {
        const engine::Vec3 p = marker->Position();
        const bool out = p.x != parkingPoint.x || p.y != parkingPoint.y;
        engine::Vec2 at = p.XY();
        // A marker that merely stays where it was is no new order; it must have left the parking
        // point or moved since the last look.
        const bool placedNow = out && (!markerOut || at.x != markerAt.x || at.y != markerAt.y);
        if (!placedNow && placedBetween) at = click->touchPosition;
        // A click that aimed an ability or closed its aiming is no trench order to answer.
        if ((placedNow || placedBetween) && !aiming && !aimedLately)
            Show(JudgeOrder(GetScene(), at, markerSize), at);
        markerOut = out;
        markerAt = at;
    }
    // Kept for the next frame: a click that closes the overlay may leave it already hidden when
    // this runs, and would otherwise be answered as a trench order.
    aimedLately = aiming;
    if (shownFor < 0) return;
    shownFor += dt;
    // life runs from 0 to 1 over the showing time. The answer stays opaque for the first two
    // thirds, to 0.6 s, and then fades: at 0.75 s the opacity is 0.5.
    const float life = std::min(1.0f, shownFor / kShowSeconds);
    const float alpha = std::min(1.0f, (1 - life) * 3);
    if (engine::GameObject* mark = orderMark.Get()) {
        if (auto* s = mark->GetComponent<engine::SpriteRenderer>()) s->color.a = alpha;
    }
    if (engine::TextRenderer* text = message.Get()) {
        text->Owner().SetPosition({shownAt.x, shownAt.y + kAbove + kRise * life, 0});
        text->color.a = alpha;
    }
    if (shownFor >= kShowSeconds) {
        shownFor = -1;
        if (engine::GameObject* mark = orderMark.Get()) mark->SetActive(false);
        if (engine::TextRenderer* text = message.Get()) text->Owner().SetActive(false);
    }
}

}  // namespace game
