#pragma once
// The game's own mixer: every playing clip summed on one master bus, which runs through a peak
// limiter before it reaches the device, so a salvo of guns and shell bursts never clips. It knows
// nothing of SDL: the sound system feeds it from the audio device's callback (and tests feed it
// directly).
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A look-ahead peak limiter: each sample's gain is known a little before the sample plays, so the
// gain comes down smoothly over the look-ahead in time for a peak (no sample over the ceiling)
// and goes back up slowly afterwards (no pumping on a burst of shots). Material that stays under
// the ceiling passes unchanged, only delayed by the look-ahead.
class PeakLimiter {
  public:
    // About -1 dB of full scale: room for the device's own conversion.
    static constexpr float kCeiling = 0.89f;
    // 1.5 ms: long enough for the gain to ramp down without a click, short enough not to be heard.
    static constexpr float kLookAheadSeconds = 0.0015f;
    // How long the gain takes to come most of the way back once a peak has passed.
    static constexpr float kReleaseSeconds = 0.15f;

    explicit PeakLimiter(int sampleRate = 44100, float ceiling = kCeiling);
    // Takes one sample in and gives out the one the look-ahead has held back, limited.
    float Process(float in);
    // Samples between a sample going in and coming out.
    int Latency() const { return length - 1; }
    float Ceiling() const { return ceiling; }

  private:
    int length;
    float ceiling;
    float release;  // share of the way back to unity gain per sample
    float envelope = 1;
    int at = 0;
    std::vector<float> delayed;  // the last `length` input samples
    std::vector<float> targets;  // the last `length` gains each sample asked for, with release
    std::vector<float> held;     // the last `length` lowest targets ahead
};

// Picks which take of a clip plays next, from its own small generator (never the game's seeded
// one, which the battle's draws depend on): a different take from the last one, in no fixed turn,
// so a background clip that plays again and again never falls into a loop the ear can follow.
class TakeShuffle {
  public:
    explicit TakeShuffle(uint32_t seed = 0x2545f491u) : state(seed ? seed : 1) {}
    int Next(int takes);

  private:
    uint32_t state;
    int last = -1;
};

class Mixer {
  public:
    using Samples = std::shared_ptr<const std::vector<int16_t>>;
    // Voices beyond this many drop the oldest one-shot: a crowd of shots would only add noise.
    static constexpr size_t kMaxVoices = 48;

    explicit Mixer(int sampleRate = 44100);
    // Starts a clip at a volume from 0 to 1; returns the voice's number (0 when nothing plays).
    int Play(Samples samples, float volume, bool loop);
    void Stop(int voice);
    void SetVolume(int voice, float volume);
    bool IsPlaying(int voice) const;
    size_t Voices() const { return voices.size(); }
    // Mixes the next `frames` mono samples into `out`.
    void Render(int16_t* out, int frames);
    const PeakLimiter& Limiter() const { return limiter; }

  private:
    struct Voice {
        int id;
        Samples samples;
        size_t at;
        float volume;
        bool loop;
    };
    std::vector<Voice> voices;
    PeakLimiter limiter;
    int nextId = 1;
};

}  // namespace platform
