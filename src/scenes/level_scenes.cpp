/*
 * Puts together a battle scene against the computer. BuildLevelScene makes the field first,
 * because the later steps take components and handles from it, then adds a startup component to
 * the field's game object, wires it to the field's markers and sounds, and last builds the
 * opponent. The scene's name decides which startup is used. BuildComputerOpponent gathers the
 * opponent's components on one object, gives its spawner a template for each unit class, and
 * registers the parts that the field's AI component is to control. The returned startup pointer
 * refers to the component on the game object, so it is valid only while that object lives.
 */
#include "scenes/level_scenes.h"

#include "engine/box_volume.h"
#include "game/abilities/ability_plane_marker.h"
#include "game/ai/ai.h"
#include "game/ai/ai_behaviour.h"
#include "game/ai/ai_button_timers.h"
#include "game/ai/ai_groups.h"
#include "game/ai/ai_soldier_generator.h"
#include "game/ai/ai_spawner.h"
#include "game/ai/ai_tactics.h"
#include "game/battle/game_variables.h"
#include "game/setup/startup.h"
#include "game/sound/audio.h"
#include "scenes/ability_templates.h"
#include "scenes/tank_template.h"
#include "scenes/trench_template.h"
#include "scenes/unit_templates.h"

namespace game {
namespace {

// The field is built at the widest freeplay size; the startup moves its edges to the level's.
constexpr float kInitialHalfWidth = 15;

// The class is captured by value, since the spawner stores the template and calls it after this
// function has returned.
engine::Template ComputerSoldier(SoldierClassEnum c) {
    return [c](engine::Scene& scene, engine::Vec3 at) -> engine::GameObject& {
        // No look of its own: the spawner gives it the computer's nation.
        return CreateSoldier(scene, c, UnitOwner::Computer, FreePlaySide::None, at).Owner();
    };
}

engine::Template ComputerTank() {
    return [](engine::Scene& scene, engine::Vec3 at) -> engine::GameObject& {
        return CreateTank(scene, UnitOwner::Computer, ComputerLook(), at).Owner();
    };
}

// A missing spawn box, or one without a BoxVolume, gives an empty handle. The triggers, the bound
// markers and the audio object are dereferenced directly, so the field must have made them before
// this runs.
void WireStartup(BattleStartup& s, const BattleField& f) {
    const auto box = [](engine::GameObject* o) {
        auto* b = o ? o->GetComponent<engine::BoxVolume>() : nullptr;
        return b ? b->HandleAs<engine::BoxVolume>() : engine::Handle<engine::BoxVolume>();
    };
    s.soldierSpawnLeft = box(f.soldierSpawnLeft);
    s.soldierSpawnRight = box(f.soldierSpawnRight);
    s.endLeftTrigger = f.endLeftTrigger->GetHandle();
    s.endRightTrigger = f.endRightTrigger->GetHandle();
    s.mortarTriggerLeft = f.mortarTriggerLeft->GetHandle();
    s.mortarTriggerRight = f.mortarTriggerRight->GetHandle();
    s.leftBoundMarker = f.leftBoundMarker->GetHandle();
    s.rightBoundMarker = f.rightBoundMarker->GetHandle();
    s.trenchPrefab = CreateTrench;
    if (auto* audio = f.audio->GetComponent<Audio>()) {
        s.audios = audio->HandleAs<Audio>();
        s.audioAmbience = s.audios;
    }
}

}  // namespace

engine::GameObject& BuildComputerOpponent(engine::Scene& scene, const BattleField& field) {
    engine::GameObject& o = scene.CreateObject("ComputerOpponent");
    auto& timers = o.AddComponent<AIButtonTimers>();
    auto& generator = o.AddComponent<AISoldierGenerator>();
    auto& spawner = o.AddComponent<AISpawner>();
    using C = SoldierClassesEnum;
    // The slots are indexed by SoldierClassesEnum while the soldier template takes
    // SoldierClassEnum. They are separate types, so each pair is matched by name here and not by
    // casting one value to the other.
    spawner.prefabs[static_cast<int>(C::Riflemen)] = ComputerSoldier(SoldierClassEnum::Riflemen);
    spawner.prefabs[static_cast<int>(C::Machinegunner)] =
        ComputerSoldier(SoldierClassEnum::Machinegunner);
    spawner.prefabs[static_cast<int>(C::Marksman)] = ComputerSoldier(SoldierClassEnum::Marksman);
    spawner.prefabs[static_cast<int>(C::Officer)] = ComputerSoldier(SoldierClassEnum::Officer);
    spawner.prefabs[static_cast<int>(C::Grenadier)] = ComputerSoldier(SoldierClassEnum::Grenadier);
    spawner.prefabs[static_cast<int>(C::Assault)] = ComputerSoldier(SoldierClassEnum::Assault);
    spawner.prefabs[static_cast<int>(C::Mortar)] = ComputerSoldier(SoldierClassEnum::Mortar);
    spawner.prefabs[static_cast<int>(C::Tank)] = ComputerTank();
    spawner.spawnPosition = AISpawner::SpawnPositionEnum::Right;
    if (auto* b = field.soldierSpawnLeft->GetComponent<engine::BoxVolume>())
        spawner.leftSpawnMarker = b->HandleAs<engine::BoxVolume>();
    if (auto* b = field.soldierSpawnRight->GetComponent<engine::BoxVolume>())
        spawner.rightSpawnMarker = b->HandleAs<engine::BoxVolume>();
    auto& behaviour = o.AddComponent<AIBehaviour>();
    // The computer's strikes and runs come from the player's own ability templates.
    auto& attack = o.AddComponent<AIAttack>();
    attack.artilleryMarker = CreateArtilleryStrike;
    // Builds the ordinary marker and then replaces its plane shadow with an aircraft in the
    // computer's look. The marker must carry an AbilityPlaneMarker, as the result of the lookup is
    // used directly.
    attack.planeMarker = [](engine::Scene& s, engine::Vec3 at) -> engine::GameObject& {
        engine::GameObject& marker = CreateStrafingRunMarker(s, at);
        marker.GetComponent<AbilityPlaneMarker>()->planeShadow = AircraftTemplate(ComputerLook());
        return marker;
    };
    o.AddComponent<AIDefend>();
    o.AddComponent<AIIntermediary>();
    auto& groups = o.AddComponent<AIGroups>();
    // The pause menu's opponent switch stops its clocks, decisions and spawning; the soldiers
    // on the field go on by themselves.
    if (AI* ai = field.game ? field.game->GetComponent<AI>() : nullptr) {
        // Just these four become parts of the AI component; the spawner, AIAttack, AIDefend and
        // AIIntermediary are not registered with it.
        ai->AddPart(timers);
        ai->AddPart(generator);
        ai->AddPart(behaviour);
        ai->AddPart(groups);
    }
    return o;
}

LevelScene BuildLevelScene(engine::Scene& scene, const LevelSceneOptions& options) {
    LevelScene made;
    made.field = BuildBattleField(scene, kInitialHalfWidth);
    GameVariables* gv = made.field.game->GetComponent<GameVariables>();
    const bool campaign = scene.Name() == kCampaignScene;
    // The startup sits on the world object so that it starts before the opponent's objects
    // (made below), which read what it hands over.
    BattleStartup* startup = nullptr;
    // A scene with any name other than kCampaignScene gets the freeplay startup. In the campaign
    // the GameVariables also receive a handle to the startup, so both components must be on the
    // game object by then.
    if (campaign) {
        Startup& s = made.field.game->AddComponent<Startup>();
        if (gv) {
            gv->isCampaignLevel = true;
            gv->startup = s.HandleAs<Startup>();
        }
        startup = &s;
    } else {
        FreeplayStartup& s = made.field.game->AddComponent<FreeplayStartup>();
        s.givenLevel = options.level;
        startup = &s;
    }
    // From here on the work goes through the common base, so both kinds of startup get the same
    // option and wiring.
    startup->shouldStartAI = options.shouldStartAI;
    WireStartup(*startup, made.field);
    engine::GameObject& rain = scene.CreateObject("WeatherRain");
    rain.SetActive(false);
    startup->weatherRain = rain.GetHandle();
    BuildComputerOpponent(scene, made.field);
    made.startup = startup;
    return made;
}

}  // namespace game
