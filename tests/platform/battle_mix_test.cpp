// A whole stored battle's sound, as the window's mixer would play it: every request the battle's
// audio players make, at its moment, mixed on the master bus. A plain sum of the battle's salvos
// runs past full scale; through the limiter no sample reaches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/battle_runner.h"
#include "app/runner_names.h"
#include "engine/audio_player.h"
#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/world.h"
#include "platform/audio/mixer.h"
#include "platform/audio/synth.h"

namespace platform {
namespace {

constexpr int kRate = 22050;

struct Request {
    double time;
    std::string clip;
    float volume;
    bool loop;  // a looping player's own clip
    uint64_t player;
    bool stop;
};

std::vector<Request> BattleSounds(const std::string& file) {
    std::ifstream in(std::string(NML_TEST_DATA_DIR) + "/battles/" + file);
    std::stringstream text;
    text << in.rdbuf();
    app::ScenarioError error;
    auto scenario = app::ParseScenario(text.str(), error);
    EXPECT_TRUE(scenario.has_value()) << error.message;
    auto store = engine::KeyValueStore::InMemory();
    store.SetInt("Sounds", 1);
    store.SetInt("Ambience", 1);
    app::Battle battle(*scenario, store);
    std::vector<Request> requests;
    {
        engine::World::Scope scope(battle.GetRuntime().GetWorld());
        engine::AudioPlayer::onPlay.Subscribe(
            [&requests](engine::AudioPlayer& p, const std::string& clip) {
                requests.push_back({engine::Time::RealTime(), clip, p.volume,
                                    p.loop && clip == p.clip, p.Owner().Id(), false});
            });
        engine::AudioPlayer::onStop.Subscribe([&requests](engine::AudioPlayer& p) {
            requests.push_back({engine::Time::RealTime(), "", 0, false, p.Owner().Id(), true});
        });
    }
    while (!battle.Done()) battle.Step();
    battle.Report();
    return requests;
}

struct Mix {
    std::vector<int16_t> limited;
    long long unlimitedFullScale = 0;  // samples a plain (clamped) sum would put at full scale
};

// Plays the requests as the sound system does: shots in their three takes in turn, a looping
// player's clip replaced by its next one.
Mix Render(const std::vector<Request>& requests) {
    std::map<std::string, std::vector<Mixer::Samples>> takes;
    std::map<std::string, int> next;
    const auto take = [&](const std::string& clip) -> Mixer::Samples {
        auto& list = takes[clip];
        if (list.empty()) {
            for (uint32_t v = 0; v < 3; ++v)
                list.push_back(
                    std::make_shared<const std::vector<int16_t>>(SynthesizeClip(clip, v).samples));
        }
        return list[static_cast<size_t>(next[clip]++ % 3)];
    };
    Mixer mixer(kRate);
    // The same voices summed without a limiter, for the comparison.
    struct Plain {
        Mixer::Samples s;
        size_t at;
        float volume;
        bool loop;
        int voice;
    };
    std::vector<Plain> plain;
    std::map<uint64_t, int> loops;
    Mix mix;
    size_t now = 0;
    const auto advance = [&](size_t until) {
        std::vector<int16_t> block(until - now);
        mixer.Render(block.data(), static_cast<int>(block.size()));
        mix.limited.insert(mix.limited.end(), block.begin(), block.end());
        for (; now < until; ++now) {
            double sum = 0;
            for (Plain& p : plain) {
                if (p.at >= p.s->size()) {
                    if (!p.loop) continue;
                    p.at = 0;
                }
                sum += (*p.s)[p.at++] * p.volume;
            }
            if (std::abs(sum) >= 32767) ++mix.unlimitedFullScale;
        }
    };
    for (const Request& r : requests) {
        advance(std::max(now, static_cast<size_t>(r.time * kRate)));
        const auto loop = loops.find(r.player);
        if (loop != loops.end() && (r.stop || r.loop)) {
            mixer.Stop(loop->second);
            std::erase_if(plain, [&](const Plain& p) { return p.voice == loop->second; });
            loops.erase(loop);
        }
        if (r.stop) continue;
        Mixer::Samples s = take(r.clip);
        if (!s || s->empty()) continue;
        const int voice = mixer.Play(s, r.volume, r.loop);
        plain.push_back({s, 0, r.volume, r.loop, voice});
        if (r.loop) loops[r.player] = voice;
    }
    advance(now + 3 * kRate);
    return mix;
}

TEST(BattleMixTest, AStoredBattlesLoudestMomentsStayUnderFullScale) {
    const std::vector<Request> requests = BattleSounds("tanks_and_mortars.json");
    // Mortar salvos, shell bursts, tank shots and the distant battle.
    ASSERT_GT(requests.size(), 20u) << "the battle makes its sounds";
    const Mix mix = Render(requests);
    ASSERT_GT(mix.unlimitedFullScale, 0) << "a plain sum of this battle's sound clips";
    const auto full = std::count_if(mix.limited.begin(), mix.limited.end(),
                                    [](int16_t v) { return v >= 32767 || v <= -32767; });
    EXPECT_EQ(full, 0);
    int peak = 0;
    for (int16_t v : mix.limited) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_LE(peak, std::lround(PeakLimiter::kCeiling * 32768));
    std::cout << "samples at full scale: " << mix.unlimitedFullScale << " summed plainly, " << full
              << " through the limiter, of " << mix.limited.size() << "\n";
}

}  // namespace
}  // namespace platform
