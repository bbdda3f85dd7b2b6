#pragma once
// Plays what the scene's audio players ask for: every clip is synthesized at start-up (three
// takes of each shot, picked in turn; several of the distant battle, picked at random so its
// repeats never make a loop), and each player's request becomes a voice of the game's own mixer,
// whose master bus runs through a limiter into the audio device. Where there is no audio device
// the game runs silent.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "platform/audio/mixer.h"

namespace engine {
class AudioPlayer;
}

namespace platform {

// One synthesized clip: mono 16-bit samples.
struct ClipSamples {
    std::vector<int16_t> samples;
    int sampleRate = 44100;
};

class SoundSystem {
  public:
    static constexpr int kShotVariants = 3;
    // Takes of the distant battle: each plays for about seven seconds before the next overlaps
    // it, so five of them in no fixed order leave no repeat to pick out.
    static constexpr int kAmbienceTakes = 5;

    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Opens the device (a failure is logged once and leaves the system silent), synthesizes every
    // clip and subscribes to the audio players. Clip lengths are known even when silent.
    void Start();
    bool HasDevice() const { return device; }
    // Seconds a clip lasts (0 when unknown).
    double ClipLength(const std::string& clip) const;
    // Adds a clip by hand (tests, or clips made elsewhere); variant 0 is the first take.
    void AddClip(const std::string& clip, int variant, const ClipSamples& samples);
    size_t ClipCount() const { return lengths.size(); }
    // Once a frame: a looping player's volume reaches its voice (a toggle raises or mutes it at
    // once), and the loop of a player that has gone (its scene unloaded) stops.
    void Update();
    // Voices the mixer is playing (0 without a device).
    size_t PlayingVoices() const;

  private:
    void OnPlay(engine::AudioPlayer& player, const std::string& clip);
    void OnStop(engine::AudioPlayer& player);
    static void Callback(void* self, Uint8* stream, int bytes);

    static inline SoundSystem* active = nullptr;
    bool device = false;
    SDL_AudioDeviceID deviceId = 0;
    int deviceRate = 44100;
    int playListener = 0;
    int stopListener = 0;
    // The mixer runs on the device's thread: every change to it is made under the device's lock.
    std::unique_ptr<Mixer> mixer;
    std::map<std::string, std::vector<Mixer::Samples>> takes;
    std::map<std::string, double> lengths;
    std::map<std::string, int> nextVariant;
    std::map<std::string, TakeShuffle> shuffles;
    // The voice each looping player plays, by the player's object id.
    struct Loop {
        int voice;
        engine::Handle<engine::AudioPlayer> player;
    };
    std::map<uint64_t, Loop> loops;
};

}  // namespace platform
