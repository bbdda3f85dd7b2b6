#include "scenes/hand_set_opponent.h"

#include <vector>

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/ai/ai.h"
#include "game/battle/battle_types.h"
#include "game/battle/soldier.h"
#include "game/battle/trench.h"
#include "scenes/battle_field.h"
#include "scenes/tank_template.h"
#include "scenes/unit_templates.h"

namespace game {
namespace {
// A soldier every 3.5 s, a tank every 38 s from the 36th, a trench sent forward every 16 s from
// the 25th: the pace of the battle both sides fought before the player took command.
constexpr double kSoldierFirst = 1.2, kSoldierPeriod = 3.5;
constexpr double kTankFirst = 36, kTankPeriod = 38;
constexpr double kOrdersFirst = 25, kOrdersPeriod = 16;
}  // namespace

void HandSetOpponent::Start() {
    // The opponent switch of the pause menu turns the world's AI off, and this side with it.
    const auto playing = [this] {
        engine::GameObject* world = GetScene().FindWithTag(tags::kGame);
        const AI* ai = world ? world->GetComponent<AI>() : nullptr;
        return ai && ai->IsActiveAndEnabled();
    };
    InvokeRepeating("British", kSoldierFirst, kSoldierPeriod, [this, playing] {
        if (playing()) Spawn();
    });
    InvokeRepeating("BritishTank", kTankFirst, kTankPeriod, [this, playing] {
        if (playing()) SpawnTank();
    });
    InvokeRepeating("BritishOrders", kOrdersFirst, kOrdersPeriod, [this, playing] {
        if (playing()) OrderForward();
    });
}

void HandSetOpponent::Spawn() {
    const int roll = World().random.Range(0, 20);
    SoldierClassEnum c = SoldierClassEnum::Riflemen;
    if (roll < 4) {
        c = SoldierClassEnum::Machinegunner;
    } else if (roll < 6) {
        c = SoldierClassEnum::Grenadier;
    } else if (roll < 7) {
        c = SoldierClassEnum::Mortar;
    }
    const float x = edgeX - 1.0f + World().random.Range(0.0f, 0.6f);
    CreateSoldier(GetScene(), c, UnitOwner::Computer, ComputerLook(), {x, kTrenchHeight, 0});
}

void HandSetOpponent::SpawnTank() {
    const float x = edgeX - 0.5f + World().random.Range(0.0f, 0.6f);
    CreateTank(GetScene(), UnitOwner::Computer, ComputerLook(), {x, kTrenchHeight, 0});
}

void HandSetOpponent::OrderForward() {
    std::vector<Trench*> held;
    for (engine::GameObject* o : GetScene().FindAllWithTag(tags::kTrench)) {
        auto* trench = o->GetComponent<Trench>();
        if (trench && trench->soldierCount > 0 && trench->isAIControlled) held.push_back(trench);
    }
    if (held.empty()) return;
    Trench* trench =
        held[static_cast<std::size_t>(World().random.Range(0, static_cast<int>(held.size())))];
    const auto soldiers = trench->soldiersInTrench;  // leaving edits the list
    for (const auto& s : soldiers) {
        if (Soldier* soldier = s.Get(); soldier && soldier->IsAIControlled())
            soldier->LeaveTrench();
    }
}

}  // namespace game
