#pragma once

// Tanks and aircraft, drawn facing right.

#include "platform/art/image.h"
#include "platform/art/soldier_art.h"

namespace platform {

inline constexpr int kTankWidth = 64;
inline constexpr int kTankHeight = 32;
inline constexpr int kTankTrackFrames = 3;
inline constexpr int kPlaneWidth = 48;
inline constexpr int kPlaneHeight = 22;
inline constexpr int kPlanePropellerFrames = 4;

// The British Mark IV (rhomboid, olive and brown) or the German A7V (a grey box on low tracks),
// one frame of the track cycle; tracks on the bottom row.
Image PaintTank(Nation nation, int trackFrame);
// The same tank burnt out and still burning.
Image PaintTankWreck(Nation nation);
// A biplane with the nation's markings; frames turn the propeller.
Image PaintPlane(Nation nation, int propellerFrame);
// The aircraft's shadow on the ground: a soft dark ellipse.
Image PaintPlaneShadow();

}  // namespace platform
