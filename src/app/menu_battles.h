#pragma once
// The battles the menus start: the campaign level stored and the freeplay battle, each built from
// the selection record the option pages filled (it is kept across the scene loads), with the
// battle screen and the menus' look and sliding panel.
#include "app/battle_runner.h"
#include "app/runner_names.h"
#include "engine/runtime.h"

namespace app {

// The battle a scene of that kind is to hold: `base` (seed, screen, length) with the record's
// choices, and in a campaign the stored level.
Scenario MenuBattle(engine::Scene& scene, const Scenario& base, bool campaign);

// The seed the next battle the menus start is fought with (a restart fights its battle again);
// without one each battle draws a new seed from the game's generator, so no two are alike.
void KeepSeedForNextMenuBattle(uint64_t seed);

// The tutorial's battle: `base` (seed, length) with the tutorial's choices and starting enemies.
Scenario TutorialBattle(const Scenario& base);

// Registers "CampaignLevelTemplate", "FreeplayLevelTemplate" and "Tutorial" as the menus start
// them. A campaign or freeplay battle is begun afresh (its own clock and seed, see BeginBattle)
// and told to hooks.started with its seed; the tutorial is not.
void RegisterMenuBattles(engine::Runtime& runtime, const Scenario& base,
                         const ScenarioHooks& hooks);

// Fights the window's battle again from its start, as a fresh start of it does: the same seed, and
// nothing of the battle before kept (a battle the menus started keeps what the menus left, as it
// did at its first start). From the menus it is the scene shown that is fought again.
void RestartBattle(engine::Runtime& runtime, const Scenario& battle, bool fromMenus);

}  // namespace app
