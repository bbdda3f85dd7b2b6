#include "game/abilities/ability_mortar_spawner.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/battle/battle_record.h"
#include "game/battle/battle_types.h"
#include "game/battle/mortar_shot.h"
#include "game/menus/player_pref_names.h"

namespace game {

void AbilityMortarSpawner::Start() {
    engine::KeyValueStore& store = World().Store();
    store.Set(PlayerPrefNames::ArtilleryCreated, store.Get(PlayerPrefNames::ArtilleryCreated) + 1);
    isMultiplayer = IsNetworkedScene(GetScene().Name());
    if (timeRangeTillExplosion.first == timeRangeTillExplosion.second)
        timeRangeTillExplosion.second += 1;
    const float lo = static_cast<float>(timeRangeTillExplosion.first);
    const float hi = static_cast<float>(timeRangeTillExplosion.second);
    const engine::Vec3 at = Owner().Position();
    nlohmann::json drops = nlohmann::json::array();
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
        drops.push_back({{"at", BattleRecord::Coord(t)},
                         {"x", BattleRecord::Coord(impact.x)},
                         {"y", BattleRecord::Coord(impact.y)}});
        StartSequence(DropShell(t, impact));
    }
    if (BattleRecord::Listening()) {
        BattleRecord::Report("ability", {{"which", "artillery"},
                                         {"x", BattleRecord::Coord(at.x)},
                                         {"y", BattleRecord::Coord(at.y)},
                                         {"shells", mortarCount},
                                         {"drops", drops}});
    }
    GetScene().Destroy(Owner(), hi + 1);
}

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
