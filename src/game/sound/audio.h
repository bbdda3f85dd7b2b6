#pragma once
// The battle's sound component: plays effects on request when "Sounds" is set.
#include <string>

#include "engine/audio_player.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class Audio : public engine::Component {
  public:
    engine::Handle<engine::AudioPlayer> audioSource;
    engine::Handle<engine::AudioPlayer> audioSource2;

    void PlaySound(const std::string& clip);

    void Awake() override;
};

}  // namespace game
