#pragma once
// The scripted opponents a battle scene can hold: the three level scripts with their selector
// (all off until the selector starts one) and the rifleman spawner on the world object.
#include "engine/scene.h"
#include "scenes/battle_field.h"

namespace game {

class AILevelSelector;

// The "ScriptedOpponent" object: the selector and the three scripts, switched off.
AILevelSelector& BuildScriptedLevels(engine::Scene& scene);
// Gives the world object's rifleman spawner the computer's rifleman and switches it on.
void ArmRiflemanSpawner(const BattleField& field);

}  // namespace game
