/*
 * Plays a clip by writing its name and settings onto one of two players on the owner's object and
 * starting it. Awake finds or adds those players and has to come first, since with an empty handle
 * a play call returns without a sound. The stored flags are read at each call: an effect is
 * dropped when its flag is off, while ambience starts at volume 0.
 */
#include "game/sound/audio.h"

#include <sstream>

#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "game/menus/player_pref_names.h"

namespace game {
namespace {

bool Flag(const engine::IntKey& key) {
    return engine::KeyValueStore::Current().Get(key) != 0;
}

void Loop(engine::AudioPlayer* player, const std::string& clip, float volume) {
    if (!player) return;
    player->clip = clip;
    player->loop = true;
    player->twoDimensional = true;
    player->volume = volume;
    player->Play();
}

}  // namespace

void Audio::Awake() {
    if (audioSource) return;
    auto players = Owner().GetComponents<engine::AudioPlayer>();
    while (players.size() < 2) players.push_back(&Owner().AddComponent<engine::AudioPlayer>());
    audioSource = players[0]->HandleAs<engine::AudioPlayer>();
    if (!audioSource2) audioSource2 = players[1]->HandleAs<engine::AudioPlayer>();
}

void Audio::PlaySound(std::string_view clip) {
    if (!Flag(PlayerPrefNames::Sounds)) return;
    engine::AudioPlayer* player = audioSource.Get();
    if (!player) return;
    player->clip = std::string(clip);
    player->Play();
}

void Audio::PlayAmbientBattle() {
    // A 10-second clip gives t = 7: it starts now and again at 7, 14 and so on, each time 3
    // seconds before the previous one ends.
    const double t = engine::AudioPlayer::ClipLength(distantBattle_1) - kBattleOverlapSeconds;
    std::ostringstream text;
    text << "Time " << t;
    engine::Log::Info(text.str());
    // A clip no longer than the overlap would repeat every frame or never: play it once.
    if (t > 0) InvokeRepeating("PlayBattle", t, t, [this] { PlayBattle(); });
    PlayBattle();
}

void Audio::PlayBattle() {
    engine::AudioPlayer* first = audioSource.Get();
    // Only the first player is asked whether it is busy. The second is taken unchecked, which is
    // enough for clips of 6 seconds or more, as then at most two overlap.
    engine::AudioPlayer* player = first && first->IsPlaying() ? audioSource2.Get() : first;
    if (!player) return;
    player->clip = distantBattle_1;
    player->loop = false;
    player->twoDimensional = true;
    player->volume = Flag(PlayerPrefNames::Ambience) ? kBattleVolume : 0;
    player->Play();
}

void Audio::PlayAmbientRain() {
    Loop(audioSource.Get(), rain_1, Flag(PlayerPrefNames::Ambience) ? kRainVolume : 0);
}

void Audio::PlayAmbientWind() {
    Loop(audioSource.Get(), wind_1, Flag(PlayerPrefNames::Ambience) ? kWindVolume : 0);
}

}  // namespace game
