/*
 * A repeating timer and the trench-entry event both end in Sweep, which does nothing while
 * playerAliveSoldiers is not zero and otherwise passes each group to its own TryLeaveTrench. Start
 * keeps the listener's id so that OnRemoved can unsubscribe it; the callback captures this and
 * must not outlive the component.
 */
#include "game/ai/ai_common_behaviour.h"

#include "engine/world.h"
#include "game/ai/ai_groups.h"
#include "game/ai/ai_values.h"
#include "game/battle/battle_events.h"

namespace game {

void AICommonBehaviour::Start() {
    if (AIEvents* events = AIEvents::current.In(World()))
        enterListener = events->onSoldierEnteringTrench.Subscribe([this] {
            if (IsActiveAndEnabled()) Sweep();
        });
    InvokeRepeating("Sweep", 0, kSweepPeriod, [this] { Sweep(); });
}

void AICommonBehaviour::OnRemoved() {
    if (AIEvents* events = AIEvents::current.In(World()); events && enterListener)
        events->onSoldierEnteringTrench.Unsubscribe(enterListener);
    enterListener = 0;
}

void AICommonBehaviour::Sweep() {
    const AIValues* values = AIValues::current.In(World());
    AIGroups* groups = AIGroups::current.In(World());
    if (!values || !groups || values->playerAliveSoldiers != 0) return;
    // Leaving a trench may end a group: the sweep walks a copy of the list.
    const auto all = groups->groups;
    for (const auto& h : all) {
        if (AIGroup* group = h.Get()) group->TryLeaveTrench();
    }
}

}  // namespace game
