#pragma once
// A scenario's battle built into a scene: the field, trenches, units, the battle screen, the
// hand-set or scripted opponent, the built-in player and the director that plays the scenario's
// actions at their times. The headless runner and the window build their battles with it.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "scenes/scenario.h"

namespace game {

// What the window adds to a scenario's battle: its end-screen and pause-menu buttons, and a look at
// each action as it runs (the recorder).
struct ScenarioHooks {
    std::function<void()> restart;
    std::function<void()> leave;
    // Told of the battle each time its scene is built (a first start, a restart).
    std::function<void(const Scenario&)> started;
    // The campaign's next level (the one the won battle stored), from its victory screen.
    std::function<void()> next;
};

// Builds the scenario's battle into a scene: the field, trenches, units, the battle screen, the
// hand-set opponent and the player of its actions. The runner and `play` share it.
void BuildScenarioScene(engine::Scene& scene, const Scenario& scenario,
                        const ScenarioHooks& hooks = {});
// Runs the scenario's actions whose time has come; called between two frames (after one frame's
// step, before the next one's input), in the runner and in the window alike.
void RunDueActions(engine::Scene& scene);
// Makes the world ready for a battle of this seed as a fresh run is: game time from 0 at normal
// speed and the generator seeded. The window calls it before each battle it builds (a first
// start, one from the menus, a restart), so each is the battle the runner replays.
void BeginBattle(engine::World& world, uint64_t seed);
// Registers the scenario's battle under its scene name as the window plays it: every build (the
// first, each restart) begins the battle afresh in the runtime's own world.
void RegisterBattleScene(engine::Runtime& runtime, const Scenario& scenario,
                         const ScenarioHooks& hooks);
// Frames the scenario's battle has stepped since its scene was built (0 before the first).
long long ScenarioFrame(engine::Scene& scene);
// Runs one action now, as the runner does at its time.
void RunScenarioAction(engine::Scene& scene, const ScenarioAction& action);
// The scene a scenario's battle is fought in: "CampaignLevelTemplate" for a campaign level, else
// "FreeplayLevelTemplate".
std::string ScenarioSceneName(const Scenario& scenario);

}  // namespace game
