#pragma once
// A background sound that plays while its object is shown (the rain's), at the ambience level
// when "Ambience" is on and silent when it is off.
#include <string>

#include "engine/audio_player.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "game/menus/player_pref_names.h"

namespace game {

class WeatherLoop : public engine::Component {
  public:
    std::string clip = "rain_1";
    float volume = 0.12f;

    void OnEnable() override {
        auto* player = Owner().GetComponent<engine::AudioPlayer>();
        if (!player) return;
        player->clip = clip;
        player->loop = true;
        player->volume =
            engine::KeyValueStore::Current().Get(PlayerPrefNames::Ambience) != 0 ? volume : 0;
        player->Play();
    }
    void OnDisable() override {
        if (auto* player = Owner().GetComponent<engine::AudioPlayer>()) player->Stop();
    }
};

}  // namespace game
