/*
 * Gives each stats type its own span for Range, drawn from the generator passed in, so two reads
 * of one object can differ and each read advances the sequence that later draws use.
 */
#include "game/battle/unit_stats.h"

#include "engine/random.h"

namespace game {

float RiflemenStats::Range(engine::RandomGenerator& random) const {
    return random.Range(4.0f, 5.3f);
}
float MarksmanStats::Range(engine::RandomGenerator& random) const {
    return random.Range(7.0f, 7.6f);
}
float MachinegunnerStats::Range(engine::RandomGenerator& random) const {
    return random.Range(5.0f, 5.2f);
}
float GrenadierStats::Range(engine::RandomGenerator& random) const {
    return random.Range(4.0f, 5.3f);
}
float AssaultStats::Range(engine::RandomGenerator& random) const {
    return random.Range(4.0f, 5.1f);
}
float MortarStats::Range(engine::RandomGenerator& random) const {
    return random.Range(4.0f, 5.3f);
}

}  // namespace game
