#pragma once
// The game's seeded generator. Every random draw of a battle goes through its world's generator,
// so the same seed gives the same battle on every compiler and platform (the algorithm is our own,
// not the standard library's distributions, whose results differ between implementations).
#include <cstdint>

namespace engine {

class RandomGenerator {
  public:
    // Saved and restored whole, so a test can pin a sequence of draws.
    struct State {
        uint64_t s0, s1;
    };

    void Seed(uint64_t seed);
    // A real in [a, b]; both ends can come out.
    float Range(float a, float b);
    // A whole number in [a, b - 1]; equal bounds return a.
    int Range(int a, int b);
    // Raw 32 random bits (used by the two draws above).
    uint32_t NextBits();

    State GetState() const { return state; }
    void SetState(State s) { state = s; }

  private:
    uint64_t Next64();
    State state{0x9E3779B97F4A7C15ull, 0xD1B54A32D192ED03ull};
};

// The generator of the world being run on this thread.
class Random {
  public:
    using State = RandomGenerator::State;

    static void Seed(uint64_t seed);
    static float Range(float a, float b);
    static int Range(int a, int b);
    static uint32_t NextBits();
    static State GetState();
    static void SetState(State state);
};

}  // namespace engine
