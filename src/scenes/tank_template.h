#pragma once
// The tank template: the tank's object tree and its numbers, and the way each side's creator sets
// a new tank's flags.
#include <utility>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "game/battle/battle_types.h"
#include "game/battle/tank.h"
#include "scenes/unit_templates.h"

namespace game {

struct TankTemplateValues {
    // Thirty rifle hits (at 30 % accuracy, minutes of a squad's fire) but one mortar or artillery
    // shell (50) or two grenades (15 each) finish it.
    float health = 30;
    // A tank's own shell bursts on another tank's armour without piercing it, so it takes two: the
    // tank that fires its second shell first, or was hit before, wins a duel.
    float shellDamageToTanks = 20;
    // Half a soldier's walking pace: infantry keeps up with it and it arrives after them.
    float movementSpeed = 0.5f;
    // Half a second to react when an enemy comes into view or the last one goes.
    float attackWaitTime = 0.5f;
    // A shot every 2.5 to 4 s: slower than riflemen, but each shell can take out a group.
    std::pair<float, float> randomAttackTimeRange{2.5f, 4.0f};
    // Shells land within half a unit either side of the target...
    std::pair<float, float> randomAttackSpreadX{-0.5f, 0.5f};
    // ...and a little above or below it on the ground strip.
    std::pair<float, float> randomAttackSpreadY{-0.2f, 0.4f};
    // The hit volume is the hull, a little shorter than the sprite.
    engine::Vec2 hullSize{2.6f, 1.3f};
    // The range volume reaches about four units ahead of the gun.
    engine::Vec2 rangeSize{4.5f, 20.0f};
};
inline constexpr TankTemplateValues kTankTemplate{};

// Builds a tank for a side (the hit volume "Tank" carries "German Soldier" for the player's,
// "British Soldier" for the computer's); look decides the nation drawn.
Tank& CreateTank(engine::Scene& scene, UnitOwner owner, FreePlaySide look, engine::Vec3 position);

}  // namespace game
