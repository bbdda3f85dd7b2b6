#include "scenes/weapon_templates.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "engine/animator.h"
#include "engine/animator_controller.h"
#include "engine/audio_player.h"
#include "engine/box_volume.h"
#include "engine/particle_emitter.h"
#include "engine/sprite.h"
#include "engine/world.h"
#include "game/battle/grenade_explosion.h"
#include "game/battle/grenade_throw.h"
#include "game/battle/mortar_impact.h"
#include "game/battle/mortar_shot.h"
#include "game/battle/volume_layers.h"
#include "game/effects/look_kind.h"
#include "game/menus/visual_options.h"
#include "game/sound/audio.h"
#include "scenes/battle_field.h"
#include "scenes/effect_templates.h"
#include "scenes/tank_template.h"
#include "scenes/unit_templates.h"

namespace game {
namespace {

// The burst plays its five frames once and stays on the last (empty) one.
std::shared_ptr<const engine::AnimatorController> BurstController() {
    // One per battle, as the soldiers' controllers are.
    struct BurstTag;
    auto& controller = engine::World::Current()
                           .Local<BurstTag, std::shared_ptr<const engine::AnimatorController>>();
    if (controller) return controller;
    engine::AnimatorController built = engine::ControllerBuilder("Explosion")
                                           .Trigger("Explosion")
                                           .State("Idle")
                                           .Loop()
                                           .To("Burst", {engine::Condition::If("Explosion")})
                                           .State("Burst")
                                           .Length(0.5f)
                                           .To("Done", {}, 1.0f)
                                           .State("Done")
                                           .Loop()
                                           .Build();
    built.look = MakeLook(LookKind::Explosion);
    controller = std::make_shared<const engine::AnimatorController>(std::move(built));
    return controller;
}

void AddSound(engine::Scene& scene, engine::GameObject& parent) {
    engine::GameObject& sound = scene.CreateObject("Sound", &parent);
    sound.AddComponent<engine::AudioPlayer>();
    sound.AddComponent<Audio>();
}

// The blast volume, on the burst itself so its contacts reach the burst's component: a sensor
// that looks for bodies, off until the burst's start turns it on.
engine::BoxVolume& AddBlast(engine::GameObject& burst, engine::Vec2 size) {
    auto& box = burst.AddComponent<engine::BoxVolume>(size, engine::Vec2{0, 0});
    box.layer = kSensorLayer;
    box.mask = kGermanBodyLayer | kBritishBodyLayer;
    box.SetEnabled(false);
    return box;
}

// Dirt thrown up, smoke rising and a short flash of fire; scale sizes the whole burst.
void AddBurstParticles(engine::Scene& scene, engine::GameObject& parent, float scale,
                       bool isGrenade) {
    using engine::ParticleKind;
    const auto emitter = [&](const char* name, ParticleKind kind, const char* picture, int count,
                             engine::Color color, float lifetime, float speed, float gravity) {
        engine::GameObject& o = scene.CreateObject(name, &parent);
        auto& e =
            o.AddComponent<engine::ParticleEmitter>(picture, count, color, lifetime, speed * scale);
        e.gravity = gravity;
        e.kind = kind;
        return e.HandleAs<engine::ParticleEmitter>();
    };
    // The stored particle quality decides how many of each are thrown.
    auto& handler = parent.AddComponent<ParticleHandler>();
    handler.isGrenade = isGrenade;
    handler.dirt = emitter("Dirt", ParticleKind::Dirt, "DirtClod", kWeaponTemplate.dirtBurst,
                           {0.45f, 0.33f, 0.2f, 1}, 0.9f, 4, 9);
    handler.smoke =
        emitter("Smoke", ParticleKind::Smoke, "SmokeParticle", kWeaponTemplate.smokeBurst,
                {0.5f, 0.5f, 0.5f, 0.8f}, 2.5f, 0.8f, -0.3f);
    handler.fire = emitter("Fire", ParticleKind::Fire, "Fire", kWeaponTemplate.fireBurst,
                           {1, 0.7f, 0.3f, 1}, 0.4f, 1.5f, 0);
}

engine::GameObject& BurstObject(engine::Scene& scene, const char* name, engine::Vec3 position,
                                float particleScale) {
    engine::GameObject& o = scene.CreateObject(name);
    o.SetPosition(position);
    o.AddComponent<engine::SpriteRenderer>("Explosion", 12);
    o.AddComponent<engine::Animator>(BurstController());
    AddSound(scene, o);
    AddBurstParticles(scene, o, particleScale, std::string_view(name) == "GrenadeExplosion");
    return o;
}

engine::GameObject& ShellBurst(engine::Scene& scene, const char* name, engine::Vec3 position,
                               engine::Vec2 blastSize, const char* kind, float particleScale) {
    engine::GameObject& o = BurstObject(scene, name, position, particleScale);
    auto& impact = o.AddComponent<MortarImpact>();
    impact.kind = kind;
    impact.deathCollider = AddBlast(o, blastSize).HandleAs<engine::BoxVolume>();
    // The hole it leaves; the crater lets go of the burst and stays on the ground. A shell that
    // bursts above the ground line (shells land up to a unit and a half either side of it) digs
    // its hole where the ground is, not in the air behind it.
    engine::Vec3 hole = position;
    hole.y = std::min(hole.y, kTrenchHeight);
    scene.Instantiate(CraterTemplate(), hole).SetParent(&o, true);
    return o;
}

}  // namespace

engine::GameObject& CreateGrenade(engine::Scene& scene, engine::Vec3 position) {
    engine::GameObject& o = scene.CreateObject("Grenade");
    o.SetPosition(position);
    o.AddComponent<engine::SpriteRenderer>("Grenade/German", 11);
    auto& g = o.AddComponent<GrenadeThrow>();
    g.grenadeExplosion = CreateGrenadeExplosion;
    return o;
}

engine::GameObject& CreateGrenadeExplosion(engine::Scene& scene, engine::Vec3 position) {
    engine::GameObject& o = BurstObject(scene, "GrenadeExplosion", position, 0.6f);
    auto& burst = o.AddComponent<GrenadeExplosion>();
    burst.deathCollider =
        AddBlast(o, kWeaponTemplate.grenadeBlastSize).HandleAs<engine::BoxVolume>();
    return o;
}

engine::GameObject& CreateMortarShot(engine::Scene& scene, engine::Vec3 position) {
    engine::GameObject& o = scene.CreateObject("MortarShot");
    o.SetPosition(position);
    o.AddComponent<engine::SpriteRenderer>("Shell/Mortar", 11);
    auto& shot = o.AddComponent<MortarShot>();
    shot.mortarImpact = CreateMortarImpact;
    return o;
}

engine::GameObject& CreateMortarImpact(engine::Scene& scene, engine::Vec3 position) {
    return ShellBurst(scene, "MortarImpact", position, kWeaponTemplate.shellBlastSize, "mortar",
                      1.0f);
}

engine::GameObject& CreateExplosion(engine::Scene& scene, engine::Vec3 position) {
    engine::GameObject& o =
        ShellBurst(scene, "Explosion", position, kWeaponTemplate.tankShellBlastSize, "tank", 0.8f);
    o.GetComponent<MortarImpact>()->tankDamage = kTankTemplate.shellDamageToTanks;
    return o;
}

engine::GameObject& CreateMortarWarning(engine::Scene& scene, engine::Vec3 position) {
    engine::GameObject& o = scene.CreateObject("MortarWarning");
    o.SetPosition(position);
    o.AddComponent<engine::SpriteRenderer>("MortarWarning", 8);
    return o;
}

}  // namespace game
