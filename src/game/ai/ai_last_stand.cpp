/*
 * Two clocks, battle time and pinned time, feed one extra wait, and the trench list decides
 * whether the front counts as pinned.
 */
#include "game/ai/ai_last_stand.h"

#include <algorithm>

#include "game/ai/ai_values.h"
#include "game/battle/trench.h"

namespace game {

void AILastStand::Advance(bool isPinned, double seconds) {
    // Judged before the clock moves, so the step that crosses the threshold does not count yet.
    const bool counts = isPinned && battle >= kLongBattle;
    battle += seconds;
    pinned = std::max(0.0, pinned + (counts ? seconds : -seconds));
}

float AILastStand::ExtraWait() const {
    // The larger share wins; they do not add up. Pinned for 60 s gives (60 - 30) / 60 = 0.5, hence
    // 6 s.
    const double grown = std::clamp((pinned - kFrom) / kGrowth, 0.0, 1.0);
    const double tired = std::clamp((battle - kTiresFrom) / kTiring, 0.0, 1.0);
    return kMaxExtraWait * static_cast<float>(std::max(grown, tired));
}

bool PinnedToLastTrench(const AIValues& values) {
    if (values.trenchList.size() < 2) return false;
    // The computer's own edge lies behind it, away from where it advances.
    const engine::ObjectHandle& last =
        values.aiAdvancesLeft ? values.trenchList.back() : values.trenchList.front();
    if (!values.mostForwardTrenchAI.IsEmpty()) return values.mostForwardTrenchAI == last;
    const Trench* own = AIValues::TrenchOf(last);
    const Trench* player = AIValues::TrenchOf(values.mostForwardTrenchPlayer);
    if (!own || !player) return false;
    const int apart = player->trenchID - own->trenchID;
    return apart == 0 || apart == values.AheadStep();
}

}  // namespace game
