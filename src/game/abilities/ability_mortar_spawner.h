#pragma once
// The artillery strike: a salvo of shells that fall one after another, each at its own moment,
// in a small area around the marker on the ground line. The marker plans everything when it is
// created and removes itself once the salvo is over.
#include <functional>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "game/battle/battle_event_list.h"

namespace game {

class AbilityMortarSpawner : public engine::Component {
  public:
    // Impact points lie this far above or below the marker.
    static constexpr float kSpreadY = 1.35f;
    // Shells start this far above their impact points.
    static constexpr float kDropHeight = 5;

    int mortarCount = 5;
    std::pair<int, int> timeRangeTillExplosion{1, 3};
    std::pair<float, float> spreadX{-1.5f, 1.5f};
    float mortarFallTimer = 1;
    engine::Template shell;
    std::vector<float> timerTillExplosion;
    std::vector<engine::Vec3> positions;
    bool isMultiplayer = false;
    // A networked battle asks the host for each shell as it falls (the networked strike template
    // wires it; the client's copy of the marker asks nothing).
    std::function<void(engine::Vec3 impact, float fallSeconds)> onlineShell;
    // Whose strike it is: whoever makes a strike for the computer says so before its first frame.
    BattleSide side = BattleSide::Player;

    void Start() override;

  private:
    engine::Sequence DropShell(float t, engine::Vec3 impact);
    // Tells the battle of the salvo planned (the statistics count it, the record writes it).
    void Announce();
    AbilityCall call;
};

}  // namespace game
