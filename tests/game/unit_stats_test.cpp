/*
 * Checks the numbers that the soldier classes hand out: a range drawn from a random generator on
 * every read, and accuracy, visibility, mortar and trench values that stay fixed. The range test
 * runs every class through one table and one shared generator, while the second test needs no
 * generator.
 */
#include "game/battle/unit_stats.h"

#include <gtest/gtest.h>

#include "engine/random.h"

namespace game {
namespace {

TEST(UnitStatsTest, RangeDrawsAFreshValueInsideItsIntervalOnEveryRead) {
    // Static, like the stats objects below, because a lambda without captures can use them and
    // still convert to the plain function pointer in Case.
    static engine::RandomGenerator random;
    // A fixed seed repeats the same draws on every run, so the check that two reads differ cannot
    // fail by chance now and then.
    random.Seed(2);
    struct Case {
        const char* name;
        float (*read)();
        float lo, hi;
    };
    static const RiflemenStats rifle;
    static const MarksmanStats marksman;
    static const MachinegunnerStats mg;
    static const GrenadierStats grenadier;
    static const AssaultStats assault;
    static const MortarStats mortar;
    const Case cases[] = {
        {"riflemen", [] { return rifle.Range(random); }, 4, 5.3f},
        {"marksman", [] { return marksman.Range(random); }, 7, 7.6f},
        {"machinegunner", [] { return mg.Range(random); }, 5, 5.2f},
        {"grenadier", [] { return grenadier.Range(random); }, 4, 5.3f},
        {"assault", [] { return assault.Range(random); }, 4, 5.1f},
        {"mortar", [] { return mortar.Range(random); }, 4, 5.3f},
    };
    for (const Case& c : cases) {
        const float a = c.read(), b = c.read();
        EXPECT_NE(a, b) << c.name;
        for (float v : {a, b}) {
            EXPECT_GE(v, c.lo) << c.name;
            EXPECT_LE(v, c.hi) << c.name;
        }
    }
}

TEST(UnitStatsTest, AccuracyAndVisibilityIgnoreWrites) {
    RiflemenStats rifle;
    // Both setters can be called, yet the getters go on returning 30 and 100; speed, written
    // further down, does keep its new value.
    rifle.SetAccuracy(99);
    rifle.SetVisibility(5);
    EXPECT_EQ(rifle.Accuracy(), 30);
    EXPECT_EQ(rifle.Visibility(), 100);
    rifle.SetSpeed(2);
    EXPECT_EQ(rifle.Speed(), 2);
    EXPECT_EQ(MarksmanStats().Accuracy(), 75);
    EXPECT_EQ(MachinegunnerStats().Accuracy(), 15);
    EXPECT_EQ(MortarStats().MortarRange(), 20);
    EXPECT_EQ(MortarStats().MortarFireRate(), 10);
    EXPECT_EQ(RiflemenStats().AdditionalTrenchRange(), 1);
}

}  // namespace
}  // namespace game
