/*
 * Turns the play and stop events of engine::AudioPlayer into voices of the mixer. Start opens the
 * device, fills the tables of lengths and takes through AddClip, then subscribes and lets the
 * device run. OnPlay picks a take and starts a voice, and records a looping one under its owner's
 * object id, where OnStop and Update find it again. The device's thread pulls samples through
 * Callback, which touches only the mixer, so the maps need no device lock while calls into the
 * running mixer do.
 */
#include "platform/sound_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio_player.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "platform/audio/synth.h"

namespace platform {

namespace {

// Matches anywhere in the name and in any case: "RifleVolley" becomes "riflevolley", contains
// "rifle" and so gets three takes.
bool IsShot(const std::string& clip) {
    std::string lower = clip;
    // tolower is undefined for negative values other than EOF, hence the unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("shot") != std::string::npos || lower.find("fire") != std::string::npos ||
           lower.find("rifle") != std::string::npos || lower.find("gun") != std::string::npos;
}

// The synthesizer's clip, whatever its sample type, as 16-bit mono.
template <class P>
ClipSamples ToSamples(const P& pcm) {
    ClipSamples out;
    // The fields are probed at compile time: a clip type without sampleRate keeps the default of
    // 44100, and one with neither samples nor data gives an empty clip, which AddClip ignores.
    if constexpr (requires { pcm.sampleRate; }) out.sampleRate = static_cast<int>(pcm.sampleRate);
    auto convert = [&out](const auto& source) {
        out.samples.reserve(source.size());
        for (const auto s : source) {
            if constexpr (std::is_floating_point_v<std::decay_t<decltype(s)>>) {
                // Clamping first keeps the product inside 16 bits: 1.7 becomes 1.0 and then 32767,
                // while 0.5 gives 16383.5, rounded to 16384.
                const float c = std::clamp(static_cast<float>(s), -1.0f, 1.0f);
                out.samples.push_back(static_cast<int16_t>(std::lround(c * 32767.0f)));
            } else {
                out.samples.push_back(static_cast<int16_t>(s));
            }
        }
    };
    if constexpr (requires { pcm.samples; }) {
        convert(pcm.samples);
    } else if constexpr (requires { pcm.data; }) {
        convert(pcm.data);
    }
    return out;
}

// The clips whose takes are shuffled rather than taken in turn: the long background ones.
bool IsShuffled(const std::string& clip) {
    return clip == "distantBattle_1";
}

int TakesOf(const std::string& clip) {
    if (IsShot(clip)) return SoundSystem::kShotVariants;
    if (IsShuffled(clip)) return SoundSystem::kAmbienceTakes;
    return 1;
}

}  // namespace

SoundSystem::SoundSystem() = default;

// The listeners go first because their lambdas hold this object; an id of 0 means there was no
// subscription. Closing the device ends the callbacks before the mixer, a member, is destroyed.
SoundSystem::~SoundSystem() {
    if (playListener) engine::AudioPlayer::onPlay.Unsubscribe(playListener);
    if (stopListener) engine::AudioPlayer::onStop.Unsubscribe(stopListener);
    // Another system started later may have taken over as the active one, and its length lookup
    // must then stay in place.
    if (active == this) {
        active = nullptr;
        engine::AudioPlayer::clipLength = nullptr;
    }
    if (device) {
        SDL_CloseAudioDevice(deviceId);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SoundSystem::Start() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Info(std::string("No audio device, the game runs silent: ") + SDL_GetError());
    } else {
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        want.callback = &SoundSystem::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // SDL converts to whatever the device takes; the mixer always makes 16-bit mono.
        deviceId = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (deviceId == 0) {
            engine::Log::Info(std::string("No audio device, the game runs silent: ") +
                              SDL_GetError());
            // Undoes the successful init here, since the destructor quits the subsystem only when
            // a device was opened.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            device = true;
            // The frequency flag lets the device choose another rate than 44100, so the mixer and
            // every stored take follow the rate actually obtained.
            deviceRate = have.freq;
            mixer = std::make_unique<Mixer>(deviceRate);
        }
    }
    // Runs without a device too, because AddClip still records lengths then. Takes are added in
    // rising order, so a take's index in its list is its variant number.
    for (const auto& id : AllClipIds()) {
        const std::string clip(id);
        for (int v = 0; v < TakesOf(clip); ++v) AddClip(clip, v, ToSamples(SynthesizeClip(id, v)));
    }
    active = this;
    engine::AudioPlayer::clipLength = [](const std::string& clip) {
        return active ? active->ClipLength(clip) : 0.0;
    };
    playListener = engine::AudioPlayer::onPlay.Subscribe(
        [this](engine::AudioPlayer& p, const std::string& clip) { OnPlay(p, clip); });
    stopListener =
        engine::AudioPlayer::onStop.Subscribe([this](engine::AudioPlayer& p) { OnStop(p); });
    // SDL opens a device paused. Unpausing it last means the first Callback finds the mixer built
    // and the takes loaded.
    if (device) SDL_PauseAudioDevice(deviceId, 0);
}

void SoundSystem::Callback(void* self, Uint8* stream, int bytes) {
    auto* system = static_cast<SoundSystem*>(self);
    // The length arrives in bytes and a mono sample takes two: 2048 bytes ask for 1024 samples.
    system->mixer->Render(reinterpret_cast<int16_t*>(stream), bytes / 2);
}

void SoundSystem::AddClip(const std::string& clip, int variant, const ClipSamples& pcm) {
    if (pcm.samples.empty() || pcm.sampleRate <= 0) return;
    // The first take's length stands for the whole clip. It is measured before resampling and
    // before the device check, so silent runs report the same seconds.
    if (variant == 0) lengths[clip] = static_cast<double>(pcm.samples.size()) / pcm.sampleRate;
    if (!device) return;
    // Resample to the device rate (nearest sample: the clips are made at the usual rate anyway).
    auto data = std::make_shared<std::vector<int16_t>>();
    if (pcm.sampleRate == deviceRate) {
        *data = pcm.samples;
    } else {
        // A 22050 Hz clip on a 44100 Hz device has ratio 0.5: 1000 samples become 2000, and output
        // 1001 reads input 500. The min below keeps the index on the last sample at most.
        const double ratio = static_cast<double>(pcm.sampleRate) / deviceRate;
        const size_t n = static_cast<size_t>(pcm.samples.size() / ratio);
        data->resize(n);
        for (size_t i = 0; i < n; ++i)
            (*data)[i] =
                pcm.samples[std::min(pcm.samples.size() - 1, static_cast<size_t>(i * ratio))];
    }
    takes[clip].push_back(std::move(data));
}

double SoundSystem::ClipLength(const std::string& clip) const {
    auto it = lengths.find(clip);
    return it == lengths.end() ? 0 : it->second;
}

void SoundSystem::OnPlay(engine::AudioPlayer& player, const std::string& clip) {
    if (!device) return;
    auto it = takes.find(clip);
    if (it == takes.end() || it->second.empty()) return;
    const int count = static_cast<int>(it->second.size());
    int take = 0;
    if (IsShuffled(clip)) {
        take = shuffles[clip].Next(count);
    } else {
        // Each clip keeps its own turn, shared by all players: three takes sound as 0, 1, 2, 0.
        int& next = nextVariant[clip];
        take = next % count;
        next = (next + 1) % count;
    }
    // A request for the player's own clip replaces the loop it has running. Any other clip sounds
    // over that loop and plays once, even if the player is set to loop.
    const bool replacing = clip == player.clip;
    const uint64_t id = player.Owner().Id();
    // The old loop stops and the new voice starts under one lock, so the device's thread cannot
    // render a buffer between the two.
    SDL_LockAudioDevice(deviceId);
    if (replacing) {
        auto loop = loops.find(id);
        if (loop != loops.end()) {
            mixer->Stop(loop->second.voice);
            loops.erase(loop);
        }
    }
    const bool loop = replacing && player.loop;
    const int voice =
        mixer->Play(it->second[static_cast<size_t>(take)], engine::Clamp01(player.volume), loop);
    SDL_UnlockAudioDevice(deviceId);
    // Voice 0 counts as not started and is not recorded. The handle lets Update notice a player
    // that is gone.
    if (loop && voice) loops[id] = {voice, player.HandleAs<engine::AudioPlayer>()};
}

void SoundSystem::OnStop(engine::AudioPlayer& player) {
    // Only loops are recorded, so a one-shot already sounding is left to play out.
    auto it = loops.find(player.Owner().Id());
    if (it == loops.end()) return;
    if (device) {
        SDL_LockAudioDevice(deviceId);
        mixer->Stop(it->second.voice);
        SDL_UnlockAudioDevice(deviceId);
    }
    loops.erase(it);
}

size_t SoundSystem::PlayingVoices() const {
    if (!device) return 0;
    // Even reading the count needs the lock, as the callback may be rendering at that moment.
    SDL_LockAudioDevice(deviceId);
    const size_t n = mixer->Voices();
    SDL_UnlockAudioDevice(deviceId);
    return n;
}

void SoundSystem::Update() {
    if (!device || loops.empty()) return;
    SDL_LockAudioDevice(deviceId);
    for (auto it = loops.begin(); it != loops.end();) {
        const engine::AudioPlayer* player = it->second.player.Get();
        // An entry goes when its player no longer resolves or its voice has ended; erase returns
        // the next entry, so the walk continues from there.
        if (!player || !mixer->IsPlaying(it->second.voice)) {
            mixer->Stop(it->second.voice);
            it = loops.erase(it);
            continue;
        }
        mixer->SetVolume(it->second.voice, engine::Clamp01(player->volume));
        ++it;
    }
    SDL_UnlockAudioDevice(deviceId);
}

}  // namespace platform
