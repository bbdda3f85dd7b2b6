#pragma once
// The weapon templates: grenades, mortar and artillery shells, their bursts, the tank shell's
// burst and the marker that warns where a mortar shell will land.
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/scene.h"

namespace game {

struct WeaponTemplateValues {
    // A grenade's blast covers a soldier or two standing at the landing point.
    engine::Vec2 grenadeBlastSize{1.2f, 1.6f};
    // A shell's blast takes the whole ground strip at that x: the strip is drawn in perspective,
    // so being higher or lower on the screen shelters no one.
    engine::Vec2 shellBlastSize{2.0f, 8.0f};
    // A tank's shell is lighter than a mortar bomb and bursts where it hits.
    engine::Vec2 tankShellBlastSize{1.4f, 3.0f};
    // Burst sizes of the explosion's particles; the visual options scale these.
    int dirtBurst = 24;
    int smokeBurst = 12;
    int fireBurst = 8;
};
inline constexpr WeaponTemplateValues kWeaponTemplate{};

// A German stick grenade (or a British Mills bomb, by look) that bursts into a grenade explosion.
engine::GameObject& CreateGrenade(engine::Scene& scene, engine::Vec3 position);
engine::GameObject& CreateGrenadeExplosion(engine::Scene& scene, engine::Vec3 position);
// A mortar shell in flight; its burst is CreateMortarImpact.
engine::GameObject& CreateMortarShot(engine::Scene& scene, engine::Vec3 position);
engine::GameObject& CreateMortarImpact(engine::Scene& scene, engine::Vec3 position);
// The burst of a tank's shell: dirt, smoke and fire over a smaller blast.
engine::GameObject& CreateExplosion(engine::Scene& scene, engine::Vec3 position);
engine::GameObject& CreateMortarWarning(engine::Scene& scene, engine::Vec3 position);

}  // namespace game
