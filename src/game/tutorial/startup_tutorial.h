#pragma once
// The tutorial battle's own start and end: the distant battle's rumble from the first frame, and
// the tutorial remembered as finished once the player wins it.
#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class Audio;

class StartupTutorial : public engine::Component {
  public:
    engine::Handle<Audio> audioAmbience;

    void Start() override;
    // Starts the battle ambience again (bound to a control).
    void PlayAmbient();
};

// Stores "HasFinishedTutorial" = 1 when the player wins the battle of its scene; the first-start
// recommendation then stops.
class TutorialFinished : public engine::Component {
  public:
    void Start() override;
    void OnRemoved() override;

  private:
    int listener = 0;
};

}  // namespace game
