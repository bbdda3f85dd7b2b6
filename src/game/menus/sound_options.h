#pragma once
// The two volumes of the settings screen: sound effects and ambience, each from 0 (silent) to 1
// (full), on top of their on/off switches. The mixer reads them for every clip it plays.
#include <string_view>

#include "engine/key_value_store.h"

namespace game {

// The stored volume under "SoundVolume" or "AmbienceVolume", kept to 0..1; full when missing.
float StoredVolume(const engine::RealKey& key);
// Whether a clip is one of the background loops the ambience volume sets (wind, rain, the distant
// battle); every other clip is a sound effect.
bool IsAmbienceClip(std::string_view clip);
// The volume a clip plays at: its player's volume times its kind's stored volume.
float MixedVolume(std::string_view clip, float playerVolume);

}  // namespace game
