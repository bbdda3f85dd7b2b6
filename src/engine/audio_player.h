#pragma once
// An audio player: one clip at a time at a volume from 0 to 1. The platform layer plays what the
// players ask for; every request is also raised as an event, so tests can see what was asked.
#include <string>

#include "engine/component.h"
#include "engine/event.h"

namespace engine {

class AudioPlayer : public Component {
  public:
    std::string clip;
    bool loop = false;
    float volume = 1;
    float pitch = 1;
    bool twoDimensional = true;

    // Starts clip from its beginning, replacing what the player was playing.
    void Play();
    // Plays a clip once on top of whatever is playing.
    void PlayOneShot(const std::string& oneShotClip);
    void Stop();
    bool IsPlaying() const;
    // Set by the platform: how long a clip lasts in seconds (0 when unknown).
    static inline double (*clipLength)(const std::string& clip) = nullptr;
    static double ClipLength(const std::string& clip);

    // Every request, with the player and the clip it is about.
    static inline Event<AudioPlayer&, const std::string&> onPlay;
    static inline Event<AudioPlayer&> onStop;

  private:
    double startedAt = -1;
    std::string playing;
};

}  // namespace engine
