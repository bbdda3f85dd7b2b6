#pragma once
// The "Tutorial" scene's content over a battle built from its choices: the instruction layers,
// bobbing arrows and highlighted buttons of each step, the chain of steps that shows them in turn
// (looking around, making units, taking a trench, ordering it forward, the lock, the artillery
// strike, the strafing run, beating the first enemies and the win), the enemies that hold the far
// trench at the start and the scripted opponent that reinforces them.
#include <vector>

#include "engine/scene.h"
#include "game/setup/selected_buttons.h"

namespace game {

inline constexpr const char* kTutorialScene = "Tutorial";

// The tutorial's battle as the option pages would choose it: the German side on the medium field
// (trenches at -10.5, 0 and 10.5), riflemen only, the artillery strike and the strafing run.
SelectedButtons TutorialChoices();

struct TutorialEnemy {
    float x;
    int count;
};
// The computer's riflemen that hold the far trench when the tutorial begins.
std::vector<TutorialEnemy> TutorialEnemies();

// Lends the tutorial's choices to the selection record kept from the menus (given back when the
// scene closes); called before the battle is built.
void LendTutorialChoices(engine::Scene& scene);
// Adds the tutorial to a battle scene built from TutorialChoices with its battle screen and the
// computer's objects (the computer opponent itself not started).
void BuildTutorialContent(engine::Scene& scene);

}  // namespace game
