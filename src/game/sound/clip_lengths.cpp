/*
 * Answers how long a clip lasts by searching a fixed table for its name, and can install that
 * answer as the engine's clip-length hook.
 */
#include "game/sound/clip_lengths.h"

#include <string>
#include <utility>

#include "engine/audio_player.h"
#include "game/sound/clips.h"

namespace game {
namespace {

struct ClipLength {
    std::string_view clip;
    double seconds;
};

// Shots and clicks are short takes; the ambience loops are long enough not to be heard looping.
constexpr ClipLength kLengths[] = {
    {clips::kButtonClick1, 0.08},
    {clips::kButtonClick2, 0.08},
    {clips::kButtonClick3, 0.08},
    {clips::kDistantBattle1, 10.0},
    {clips::kRain1, 8.0},
    {clips::kWind1, 8.0},
    {clips::kMissedShot1, 0.35},
    {clips::kMissedShot2, 0.35},
    {clips::kMissedShot3, 0.35},
    {clips::kMissedShot4, 0.35},
    {clips::kExplosionGrenade1, 1.2},
    {clips::kExplosionGrenade2, 1.2},
    {clips::kExplosionArtillery1, 1.8},
    {clips::kExplosionArtillery2, 1.8},
    {clips::kRifleShot1, 0.6},
    {clips::kRifleShot2, 0.6},
    {clips::kRifleShot3, 0.6},
    {clips::kMachinegunnerShot1, 0.25},
    {clips::kMachinegunnerShot2, 0.25},
    {clips::kMachinegunnerShot3, 0.25},
    {clips::kMarksmanShot1, 0.8},
    {clips::kMarksmanShot2, 0.8},
    {clips::kAssaultShot1, 0.3},
    {clips::kAssaultShot2, 0.3},
    {clips::kAssaultShot3, 0.3},
    {clips::kMortarFire1, 0.9},
    {clips::kMortarFire2, 0.9},
    {clips::kPlane, 6.0},
    {clips::kRunningEngine, 2.0},
    {clips::kRunningEngine2, 2.0},
    {clips::kTankShot, 1.0},
    {clips::kTankShot1, 1.0},
    {clips::kTankExplosion, 2.0},
    {clips::kTankExplosion1, 2.0},
    {clips::kRiflemenShoot1, 0.6},
    {clips::kRiflemenShoot2, 0.6},
};
// Only the counts are compared, 36 on each side: a clip added to kAll stops the build until a row
// is added here, but matching the names is up to whoever edits the table.
static_assert(std::size(kLengths) == clips::kAll.size(), "every clip needs a length");

// Takes a std::string, unlike the public lookup, so that its address can be stored in the hook.
double TableLength(const std::string& clip) {
    return SynthClipLength(clip);
}

}  // namespace

double SynthClipLength(std::string_view clip) {
    for (const ClipLength& c : kLengths) {
        if (c.clip == clip) return c.seconds;
    }
    // Callers have to allow for this 0: the distant battle computes 0 - 3 = -3 from it and sets up
    // no repeat.
    return 0;
}

void UseSynthClipLengths() {
    // A hook that is already set stays, so lengths measured by the platform win when they are
    // installed first.
    if (!engine::AudioPlayer::clipLength) engine::AudioPlayer::clipLength = &TableLength;
}

namespace clips {
bool IsKnownClip(std::string_view clip) {
    for (std::string_view c : kAll) {
        if (c == clip) return true;
    }
    return false;
}
}  // namespace clips

}  // namespace game
