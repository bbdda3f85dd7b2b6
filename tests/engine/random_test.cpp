/*
 * Reseeds the static generator before drawing from it, so a failure repeats exactly, and checks
 * the two overloads of Range, which treat their upper bound differently. A last test reads log
 * messages back through a capture object while console output is turned off.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/log.h"

namespace {

using engine::Random;

TEST(RandomTest, WholeNumbersTakeLowerBoundToUpperMinusOne) {
    Random::Seed(3);
    std::set<int> seen;
    // With 2000 draws over four values a missing one is practically impossible, so comparing whole
    // sets shows both that 3 comes up and that 4 does not.
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(0, 4));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(Random::Range(7, 7), 7);
    EXPECT_EQ(Random::Range(1, 2), 1);
}

TEST(RandomTest, RealsStayInsideTheirClosedInterval) {
    Random::Seed(4);
    float lo = 10, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::Range(4.0f, 5.3f);
        ASSERT_GE(v, 4.0f);
        ASSERT_LE(v, 5.3f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The interval is 1.3 wide, so a 0.01 band at either end should catch about 150 of the 20000
    // draws.
    EXPECT_LT(lo, 4.01f);
    EXPECT_GT(hi, 5.29f);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, SameSeedSameSequenceOtherSeedAnother) {
    auto draw = [](uint64_t seed) {
        Random::Seed(seed);
        std::vector<int> v;
        for (int i = 0; i < 50; ++i) v.push_back(Random::Range(0, 1000));
        return v;
    };
    EXPECT_EQ(draw(1), draw(1));
    EXPECT_NE(draw(1), draw(2));
    // Pinned so a change of algorithm (which would change every battle) is noticed.
    Random::Seed(1);
    EXPECT_EQ(Random::Range(0, 1000000), 504397);
    EXPECT_EQ(Random::Range(0, 1000000), 921379);
}

TEST(LogTest, CaptureSeesMessagesVerbatim) {
    engine::LogCapture capture;
    engine::Log::SetConsoleEnabled(false);
    engine::Log::Error("Trench was null.");
    engine::Log::Info("Time 7");
    engine::Log::SetConsoleEnabled(true);
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(capture.Lines()[0].text, "Trench was null.");
    EXPECT_TRUE(capture.Contains("Time 7"));
}

}  // namespace
