#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

PeakLimiter::PeakLimiter(int sampleRate, float ceiling)
    : length(std::max(1, static_cast<int>(std::lround(sampleRate * kLookAheadSeconds)))),
      ceiling(ceiling),
      release(1.0f - std::exp(-1.0f / (std::max(1, sampleRate) * kReleaseSeconds))),
      delayed(static_cast<size_t>(length), 0.0f),
      targets(static_cast<size_t>(length), 1.0f),
      held(static_cast<size_t>(length), 1.0f) {}

float PeakLimiter::Process(float in) {
    // The gain this sample needs, down at once and back up slowly.
    const float magnitude = std::abs(in);
    const float needed = magnitude > ceiling ? ceiling / magnitude : 1.0f;
    envelope = std::min(needed, envelope + (1.0f - envelope) * release);
    const size_t n = static_cast<size_t>(length);
    const size_t i = static_cast<size_t>(at);
    delayed[i] = in;
    targets[i] = envelope;
    // The lowest gain asked for over the look-ahead, then its average over as long again: the
    // gain is down to a peak's need by the time the peak comes out, ramped without a step.
    held[i] = *std::min_element(targets.begin(), targets.end());
    float sum = 0;
    for (float h : held) sum += h;
    const float gain = sum / static_cast<float>(n);
    at = (at + 1) % length;
    // The oldest sample held back is the one whose peak the averaged gain has come down for.
    const float out = delayed[static_cast<size_t>(at)] * gain;
    // Rounding in the average may leave a hair over; the ceiling is never passed.
    return std::clamp(out, -ceiling, ceiling);
}

int TakeShuffle::Next(int takes) {
    if (takes <= 1) return 0;
    // xorshift32: plenty for choosing among a handful of takes.
    int pick = last;
    while (pick == last) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        pick = static_cast<int>(state % static_cast<uint32_t>(takes));
    }
    last = pick;
    return pick;
}

Mixer::Mixer(int sampleRate) : limiter(sampleRate) {}

int Mixer::Play(Samples samples, float volume, bool loop) {
    if (!samples || samples->empty()) return 0;
    if (voices.size() >= kMaxVoices) {
        const auto oldest =
            std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.loop; });
        if (oldest == voices.end()) return 0;
        voices.erase(oldest);
    }
    const int id = nextId++;
    voices.push_back({id, std::move(samples), 0, std::clamp(volume, 0.0f, 1.0f), loop});
    return id;
}

void Mixer::Stop(int voice) {
    std::erase_if(voices, [voice](const Voice& v) { return v.id == voice; });
}

void Mixer::SetVolume(int voice, float volume) {
    for (Voice& v : voices) {
        if (v.id == voice) v.volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

bool Mixer::IsPlaying(int voice) const {
    return std::any_of(voices.begin(), voices.end(),
                       [voice](const Voice& v) { return v.id == voice; });
}

void Mixer::Render(int16_t* out, int frames) {
    constexpr float kScale = 1.0f / 32768.0f;
    for (int f = 0; f < frames; ++f) {
        float bus = 0;
        for (Voice& v : voices) {
            const std::vector<int16_t>& s = *v.samples;
            if (v.at >= s.size()) {
                if (!v.loop) continue;
                v.at = 0;
            }
            bus += static_cast<float>(s[v.at++]) * kScale * v.volume;
        }
        const float limited = limiter.Process(bus);
        out[f] = static_cast<int16_t>(std::lround(limited * 32768.0f));
    }
    std::erase_if(voices, [](const Voice& v) { return !v.loop && v.at >= v.samples->size(); });
}

}  // namespace platform
