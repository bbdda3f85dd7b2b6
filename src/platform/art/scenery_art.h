#pragma once

// The battlefield's backdrop and ground. Layers meant to scroll sideways repeat seamlessly
// across their width.

#include "platform/art/image.h"

namespace platform {

inline constexpr int kSkyWidth = 64;
inline constexpr int kSkyHeight = 144;
inline constexpr int kLayerWidth = 256;  // clouds, hills and trees
inline constexpr int kGroundTile = 128;

// Trench pictures: the earth cut spans the middle of the picture. A soldier in the trench stands
// with his soles on kTrenchFloorRow (a soldier frame's bottom row goes there); the sandbag tops
// are kTrenchParapetRow, the surrounding ground kTrenchGroundRow. A fire step kTrenchFireStep rows
// high runs along the front wall from column kTrenchFireStepLeft; the crouched firing frames
// kneel on it. "TrenchBack" goes behind the
// soldiers in it, "TrenchFront" in front of them; "Trench" is both. The wire is on the right,
// the side the trench faces; mirror the pictures for a trench facing left.
inline constexpr int kTrenchWidth = 56;
inline constexpr int kTrenchHeight = 28;
inline constexpr int kTrenchParapetRow = 10;
inline constexpr int kTrenchGroundRow = 13;
inline constexpr int kTrenchFloorRow = 23;
inline constexpr int kTrenchFireStep = 3;
inline constexpr int kTrenchFireStepLeft = 31;

// Overcast sky, darker at the zenith; stretch or repeat it sideways.
Image PaintSkyGradient();
// Cloud banks on transparent sky: `near` is the lower, greyer, faster layer.
Image PaintClouds(bool nearLayer);
Image PaintHills();
Image PaintRuinedTrees();
// Churned mud, tileable both ways.
Image PaintMudGround();
Image PaintTrenchBack();
Image PaintTrenchFront();
Image PaintTrench();

}  // namespace platform
