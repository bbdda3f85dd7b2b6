#pragma once
// Plays what the scene's audio players ask for: every clip is synthesized into a mixer chunk at
// start-up (three takes of each shot, picked in turn), and each player's request goes to a mixer
// channel at its volume. Where there is no audio device the game runs silent.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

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
    // Sets the channels still playing to the stored sound and ambience volumes.
    void ApplyVolumes();

  private:
    void OnPlay(engine::AudioPlayer& player, const std::string& clip);
    void OnStop(engine::AudioPlayer& player);

    static inline SoundSystem* active = nullptr;
    bool device = false;
    int deviceRate = 44100;
    int playListener = 0;
    int stopListener = 0;
    std::map<std::string, std::vector<Mix_Chunk*>> chunks;
    std::map<std::string, std::vector<std::vector<int16_t>>> buffers;
    std::map<std::string, double> lengths;
    std::map<std::string, int> nextVariant;
    // The channel each looping player plays on, by the player's object id.
    std::map<uint64_t, int> loopChannels;
    // What each channel last started: its clip and its player's volume.
    struct Playing {
        std::string clip;
        float volume = 1;
    };
    std::map<int, Playing> playing;
};

}  // namespace platform
