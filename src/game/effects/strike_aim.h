#pragma once
// While the artillery strike is aimed, where its salvo will fall: a band on the ground under the
// pointer (a mouse hovering, a finger resting) as wide as the shells' spread and their blasts,
// with the middle marked. Hidden while the pointer is over the screen's controls, where a click
// aims nothing.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"

namespace game {

class AbilityOverlay;

class StrikeAim : public engine::Component {
  public:
    engine::Handle<AbilityOverlay> overlay;
    engine::ObjectHandle band;  // the drawn band, made hidden
    float halfWidth = 2.5f;     // from the target to the farthest a blast reaches
    float groundY = -14.5f;     // where the band lies: the soldiers' soles

    // Whether the band shows now, and the x it marks.
    bool Shown() const;
    float MarkedX() const;

    void LateUpdate() override;
};

// Builds the band (hidden) for a salvo reaching halfWidth either side of its target.
engine::GameObject& CreateStrikeAimBand(engine::Scene& scene, float halfWidth);

}  // namespace game
