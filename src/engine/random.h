#pragma once
// The game's one seeded generator. Every random draw of a battle goes through it, so the same seed
// gives the same battle on every compiler and platform (the algorithm is our own, not the standard
// library's distributions, whose results differ between implementations).
#include <cstdint>

namespace engine {

class Random {
  public:
    static void Seed(uint64_t seed);
    // A real in [a, b]; both ends can come out.
    static float Range(float a, float b);
    // A whole number in [a, b - 1]; equal bounds return a.
    static int Range(int a, int b);
    // Raw 32 random bits (used by the two draws above).
    static uint32_t NextBits();

    // Saves and restores the generator, so a test can pin a sequence of draws.
    struct State {
        uint64_t s0, s1;
    };
    static State GetState();
    static void SetState(State state);
};

}  // namespace engine
