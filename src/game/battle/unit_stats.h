/*
 * Holds the numbers for each soldier class: a common base with defaults, and derived types that
 * pass in their accuracy and add their own Range. Range is not virtual and the base has none, so
 * callers need the concrete type. Code that needs a steady range must keep the value it drew.
 */
#pragma once
// The fixed numbers of each soldier class family. Range draws a new value from the battle's
// generator on every read.

namespace engine {
// A declaration is enough, since Range takes the generator by reference and is defined in the
// .cpp.
class RandomGenerator;
}

namespace game {

struct UnitStats {
    float speed = 1;
    int accuracy = 0;
    int visibility = 100;
    float randomRangeX1 = 3;
    float randomRangeX2 = 4.5f;
    float range = 0;
    float rangeTrench = 0;

    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    int Accuracy() const { return accuracy; }
    void SetAccuracy(int) {}  // the accuracy of a class never changes
    int Visibility() const { return visibility; }
    // Ignores its argument, so visibility stays at its default of 100 when set through here.
    void SetVisibility(int) {}
    float RandomRangeX1() const { return randomRangeX1; }
    void SetRandomRangeX1(float v) { randomRangeX1 = v; }
    float RandomRangeX2() const { return randomRangeX2; }
    void SetRandomRangeX2(float v) { randomRangeX2 = v; }
    float AdditionalTrenchRange() const { return 1; }

  protected:
    // Protected, so a bare UnitStats cannot be constructed and each derived type has to state an
    // accuracy.
    explicit UnitStats(int accuracy) : accuracy(accuracy) {}
};

struct RiflemenStats : UnitStats {
    RiflemenStats() : UnitStats(30) {}
    float Range(engine::RandomGenerator& random) const;
};
struct MarksmanStats : UnitStats {
    MarksmanStats() : UnitStats(75) {}
    float Range(engine::RandomGenerator& random) const;
};
struct MachinegunnerStats : UnitStats {
    MachinegunnerStats() : UnitStats(15) {}
    float Range(engine::RandomGenerator& random) const;
};
struct GrenadierStats : UnitStats {
    GrenadierStats() : UnitStats(30) {}
    float Range(engine::RandomGenerator& random) const;
};
struct AssaultStats : UnitStats {
    AssaultStats() : UnitStats(30) {}
    float Range(engine::RandomGenerator& random) const;
};
struct MortarStats : UnitStats {
    MortarStats() : UnitStats(50) {}
    float Range(engine::RandomGenerator& random) const;
    float mortarRange = 0;
    int mortarFireRate = 10;
    float MortarRange() const { return 20; }
    int MortarFireRate() const { return mortarFireRate; }
    void SetMortarFireRate(int v) { mortarFireRate = v; }
};

}  // namespace game
