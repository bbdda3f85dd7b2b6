/*
 * Every draw comes from one 128-bit state: Next64 advances it, NextBits keeps half of the result,
 * and the two Range forms shape those bits into a float or an int. The static Random functions
 * forward to the generator of the current world. An int Range takes no draw for equal bounds and
 * may take several otherwise, so changing how values are drawn shifts all later ones for the same
 * seed.
 */
#include "engine/random.h"

#include "engine/world.h"

namespace engine {
namespace {

// xoroshiro128+ seeded through splitmix64: small, fast and identical everywhere.
uint64_t SplitMix(uint64_t& x) {
    // Advances the caller's x, so Seed gets two different words from one seed.
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1 to 63: a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

uint64_t RandomGenerator::Next64() {
    const uint64_t s0 = state.s0;
    uint64_t s1 = state.s1;
    const uint64_t result = s0 + s1;
    s1 ^= s0;
    state.s0 = Rotl(s0, 24) ^ s1 ^ (s1 << 16);
    state.s1 = Rotl(s1, 37);
    return result;
}

void RandomGenerator::Seed(uint64_t seed) {
    uint64_t x = seed;
    state.s0 = SplitMix(x);
    state.s1 = SplitMix(x);
    // An all-zero state would stay zero and give only zeros.
    if (state.s0 == 0 && state.s1 == 0) state.s1 = 1;
}

uint32_t RandomGenerator::NextBits() {
    // The upper half is kept because the lowest bits of this generator's sums are its weakest.
    return static_cast<uint32_t>(Next64() >> 32);
}

float RandomGenerator::Range(float a, float b) {
    // 24 bits divided by 2^24 - 1 reaches both 0 and 1 exactly.
    const uint32_t bits = NextBits() >> 8;
    const float t = static_cast<float>(bits) / 16777215.0f;
    return a + (b - a) * t;
}

int RandomGenerator::Range(int a, int b) {
    if (a == b) return a;
    // Range(5, 2) gives 5 - {0, 1, 2}, so 5, 4 or 3.
    if (b < a) {
        // Reversed bounds draw from (b, a], mirroring the forward case.
        return a - Range(0, a - b);
    }
    // Widened first, since b - a can overflow an int.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    const uint32_t limit = UINT32_MAX - (UINT32_MAX % span);
    // With a span of 10 the limit is 4294967290, a multiple of 10; the six values from there up
    // are drawn again.
    uint32_t bits;
    do {
        bits = NextBits();
    } while (bits >= limit);
    return static_cast<int>(static_cast<int64_t>(a) + bits % span);
}

void Random::Seed(uint64_t seed) {
    World::Current().random.Seed(seed);
}
float Random::Range(float a, float b) {
    return World::Current().random.Range(a, b);
}
int Random::Range(int a, int b) {
    return World::Current().random.Range(a, b);
}
uint32_t Random::NextBits() {
    return World::Current().random.NextBits();
}
Random::State Random::GetState() {
    return World::Current().random.GetState();
}
void Random::SetState(State s) {
    World::Current().random.SetState(s);
}

}  // namespace engine
