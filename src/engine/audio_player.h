#pragma once
// An audio player: one clip at a time at a volume from 0 to 1. The platform layer plays what the
// players ask for; every request is also raised as an event, so tests can see what was asked.
#include <atomic>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/world.h"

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
    // Set once by the platform (or the headless runner) before battles run: how long a clip
    // lasts in seconds (0 when unknown). The same sounds serve every battle of the process.
    static inline std::atomic<double (*)(const std::string& clip)> clipLength = nullptr;
    static double ClipLength(const std::string& clip);

    // Every request of the current world's players, with the player and the clip it is about.
    // They belong to the battle: the window's sound system hears its one runtime, and battles
    // run side by side (a host and a client in one test) do not hear each other.
    struct PlayTag;
    struct StopTag;
    static inline WorldEvent<PlayTag, AudioPlayer&, const std::string&> onPlay;
    static inline WorldEvent<StopTag, AudioPlayer&> onStop;

  private:
    double startedAt = -1;
    std::string playing;
};

}  // namespace engine
