#pragma once
// How a trench shows what stands in it, without touching the battle: the counter takes the
// colour of the side that holds the trench and the lock icon shows only over a trench the enemy
// does not hold; the men who have taken positions are drawn spread along the trench so each
// can be told apart.
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/sprite.h"

namespace game {

class Soldier;
class Trench;

// The uniform colour of the side the soldier is drawn as (the counter's colour while he holds it).
engine::Color HolderColour(const Soldier* holder);
inline constexpr engine::Color kNobodyColour{0.93f, 0.91f, 0.86f, 1};

class TrenchHolderLook : public engine::Component {
  public:
    engine::Handle<Trench> trench;
    engine::Handle<engine::TextRenderer> counter;
    engine::ObjectHandle lock;

    // Whether the enemy holds the trench now (its first listed soldier is the computer's).
    bool EnemyHolds() const;

    void LateUpdate() override;
};

class TrenchSpread : public engine::Component {
  public:
    // The trench's earth cut and its parapets, from its centre: the men stand between these.
    static constexpr float kCutLeft = -1.05f;
    static constexpr float kCutRight = 0.6f;
    // The farthest a man is drawn from where the battle has him: a click on him where he is
    // drawn must still reach him there (the order marker is a unit wide, his body 0.4).
    static constexpr float kReach = 0.5f;
    // Neighbours stand no farther apart than this, however few they are.
    static constexpr float kWidestStep = 0.4f;
    // How fast a man shuffles to his place, and back to his own on climbing out (units a second).
    static constexpr float kShuffleSpeed = 2.5f;

    engine::Handle<Trench> trench;

    // Where a soldier in position is drawn now, from his own position.
    static float DrawnOffset(const Soldier& soldier);

    void LateUpdate() override;

  private:
    // A man this trench draws away from his place: the offset it last gave him, and what he was
    // made of then (a new child or component must be given it too).
    struct Placed {
        engine::Handle<Soldier> soldier;
        float offset = 0;
        uint64_t shape = 0;
    };
    // Sets his drawn offset unless it and his make-up are as last set.
    static void Place(Placed& man, float offset);
    std::vector<Placed> spread;
};

}  // namespace game
