#include "engine/random.h"

namespace engine {
namespace {

// xoroshiro128+ seeded through splitmix64: small, fast and identical everywhere.
Random::State state{0x9E3779B97F4A7C15ull, 0xD1B54A32D192ED03ull};

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

uint64_t Next64() {
    const uint64_t s0 = state.s0;
    uint64_t s1 = state.s1;
    const uint64_t result = s0 + s1;
    s1 ^= s0;
    state.s0 = Rotl(s0, 24) ^ s1 ^ (s1 << 16);
    state.s1 = Rotl(s1, 37);
    return result;
}

}  // namespace

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    state.s0 = SplitMix(x);
    state.s1 = SplitMix(x);
    if (state.s0 == 0 && state.s1 == 0) state.s1 = 1;
}

uint32_t Random::NextBits() {
    return static_cast<uint32_t>(Next64() >> 32);
}

float Random::Range(float a, float b) {
    // 24 bits divided by 2^24 - 1 reaches both 0 and 1 exactly.
    const uint32_t bits = NextBits() >> 8;
    const float t = static_cast<float>(bits) / 16777215.0f;
    return a + (b - a) * t;
}

int Random::Range(int a, int b) {
    if (a == b) return a;
    if (b < a) {
        // Reversed bounds draw from (b, a], mirroring the forward case.
        return a - Range(0, a - b);
    }
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    const uint32_t limit = UINT32_MAX - (UINT32_MAX % span);
    uint32_t bits;
    do {
        bits = NextBits();
    } while (bits >= limit);
    return static_cast<int>(static_cast<int64_t>(a) + bits % span);
}

Random::State Random::GetState() {
    return state;
}
void Random::SetState(State s) {
    state = s;
}

}  // namespace engine
