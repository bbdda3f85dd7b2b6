#pragma once

// Soldier sprites of both nations. Every frame is drawn facing right (the renderer mirrors the
// picture for soldiers that walk left) on a frame of kSoldierFrameWidth x kSoldierFrameHeight
// pixels with the soldier's feet on the bottom row, centred on kSoldierPivotX.

#include <cstdint>
#include <string_view>

#include "game/effects/look_kind.h"
#include "platform/art/image.h"

namespace platform {

using Nation = game::LookNation;

// The art draws what the look names: the same nations and classes, in the battle's order.
using UnitClass = game::LookClass;

enum class Pose : uint8_t {
    Idle,
    Walk,
    StandAim,
    StandFire,
    StandReload,
    CrouchAim,
    CrouchFire,
    CrouchReload,
    LieAim,
    LieFire,
    LieReload,
    GetDown,           // standing to lying, through the crouch
    StandUp,           // lying to standing
    TrenchEnter,       // dropping into a trench
    TrenchStand,       // standing at the parapet
    TrenchCrouch,      // ducked below the parapet
    TrenchFire,        // firing over the parapet, standing
    TrenchCrouchFire,  // firing from the fire step, crouched
    ClimbOut,          // climbing over the top
    Death,             // ends lying on the ground
    MortarDeploy,      // setting up the tube
    MortarIdle,
    MortarFire,
    GrenadeThrow,
    Count
};

inline constexpr int kNationCount = 2;
inline constexpr int kUnitClassCount = 7;
static_assert(kUnitClassCount == static_cast<int>(UnitClass::Assault) + 1);
inline constexpr int kPoseCount = static_cast<int>(Pose::Count);

inline constexpr int kSoldierFrameWidth = 40;
inline constexpr int kSoldierFrameHeight = 28;
// Column under the soldier's body and row of the soles of his boots: the point the renderer
// puts on the soldier's position.
inline constexpr int kSoldierPivotX = 20;
inline constexpr int kSoldierPivotY = kSoldierFrameHeight - 1;

// Frames in a pose (the same for every class and nation).
int PoseFrameCount(Pose pose);
// True for the frames of a firing pose that show the muzzle flash.
bool PoseFrameHasFlash(Pose pose, int frame);

std::string_view NationName(Nation nation);
std::string_view UnitClassName(UnitClass unitClass);
std::string_view PoseName(Pose pose);

// Paints one frame. `frame` must be in [0, PoseFrameCount(pose)).
Image PaintSoldierFrame(Nation nation, UnitClass unitClass, Pose pose, int frame);

}  // namespace platform
