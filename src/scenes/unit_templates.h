#pragma once
// The unit templates: the object trees of every soldier class, as an editor would hold them, and
// the way each creator (the player's buttons, the computer's spawner) sets a new unit's flags.
#include "engine/game_object.h"
#include "engine/scene.h"
#include "game/battle/battle_types.h"
#include "game/battle/soldier.h"

namespace game {

// Template values of a soldier.
struct SoldierTemplateValues {
    // The body box enemies see and hit: a little narrower than the sprite.
    engine::Vec2 bodySize{0.4f, 1.2f};
    // Until the soldier's start sets it, the range box is a riflemen's shortest reach.
    float initialRange = 4.0f;
    // An officer's boost area reaches a couple of soldiers either side.
    engine::Vec2 boostAreaSize{3.0f, 2.0f};
};
inline constexpr SoldierTemplateValues kSoldierTemplate{};

enum class UnitOwner { Player, Computer };

// Builds a soldier of a class for a side (the player's units carry "German Soldier", the computer's
// "British Soldier"); look decides the nation drawn. Flags are set as that side's creator sets
// them.
Soldier& CreateSoldier(engine::Scene& scene, SoldierClassEnum soldierClass, UnitOwner owner,
                       FreePlaySide look, engine::Vec3 position);

// The look of each side's units from the stored "Side" (0 German, 1 British): the player's nation,
// and the other one for the computer.
FreePlaySide PlayerLook();
FreePlaySide ComputerLook();

}  // namespace game
