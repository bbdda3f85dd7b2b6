/*
 * Turns menu choices into Scenarios and registers the scenes that fight them. When a campaign or
 * freeplay scene loads, its builder makes the Scenario from the selection record, takes a seed,
 * begins the battle and only then builds the scene. RestartBattle feeds the same path by leaving a
 * seed in a per-world slot that the next such battle consumes. The tutorial uses fixed choices and
 * passes no started hook.
 */
#include "app/menu_battles.h"

#include <optional>
#include <string>

#include "engine/key_value_store.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/menus/player_pref_names.h"
#include "game/setup/selected_buttons.h"
#include "scenes/level_scenes.h"
#include "scenes/menu_scenes.h"
#include "scenes/tutorial_scene.h"

namespace app {

Scenario MenuBattle(engine::Scene& scene, const Scenario& base, bool campaign) {
    Scenario s = base;
    // Whatever base carried for these is dropped, so that only the menus' choices decide; without
    // a selection record the defaults of ScenarioFreeplay stand.
    s.freeplay.reset();
    s.campaignLevel.reset();
    s.direction.reset();
    ScenarioFreeplay choices;
    if (const game::SelectedButtons* r = game::FindSelectedButtons(scene)) {
        choices.selectedFlag = r->selectedFlag;
        choices.selectedWeather = r->selectedWeather;
        choices.selectedSize = r->selectedSize;
        choices.selectedDirection = r->selectedDirection;
        choices.selectedDifficulty = r->selectedDifficulty;
        choices.activeNormalButtons = r->activeNormalButtons;
        choices.activeSpecialButtons = r->activeSpecialButtons;
    }
    if (campaign) {
        // The campaign's startup reads the level and the side from the store; of the record it
        // reads only the specials chosen for the level, and the campaign attacks from the left.
        s.campaignLevel =
            engine::KeyValueStore::Current().Get(game::PlayerPrefNames::CurrentLevelID);
        choices.selectedDirection = "AttackDirectionLeftOff";
    }
    s.freeplay = choices;
    return s;
}

namespace {

// An empty type that serves only to give this per-world value an identity of its own.
struct KeptSeedTag;
engine::WorldValue<KeptSeedTag, std::optional<uint64_t>> keptSeed;

uint64_t NextMenuBattleSeed() {
    if (std::optional<uint64_t> kept = keptSeed.Get()) {
        // The seed is cleared as it is taken, so it serves one battle and the one after draws
        // afresh.
        keptSeed = std::nullopt;
        return *kept;
    }
    // Two statements fix which draw comes first; inside one expression the order would be
    // unspecified. Holding the first as 64 bits lets the shift keep it: draws of 1 and 5 give
    // 4294967301.
    const uint64_t high = engine::Random::NextBits();
    return high << 32 | engine::Random::NextBits();
}

}  // namespace

void KeepSeedForNextMenuBattle(uint64_t seed) {
    keptSeed = seed;
}

Scenario TutorialBattle(const Scenario& base) {
    Scenario s = base;
    s.campaignLevel.reset();
    s.level.reset();
    s.direction.reset();
    const game::SelectedButtons c = game::TutorialChoices();
    ScenarioFreeplay choices;
    choices.selectedFlag = c.selectedFlag;
    choices.selectedWeather = c.selectedWeather;
    choices.selectedSize = c.selectedSize;
    choices.selectedDirection = c.selectedDirection;
    choices.selectedDifficulty = c.selectedDifficulty;
    choices.activeNormalButtons = c.activeNormalButtons;
    choices.activeSpecialButtons = c.activeSpecialButtons;
    s.freeplay = choices;
    s.screen = true;
    // The tutorial's own opponent reinforces the enemies it starts with; the computer opponent's
    // decisions stay off.
    s.opponent = false;
    s.scriptedOpponent = Scenario::Scripted::None;
    s.botPlayer = false;
    // Units from base would otherwise fight beside the tutorial's own enemies.
    s.units.clear();
    for (const game::TutorialEnemy& e : game::TutorialEnemies()) {
        ScenarioUnit u;
        u.className = "Riflemen";
        u.player = false;
        u.x = e.x;
        u.count = e.count;
        s.units.push_back(u);
    }
    return s;
}

void RegisterMenuBattles(engine::Runtime& runtime, const Scenario& base,
                         const ScenarioHooks& hooks) {
    // The tutorial's guided battle is not recorded: its script is no part of a scenario.
    ScenarioHooks tutorialHooks = hooks;
    tutorialHooks.started = nullptr;
    // The builder runs at each load of the scene, after this function has returned, so it captures
    // copies of base and the hooks.
    runtime.RegisterScene(game::kTutorialScene, [base, tutorialHooks](engine::Scene& scene) {
        game::LendTutorialChoices(scene);
        BuildScenarioScene(scene, TutorialBattle(base), tutorialHooks);
        game::BuildTutorialContent(scene);
        game::BuildMenuBattleExtras(scene);
    });
    for (const char* name : {game::kCampaignScene, game::kFreeplayScene}) {
        const bool campaign = std::string(name) == game::kCampaignScene;
        // The world is captured as a plain pointer and belongs to the runtime, which also holds
        // the builder that uses it.
        engine::World* world = &runtime.GetWorld();
        runtime.RegisterScene(name, [base, hooks, campaign, world](engine::Scene& scene) {
            Scenario battle = MenuBattle(scene, base, campaign);
            // Drawn before BeginBattle, which starts the battle on this seed; the seed in base is
            // not used here.
            battle.seed = NextMenuBattleSeed();
            BeginBattle(*world, battle.seed);
            BuildScenarioScene(scene, battle, hooks);
            game::BuildMenuBattleExtras(scene);
        });
    }
}

void RestartBattle(engine::Runtime& runtime, const Scenario& battle, bool fromMenus) {
    if (fromMenus) {
        // The scene shown is fought again (the tutorial too, which no record follows).
        const std::string scene = runtime.ActiveSceneName();
        // The kept seed is a per-world value, so it has to be set with this runtime's world
        // current, the one whose next battle will read it.
        engine::World::Scope scope(runtime.GetWorld());
        // In the tutorial, battle does not describe the scene shown. Keeping its seed then would
        // leave it waiting for some later campaign or freeplay battle.
        if (scene == ScenarioSceneName(battle)) KeepSeedForNextMenuBattle(battle.seed);
        runtime.LoadScene(scene);
    } else {
        runtime.LoadSceneAfresh(ScenarioSceneName(battle));
    }
}

}  // namespace app
