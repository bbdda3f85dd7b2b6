#pragma once
// The 2x button beside pause: the battle's clock runs twice as fast while it is on. A slow stretch
// of a long level (the walk to the first trench, a quiet minute of recharging) passes in half the
// time and stays easy to follow. The pause menu keeps the chosen speed for when it closes.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

inline constexpr const char* kSpeedButtonName = "SpeedButton";

class GameSpeed : public engine::Component {
  public:
    // Twice: fast enough to cut the waiting, slow enough that a press still lands where meant.
    static constexpr float kFast = 2;
    static constexpr float kNormal = 1;

    // The lit face and the label, which show whether the battle runs fast.
    engine::Handle<engine::UiImage> face;
    engine::Handle<engine::UiText> label;

    float Factor() const { return factor; }
    // Bound to the button: normal speed to double and back; nothing after the end of the battle.
    void Switch();

    void Start() override;

  private:
    void ShowFactor();
    float factor = kNormal;
};

// The speed button's component in the scene, or nullptr.
GameSpeed* FindGameSpeed(engine::Scene& scene);

}  // namespace game
