#pragma once
// How long each clip lasts, as the game's synthesizer makes them. The platform sets
// engine::AudioPlayer::clipLength from its own mixer chunks; a headless run (and the tests) uses
// this table so that players know when a clip has finished.
#include <string_view>

namespace game {

// Seconds the clip lasts; 0 for an unknown clip.
double SynthClipLength(std::string_view clip);
// Makes the table the engine's clip-length hook, unless the platform has set one.
void UseSynthClipLengths();

}  // namespace game
