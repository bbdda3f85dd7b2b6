#pragma once
// The strafing run's marker: it receives the two ends of the attack line; a line low enough
// brings the aircraft half a second later, a line too high only the notice.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "game/battle/battle_event_list.h"

namespace game {

inline constexpr std::string_view kAbilityPlaneMarkerTag = "AbilityPlaneMarker";

class AbilityPlaneMarker : public engine::Component {
  public:
    // Lines whose mean height lies below this fly.
    static constexpr float kLowEnough = -12.7f;
    static constexpr double kLaunchDelay = 0.5;

    std::vector<engine::Vec3> positions;
    engine::Template planeShadow;
    // Whose run it is: whoever makes a marker for the computer says so before giving it the line.
    BattleSide side = BattleSide::Player;

    void AddPosition(float x, float y, float z);

  private:
    engine::Sequence Attack();
};

}  // namespace game
