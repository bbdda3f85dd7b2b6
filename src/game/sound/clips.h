/*
 * Names the clips as string constants and gathers them in one array. The length table keys its
 * rows on the constants, the name check searches the array, and the array's size is compared with
 * the table's at compile time. A new clip therefore needs a constant, a place in the array with
 * its size raised, and a row in the length table.
 */
#pragma once
// Every clip the game plays, by the name its sound calls use. The platform synthesizes each of
// these; the names are the contract between the game and the sound layer.
#include <array>
#include <string_view>

namespace game::clips {

// Lookups compare whole names, so the numbered ending counts: "buttonClick_1" is known,
// "buttonClick" is not. Being inline and constexpr, the constants can be included from many source
// files and used in static_assert.
inline constexpr std::string_view kButtonClick1 = "buttonClick_1";
inline constexpr std::string_view kButtonClick2 = "buttonClick_2";
inline constexpr std::string_view kButtonClick3 = "buttonClick_3";
// Audio repeats this name and the next two as its own string defaults and does not use these
// constants. A rename here must be made there too, or the table's lookup gives 0 for the distant
// battle and it plays once without repeating.
inline constexpr std::string_view kDistantBattle1 = "distantBattle_1";
inline constexpr std::string_view kRain1 = "rain_1";
inline constexpr std::string_view kWind1 = "wind_1";
// The length table gives these four the same 0.35 seconds, so with it the choice among them does
// not change when a player becomes free.
inline constexpr std::string_view kMissedShot1 = "missedShot_1";
inline constexpr std::string_view kMissedShot2 = "missedShot_2";
inline constexpr std::string_view kMissedShot3 = "missedShot_3";
inline constexpr std::string_view kMissedShot4 = "missedShot_4";
inline constexpr std::string_view kExplosionGrenade1 = "explosionGrenade_1";
inline constexpr std::string_view kExplosionGrenade2 = "explosionGrenade_2";
inline constexpr std::string_view kExplosionArtillery1 = "explosionArtillery_1";
inline constexpr std::string_view kExplosionArtillery2 = "explosionArtillery_2";
inline constexpr std::string_view kRifleShot1 = "rifleShot_1";
inline constexpr std::string_view kRifleShot2 = "rifleShot_2";
inline constexpr std::string_view kRifleShot3 = "rifleShot_3";
inline constexpr std::string_view kMachinegunnerShot1 = "machinegunnerShot_1";
inline constexpr std::string_view kMachinegunnerShot2 = "machinegunnerShot_2";
inline constexpr std::string_view kMachinegunnerShot3 = "machinegunnerShot_3";
inline constexpr std::string_view kMarksmanShot1 = "marksmanShot_1";
inline constexpr std::string_view kMarksmanShot2 = "marksmanShot_2";
inline constexpr std::string_view kAssaultShot1 = "assaultShot_1";
inline constexpr std::string_view kAssaultShot2 = "assaultShot_2";
inline constexpr std::string_view kAssaultShot3 = "assaultShot_3";
inline constexpr std::string_view kMortarFire1 = "mortarFire_1";
inline constexpr std::string_view kMortarFire2 = "mortarFire_2";
// From here down to the tank clips the names follow no common pattern: this one has no number, and
// later ones put a digit straight after the word. They cannot be built from a stem plus "_1" and
// have to be used exactly as written.
inline constexpr std::string_view kPlane = "plane";
inline constexpr std::string_view kRunningEngine = "runningEngine";
inline constexpr std::string_view kRunningEngine2 = "runningEngine2";
// This and the next name are two separate clips, each with its own row in the length table.
// Neither is found by the other's name, since no lookup matches on a prefix.
inline constexpr std::string_view kTankShot = "tankShot";
inline constexpr std::string_view kTankShot1 = "tankShot1";
inline constexpr std::string_view kTankExplosion = "tankExplosion";
inline constexpr std::string_view kTankExplosion1 = "tankExplosion1";
// The two rifle shots of the class-wide sound listener, loaded from the game's resources.
inline constexpr std::string_view kRiflemenShoot1 = "Sounds/RiflemenShoot_1";
// The part before the slash belongs to the name: IsKnownClip is true for "Sounds/RiflemenShoot_2"
// and false for "RiflemenShoot_2".
inline constexpr std::string_view kRiflemenShoot2 = "Sounds/RiflemenShoot_2";

// The size is written out and has to grow with the list. A 37th name without it does not compile,
// while a size larger than the list would fill the end with empty names that still count in
// size(). The order is free, because lookups go by name and the length table is not matched by
// position.
inline constexpr std::array<std::string_view, 36> kAll = {kButtonClick1,
                                                          kButtonClick2,
                                                          kButtonClick3,
                                                          kDistantBattle1,
                                                          kRain1,
                                                          kWind1,
                                                          kMissedShot1,
                                                          kMissedShot2,
                                                          kMissedShot3,
                                                          kMissedShot4,
                                                          kExplosionGrenade1,
                                                          kExplosionGrenade2,
                                                          kExplosionArtillery1,
                                                          kExplosionArtillery2,
                                                          kRifleShot1,
                                                          kRifleShot2,
                                                          kRifleShot3,
                                                          kMachinegunnerShot1,
                                                          kMachinegunnerShot2,
                                                          kMachinegunnerShot3,
                                                          kMarksmanShot1,
                                                          kMarksmanShot2,
                                                          kAssaultShot1,
                                                          kAssaultShot2,
                                                          kAssaultShot3,
                                                          kMortarFire1,
                                                          kMortarFire2,
                                                          kPlane,
                                                          kRunningEngine,
                                                          kRunningEngine2,
                                                          kTankShot,
                                                          kTankShot1,
                                                          kTankExplosion,
                                                          kTankExplosion1,
                                                          kRiflemenShoot1,
                                                          kRiflemenShoot2};

// True for a name in kAll.
bool IsKnownClip(std::string_view clip);

}  // namespace game::clips
