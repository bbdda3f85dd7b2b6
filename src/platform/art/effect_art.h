#pragma once

// Small battle effects: projectiles, smoke, fire, debris, markers.

#include "platform/art/image.h"
#include "platform/art/soldier_art.h"

namespace platform {

class Canvas;

inline constexpr int kFireFrames = 4;
inline constexpr int kSmokePuffFrames = 4;
inline constexpr int kSmokePuffKinds = 3;
inline constexpr int kExplosionFrames = 5;
inline constexpr int kSplashFrames = 3;
inline constexpr int kCraterKinds = 3;
inline constexpr int kDirtClodKinds = 3;
inline constexpr int kSmokeParticleKinds = 3;

// Projectiles point right; the renderer turns them along their path.
Image PaintArtilleryShell();
Image PaintMortarShell();
// German stick grenade or British Mills bomb.
Image PaintGrenade(Nation nation);
// A short bright streak, brightest at its head (right).
Image PaintTracer();

Image PaintFire(int frame);
// The puff where a shot misses; kind 0..2 are small, medium and large.
Image PaintSmokePuff(int kind, int frame);
Image PaintExplosion(int frame);
Image PaintSmokeParticle(int kind);
Image PaintDirtClod(int kind);
Image PaintCrater(int kind);
Image PaintRainDrop();
Image PaintSplash(int frame);
// The soft ellipse under a soldier's feet.
Image PaintShadow();
// The mark over a soldier who is fighting.
Image PaintCombatMarker();
// The star over an officer and the smaller one over a soldier he boosts.
Image PaintOfficerStar();
Image PaintBoostStar();
// Dark smoke rising from (x, y), `puffs` lumps high, painted into a canvas.
void PaintSmokeColumn(Canvas& canvas, float x, float y, int puffs);
// Where a mortar shell is going to land.
Image PaintMortarWarning();

}  // namespace platform
