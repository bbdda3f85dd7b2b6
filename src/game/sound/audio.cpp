#include "game/sound/audio.h"

#include "engine/game_object.h"
#include "engine/key_value_store.h"

namespace game {

void Audio::Awake() {
    if (!audioSource) {
        auto players = Owner().GetComponents<engine::AudioPlayer>();
        if (players.empty()) players.push_back(&Owner().AddComponent<engine::AudioPlayer>());
        audioSource = players[0]->HandleAs<engine::AudioPlayer>();
        if (players.size() > 1) audioSource2 = players[1]->HandleAs<engine::AudioPlayer>();
    }
}

void Audio::PlaySound(const std::string& clip) {
    if (engine::KeyValueStore::Current().GetInt("Sounds") == 0) return;
    engine::AudioPlayer* player = audioSource.Get();
    if (!player) return;
    player->clip = clip;
    player->Play();
}

}  // namespace game
