#pragma once
// The settings screen's two sound toggles, and the small helpers that set a player's volume or
// place it: click players follow "Sounds"; a soldier's player sits at the camera's height.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio_player.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"

namespace game {

// One per toggle button (on the button's object); the button's parent name starting with
// "Sounds" or "Ambient" tells which flag it shows.
class SetAudio : public engine::Component {
  public:
    std::vector<engine::Handle<engine::AudioPlayer>> ambienceSounds;
    std::vector<engine::Handle<engine::AudioPlayer>> soundsSounds;
    std::string on = "sound_on";
    std::string off = "sound_off";

    static constexpr float kEffectsVolume = 0.1f;
    static constexpr float kBattleVolume = 0.1f;
    static constexpr float kRainVolume = 0.06f;
    static constexpr float kWindVolume = 0.1f;

    void SetSound();
    void SetAmbience();
    // The button's current picture.
    std::string Picture() const;

    void Start() override;

  private:
    void ShowPicture(bool isOn);
};

class SetAudioButtons : public engine::Component {
  public:
    engine::Handle<engine::AudioPlayer> audioSource;  // its own player when not set
    void Start() override;
};

class AudioSourcePosition : public engine::Component {
  public:
    // The scene's camera object; found by the name "Main Camera" when not set.
    engine::ObjectHandle cam;
    void Start() override;
};

}  // namespace game
