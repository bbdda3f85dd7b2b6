/*
 * Builds a tank as a tree of objects: the root carries the sprite, animator, range volume, health
 * bar and Tank component, while children hold the hull and the sounds. CreateTank makes the parts
 * first, wires them into Tank through handles, and only then hands the tank to its side and sets
 * its look. Owner and nation are separate inputs: the owner decides tags, facing and control, the
 * look picks the sprite. The animation controllers are built once per world and shared by its
 * tanks.
 */
#include "scenes/tank_template.h"

#include <memory>
#include <string>

#include "engine/animator.h"
#include "engine/animator_controller.h"
#include "engine/audio_player.h"
#include "engine/box_volume.h"
#include "engine/sprite.h"
#include "engine/world.h"
#include "game/battle/object_kind.h"
#include "game/battle/tank_collider.h"
#include "game/battle/tank_engine_sound.h"
#include "game/battle/volume_layers.h"
#include "game/effects/tank_health_bar.h"
#include "game/sound/audio.h"
#include "scenes/soldier_animation.h"
#include "scenes/weapon_templates.h"

namespace game {
namespace {

// Over the soldiers and effects around the tank, under the screen's own marks.
constexpr int kHealthBarOrder = 25;

using engine::Condition;

// The tank's animation: idle, driving (tracks turning), aiming, firing (its event fires the
// shell) and burnt out.
std::shared_ptr<const engine::AnimatorController> TankController(FreePlaySide look) {
    const auto build = [](const std::string& name, FreePlaySide nation) {
        // A shot has to pass through Drive and Aim: Idle reacts to Moving alone, Drive goes to Aim
        // on Attacking, and Fire is entered from Aim on Shoot, then returns to Aim without a
        // condition. Wreck can be entered from any state and has no transition of its own, so a
        // burnt-out tank stays there.
        engine::AnimatorController controller = engine::ControllerBuilder(name)
                                                    .Trigger("Moving")
                                                    .Bool("Attacking")
                                                    .Trigger("Shoot")
                                                    .Bool("IsDead")
                                                    .Layer("Base Layer", "Idle")
                                                    .State("Idle")
                                                    .Loop()
                                                    .To("Drive", {Condition::If("Moving")})
                                                    .State("Drive")
                                                    .Loop()
                                                    .Length(0.3f)
                                                    .To("Aim", {Condition::If("Attacking")})
                                                    .State("Aim")
                                                    .Loop()
                                                    .To("Fire", {Condition::If("Shoot")})
                                                    .To("Drive", {Condition::If("Moving")})
                                                    .State("Fire")
                                                    .Length(0.6f)
                                                    .Event(0.15f, "Shoot")
                                                    .To("Aim", {}, 1.0f)
                                                    .State("Wreck")
                                                    .Loop()
                                                    .AnyState("Wreck", {Condition::If("IsDead")})
                                                    .Build();
        // Set before the move below, because the shared controller is const from then on.
        controller.look = MakeLook(LookKind::Tank, NationLook(nation));
        return std::make_shared<const engine::AnimatorController>(std::move(controller));
    };
    // One pair per battle, as the soldiers' controllers are.
    struct GermanTag;
    // The two tags hold nothing: both slots store the same pointer type, and the tag type is what
    // keeps them apart.
    struct BritishTag;
    using Pointer = std::shared_ptr<const engine::AnimatorController>;
    // The cache belongs to the current world, not to the scene given to CreateTank, so the tank's
    // world should be current during the call.
    engine::World& world = engine::World::Current();
    Pointer& german = world.Local<GermanTag, Pointer>();
    Pointer& british = world.Local<BritishTag, Pointer>();
    // The references reach into the world's own slots, so filling an empty one here lasts.
    // CreateTank asks three times per tank: in a new world the first call builds both controllers,
    // and the other two and later tanks reuse them.
    if (!german) german = build("German Tank", FreePlaySide::Germans);
    if (!british) british = build("British Tank", FreePlaySide::British);
    // Every look other than British falls to the German controller.
    return look == FreePlaySide::British ? british : german;
}

}  // namespace

Tank& CreateTank(engine::Scene& scene, UnitOwner owner, FreePlaySide look, engine::Vec3 position) {
    const bool player = owner == UnitOwner::Player;
    const std::string sideTag(player ? tags::kGermanSoldier : tags::kBritishSoldier);
    engine::GameObject& o = scene.CreateObject(player ? "German tank" : "British tank");
    o.SetPosition(position);
    auto& sprite = o.AddComponent<engine::SpriteRenderer>(
        look == FreePlaySide::British ? "Tank/British/Track0" : "Tank/German/Track0", 10);
    o.AddComponent<engine::Animator>(
        TankController(player ? FreePlaySide::Germans : FreePlaySide::British));

    // The range volume sits on the tank itself: a sensor looking for bodies.
    auto& range = o.AddComponent<engine::BoxVolume>(kTankTemplate.rangeSize, engine::Vec2{});
    MakeEnemySensor(range, sideTag);

    // First child: the hull enemies see and hit.
    engine::GameObject& hull = scene.CreateObject(std::string(names::kTank), &o);
    // Only the hull child receives the side tag here; the root, which holds the much larger range
    // volume, gets none.
    hull.SetTag(sideTag);
    MarkKind(hull, ObjectKind::TankHull);
    auto& hullBox = hull.AddComponent<engine::BoxVolume>(kTankTemplate.hullSize, engine::Vec2{});
    MakeBody(hullBox, sideTag);
    hull.AddComponent<TankCollider>();

    engine::GameObject& sound = scene.CreateObject("Sound", &o);
    sound.AddComponent<engine::AudioPlayer>();
    auto& audio = sound.AddComponent<Audio>();

    engine::GameObject& engineObject = scene.CreateObject("EngineSound", &o);
    // Two players on one object, both present before TankEngineSound joins them; the Sound child
    // keeps its own player for Audio.
    engineObject.AddComponent<engine::AudioPlayer>();
    engineObject.AddComponent<engine::AudioPlayer>();
    auto& engineSound = engineObject.AddComponent<TankEngineSound>();

    // The health bar: a dark back and the fill drawn over it, hidden until the first hit.
    auto& barBack = o.AddComponent<engine::LineRenderer>();
    auto& barFill = o.AddComponent<engine::LineRenderer>();
    barBack.color = TankHealthBar::kBackColour;
    // The back is 0.06 wider than the fill and one order lower (25 against 26), so a dark edge
    // shows along a full bar.
    barBack.width = TankHealthBar::kThickness + 0.06f;
    barBack.order = kHealthBarOrder;
    barFill.width = TankHealthBar::kThickness;
    barFill.order = kHealthBarOrder + 1;
    barBack.SetEnabled(false);
    barFill.SetEnabled(false);

    Tank& t = o.AddComponent<Tank>();
    t.SetHealth(kTankTemplate.health);
    t.movementSpeed = kTankTemplate.movementSpeed;
    t.attackWaitTime = kTankTemplate.attackWaitTime;
    t.randomAttackTimeRange = kTankTemplate.randomAttackTimeRange;
    t.randomAttackSpreadX = kTankTemplate.randomAttackSpreadX;
    t.randomAttackSpreadY = kTankTemplate.randomAttackSpreadY;
    t.explosion = CreateExplosion;
    t.tank = hull.GetHandle();
    t.tankRange = range.HandleAs<engine::BoxVolume>();
    t.tankCollider = hullBox.HandleAs<engine::BoxVolume>();
    t.spriteRenderer = sprite.HandleAs<engine::SpriteRenderer>();
    auto& bar = o.AddComponent<TankHealthBar>();
    bar.tank = t.HandleAs<Tank>();
    bar.back = barBack.HandleAs<engine::LineRenderer>();
    bar.fill = barFill.HandleAs<engine::LineRenderer>();
    // Both fields refer to the one renderer, so spriteRenderer has to be filled before this copy.
    t.sprite = t.spriteRenderer;
    // Each tank keeps both nations' controllers, pointing at the shared pair rather than at
    // copies.
    t.germanController = TankController(FreePlaySide::Germans);
    t.britishController = TankController(FreePlaySide::British);
    t.tankEngineSound = engineSound.HandleAs<TankEngineSound>();
    t.audio = audio.HandleAs<Audio>();
    // The player's tanks face right, the computer's left; the direction rule decides later.
    t.MovementDirection =
        player ? TankMovementDirectionEnum::MoveToRight : TankMovementDirectionEnum::MoveToLeft;
    if (player) {
        t.GiveToPlayer();
    } else {
        t.GiveToComputer();
    }
    t.SetPlayerControlled(player);
    // Runs after the renderer handle and both controllers are stored, so they are there for it to
    // use.
    t.SetLook(look);
    return t;
}

}  // namespace game
