#pragma once
// The soldier's animation controllers: one per class and nation, authored as data. The two nations
// share the timing; each controller carries the look (nation and class) the renderer draws.
#include <memory>
#include <string>

#include "engine/animator_controller.h"
#include "game/battle/battle_types.h"
#include "game/effects/look_kind.h"

namespace game {

// All timings of the soldier's animations, in seconds, in one place.
struct SoldierAnimationTimings {
    float walkCycle = 0.6f;
    float aimLoop = 1.0f;
    float fire = 0.25f;
    // A breech-loading rifle's bolt and a fresh clip: about a second and a half.
    float rifleReload = 1.5f;
    float marksmanReload = 1.8f;
    // Burst fire: one fire frame per shot, no reload between bursts (the aim time paces them).
    float burstFire = 0.1f;
    float getDownCrouch = 0.4f;
    float getDownLay = 0.6f;
    float standUpFromStand = 0.25f;
    float standUpFromCrouch = 0.45f;
    float standUpFromLay = 0.7f;
    float trenchEnter = 0.5f;
    float trenchFireCrouched = 0.9f;
    float climbOut = 0.7f;
    float death = 1.2f;
    float mortarDeploy = 1.0f;
    float mortarFire = 1.0f;
    float mortarFireEvent = 0.3f;
    float grenadeThrow = 0.8f;
    float grenadeReleaseEvent = 0.5f;
};

inline constexpr SoldierAnimationTimings kSoldierTimings{};

// The picture family of a nation's look (no side draws as the Germans).
LookNation NationLook(FreePlaySide look);
// A soldier of a class in a nation's look.
engine::Look SoldierLook(SoldierClassEnum c, FreePlaySide look);

// The controller of a class in a nation's look ("German Riflemen", "British Machinegunner", ...).
std::shared_ptr<const engine::AnimatorController> SoldierController(SoldierClassEnum soldierClass,
                                                                    FreePlaySide look);

engine::AnimatorController BuildSoldierController(const std::string& name,
                                                  SoldierClassEnum soldierClass);

}  // namespace game
