/*
 * Playback is kept as a clip name and a start time on the real-time clock, from which IsPlaying
 * works out its answer; requests go out as events.
 */
#include "engine/audio_player.h"

#include "engine/clock.h"
#include "engine/world.h"

namespace engine {

double AudioPlayer::ClipLength(const std::string& name) {
    const auto length = clipLength.load();
    return length ? length(name) : 0;
}

void AudioPlayer::Play() {
    playing = clip;
    startedAt = World().clock.RealTime();
    onPlay.Raise(*this, clip);
}

void AudioPlayer::PlayOneShot(const std::string& oneShotClip) {
    onPlay.Raise(*this, oneShotClip);
}

void AudioPlayer::Stop() {
    startedAt = -1;
    playing.clear();
    onStop.Raise(*this);
}

bool AudioPlayer::IsPlaying() const {
    if (startedAt < 0) return false;
    if (loop) return true;
    // An unknown length is 0, so a non-looping clip then reads as finished at once.
    const double length = ClipLength(playing);
    return World().clock.RealTime() - startedAt < length;
}

}  // namespace engine
