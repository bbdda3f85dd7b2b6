#include "game/stats/battle_statistics.h"

#include "engine/key_value_store.h"
#include "engine/scene.h"
#include "game/battle/battle_types.h"
#include "game/battle/game_variables.h"

namespace game {

void BattleStatistics::Awake() {
    subscription.Listen(
        BattleEvents::Current(), [this](const BattleEvent& e) { Hear(e); }, Hearing::Statistics);
}

void BattleStatistics::OnRemoved() {
    subscription.Reset();
}

void BattleStatistics::Hear(const BattleEvent& e) {
    // Counted for the scene the unit fights in (a campaign level adds to the campaign's counts).
    const int c = static_cast<int>(e.unitClass);
    switch (e.kind) {
        case BattleEventKind::UnitStarted:
            stats::RecordUnitCreated(e.unit->GetScene().Name(),
                                     e.IsTank() ? stats::kTankCreated : stats::kCreatedByClass[c]);
            break;
        case BattleEventKind::Died: {
            engine::KeyValueStore& store = engine::KeyValueStore::Current();
            if (e.IsTank()) {
                store.Increment(stats::kTankDeaths);
                break;
            }
            store.Increment(stats::kOverallDeaths);
            if (IsCampaignScene(e.unit->GetScene().Name()))
                store.Increment(stats::kCurrentCampaignDeaths);
            store.Increment(stats::kDeathsByClass[c]);
            break;
        }
        default:
            break;
    }
}

}  // namespace game
