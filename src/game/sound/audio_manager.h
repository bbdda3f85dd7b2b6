#pragma once
// A table of named sounds, each with its own player, and the class-wide rifle-shot listener.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio_player.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/world.h"

namespace game {

struct Sound {
    std::string name;
    std::string clip;
    float volume = 0.75f;
    float volumeVariance = 0.1f;
    float pitch = 1;
    float pitchVariance = 0.1f;
    bool loop = false;
    std::string mixerGroup;
    engine::Handle<engine::AudioPlayer> source;
};

class AudioManager : public engine::Component {
  public:
    static inline engine::CurrentPointer<AudioManager> instance;

    AudioManager() = default;
    AudioManager(std::vector<Sound> sounds, std::string mixerGroup = {})
        : sounds(std::move(sounds)), mixerGroup(std::move(mixerGroup)) {}

    std::vector<Sound> sounds;
    std::string mixerGroup;

    // Plays the first sound of that name at full volume and normal pitch.
    void Play(std::string_view sound);

    void Awake() override;
    void OnRemoved() override;
};

class SoundListenerScript : public engine::Component {
  public:
    // Class-wide, one set per battle.
    struct Clip1Tag;
    struct Clip2Tag;
    struct PlayerTag;
    static inline engine::WorldValue<Clip1Tag, std::string> clip1;
    static inline engine::WorldValue<Clip2Tag, std::string> clip2;
    static inline engine::WorldValue<PlayerTag, engine::Handle<engine::AudioPlayer>> player;

    // One of the two rifle shots, on top of anything playing.
    static void PlayRiflemenShoot();

    void Start() override;
};

}  // namespace game
