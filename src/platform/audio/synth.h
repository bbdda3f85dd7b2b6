#pragma once

// Every sound of the game, synthesized at start-up. The SDL layer turns each clip into a mixer
// chunk; it asks for a few variants of each shot (different `variantSeed`s) so repeated shots do
// not sound the same. Variation comes from the synth's own noise generator, never from the game's
// random generator, so sound draws nothing from the battle.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Mono 16-bit samples.
struct Pcm {
    int sampleRate = 22050;
    std::vector<int16_t> samples;

    double Seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

// Every clip the game plays, by the names the game's sound calls use.
std::vector<std::string> AllClipIds();

// True for the clips the game loops (rain, wind, the aircraft and the tank engines): they are cut
// so that the last sample runs straight on into the first.
bool IsLoopingClip(std::string_view clipId);

// Synthesizes one clip; an unknown id gives an empty clip. The same id and seed always give the
// same samples; different seeds give slightly different takes. Each clip is peak-normalised to
// its own level (clicks and ambience quieter than guns), and nothing clips.
Pcm SynthesizeClip(std::string_view clipId, uint32_t variantSeed = 0);

// Writes a 16-bit mono WAV file (for listening to the clips outside the game).
bool WriteWav(const std::string& path, const Pcm& pcm);

}  // namespace platform
