/*
 * Draws each class's range at random between two fixed bounds, so a caller that needs one steady
 * value must keep the result instead of asking again.
 */
#include "game/battle/unit_stats.h"

#include "engine/random.h"

namespace game {

using engine::Random;

float RiflemenStats::Range() const {
    return Random::Range(4.0f, 5.3f);
}
float MarksmanStats::Range() const {
    return Random::Range(7.0f, 7.6f);
}
float MachinegunnerStats::Range() const {
    return Random::Range(5.0f, 5.2f);
}
float GrenadierStats::Range() const {
    return Random::Range(4.0f, 5.3f);
}
float AssaultStats::Range() const {
    return Random::Range(4.0f, 5.1f);
}
float MortarStats::Range() const {
    return Random::Range(4.0f, 5.3f);
}

}  // namespace game
