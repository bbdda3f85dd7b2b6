/*
 * Works out how loud a clip plays: its name picks ambience or sound effect, and that kind's stored
 * volume scales the player's own.
 */
#include "game/menus/sound_options.h"

#include <algorithm>
#include <cmath>

#include "engine/key_value_store.h"
#include "game/menus/player_pref_names.h"
#include "game/sound/clips.h"

namespace game {

float StoredVolume(const engine::RealKey& key) {
    const engine::KeyValueStore& store = engine::KeyValueStore::Current();
    const float v = store.GetOrFallback(key);
    // Clamping does not remove a NaN, so a value that is not finite takes the fallback.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : key.fallback;
}

bool IsAmbienceClip(std::string_view clip) {
    return clip == clips::kDistantBattle1 || clip == clips::kRain1 || clip == clips::kWind1;
}

float MixedVolume(std::string_view clip, float playerVolume) {
    const float kind = StoredVolume(IsAmbienceClip(clip) ? PlayerPrefNames::AmbienceVolume
                                                         : PlayerPrefNames::SoundVolume);
    // A player volume of 1.5 counts as 1, so a stored 0.4 gives 0.4.
    return std::clamp(playerVolume, 0.0f, 1.0f) * kind;
}

}  // namespace game
