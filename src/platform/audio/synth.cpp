/*
 * Renders short mono sound clips from nothing but noise, sine waves, filters and envelopes, then
 * scales them to 16-bit samples that can be saved as WAV. SynthesizeClip finds a recipe by id,
 * seeds a Noise from that id and the caller's variant number, and lets the recipe fill a float
 * Buffer at 22050 Hz. One-shots mix a dry sound with a Reverb of it, while loops render a little
 * too long and pass through CloseLoop. One Noise is threaded through each render, so adding,
 * removing or reordering a draw alters everything drawn after it.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>

namespace platform {
namespace {

// Filter coefficients, delay lengths and envelope steps all derive from this rate, so none of them
// can be reused at another one. Frequencies above half of it, 11025 Hz, cannot be represented.
constexpr int kRate = 22050;
constexpr float kTwoPi = 6.28318531f;

using Buffer = std::vector<float>;

// Truncates rather than rounds: 0.0045 s is 99.225 samples and gives 99.
int Samples(float seconds) {
    return static_cast<int>(seconds * kRate);
}
float TimeOf(int i) {
    return static_cast<float>(i) / kRate;
}

// The synth's own generator (xorshift32): small, fast and the same everywhere.
class Noise {
  public:
    // Xorshift can never leave state 0, so a zero seed is replaced. The four discarded steps
    // spread the bits of small seeds: seed 1 steps first to 270369, which as a Unit would be only
    // about 0.00006.
    explicit Noise(uint32_t seed) : state_(seed != 0 ? seed : 0x9e3779b9u) {
        for (int i = 0; i < 4; ++i) {
            Next();
        }
    }
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Keeps the upper 24 bits, as many as a float holds exactly, so the result cannot round up to
    // 1.0.
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float White() { return Unit() * 2.0f - 1.0f; }                                   // [-1, 1)
    float Range(float a, float b) { return a + (b - a) * Unit(); }

  private:
    uint32_t state_;
};

// 32-bit FNV-1a. The cast to uint8_t makes the hash independent of whether char is signed.
uint32_t HashText(std::string_view text) {
    uint32_t h = 2166136261u;
    for (char c : text) {
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return h;
}

// One-pole low-pass, the workhorse for darkening noise.
class OnePole {
  public:
    // The state starts at zero, so a filter eases in from silence.
    explicit OnePole(float cutoff = 1000.0f) { SetCutoff(cutoff); }
    // Turns a cutoff in Hz into the share of the gap to the input closed per sample: 1000 Hz gives
    // 1 - exp(-0.285), about 0.25. The running state z_ is left alone.
    void SetCutoff(float cutoff) { a_ = 1.0f - std::exp(-kTwoPi * cutoff / kRate); }
    // Advances the filter by one sample, so call it once per sample. High goes through it too,
    // which means that using both on one instance would step the filter twice.
    float Low(float x) { return z_ += a_ * (x - z_); }
    float High(float x) { return x - Low(x); }

  private:
    float a_ = 0;
    float z_ = 0;
};

// State-variable filter (topology-preserving form): low, band and high outputs at once.
class Svf {
  public:
    Svf(float cutoff = 1000.0f, float q = 0.707f) { Set(cutoff, q); }
    // Recomputes coefficients only and keeps the integrator state, so the cutoff can be swept
    // while sound is running. q is a divisor and must not be zero; larger values give a narrower,
    // more ringing band.
    void Set(float cutoff, float q) {
        // The tangent runs off to infinity at half the sample rate, hence the ceiling of 0.45
        // times the rate, 9922.5 Hz.
        const float g = std::tan(3.14159265f * std::clamp(cutoff, 10.0f, kRate * 0.45f) / kRate);
        k_ = 1.0f / q;
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    // One step of the filter, solved without a delay in the feedback path. v1 and v2 are the new
    // band and low outputs.
    void Run(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        // ic1_ and ic2_ carry the two integrators to the next sample. They must be updated after
        // v1 and v2 are computed, since both formulas need the old values.
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        low_ = v2;
        band_ = v1;
        // The high output is what remains of the input once the low part and the damped band part
        // are taken away.
        high_ = x - k_ * v1 - v2;
    }
    // Low, Band and High each run a full step, so use just one of them per sample on a given
    // instance.
    float Low(float x) {
        Run(x);
        return low_;
    }
    float Band(float x) {
        Run(x);
        return band_;
    }
    float High(float x) {
        Run(x);
        return high_;
    }

  private:
    float k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    float ic1_ = 0, ic2_ = 0;
    float low_ = 0, band_ = 0, high_ = 0;
};

// A smooth random curve in [0, 1]: values at knots `step` seconds apart, eased between. With
// `loopSeconds` the curve repeats, so loops can use it.
class Drift {
  public:
    Drift(Noise& noise, float step, float loopSeconds = 0) : step_(step) {
        // The knot count is rounded and the step then stretched so that knots fill the loop
        // exactly: 5 s at 0.7 s gives 7 knots about 0.714 s apart. Without a loop there are 64
        // knots, and the curve repeats after 64 steps.
        const int knots =
            loopSeconds > 0 ? std::max(1, static_cast<int>(std::lround(loopSeconds / step))) : 64;
        if (loopSeconds > 0) {
            step_ = loopSeconds / knots;
        }
        for (int i = 0; i < knots; ++i) {
            // All knots are drawn here, so constructing a Drift uses up noise but reading it does
            // not.
            knots_.push_back(noise.Unit());
        }
    }
    float At(float t) const {
        const float p = t / step_;
        const int i = static_cast<int>(std::floor(p));
        float f = p - i;
        // Smoothstep easing: the slope is zero at both knots, so neighbouring pieces meet without
        // a corner.
        f = f * f * (3 - 2 * f);
        const int n = static_cast<int>(knots_.size());
        // The doubled modulo keeps the index in range even for negative times. Past the loop
        // length it wraps, so in a 2 s loop At(2.1) reads the same value as At(0.1).
        const float a = knots_[((i % n) + n) % n];
        const float b = knots_[(((i + 1) % n) + n) % n];
        return a + (b - a) * f;
    }

  private:
    float step_;
    std::vector<float> knots_;
};

// Envelope: a linear attack then an exponential decay with time constant `decay`.
float Env(float t, float attack, float decay) {
    // Silence before time zero lets callers delay a sound by subtracting from t, as in Env(t -
    // hit, ...).
    if (t < 0) {
        return 0;
    }
    // With an attack of 0 this test is never true, so the division by zero is not reached. Both
    // branches meet at 1 when t equals attack.
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / decay);
}

// The same envelope stepped sample by sample, for the long clips (no exp per sample).
class Envelope {
  public:
    // The decay becomes a constant factor per sample: 0.35 s gives about 0.99987. An attack of 0
    // is raised to one sample, so the first value after the delay is 0 and the decay follows at
    // once.
    Envelope(float attack, float decay, float delay = 0)
        : delay_(Samples(delay)),
          attack_(std::max(1, Samples(attack))),
          k_(std::exp(-1.0f / (decay * kRate))) {}
    // Counts calls, not time. Call it exactly once per sample, even where the result is not
    // needed, or the envelope falls behind the sound.
    float Next() {
        const int j = i_++ - delay_;
        if (j < 0) {
            return 0;
        }
        if (j < attack_) {
            return static_cast<float>(j) / attack_;
        }
        return v_ *= k_;
    }

  private:
    int delay_;
    int attack_;
    float k_;
    float v_ = 1.0f;
    int i_ = 0;
};

// Mixes into out without ever growing it: whatever falls before the start or beyond the end is
// dropped, so a late sound is simply cut off.
void AddAt(Buffer& out, const Buffer& in, int offset, float gain) {
    for (size_t i = 0; i < in.size(); ++i) {
        const long j = static_cast<long>(i) + offset;
        if (j >= 0 && j < static_cast<long>(out.size())) {
            out[static_cast<size_t>(j)] += in[i] * gain;
        }
    }
}

// An outdoor tail: four feedback combs and an all-pass, darkened. `seconds` is the time to fall
// by 60 dB.
Buffer Reverb(const Buffer& dry, float seconds, float brightness = 2500.0f) {
    // Holds the echo alone, without the direct sound, and is as long as the input. A tail still
    // ringing at that point is cut, so callers fade the end after mixing it in.
    Buffer wet(dry.size(), 0.0f);
    // The loop times are unequal, 654, 818, 906 and 963 samples, so that the four combs' echoes
    // interleave instead of piling up into one audible pitch.
    constexpr std::array<float, 4> kDelays = {0.0297f, 0.0371f, 0.0411f, 0.0437f};
    for (float d : kDelays) {
        const int n = Samples(d);
        // Loop gain chosen so that the trips made in `seconds` multiply to 0.001, which is -60 dB.
        // For d = 0.0297 and 0.8 s it is about 0.77, over some 27 trips. `seconds` must be above
        // zero.
        const float g = std::pow(10.0f, -3.0f * d / seconds);
        Buffer line(static_cast<size_t>(n), 0.0f);
        OnePole damp(brightness);
        int pos = 0;
        for (size_t i = 0; i < dry.size(); ++i) {
            // The old value is read before the slot is overwritten, which makes the line exactly n
            // samples long.
            const float y = line[static_cast<size_t>(pos)];
            // Damping sits inside the feedback, so each trip loses more treble and the echo grows
            // duller as it fades.
            line[static_cast<size_t>(pos)] = dry[i] + damp.Low(y) * g;
            pos = pos + 1 == n ? 0 : pos + 1;
            wet[i] += y * 0.25f;
        }
    }
    // A little diffusion.
    const int n = Samples(0.005f);
    // The all-pass passes every frequency at equal level but smears each echo over time. The same
    // 0.6 must appear with opposite signs in the two formulas for that to hold.
    Buffer line(static_cast<size_t>(n), 0.0f);
    int pos = 0;
    for (float& s : wet) {
        const float delayed = line[static_cast<size_t>(pos)];
        const float v = s + 0.6f * delayed;
        line[static_cast<size_t>(pos)] = v;
        s = delayed - 0.6f * v;
        pos = pos + 1 == n ? 0 : pos + 1;
    }
    return wet;
}

// Linear fades that bring the outermost samples to exactly zero. A length of 0 skips its loop, so
// nothing is divided by zero. Fades longer than the buffer are shortened to fit, and where the two
// overlap they multiply.
void FadeEdges(Buffer& b, float in, float out) {
    const int ni = std::min(static_cast<int>(b.size()), Samples(in));
    const int no = std::min(static_cast<int>(b.size()), Samples(out));
    for (int i = 0; i < ni; ++i) {
        b[static_cast<size_t>(i)] *= static_cast<float>(i) / ni;
    }
    for (int i = 0; i < no; ++i) {
        b[b.size() - 1 - static_cast<size_t>(i)] *= static_cast<float>(i) / no;
    }
}

// Makes a loop of `seconds` from a render that runs `fade` seconds longer: the overrun is
// cross-faded into the start, so the end runs on into the beginning without a seam. Noise wants
// an equal-power blend; a sound that repeats itself (an engine) a straight one.
Buffer CloseLoop(const Buffer& render, float seconds, float fade, bool equalPower = true) {
    // The render must hold at least this many samples. Any surplus, up to `fade`, is blended; with
    // none the head is copied unchanged.
    const int n = Samples(seconds);
    const int f = std::min(Samples(fade), static_cast<int>(render.size()) - n);
    Buffer out(render.begin(), render.begin() + n);
    for (int i = 0; i < f; ++i) {
        // At i = 0 the output is purely render[n], the sample that followed render[n - 1], the
        // last one kept. Playback therefore crosses from end to start as it did in the render.
        const float w = static_cast<float>(i) / f;
        // Equal-power blend of the overrun (which continues the end) into the head.
        const float a = equalPower ? std::sqrt(w) : w;
        // For equal power the squares of a and b sum to 1, which holds the loudness of unrelated
        // noise steady. For the straight blend a + b is 1, which keeps matching waveforms at their
        // level.
        const float b = equalPower ? std::sqrt(1 - w) : 1 - w;
        out[static_cast<size_t>(i)] =
            render[static_cast<size_t>(i)] * a + render[static_cast<size_t>(n + i)] * b;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Recipes.

struct ShotParams {
    float length = 0.7f;
    float crack = 1.0f;  // level of the supersonic crack
    // This and the other decays are time constants in seconds: the layer falls to about 37% in
    // each such span after its attack.
    float crackDecay = 0.004f;
    float body = 0.8f;  // the muzzle blast
    float bodyCutoff = 1400.0f;
    float bodyDecay = 0.05f;
    float thump = 0.6f;
    float thumpHz = 110.0f;
    float tail = 0.5f;  // echo off the landscape
    float tailSeconds = 0.8f;
};

// Sums three layers per sample: a high-passed crack, a low-passed blast and a sine thump whose
// pitch drops. The parameters come by value, so the random variation stays within this take.
Buffer Shot(Noise& rng, ShotParams p) {
    const float vary = rng.Range(0.92f, 1.08f);
    p.bodyCutoff *= vary;
    p.thumpHz *= rng.Range(0.94f, 1.06f);
    const int n = Samples(p.length);
    Buffer dry(static_cast<size_t>(n), 0.0f);
    OnePole crackHp(1800.0f);
    Svf body(p.bodyCutoff, 0.9f);
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        const float t = TimeOf(i);
        // Crack and blast filter the same noise sample, so they act as two parts of one bang.
        const float w = rng.White();
        const float crack = crackHp.High(w) * Env(t, 0.0003f, p.crackDecay) * p.crack;
        const float blast = body.Low(w) * Env(t, 0.0008f, p.bodyDecay) * p.body * 2.0f;
        // The thump starts at 1.8 times its pitch and settles within a few tens of milliseconds:
        // 110 Hz begins at 198 and has reached about 142 after 10 ms.
        const float hz = p.thumpHz * (1.0f + 0.8f * std::exp(-t / 0.01f));
        // Phase is accumulated because the pitch changes; sin(2 * pi * hz * t) would bend the wave
        // wrongly whenever hz moves.
        phase += kTwoPi * hz / kRate;
        const float thump = std::sin(phase) * Env(t, 0.001f, 0.035f) * p.thump;
        dry[static_cast<size_t>(i)] = crack + blast + thump;
    }
    Buffer out = dry;
    // The echo is built from the untouched dry sound and enters 20 ms late, leaving the attack
    // clear.
    AddAt(out, Reverb(dry, p.tailSeconds, 1800.0f), Samples(0.02f), p.tail);
    FadeEdges(out, 0.0f, 0.05f);
    return out;
}

struct BlastParams {
    float length = 1.8f;
    float cutoff = 380.0f;  // how deep the boom is
    // Sets the long roll directly and scales two other layers: the hard front uses 0.3 of it and
    // the sub tone 0.9.
    float decay = 0.35f;
    float sub = 0.8f;
    float subHz = 55.0f;
    float crack = 0.6f;
    float debris = 0.5f;  // clods and splinters pattering down
    float tail = 0.6f;
    float tailSeconds = 1.6f;
};

// Layers a filtered noise boom, a falling sub tone, a short crack and sparse debris. As in Shot,
// one noise sample feeds several layers and the parameters are a private copy.
Buffer Blast(Noise& rng, BlastParams p) {
    p.cutoff *= rng.Range(0.9f, 1.1f);
    p.subHz *= rng.Range(0.9f, 1.1f);
    const int n = Samples(p.length);
    Buffer dry(static_cast<size_t>(n), 0.0f);
    Svf boom(p.cutoff, 1.2f);
    OnePole boom2(p.cutoff * 0.5f);
    OnePole crackHp(1500.0f);
    Svf debris(2200.0f, 2.5f);
    OnePole debrisLp(3500.0f);
    float phase = 0;
    // A hard front on a long roll: most of the blast arrives at once.
    Envelope front(0.003f, p.decay * 0.3f);
    Envelope roll(0.003f, p.decay);
    Envelope subEnv(0.004f, p.decay * 0.9f);
    Envelope crackEnv(0.0005f, 0.012f);
    Envelope debrisEnv(0.05f, 0.35f, 0.1f);
    Envelope sweep(0.0f, 0.04f);
    Envelope thinning(0.0f, 0.4f);  // debris impulses per second fall off
    for (int i = 0; i < n; ++i) {
        const float t = TimeOf(i);
        const float w = rng.White();
        const float b =
            boom2.Low(boom.Low(w)) * (0.65f * front.Next() + 0.35f * roll.Next()) * 6.0f;
        // Sweeps the sub tone down from about 2.5 times its pitch, so 55 Hz starts near 137 Hz and
        // sinks with a 40 ms time constant.
        const float hz = p.subHz * (1.0f + 1.5f * sweep.Next());
        phase += kTwoPi * hz / kRate;
        // Wrapping keeps the phase small, where a float still resolves fine steps over a clip
        // lasting seconds.
        if (phase > kTwoPi) {
            phase -= kTwoPi;
        }
        const float sub = std::sin(phase) * subEnv.Next() * p.sub;
        const float crack = crackHp.High(w) * crackEnv.Next() * p.crack;
        const float rate = 40.0f * thinning.Next();
        float grit = 0;
        // Turns a rate per second into a chance per sample. At 0.12 s the rate is about 30 per
        // second, or 0.0013 per sample. Unit is not drawn before that time, so moving the
        // threshold also shifts the noise that follows.
        if (t > 0.12f && rng.Unit() < rate / kRate) {
            grit = rng.Range(0.3f, 1.0f);
        }
        // A single-sample impulse makes the narrow band-pass ring, which is heard as a clod
        // landing. The trace of steady noise fills the gaps between impulses.
        const float d =
            debrisLp.Low(debris.Band(grit * 5.0f + w * 0.05f)) * p.debris * debrisEnv.Next();
        dry[static_cast<size_t>(i)] = b + sub + crack + d;
    }
    Buffer out = dry;
    // A tail of 0 skips the reverb altogether, both its sound and its cost.
    if (p.tail > 0) {
        AddAt(out, Reverb(dry, p.tailSeconds, 900.0f), Samples(0.03f), p.tail);
    }
    FadeEdges(out, 0.0f, 0.2f);
    return out;
}

// A short tone with an overtone and a tick of noise. kind indexes hz unchecked and must be 0, 1 or
// 2; kind 1 adds a second tick and kind 2 rings longer.
Buffer Click(Noise& rng, int kind) {
    const float hz[3] = {1900.0f, 1250.0f, 760.0f};
    const int n = Samples(0.09f);
    Buffer out(static_cast<size_t>(n), 0.0f);
    OnePole hp(3000.0f);
    const float f = hz[kind] * rng.Range(0.97f, 1.03f);
    for (int i = 0; i < n; ++i) {
        const float t = TimeOf(i);
        float s = std::sin(kTwoPi * f * t) * Env(t, 0.0005f, kind == 2 ? 0.02f : 0.008f);
        // 1.62 is not a whole multiple, so the overtone gives the knock of a struck object rather
        // than a clear note.
        s += std::sin(kTwoPi * f * 1.62f * t) * Env(t, 0.0005f, 0.005f) * 0.4f;
        s += hp.High(rng.White()) * Env(t, 0.0002f, 0.0015f) * 0.7f;
        if (kind == 1) {
            // A second, softer tick: the button coming back up.
            s += std::sin(kTwoPi * f * 0.8f * t) * Env(t - 0.035f, 0.0005f, 0.008f) * 0.6f;
        }
        out[static_cast<size_t>(i)] = s;
    }
    FadeEdges(out, 0.0f, 0.01f);
    return out;
}

// A bullet going past and striking the ground nearby.
Buffer NearMiss(Noise& rng, int kind) {
    const int n = Samples(0.5f);
    Buffer out(static_cast<size_t>(n), 0.0f);
    Svf whizz(5000.0f, 3.0f);
    OnePole thudLp(320.0f);
    OnePole sprayHp(2500.0f);
    const float pass = rng.Range(0.08f, 0.12f);  // when it goes by
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        const float t = TimeOf(i);
        const float w = rng.White();
        float s = 0;
        // Kinds 0 and 1 take the same path, fly-by then impact, and differ only through their
        // noise. Kind 2 adds a ricochet, and kind 3 leaves out the fly-by.
        if (kind != 3) {
            const float sweep = std::clamp(t / (pass * 1.6f), 0.0f, 1.0f);
            // The band slides from 5200 Hz down to 1800 Hz, crossing about 3075 Hz as the bullet
            // passes, which gives the falling pitch of something moving by.
            whizz.Set(5200.0f - 3400.0f * sweep, 4.0f);
            // A bell curve centred on the passing moment; 35 ms to either side it is down to 37%.
            const float shape = std::exp(-std::pow((t - pass) / 0.035f, 2.0f));
            s += whizz.Band(w) * shape * 1.6f;
        }
        // The impact follows the pass by 20 ms. Everything timed from `hit` is silent until then
        // because Env returns 0 for negative times.
        const float hit = pass + 0.02f;
        s += thudLp.Low(w) * Env(t - hit, 0.002f, 0.05f) * 3.0f;
        s += sprayHp.High(w) * Env(t - hit, 0.001f, 0.03f) * 0.5f;
        if (kind == 2) {
            // Ricochet: a falling whine off a stone.
            const float hz = 2900.0f - 900.0f * std::min(1.0f, (t - hit) / 0.3f);
            // A 1% wobble at 30 Hz makes the whine flutter. The phase already runs before the
            // impact, unheard.
            phase += kTwoPi * hz * (1.0f + 0.01f * std::sin(kTwoPi * 30 * t)) / kRate;
            s += std::sin(phase) * Env(t - hit, 0.005f, 0.12f) * 0.5f;
        }
        out[static_cast<size_t>(i)] = s;
    }
    FadeEdges(out, 0.002f, 0.05f);
    return out;
}

// A low tone falling from 2.6 times its base pitch plus a puff of band-passed air, sent through a
// short resonator and then a faint echo.
Buffer MortarThunk(Noise& rng) {
    const int n = Samples(1.0f);
    Buffer dry(static_cast<size_t>(n), 0.0f);
    Svf puff(420.0f * rng.Range(0.9f, 1.1f), 1.5f);
    float phase = 0;
    const float base = rng.Range(80.0f, 95.0f);
    for (int i = 0; i < n; ++i) {
        const float t = TimeOf(i);
        const float hz = base * (1.0f + 1.6f * std::exp(-t / 0.02f));
        phase += kTwoPi * hz / kRate;
        const float tone = std::sin(phase) * Env(t, 0.002f, 0.09f);
        const float air = puff.Band(rng.White()) * Env(t, 0.003f, 0.07f) * 2.0f;
        dry[static_cast<size_t>(i)] = tone + air;
    }
    // The hollow ring of the tube.
    Buffer out(dry.size(), 0.0f);
    const int d = Samples(0.0045f);
    for (size_t i = 0; i < dry.size(); ++i) {
        // Feeding back the output, not the input, makes the echo repeat every 99 samples, a ring
        // near 223 Hz. The factor must stay below 1 to die away; at 0.55 five trips leave about
        // 5%.
        out[i] = dry[i] + (i >= static_cast<size_t>(d) ? out[i - d] * 0.55f : 0.0f);
    }
    AddAt(out, Reverb(out, 0.9f, 1200.0f), Samples(0.02f), 0.4f);
    FadeEdges(out, 0.0f, 0.1f);
    return out;
}

// Sums five decaying sines whose frequencies are not multiples of one another, as in struck metal.
// Higher partials are quieter and shorter: the first decays over 0.5 s at full level, the fifth
// over about 0.15 s at a fifth of it.
Buffer MetalRing(Noise& rng, float seconds) {
    const int n = Samples(seconds);
    Buffer out(static_cast<size_t>(n), 0.0f);
    const float partials[5] = {317.0f, 583.0f, 907.0f, 1331.0f, 1777.0f};
    for (int k = 0; k < 5; ++k) {
        const float f = partials[k] * rng.Range(0.97f, 1.03f);
        const float ph = rng.Range(0, kTwoPi);
        const float decay = 0.5f / (1.0f + k * 0.6f);
        for (int i = 0; i < n; ++i) {
            const float t = TimeOf(i);
            out[static_cast<size_t>(i)] +=
                std::sin(kTwoPi * f * t + ph) * Env(t, 0.001f, decay) / (1.0f + k);
        }
    }
    return out;
}

// The engine loops: a firing pulse train through a low-pass, a little unevenness per stroke.
Buffer EngineLoop(Noise& rng, float seconds, float firingHz, float cutoff, float clatterHz,
                  float whineHz) {
    const float fade = 0.25f;
    // Rendered `fade` longer than the loop, because CloseLoop needs that overrun for its blend.
    const int n = Samples(seconds + fade);
    Buffer out(static_cast<size_t>(n), 0.0f);
    // Whole numbers of strokes and clatters in the loop so the rhythm lines up at the seam.
    const float strokes = std::round(firingHz * seconds);
    // The rate is bent slightly to fit whole strokes: 24 Hz over 2 s makes 48. The overrun then
    // repeats the rhythm of the head and the two can be blended in step.
    const float hz = strokes / seconds;
    const float clatters = std::round(clatterHz * seconds);
    const float clatterRate = clatters / seconds;
    Svf body(cutoff, 1.4f);
    OnePole rumble(cutoff * 0.3f);
    Svf clank(2400.0f, 3.0f);
    // Given the loop length, so that the load at the overrun equals the load at the start.
    Drift load(rng, 0.5f, seconds);
    // Strokes and clanks start off the loop's seam, so none begins right at the join.
    float phase = 0.37f;
    float strength = 1.0f;
    float clatterPhase = 0.5f;
    float clatterLevel = 0;
    for (int i = 0; i < n; ++i) {
        const float t = TimeOf(i);
        phase += hz / kRate;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            // Redrawn once per stroke, so the unevenness is between strokes and not within one.
            strength = rng.Range(0.7f, 1.0f);
        }
        // A sharp pulse that decays over each stroke. The constant is close to its average, about
        // 1/9, and keeps the train from pushing the low-pass far off zero.
        const float pulse = std::exp(-phase * 9.0f) * strength - 0.11f;
        float s = body.Low(pulse) * 1.5f + rumble.Low(rng.White()) * 0.6f;
        clatterPhase += clatterRate / kRate;
        if (clatterPhase >= 1.0f) {
            clatterPhase -= 1.0f;
            clatterLevel = rng.Range(0.5f, 1.0f);
        }
        // A clatter rate of 0 switches the layer off and draws no noise for it. Otherwise the
        // level is 0 until the phase first wraps, so no clank sounds at the very start.
        if (clatterRate > 0) {
            s += clank.Band(rng.White()) * clatterLevel * std::exp(-clatterPhase * 25.0f) * 0.9f;
        }
        if (whineHz > 0) {
            // Unlike the strokes, whineHz is not rounded to the loop. Choose values that make
            // whole cycles, as 180 Hz over 2 s does with 360, or the blend will partly cancel the
            // tone.
            s += std::sin(kTwoPi * whineHz * t) * 0.05f;
        }
        out[static_cast<size_t>(i)] = s * (0.85f + 0.15f * load.At(t));
    }
    // The straight blend suits this sound because head and overrun carry the same strokes at the
    // same phase.
    return CloseLoop(out, seconds, fade, false);
}

Buffer PlaneLoop(Noise& rng) {
    const float seconds = 3.0f;
    const float fade = 0.3f;
    const int n = Samples(seconds + fade);
    Buffer out(static_cast<size_t>(n), 0.0f);
    // Both rates must complete whole cycles in the loop. 62 Hz and 21 Hz already do in 3 s, with
    // 186 and 63; the rounding keeps this true if either figure is changed.
    const float hz = std::round(62.0f * seconds) / seconds;      // cylinders firing
    const float blades = std::round(21.0f * seconds) / seconds;  // the propeller's beat
    Svf body(700.0f, 1.2f);
    Svf air(1500.0f, 0.8f);
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        const float t = TimeOf(i);
        phase += hz / kRate;
        if (phase >= 1.0f) {
            phase -= 1.0f;
        }
        // As in EngineLoop, the constant is close to the pulse's average, here about 1/6, so the
        // train stays centred near zero.
        const float pulse = std::exp(-phase * 6.0f) - 0.16f;
        // Swings between 0.5 and 1, so the engine pulses with the propeller but never drops out.
        const float beat = 0.75f + 0.25f * std::sin(kTwoPi * blades * t);
        float s = body.Low(pulse + 0.1f * rng.White()) * 1.3f * beat;
        s += air.Band(rng.White()) * 0.35f * beat;
        out[static_cast<size_t>(i)] = s;
    }
    return CloseLoop(out, seconds, fade, false);
}

Buffer RainLoop(Noise& rng) {
    const float seconds = 4.0f;
    const float fade = 0.4f;
    const int n = Samples(seconds + fade);
    Buffer out(static_cast<size_t>(n), 0.0f);
    OnePole hiss(5000.0f);
    OnePole hissHp(700.0f);
    OnePole patter(400.0f);
    Svf drop(3500.0f, 4.0f);
    float dropLevel = 0;
    float dropAge = 1;
    for (int i = 0; i < n; ++i) {
        const float w = rng.White();
        // Two filters in series leave a band of hiss between roughly 700 and 5000 Hz. The patter
        // draws its own noise, so it moves independently of the hiss.
        float s = hissHp.High(hiss.Low(w)) * 0.5f + patter.Low(rng.White()) * 0.5f;
        // On average 70 drops a second. There is one set of drop state, so a new drop replaces the
        // one before it, with its own loudness and pitch.
        if (rng.Unit() < 70.0f / kRate) {
            dropLevel = rng.Range(0.2f, 1.0f);
            dropAge = 0;
            drop.Set(rng.Range(2000.0f, 5000.0f), 5.0f);
        }
        dropAge += 1.0f / kRate;
        s += drop.Band(w) * dropLevel * std::exp(-dropAge / 0.006f) * 2.0f;
        out[static_cast<size_t>(i)] = s;
    }
    return CloseLoop(out, seconds, fade);
}

Buffer WindLoop(Noise& rng) {
    const float seconds = 5.0f;
    const float fade = 0.5f;
    const int n = Samples(seconds + fade);
    Buffer out(static_cast<size_t>(n), 0.0f);
    // Both drifts close over the loop length, so the overrun has the same pitch and gust as the
    // head and just the noise differs, which suits the equal-power blend.
    Drift pitch(rng, 0.7f, seconds);
    Drift gust(rng, 1.1f, seconds);
    Svf howl(500.0f, 3.0f);
    OnePole low(120.0f);
    for (int i = 0; i < n; ++i) {
        const float t = TimeOf(i);
        // Retuned every sample between 250 and 900 Hz; the filter keeps its state, so the howl
        // glides.
        howl.Set(250.0f + 650.0f * pitch.At(t), 2.5f);
        const float w = rng.White();
        const float g = 0.35f + 0.65f * gust.At(t);
        out[static_cast<size_t>(i)] = (howl.Band(w) * 1.2f + low.Low(w) * 1.5f) * g;
    }
    return CloseLoop(out, seconds, fade);
}

// Far-off guns: a low rumble, shell bursts rolling in from miles away, the crackle of rifles and
// the odd machine-gun burst. Its ends fade, since the game overlaps one play with the next.
Buffer DistantBattle(Noise& rng) {
    const float seconds = 10.0f;
    const int n = Samples(seconds);
    Buffer dry(static_cast<size_t>(n), 0.0f);
    OnePole bed(90.0f);
    OnePole bed2(60.0f);
    // No loop length is given, as this clip fades out instead of closing on itself.
    Drift swell(rng, 1.3f);
    float level = 0;
    for (int i = 0; i < n; ++i) {
        // The swell moves so slowly that refreshing it every 64 samples, about 3 ms, is enough and
        // saves the curve lookup on the others.
        if (i % 64 == 0) {
            level = 0.5f + 0.5f * swell.At(TimeOf(i));
        }
        dry[static_cast<size_t>(i)] = bed2.Low(bed.Low(rng.White())) * 6.0f * level;
    }
    // Bursts.
    float t = rng.Range(0.2f, 0.8f);
    // The last burst starts at least 0.5 s before the end. Bursts last 1.6 s, so a late one is cut
    // off by AddAt and covered by the closing fade.
    while (t < seconds - 0.5f) {
        BlastParams p;
        p.length = 1.6f;
        p.cutoff = rng.Range(120.0f, 260.0f);
        p.decay = rng.Range(0.3f, 0.7f);
        p.crack = 0.0f;
        p.debris = 0.0f;
        p.tail = 0.0f;  // the whole scene shares one long echo below
        AddAt(dry, Blast(rng, p), Samples(t), rng.Range(0.25f, 0.8f));
        t += rng.Range(0.4f, 1.8f);
    }
    // Rifle crackle and machine-gun bursts, dulled by distance.
    Buffer crackle(static_cast<size_t>(n), 0.0f);
    // A decay shape computed once and reused for each shot, which then supplies its own noise and
    // loudness.
    Buffer click(static_cast<size_t>(Samples(0.02f)));
    for (size_t j = 0; j < click.size(); ++j) {
        click[j] = std::exp(-TimeOf(static_cast<int>(j)) / 0.003f);
    }
    t = rng.Range(0.0f, 0.3f);
    while (t < seconds) {
        const bool burst = rng.Unit() < 0.18f;
        // About one event in six is a machine-gun burst of 5 to 12 shots, 80 to 110 ms apart; the
        // others are single rifle shots.
        const int shots = burst ? 5 + static_cast<int>(rng.Unit() * 8) : 1;
        const float gap = burst ? rng.Range(0.08f, 0.11f) : 0.0f;
        const float loudness = rng.Range(0.2f, 0.7f);
        for (int k = 0; k < shots; ++k) {
            const size_t at = static_cast<size_t>(Samples(t + k * gap));
            // The bound on at + j matters because a burst that begins near the end can run past
            // the buffer; those shots write nothing.
            for (size_t j = 0; j < click.size() && at + j < static_cast<size_t>(n); ++j) {
                crackle[at + j] += rng.White() * loudness * click[j];
            }
        }
        // Adding the burst's own length keeps the next event from starting before this one is
        // over.
        t += rng.Range(0.05f, 0.6f) + shots * gap;
    }
    OnePole dull(1200.0f);
    OnePole dull2(900.0f);
    // Two low-passes in a row cut the treble more steeply than one, which is what makes the shots
    // seem far away.
    for (float& s : crackle) {
        s = dull2.Low(dull.Low(s)) * 1.5f;
    }
    AddAt(dry, crackle, 0, 1.0f);
    Buffer out = dry;
    AddAt(out, Reverb(dry, 2.5f, 500.0f), Samples(0.05f), 0.9f);
    FadeEdges(out, 1.5f, 1.5f);
    return out;
}

// ---------------------------------------------------------------------------------------------

struct ClipRecipe {
    // A view, not a copy, so the text must outlive the table; the ids here are string literals.
    std::string_view id;
    float level;  // peak after normalising, of full scale
    // Only tells callers how to play the clip. The recipe itself has to return a buffer that joins
    // end to start.
    bool loops;
    // May run many times, once for each render, so the lambdas capture their settings by value and
    // take all variation from the Noise they are handed.
    std::function<Buffer(Noise&)> make;
};

// Shared by the rifleShot and RiflemenShoot recipes, so a change to the rifle's character reaches
// both.
ShotParams RifleParams() {
    return ShotParams{};
}

// One gun's takes: the same shot, its body a little brighter (and its thump a little higher) in
// each take, so a volley does not sound like one sample repeated.
void AddShotTakes(std::vector<ClipRecipe>& r, std::initializer_list<std::string_view> ids,
                  float level, ShotParams base, float bodyCutoff, float cutoffStep, float thumpHz,
                  float thumpStep) {
    int k = 0;
    for (std::string_view id : ids) {
        ShotParams p = base;
        // Overrides the base's bodyCutoff and thumpHz, so setting these two in `base` has no
        // effect. The rifle's three takes get 1300, 1450 and 1600 Hz, with thumps at 105, 113 and
        // 121.
        p.bodyCutoff = bodyCutoff + cutoffStep * static_cast<float>(k);
        p.thumpHz = thumpHz + thumpStep * static_cast<float>(k);
        // p is captured by value because the lambda outlives this loop.
        r.push_back({id, level, false, [p](Noise& n) { return Shot(n, p); }});
        ++k;
    }
}

// Built on the first call and shared from then on. The order of the entries is the order
// AllClipIds reports.
const std::vector<ClipRecipe>& Recipes() {
    static const std::vector<ClipRecipe> kRecipes = [] {
        std::vector<ClipRecipe> r;
        for (int k = 0; k < 3; ++k) {
            static constexpr std::array<std::string_view, 3> kIds = {
                "buttonClick_1", "buttonClick_2", "buttonClick_3"};
            // k doubles as Click's kind, so this loop cannot grow without another entry in its
            // frequency table.
            r.push_back({kIds[k], 0.45f, false, [k](Noise& n) { return Click(n, k); }});
        }
        r.push_back({"distantBattle_1", 0.7f, false, [](Noise& n) { return DistantBattle(n); }});
        r.push_back({"rain_1", 0.5f, true, [](Noise& n) { return RainLoop(n); }});
        r.push_back({"wind_1", 0.55f, true, [](Noise& n) { return WindLoop(n); }});
        for (int k = 0; k < 4; ++k) {
            static constexpr std::array<std::string_view, 4> kIds = {
                "missedShot_1", "missedShot_2", "missedShot_3", "missedShot_4"};
            // k selects the variant in NearMiss: the third clip is the ricochet and the fourth the
            // impact without a fly-by.
            r.push_back({kIds[k], 0.6f, false, [k](Noise& n) { return NearMiss(n, k); }});
        }
        for (int k = 0; k < 2; ++k) {
            static constexpr std::array<std::string_view, 2> kIds = {"explosionGrenade_1",
                                                                     "explosionGrenade_2"};
            r.push_back({kIds[k], 0.9f, false, [k](Noise& n) {
                             BlastParams p;
                             p.length = 1.6f;
                             p.cutoff = k == 0 ? 520.0f : 600.0f;
                             p.decay = 0.22f;
                             p.sub = 0.5f;
                             p.subHz = 70.0f;
                             p.crack = 0.9f;
                             p.debris = 0.6f;
                             p.tailSeconds = 1.2f;
                             return Blast(n, p);
                         }});
        }
        for (int k = 0; k < 2; ++k) {
            static constexpr std::array<std::string_view, 2> kIds = {"explosionArtillery_1",
                                                                     "explosionArtillery_2"};
            r.push_back({kIds[k], 0.95f, false, [k](Noise& n) {
                             BlastParams p;
                             p.length = 2.6f;
                             p.cutoff = k == 0 ? 300.0f : 360.0f;
                             p.decay = 0.45f;
                             p.sub = 1.0f;
                             p.subHz = 45.0f;
                             p.crack = 0.7f;
                             p.debris = 0.8f;
                             p.tail = 0.8f;
                             p.tailSeconds = 2.0f;
                             return Blast(n, p);
                         }});
        }
        ShotParams rifle = RifleParams();
        AddShotTakes(r, {"rifleShot_1", "rifleShot_2", "rifleShot_3"}, 0.85f, rifle, 1300.0f,
                     150.0f, 105.0f, 8.0f);

        ShotParams mg;
        mg.length = 0.35f;
        mg.crack = 0.8f;
        mg.body = 1.0f;
        mg.bodyDecay = 0.035f;
        mg.thump = 0.8f;
        mg.tail = 0.3f;
        mg.tailSeconds = 0.35f;
        AddShotTakes(r, {"machinegunnerShot_1", "machinegunnerShot_2", "machinegunnerShot_3"}, 0.8f,
                     mg, 1000.0f, 120.0f, 90.0f, 0.0f);

        ShotParams marksman;
        marksman.length = 1.3f;
        marksman.crack = 1.3f;
        marksman.crackDecay = 0.006f;
        marksman.body = 0.9f;
        marksman.bodyDecay = 0.07f;
        marksman.thump = 0.7f;
        marksman.tail = 0.7f;
        marksman.tailSeconds = 1.3f;
        AddShotTakes(r, {"marksmanShot_1", "marksmanShot_2"}, 0.9f, marksman, 1100.0f, 100.0f,
                     85.0f, 0.0f);

        ShotParams assault;
        assault.length = 0.3f;
        assault.crack = 0.5f;
        assault.body = 0.9f;
        assault.bodyDecay = 0.025f;
        assault.thump = 0.4f;
        assault.tail = 0.25f;
        assault.tailSeconds = 0.3f;
        AddShotTakes(r, {"assaultShot_1", "assaultShot_2", "assaultShot_3"}, 0.75f, assault,
                     1900.0f, 200.0f, 140.0f, 0.0f);
        for (int k = 0; k < 2; ++k) {
            static constexpr std::array<std::string_view, 2> kIds = {"mortarFire_1",
                                                                     "mortarFire_2"};
            // Both entries run the same recipe; they differ because the clip id is part of the
            // noise seed.
            r.push_back({kIds[k], 0.8f, false, [](Noise& n) { return MortarThunk(n); }});
        }
        r.push_back({"plane", 0.6f, true, [](Noise& n) { return PlaneLoop(n); }});
        r.push_back({"runningEngine", 0.6f, true,
                     [](Noise& n) { return EngineLoop(n, 2.0f, 24.0f, 260.0f, 7.0f, 180.0f); }});
        r.push_back({"runningEngine2", 0.6f, true,
                     [](Noise& n) { return EngineLoop(n, 2.0f, 31.0f, 320.0f, 9.0f, 215.0f); }});
        for (int k = 0; k < 2; ++k) {
            static constexpr std::array<std::string_view, 2> kIds = {"tankShot", "tankShot1"};
            r.push_back({kIds[k], 0.95f, false, [k](Noise& n) {
                             ShotParams p;
                             p.length = 1.8f;
                             p.crack = 1.2f;
                             p.crackDecay = 0.008f;
                             p.body = 1.2f;
                             p.bodyCutoff = 600.0f + 80.0f * k;
                             p.bodyDecay = 0.12f;
                             p.thump = 1.2f;
                             p.thumpHz = 60.0f;
                             p.tail = 0.8f;
                             p.tailSeconds = 1.8f;
                             return Shot(n, p);
                         }});
        }
        for (int k = 0; k < 2; ++k) {
            static constexpr std::array<std::string_view, 2> kIds = {"tankExplosion",
                                                                     "tankExplosion1"};
            r.push_back({kIds[k], 0.95f, false, [k](Noise& n) {
                             BlastParams p;
                             p.length = 3.0f;
                             p.cutoff = 340.0f + 40.0f * k;
                             p.decay = 0.5f;
                             p.sub = 1.0f;
                             p.subHz = 42.0f;
                             p.debris = 0.9f;
                             p.tail = 0.8f;
                             p.tailSeconds = 2.2f;
                             Buffer b = Blast(n, p);
                             // The ring of the hull starts 10 ms after the blast and ends long
                             // before the 3 s clip does.
                             AddAt(b, MetalRing(n, 1.5f), Samples(0.01f), 0.35f);
                             // Ammunition cooking off inside.
                             for (int pop = 0; pop < 2; ++pop) {
                                 BlastParams q;
                                 q.length = 0.8f;
                                 q.cutoff = 700.0f;
                                 q.decay = 0.08f;
                                 q.sub = 0.2f;
                                 q.debris = 0.2f;
                                 q.tailSeconds = 0.6f;
                                 // The latest pop starts at 1.8 s and lasts 0.8 s, so it ends by
                                 // 2.6 s and is not cut by the clip's end.
                                 AddAt(b, Blast(n, q), Samples(n.Range(0.7f, 1.8f)), 0.35f);
                             }
                             FadeEdges(b, 0.0f, 0.3f);
                             return b;
                         }});
        }
        for (int k = 0; k < 2; ++k) {
            static constexpr std::array<std::string_view, 2> kIds = {"RiflemenShoot_1",
                                                                     "RiflemenShoot_2"};
            r.push_back({kIds[k], 0.85f, false, [k](Noise& n) {
                             ShotParams p = RifleParams();
                             p.bodyCutoff = 1200.0f + 250.0f * k;
                             p.thumpHz = 100.0f + 12.0f * k;
                             p.tail = 0.6f;
                             p.tailSeconds = 1.0f;
                             return Shot(n, p);
                         }});
        }
        return r;
    }();
    return kRecipes;
}

// Returns a pointer into the static table, which stays valid for the rest of the program, or null
// for an unknown id.
const ClipRecipe* FindRecipe(std::string_view id) {
    // The tank's second engine is asked for under both names.
    if (id == "runningEngine1") {
        id = "runningEngine2";
    }
    for (const ClipRecipe& r : Recipes()) {
        if (r.id == id) {
            return &r;
        }
    }
    return nullptr;
}

// Scales the loudest sample to `level` of full scale. Gains within a recipe therefore set only the
// balance between its layers, never the final loudness.
Pcm ToPcm(const Buffer& b, float level) {
    float peak = 0;
    for (float s : b) {
        peak = std::max(peak, std::abs(s));
    }
    Pcm pcm;
    pcm.sampleRate = kRate;
    pcm.samples.resize(b.size());
    // An empty or silent buffer has no peak to divide by and stays silent.
    const float gain = peak > 0 ? level * 32767.0f / peak : 0.0f;
    for (size_t i = 0; i < b.size(); ++i) {
        const long v = std::lround(b[i] * gain);
        // Guards the narrowing to 16 bits, which would matter if a recipe were given a level above
        // 1.
        pcm.samples[i] = static_cast<int16_t>(std::clamp<long>(v, -32768, 32767));
    }
    return pcm;
}

// Writes the low byte first, as WAV requires, whatever the byte order of the machine.
void PutU16(std::ofstream& f, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    f.write(b, 2);
}

void PutU32(std::ofstream& f, uint32_t v) {
    PutU16(f, static_cast<uint16_t>(v & 0xffff));
    PutU16(f, static_cast<uint16_t>(v >> 16));
}

}  // namespace

// Lists the table's own ids. The alias runningEngine1, which FindRecipe also accepts, is not among
// them.
std::vector<std::string> AllClipIds() {
    std::vector<std::string> ids;
    for (const ClipRecipe& r : Recipes()) {
        ids.emplace_back(r.id);
    }
    return ids;
}

// An unknown id counts as not looping.
bool IsLoopingClip(std::string_view clipId) {
    const ClipRecipe* r = FindRecipe(clipId);
    return r != nullptr && r->loops;
}

Pcm SynthesizeClip(std::string_view clipId, uint32_t variantSeed) {
    const ClipRecipe* r = FindRecipe(clipId);
    if (r == nullptr) {
        // An unknown id yields an empty clip, not an error, so callers can test for missing
        // samples.
        return Pcm{};
    }
    // Hashing the recipe's id, not the requested one, makes an alias render the same sound as its
    // target. The multiplier is odd and the arithmetic wraps, so different variant seeds always
    // give different values here.
    Noise noise(HashText(r->id) ^ (variantSeed * 0x9e3779b1u + 0x7f4a7c15u));
    return ToPcm(r->make(noise), r->level);
}

bool WriteWav(const std::string& path, const Pcm& pcm) {
    // An existing file at this path is replaced.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        return false;
    }
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 44 bytes of header less 8 is 36,
    // plus the samples.
    PutU32(f, 36 + dataBytes);
    f.write("WAVEfmt ", 8);
    // Length of the format block that follows, from the PCM tag through the bits per sample.
    PutU32(f, 16);
    PutU16(f, 1);  // PCM
    PutU16(f, 1);  // mono
    PutU32(f, static_cast<uint32_t>(pcm.sampleRate));
    // Bytes per second: one channel of 2 bytes, so 22050 Hz gives 44100. The next two fields,
    // bytes per frame and bits per sample, must agree with it.
    PutU32(f, static_cast<uint32_t>(pcm.sampleRate) * 2);
    PutU16(f, 2);
    PutU16(f, 16);
    f.write("data", 4);
    PutU32(f, dataBytes);
    for (int16_t s : pcm.samples) {
        PutU16(f, static_cast<uint16_t>(s));
    }
    // A stream that has failed stays failed, so this one test also covers the writes above it.
    return static_cast<bool>(f);
}

}  // namespace platform
