#pragma once
// The battles the menus start: the campaign level stored and the freeplay battle, each built from
// the selection record the option pages filled (it is kept across the scene loads), with the
// battle screen and the menus' look and sliding panel.
#include "app/battle_runner.h"
#include "app/scenario.h"
#include "engine/runtime.h"

namespace app {

// The battle a scene of that kind is to hold: `base` (seed, screen, length) with the record's
// choices, and in a campaign the stored level.
Scenario MenuBattle(engine::Scene& scene, const Scenario& base, bool campaign);

// The tutorial's battle: `base` (seed, length) with the tutorial's choices and starting enemies.
Scenario TutorialBattle(const Scenario& base);

// Registers "CampaignLevelTemplate", "FreeplayLevelTemplate" and "Tutorial" as the menus start
// them.
void RegisterMenuBattles(engine::Runtime& runtime, const Scenario& base,
                         const ScenarioHooks& hooks);

}  // namespace app
