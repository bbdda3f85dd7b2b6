#include "platform/sound_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio_player.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "game/menus/sound_options.h"
#include "platform/audio/synth.h"

namespace platform {

namespace {

constexpr int kChannels = 32;

bool IsShot(const std::string& clip) {
    std::string lower = clip;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("shot") != std::string::npos || lower.find("fire") != std::string::npos ||
           lower.find("rifle") != std::string::npos || lower.find("gun") != std::string::npos;
}

// The synthesizer's clip, whatever its sample type, as 16-bit mono.
template <class P>
ClipSamples ToSamples(const P& pcm) {
    ClipSamples out;
    if constexpr (requires { pcm.sampleRate; }) out.sampleRate = static_cast<int>(pcm.sampleRate);
    auto convert = [&out](const auto& source) {
        out.samples.reserve(source.size());
        for (const auto s : source) {
            if constexpr (std::is_floating_point_v<std::decay_t<decltype(s)>>) {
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

}  // namespace

SoundSystem::SoundSystem() = default;

SoundSystem::~SoundSystem() {
    if (playListener) engine::AudioPlayer::onPlay.Unsubscribe(playListener);
    if (stopListener) engine::AudioPlayer::onStop.Unsubscribe(stopListener);
    if (active == this) {
        active = nullptr;
        engine::AudioPlayer::clipLength = nullptr;
    }
    if (device) Mix_HaltChannel(-1);
    for (auto& [clip, list] : chunks) {
        for (Mix_Chunk* c : list) Mix_FreeChunk(c);
    }
    if (device) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SoundSystem::Start() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Info(std::string("No audio device, the game runs silent: ") + SDL_GetError());
    } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024) != 0) {
        engine::Log::Info(std::string("No audio device, the game runs silent: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        device = true;
        Uint16 format = 0;
        int channels = 0;
        Mix_QuerySpec(&deviceRate, &format, &channels);
        Mix_AllocateChannels(kChannels);
    }
    for (const auto& id : AllClipIds()) {
        const std::string clip(id);
        const int variants = IsShot(clip) ? kShotVariants : 1;
        for (int v = 0; v < variants; ++v) AddClip(clip, v, ToSamples(SynthesizeClip(id, v)));
    }
    active = this;
    engine::AudioPlayer::clipLength = [](const std::string& clip) {
        return active ? active->ClipLength(clip) : 0.0;
    };
    playListener = engine::AudioPlayer::onPlay.Subscribe(
        [this](engine::AudioPlayer& p, const std::string& clip) { OnPlay(p, clip); });
    stopListener =
        engine::AudioPlayer::onStop.Subscribe([this](engine::AudioPlayer& p) { OnStop(p); });
}

void SoundSystem::AddClip(const std::string& clip, int variant, const ClipSamples& pcm) {
    if (pcm.samples.empty() || pcm.sampleRate <= 0) return;
    if (variant == 0) lengths[clip] = static_cast<double>(pcm.samples.size()) / pcm.sampleRate;
    if (!device) return;
    // Resample to the device rate (nearest sample: the clips are made at the usual rate anyway).
    std::vector<int16_t> data;
    if (pcm.sampleRate == deviceRate) {
        data = pcm.samples;
    } else {
        const double ratio = static_cast<double>(pcm.sampleRate) / deviceRate;
        const size_t n = static_cast<size_t>(pcm.samples.size() / ratio);
        data.resize(n);
        for (size_t i = 0; i < n; ++i)
            data[i] = pcm.samples[std::min(pcm.samples.size() - 1, static_cast<size_t>(i * ratio))];
    }
    auto& store = buffers[clip];
    store.push_back(std::move(data));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(store.back().data()),
                                         static_cast<Uint32>(store.back().size() * 2));
    if (chunk) chunks[clip].push_back(chunk);
}

double SoundSystem::ClipLength(const std::string& clip) const {
    auto it = lengths.find(clip);
    return it == lengths.end() ? 0 : it->second;
}

void SoundSystem::OnPlay(engine::AudioPlayer& player, const std::string& clip) {
    if (!device) return;
    auto it = chunks.find(clip);
    if (it == chunks.end() || it->second.empty()) return;
    int& next = nextVariant[clip];
    Mix_Chunk* chunk = it->second[static_cast<size_t>(next) % it->second.size()];
    next = (next + 1) % static_cast<int>(it->second.size());
    const bool replacing = clip == player.clip;
    const uint64_t id = player.Owner().Id();
    if (replacing) {
        auto loop = loopChannels.find(id);
        if (loop != loopChannels.end()) {
            Mix_HaltChannel(loop->second);
            loopChannels.erase(loop);
        }
    }
    const bool loop = replacing && player.loop;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return;
    Mix_Volume(channel,
               static_cast<int>(std::lround(game::MixedVolume(clip, player.volume) * 128)));
    playing[channel] = {clip, player.volume};
    if (loop) loopChannels[id] = channel;
}

void SoundSystem::ApplyVolumes() {
    if (!device) return;
    for (auto it = playing.begin(); it != playing.end();) {
        if (!Mix_Playing(it->first)) {
            it = playing.erase(it);
            continue;
        }
        const float v = game::MixedVolume(it->second.clip, it->second.volume);
        Mix_Volume(it->first, static_cast<int>(std::lround(v * 128)));
        ++it;
    }
}

void SoundSystem::OnStop(engine::AudioPlayer& player) {
    auto it = loopChannels.find(player.Owner().Id());
    if (it == loopChannels.end()) return;
    if (device) Mix_HaltChannel(it->second);
    loopChannels.erase(it);
}

}  // namespace platform
