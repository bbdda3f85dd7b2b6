#pragma once
// The tank's engine noise: a running-engine loop that falls silent when "Sounds" is off.
#include "engine/audio_player.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class TankEngineSound : public engine::Component {
  public:
    engine::Handle<engine::AudioPlayer> source1;
    engine::Handle<engine::AudioPlayer> source2;

    // Stops both sound sources (the tank died).
    void StopPlayingEngine();

    void Start() override;

  private:
    void CheckSounds();
};

}  // namespace game
