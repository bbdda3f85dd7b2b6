/*
 * Gives each entry of the sound table its own player at Awake and later plays an entry by name, so
 * two different sounds do not take each other's player. The rifle-shot listener stands apart: its
 * Start fills class-wide values that its static play method then reads.
 */
#include "game/sound/audio_manager.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "game/sound/clips.h"

namespace game {

void AudioManager::Awake() {
    if (!instance) instance = this;
    for (Sound& s : sounds) {
        auto& p = Owner().AddComponent<engine::AudioPlayer>();
        p.clip = s.clip;
        p.loop = s.loop;
        s.mixerGroup = mixerGroup;
        s.source = p.HandleAs<engine::AudioPlayer>();
    }
}

void AudioManager::OnRemoved() {
    // A second manager never registers while the first is there, so its removal must leave the
    // pointer alone.
    if (instance == this) instance = nullptr;
}

void AudioManager::Play(std::string_view sound) {
    for (Sound& s : sounds) {
        if (s.name != sound) continue;
        engine::AudioPlayer* p = s.source.Get();
        if (!p) return;
        p->volume = 1;
        p->pitch = 1;
        p->twoDimensional = true;
        p->Play();
        return;
    }
    engine::Log::Error("Sound: " + std::string(sound) + " not found!");
}

void SoundListenerScript::Start() {
    clip1 = std::string(clips::kRiflemenShoot1);
    clip2 = std::string(clips::kRiflemenShoot2);
    if (auto* p = Owner().GetComponent<engine::AudioPlayer>())
        player = p->HandleAs<engine::AudioPlayer>();
}

void SoundListenerScript::PlayRiflemenShoot() {
    engine::AudioPlayer* p = player->Get();
    if (!p) return;
    p->PlayOneShot(engine::Random::Range(0, 2) == 0 ? clip1.Get() : clip2.Get());
}

}  // namespace game
