#pragma once

// Every picture of the game, drawn once at start-up. The SDL layer uploads them as textures and
// scales them all by the same whole factor with nearest-neighbour sampling; light falls from the
// upper left in all of them, and they share one palette (platform/art/palette.h).
//
// Keys (segments in braces are filled in; frames count from 0):
//
//   Soldier/{Nation}/{Class}/{Pose}/{frame}   soldier frames, see SoldierFrame()
//       Nation: German, British. Class: Riflemen, Marksman, Machinegunner, Mortar, Officer,
//       Grenadier, Assault. Pose: the names of `Pose` (Idle, Walk, StandAim, ...).
//   Tank/{Nation}/Track{0..2}                 tank, three frames of the tracks turning
//   Tank/{Nation}/Wreck                       burnt-out tank (16 rows taller: flames on top)
//   Plane/{Nation}/{0..3}                     biplane, propeller frames
//   Plane/Shadow                              the aircraft's shadow on the ground
//   Shell/Artillery  Shell/Mortar             shells in flight, pointing right
//   Grenade/German   Grenade/British          stick grenade, Mills bomb
//   Tracer                                    bullet streak, head on the right
//   SmokePuff/{1..3}/{0..3}                   a miss's puff: "Smoke1".."Smoke3", four frames
//   Explosion/{0..4}                          shell burst
//   Fire/{0..3}                               looping flames
//   SmokeParticle/{0..2}  DirtClod/{0..2}     particles
//   Crater/{0..2}                             shell craters, small to large
//   Rain/Drop  Rain/Splash/{0..2}             rain
//   Shadow                                    ellipse under a soldier
//   CombatMarker  OfficerStar  BoostStar  MortarWarning
//   Sky/Gradient  Sky/CloudsFar  Sky/CloudsNear  Hills  RuinedTrees   background layers
//   Ground/Mud                                tileable ground
//   Trench  TrenchBack  TrenchFront           trench (see scenery_art.h for its rows)
//   LockOpen  LockClosed                      trench lock icons, also under the trench's
//   World/Trenches/LockOpen  World/Trenches/LockClosed   resource paths
//   Icon/{Nation}/{Class}  Icon/{Nation}/Tank  Icon/ArtilleryStrike  Icon/StrafingRun
//   UI/Button  UI/ButtonGreyed  UI/Panel  UI/Pause
//   Advert/Poster                             the house card's poster

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/art/image.h"
#include "platform/art/soldier_art.h"

namespace platform {

std::string SoldierKey(Nation nation, UnitClass unitClass, Pose pose, int frame);

class ArtLibrary {
  public:
    ArtLibrary() = default;
    // Soldier frames are indexed by pointer into the picture map, which a move keeps valid and
    // a copy would not.
    ArtLibrary(const ArtLibrary&) = delete;
    ArtLibrary& operator=(const ArtLibrary&) = delete;
    ArtLibrary(ArtLibrary&&) = default;
    ArtLibrary& operator=(ArtLibrary&&) = default;

    // Draws every picture. Deterministic: two builds give the same pixels.
    static ArtLibrary Build();

    // The picture under `key`, or null when there is none.
    const Image* Find(std::string_view key) const;
    // A soldier frame; `frame` is taken modulo the pose's frame count.
    const Image& SoldierFrame(Nation nation, UnitClass unitClass, Pose pose, int frame) const;
    static int PoseFrameCount(Pose pose) { return platform::PoseFrameCount(pose); }

    // Every key, in sorted order.
    std::vector<std::string> Keys() const;
    size_t Size() const { return images_.size(); }

    // Lays every picture out on one contact sheet, scaled three times, and writes it as a PNG.
    bool WriteArtSheet(const std::string& path) const;
    Image ArtSheet(int scale = 3) const;

  private:
    void Add(std::string key, Image image);

    std::map<std::string, Image, std::less<>> images_;
    // Soldier frames by [nation][class][pose][frame], pointing into images_.
    std::vector<const Image*> soldierFrames_;
    std::vector<int> poseFirstFrame_;
    int framesPerSoldier_ = 0;
};

}  // namespace platform
