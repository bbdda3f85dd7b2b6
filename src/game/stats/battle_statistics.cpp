/*
 * Turns battle events into increments of stored counters. Awake subscribes to the world's events
 * and OnRemoved ends the subscription, whose callback holds a pointer to this component and so
 * must not outlive it. In between, Hear picks the counters by the event's kind, the unit's class
 * and the scene it is in.
 */
#include "game/stats/battle_statistics.h"

#include "engine/key_value_store.h"
#include "engine/scene.h"
#include "game/battle/battle_types.h"
#include "game/battle/game_variables.h"
#include "game/menus/player_pref_names.h"

namespace game {

void BattleStatistics::Awake() {
    subscription.Listen(
        BattleEvents::Of(World()), [this](const BattleEvent& e) { Hear(e); }, Hearing::Statistics);
}

void BattleStatistics::OnRemoved() {
    subscription.Reset();
}

void BattleStatistics::Hear(const BattleEvent& e) {
    // Counted for the scene the unit fights in (a campaign level adds to the campaign's counts).
    const int c = static_cast<int>(e.unitClass);
    switch (e.kind) {
        case BattleEventKind::UnitStarted: {
            // The class table is read only for units other than tanks; its order has to match the
            // values of unitClass, which index it directly.
            const engine::IntKey& key =
                e.IsTank() ? PlayerPrefNames::TankCreated : kCreatedByClass[c];
            stats::RecordUnitCreated(e.unit->GetScene().Name(), key);
            break;
        }
        case BattleEventKind::Died: {
            engine::KeyValueStore& store = World().Store();
            // A tank's death adds to TankDeaths alone and skips the overall, campaign and class
            // counts. Another unit's death adds to three counters in a campaign scene and to two
            // elsewhere.
            if (e.IsTank()) {
                store.Increment(PlayerPrefNames::TankDeaths);
                break;
            }
            store.Increment(PlayerPrefNames::OverallDeaths);
            if (IsCampaignScene(e.unit->GetScene().Name()))
                store.Increment(PlayerPrefNames::CurrentCampaignDeaths);
            store.Increment(kDeathsByClass[c]);
            break;
        }
        case BattleEventKind::AbilityCalled:
            // Both sides' strikes and runs count, as the statistics always have.
            if (!e.ability) break;
            if (e.ability->which == BattleAbility::ArtilleryStrike)
                World().Store().Increment(PlayerPrefNames::ArtilleryCreated);
            if (e.ability->which == BattleAbility::StrafingRun)
                World().Store().Increment(PlayerPrefNames::PlaneCreated);
            break;
        default:
            break;
    }
}

}  // namespace game
