#include "scenes/scenario_scene.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/input.h"
#include "engine/particle_emitter.h"
#include "game/ai/ai_levels.h"
#include "game/ai/ai_spawner.h"
#include "game/battle/direction_rule.h"
#include "game/battle/game_variables.h"
#include "game/battle/soldier.h"
#include "game/battle/tank.h"
#include "game/battle/trench.h"
#include "game/battle/trench_lock.h"
#include "game/command/ability_overlay.h"
#include "game/command/battle_buttons.h"
#include "game/command/button_handler.h"
#include "game/command/game_speed.h"
#include "game/command/plane_touch_line.h"
#include "game/command/player_click.h"
#include "game/command/swipe_move.h"
#include "game/setup/selected_buttons.h"
#include "game/setup/startup.h"
#include "game/sound/audio.h"
#include "scenes/battle_field.h"
#include "scenes/battle_screen.h"
#include "scenes/bot_player.h"
#include "scenes/hand_set_opponent.h"
#include "scenes/level_scenes.h"
#include "scenes/scripted_opponent.h"
#include "scenes/tank_template.h"
#include "scenes/trench_template.h"
#include "scenes/unit_templates.h"

namespace game {
namespace {

// Units of a squad stand this far apart, one behind the other.
constexpr float kSquadSpacing = 0.5f;
// The runner's battles are freeplay battles as far as the game can tell.
constexpr const char* kRunnerScene = "FreeplayLevelTemplate";

game::Trench* FindTrench(const game::GameVariables* gv, int id) {
    if (!gv) return nullptr;
    for (const auto& handle : gv->Trenches()) {
        if (game::Trench* t = handle.Get(); t && t->trenchID == id) return t;
    }
    return nullptr;
}

game::PlayerClick* ClickOf(engine::Scene& scene) {
    engine::GameObject* o = scene.Find("PlayerClickHandler");
    return o ? o->GetComponent<game::PlayerClick>() : nullptr;
}

game::AbilityOverlay* OverlayOf(engine::Scene& scene) {
    engine::GameObject* o = game::FindObjectAnyState(scene, game::kAbilityOverlayName);
    return o ? o->GetComponent<game::AbilityOverlay>() : nullptr;
}

bool OverlayShownFor(engine::Scene& scene, game::Abilitys ability) {
    game::AbilityOverlay* overlay = OverlayOf(scene);
    return overlay && overlay->Owner().ActiveSelf() && overlay->chosenAbility == ability;
}

bool PauseShown(engine::Scene& scene) {
    engine::GameObject* menu = game::FindObjectAnyState(scene, "PauseMenu");
    return menu && menu->ActiveSelf();
}

// Brings the point into view, as a player scrolls to where they aim.
void LookAt(engine::Scene& scene, float x) {
    engine::Camera& camera = engine::Input::MainCamera();
    camera.position.x = x;
    engine::GameObject* world = scene.FindWithTag(game::tags::kGame);
    if (auto* swipe = world ? world->GetComponent<game::SwipeMove>() : nullptr)
        camera.ClampX(swipe->xLeft, swipe->xRight);
}

void Strafe(engine::Scene& scene, const ScenarioAction& a) {
    if (!OverlayShownFor(scene, game::Abilitys::AirplaneStrafingRun) &&
        !game::PressBattleButton(scene, "AbilityPlaneOn").accepted) {
        return;
    }
    game::AbilityOverlay* overlay = OverlayOf(scene);
    game::PlaneTouchLine* line = overlay ? overlay->planeTouchLineScript.Get() : nullptr;
    // Two fingers lay the line; a line steeper than the aiming allows leaves the ends unmoved.
    if (line && game::FlatEnough({a.x, a.y}, {a.toX, a.toY})) {
        engine::GameObject* m1 = line->End(0);
        engine::GameObject* m2 = line->End(1);
        if (m1) m1->SetPosition({a.x, a.y, game::PlaneTouchLine::kMarkDepth});
        if (m2) m2->SetPosition({a.toX, a.toY, game::PlaneTouchLine::kMarkDepth});
    }
    game::PressBattleButton(scene, "AbilityPlaneOn");
}

void RunAction(engine::Scene& scene, const ScenarioAction& a) {
    using Kind = ScenarioAction::Kind;
    switch (a.kind) {
        case Kind::Tap:
            if (game::PlayerClick* click = ClickOf(scene)) {
                click->PlaceMarker({a.x, a.y});
            } else {
                game::PlaceClickMarker(scene, {a.x, a.y});
            }
            return;
        case Kind::Lock: {
            game::Trench* trench = FindTrench(game::GameVariables::Find(scene), a.trench);
            engine::GameObject* icon = trench ? trench->trenchLock.Get() : nullptr;
            if (auto* lock = icon ? icon->GetComponent<game::TrenchLock>() : nullptr)
                lock->ChangeLock();
            return;
        }
        case Kind::Press:
            game::PressBattleButton(scene, a.button);
            return;
        case Kind::Artillery: {
            LookAt(scene, a.x);
            const bool aiming = OverlayShownFor(scene, game::Abilitys::Artillery);
            if (!aiming && !game::PressBattleButton(scene, "AbilityArtilleryOn").accepted) return;
            if (game::PlayerClick* click = ClickOf(scene)) click->PlaceMarker({a.x, a.y});
            return;
        }
        case Kind::Strafe:
            Strafe(scene, a);
            return;
        case Kind::Pause:
            if (!PauseShown(scene)) game::PressBattleButton(scene, "PauseButton");
            return;
        case Kind::Resume:
            if (PauseShown(scene)) game::PressBattleButton(scene, "Resume");
            return;
        case Kind::Speed: {
            // The button switches between the two speeds: pressed only when the other is asked.
            game::GameSpeed* speed = game::FindGameSpeed(scene);
            if (!speed || speed->Factor() != static_cast<float>(a.factor))
                game::PressBattleButton(scene, game::kSpeedButtonName);
            return;
        }
    }
}

// Holds the scenario's actions; RunDueActions plays each once its time (or its frame) has come.
class ScenarioDirector : public engine::Component {
  public:
    explicit ScenarioDirector(std::vector<ScenarioAction> actions) : actions(std::move(actions)) {}

