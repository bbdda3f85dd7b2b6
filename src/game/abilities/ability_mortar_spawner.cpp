/*
 * Schedules a mortar barrage around its owner: Start draws a distinct moment and an impact point
 * for each shell, starts one waiting sequence per shell, then announces the whole plan as a battle
 * event. Each sequence later drops its shell locally or, in a networked scene, hands it to a
 * callback.
 */
#include "game/abilities/ability_mortar_spawner.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/battle/battle_types.h"
#include "game/battle/mortar_shot.h"

namespace game {

void AbilityMortarSpawner::Start() {
    isMultiplayer = IsNetworkedScene(GetScene().Name());
    // Equal ends would give every draw the same value, and the redraw loop below could not finish
    // for a second shell; 3 and 3 become 3 and 4.
    if (timeRangeTillExplosion.first == timeRangeTillExplosion.second)
        timeRangeTillExplosion.second += 1;
    const float lo = static_cast<float>(timeRangeTillExplosion.first);
    const float hi = static_cast<float>(timeRangeTillExplosion.second);
    const engine::Vec3 at = Owner().Position();
    for (int i = 0; i < mortarCount; ++i) {
        float t = World().random.Range(lo, hi);
        // Every shell falls at its own moment.
        while (std::find(timerTillExplosion.begin(), timerTillExplosion.end(), t) !=
               timerTillExplosion.end()) {
            t = World().random.Range(lo, hi);
        }
        timerTillExplosion.push_back(t);
        const float dx = World().random.Range(spreadX.first, spreadX.second);
        const float dy = World().random.Range(-kSpreadY, kSpreadY);
        const engine::Vec3 impact{at.x + dx, at.y + dy, at.z};
        positions.push_back(impact);
        StartSequence(DropShell(t, impact));
    }
    Announce();
    // Uses the widened upper end, so 3 and 3 give 5, later than the last shell's wait.
    GetScene().Destroy(Owner(), hi + 1);
}

void AbilityMortarSpawner::Announce() {
    call.which = BattleAbility::ArtilleryStrike;
    call.at = Owner().Position();
    call.impacts = positions;
    call.moments = timerTillExplosion;
    BattleEvent e;
    e.kind = BattleEventKind::AbilityCalled;
    e.side = side;
    e.unit = &Owner();
    // Points at a member, not a local, so the call outlives this function.
    e.ability = &call;
    BattleEvents::Of(World()).Raise(e);
}

// The impact is taken by value because the coroutine resumes after the loop's variable is gone.
engine::Sequence AbilityMortarSpawner::DropShell(float t, engine::Vec3 impact) {
    co_await engine::Wait(t);
    // A two-player battle asks the host for the shell, which then falls on both devices.
    if (isMultiplayer) {
        if (onlineShell) onlineShell(impact, mortarFallTimer);
        co_return;
    }
    if (!shell) co_return;
    engine::GameObject& s =
        GetScene().Instantiate(shell, {impact.x, impact.y + kDropHeight, impact.z});
    if (auto* shot = s.GetComponent<MortarShot>()) {
        shot->endPosition = impact;
        shot->time = mortarFallTimer;
        shot->isAbility = true;
    }
}

}  // namespace game
