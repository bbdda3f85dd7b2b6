#pragma once
// The battle's sound: effects on request when "Sounds" is set, and the background loops (distant
// battle, rain, wind), which always start, silent while "Ambience" is off, so that the toggle can
// raise them later.
#include <string>
#include <string_view>

#include "engine/audio_player.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class Audio : public engine::Component {
  public:
    // The clips (scene values); each defaults to the game's clip of that name.
    std::string distantBattle_1 = "distantBattle_1";
    std::string rain_1 = "rain_1";
    std::string wind_1 = "wind_1";

    // Effects go to the first player; the distant battle alternates between the two.
    engine::Handle<engine::AudioPlayer> audioSource;
    engine::Handle<engine::AudioPlayer> audioSource2;

    static constexpr float kBattleVolume = 0.2f;
    static constexpr float kRainVolume = 0.12f;
    static constexpr float kWindVolume = 0.4f;
    // Consecutive distant-battle clips overlap by this much.
    static constexpr double kBattleOverlapSeconds = 3;

    void PlaySound(std::string_view clip);
    void PlayAmbientBattle();
    void PlayAmbientRain();
    void PlayAmbientWind();
    // One distant-battle clip on whichever player is free.
    void PlayBattle();

    void Awake() override;
};

}  // namespace game