    // Frames of this battle stepped so far, paused ones included.
    long long frame = 0;

    void Update() override { ++frame; }

    void RunDue() {
        // Between two frames of this battle: never before its first.
        if (frame < 1) return;
        while (next < actions.size() && Due(actions[next])) RunAction(GetScene(), actions[next++]);
    }

  private:
    bool Due(const ScenarioAction& a) const {
        if (a.frame) return *a.frame <= frame;
        return a.at <= engine::Time::GameTime() + 1e-9;
    }

    std::vector<ScenarioAction> actions;
    std::size_t next = 0;
};

// The selection record the menus would leave behind for a battle set up by a startup.
void CreateChoices(engine::Scene& scene, const Scenario& s) {
    engine::GameObject& o = scene.CreateObject(std::string(game::tags::kButtonSelection));
    o.SetTag(std::string(game::tags::kButtonSelection));
    auto& record = o.AddComponent<game::SelectedButtons>();
    const ScenarioFreeplay c = s.freeplay.value_or(ScenarioFreeplay{});
    record.selectedFlag = c.selectedFlag;
    record.selectedWeather = c.selectedWeather;
    record.selectedSize = c.selectedSize;
    record.selectedDirection = s.direction.value_or(c.selectedDirection);
    record.selectedDifficulty = c.selectedDifficulty;
    record.activeNormalButtons = c.activeNormalButtons;
    record.activeSpecialButtons = c.activeSpecialButtons;
}

game::FreePlaySide ComputerUnitLook(engine::Scene& scene) {
    engine::GameObject* o = scene.FindWithTag(game::tags::kButtonSelection);
    const auto* selection = o ? o->GetComponent<game::SelectedButtons>() : nullptr;
    return game::ComputerSide(scene, selection).value_or(game::ComputerLook());
}

// The player's units and buttons wear the other nation: the campaign's stored side, or in
// freeplay the flag chosen on the option pages.
game::FreePlaySide PlayerUnitLook(engine::Scene& scene) {
    return ComputerUnitLook(scene) == game::FreePlaySide::British ? game::FreePlaySide::Germans
                                                                  : game::FreePlaySide::British;
}

void CreateUnits(engine::Scene& scene, const Scenario& s) {
    for (const ScenarioUnit& u : s.units) {
        game::SoldierClassEnum c = game::SoldierClassEnum::Riflemen;
        game::ParseSoldierClass(u.className, c);
        const auto owner = u.player ? game::UnitOwner::Player : game::UnitOwner::Computer;
        // The computer's units look as its spawner dresses them.
        const auto look = u.player ? PlayerUnitLook(scene) : ComputerUnitLook(scene);
        // A squad lines up behind its first man, away from where its side walks.
        const bool walksLeft = game::DecideMovesLeft(scene, !u.player, !u.player);
        for (int i = 0; i < u.count; ++i) {
            const float behind = (walksLeft ? 1.0f : -1.0f) * kSquadSpacing * static_cast<float>(i);
            if (u.className == "Tank") {
                game::Tank& tank = game::CreateTank(scene, owner, look, {u.x + behind, u.y, 0});
                tank.SetInvincible(u.invincible);
                continue;
            }
            game::Soldier& soldier =
                game::CreateSoldier(scene, c, owner, look, {u.x + behind, u.y, 0});
            soldier.SetInvincible(u.invincible);
        }
    }
}

// The player's battle screen over a field: its buttons make the player's units in the player's
// spawn box.
void BuildScreen(engine::Scene& scene, const Scenario& s, const ScenarioHooks& hooks,
                 game::BattleField& field, game::BattleStartup* startup) {
    game::BattleScreenOptions options;
    // A startup moves the boxes itself when the player attacks from the right.
    const bool attacksLeft = !startup && s.direction && *s.direction == "AttackDirectionRightOff";
    options.spawnBox = attacksLeft ? field.soldierSpawnRight : field.soldierSpawnLeft;
    options.fieldWidth = s.width;
    options.look = PlayerUnitLook(scene);
    options.raining = s.rain;
    options.restart = hooks.restart;
    options.leave = hooks.leave;
    if (s.campaignLevel) options.next = hooks.next;
    game::BattleScreen screen = game::BuildBattleScreen(scene, field, options);
    if (!startup) return;
    // The level's weather: the startup shows its rain object when the battle is rainy; it falls
    // on the screen, and the pause menu's switch turns it off and on (the startup plays its sound).
    if (engine::GameObject* rain = startup->weatherRain.Get(); rain && screen.pauseButton) {
        rain->AddComponent<engine::RainEmitter>();
        screen.pauseButton->rain = {rain->GetHandle()};
        screen.pauseButton->waterDroplets.clear();
        if (engine::GameObject* own = game::FindObjectAnyState(scene, "Rain")) scene.Destroy(*own);
    }
    // The startup shows the battle's buttons and sizes the field the camera may scroll over.
    for (const std::string& name : game::NormalButtonNames()) {
        if (engine::GameObject* b = game::FindObjectAnyState(scene, name))
            startup->yellowButtons.push_back(b->GetHandle());
    }
    for (const std::string& name : game::SpecialButtonNames()) {
        if (engine::GameObject* b = game::FindObjectAnyState(scene, name))
            startup->redButtons.push_back(b->GetHandle());
    }
    engine::Scene* at = &scene;
    startup->showButtons = [at](const std::vector<std::string>& shown) {
        game::ShowBattleButtons(*at, shown);
    };
    game::FollowFieldEdges(scene, [startup] {
        return startup->prepared ? std::optional<std::pair<float, float>>(
                                       {startup->cameraXLeft, startup->cameraXRight})
                                 : std::nullopt;
    });
}

void BuildScenarioSceneBody(engine::Scene& scene, const Scenario& s, const ScenarioHooks& hooks) {
    if (s.HasStartup()) {
        CreateChoices(scene, s);
        game::LevelSceneOptions options;
        options.level = s.level;
        options.shouldStartAI = s.opponent;
        game::LevelScene made = game::BuildLevelScene(scene, options);
        if (auto* campaign = dynamic_cast<game::Startup*>(made.startup); campaign && s.direction)
            campaign->keepsDirection = true;
        if (s.screen) BuildScreen(scene, s, hooks, made.field, made.startup);
        CreateUnits(scene, s);
        if (s.scriptedOpponent == Scenario::Scripted::Rifles) {
            game::ArmRiflemanSpawner(made.field);
        } else if (s.scriptedOpponent != Scenario::Scripted::None) {
            game::BuildScriptedLevels(scene).StartAI(static_cast<int>(s.scriptedOpponent));
        }
        // The built-in player acts as the scenario's actions do.
        if (s.botPlayer) {
            scene.CreateObject("BotPlayer")
                .AddComponent<BotPlayer>(
                    s.botSkill,
                    [](engine::Scene& at, const ScenarioAction& a) { RunAction(at, a); });
        }
        return;
    }
    game::BattleField field = game::BuildBattleField(scene, s.width);
    if (s.screen) BuildScreen(scene, s, hooks, field, nullptr);
    if (s.handSetOpponent) {
        auto& opponent =
            scene.CreateObject("HandSetOpponent").AddComponent<game::HandSetOpponent>();
        opponent.edgeX = s.width;
    }
    // As a battle's startup does: the distant battle rumbles from the first frame.
    if (auto* audio = field.audio->GetComponent<game::Audio>()) audio->PlayAmbientBattle();
    // The battle screen's buttons read the player's choices from the selection record.
    if (s.direction || s.screen)
        game::CreateSelectionRecord(scene, s.direction.value_or("AttackDirectionLeftOff"));
    game::CreateTrenches(scene, s.trenches);
    CreateUnits(scene, s);
}
}  // namespace

std::string ScenarioSceneName(const Scenario& s) {
    return s.campaignLevel ? game::kCampaignScene : kRunnerScene;
}

void BuildScenarioScene(engine::Scene& scene, const Scenario& s, const ScenarioHooks& hooks) {
    BuildScenarioSceneBody(scene, s, hooks);
    scene.CreateObject("ScenarioDirector").AddComponent<ScenarioDirector>(s.actions);
    if (hooks.started) hooks.started(s);
}

void BeginBattle(engine::World& world, uint64_t seed) {
    world.clock.RestartGameTime();
    world.random.Seed(seed);
}

void RegisterBattleScene(engine::Runtime& runtime, const Scenario& s, const ScenarioHooks& hooks) {
    engine::World* world = &runtime.GetWorld();
    runtime.RegisterScene(ScenarioSceneName(s), [s, hooks, world](engine::Scene& scene) {
        BeginBattle(*world, s.seed);
        BuildScenarioScene(scene, s, hooks);
    });
}

long long ScenarioFrame(engine::Scene& scene) {
    engine::GameObject* o = scene.Find("ScenarioDirector");
    auto* director = o ? o->GetComponent<ScenarioDirector>() : nullptr;
    return director ? director->frame : 0;
}

void RunDueActions(engine::Scene& scene) {
    if (engine::GameObject* o = scene.Find("ScenarioDirector")) {
        if (auto* director = o->GetComponent<ScenarioDirector>()) director->RunDue();
    }
}

void RunScenarioAction(engine::Scene& scene, const ScenarioAction& action) {
    RunAction(scene, action);
}

}  // namespace game
