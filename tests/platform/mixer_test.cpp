// The master bus: a battle's loudest moments come out under full scale, quiet sound comes out as
// it went in, and the background's takes never settle into a loop.
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/synth.h"

namespace platform {
namespace {

constexpr int kRate = 22050;

Mixer::Samples Clip(const std::string& id, uint32_t take = 0) {
    return std::make_shared<const std::vector<int16_t>>(SynthesizeClip(id, take).samples);
}

std::vector<int16_t> Render(Mixer& mixer, double seconds) {
    std::vector<int16_t> out(static_cast<size_t>(seconds * kRate));
    // In device-sized blocks, as the audio callback asks for them.
    for (size_t at = 0; at < out.size(); at += 512)
        mixer.Render(out.data() + at, static_cast<int>(std::min<size_t>(512, out.size() - at)));
    return out;
}

int Peak(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// A salvo: both shell bursts, both grenades and a machine-gun burst, all at full volume, a few
// milliseconds apart, as an artillery strike on a trench full of fighting sounds.
struct Salvo {
    std::vector<std::pair<Mixer::Samples, int>> voices;  // clip and start sample
    Salvo() {
        const char* ids[] = {"explosionArtillery_1",
                             "explosionArtillery_2",
                             "explosionGrenade_1",
                             "explosionGrenade_2",
                             "machinegunnerShot_1",
                             "rifleShot_1",
                             "tankShot",
                             "mortarFire_1"};
        int at = 0;
        for (const char* id : ids) {
            voices.push_back({Clip(id), at});
            at += kRate / 400;  // 2.5 ms
        }
    }
    // The plain sum of the voices, as an unlimited bus would have it (in full-scale units).
    double UnlimitedPeak() const {
        size_t n = 0;
        for (const auto& [s, at] : voices) n = std::max(n, s->size() + static_cast<size_t>(at));
        std::vector<double> sum(n, 0.0);
        for (const auto& [s, at] : voices)
            for (size_t i = 0; i < s->size(); ++i) sum[i + static_cast<size_t>(at)] += (*s)[i];
        double peak = 0;
        for (double v : sum) peak = std::max(peak, std::abs(v));
        return peak / 32768.0;
    }
    std::vector<int16_t> Play(Mixer& mixer) const {
        std::vector<int16_t> out;
        int now = 0;
        for (const auto& [s, at] : voices) {
            if (at > now) {
                std::vector<int16_t> gap = Render(mixer, double(at - now) / kRate);
                out.insert(out.end(), gap.begin(), gap.end());
                now += static_cast<int>(gap.size());
            }
            mixer.Play(s, 1.0f, false);
        }
        std::vector<int16_t> rest = Render(mixer, 3.0);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }
};

TEST(MixerTest, ALoudSalvoNeverReachesFullScale) {
    const Salvo salvo;
    ASSERT_GT(salvo.UnlimitedPeak(), 1.5) << "the salvo must be far too loud for a plain sum";
    Mixer mixer(kRate);
    const std::vector<int16_t> out = salvo.Play(mixer);
    const int ceiling = static_cast<int>(std::lround(PeakLimiter::kCeiling * 32768));
    EXPECT_LE(Peak(out), ceiling);
    EXPECT_LT(Peak(out), 32767);
    const auto full =
        std::count_if(out.begin(), out.end(), [](int16_t v) { return v >= 32767 || v <= -32767; });
    EXPECT_EQ(full, 0);
    // The limiter turns it down, it does not silence it.
    EXPECT_GT(Peak(out), ceiling / 2);
    EXPECT_EQ(mixer.Voices(), 0u) << "the salvo's voices end with their clips";
}

TEST(MixerTest, QuietSoundPassesUnchanged) {
    // Table: clips (played at full volume together) whose sum stays under the ceiling.
    const std::vector<std::vector<std::string>> cases = {
        {"buttonClick_1"}, {"wind_1"}, {"buttonClick_2", "rain_1"}};
    for (const auto& ids : cases) {
        Mixer mixer(kRate);
        std::vector<Mixer::Samples> clips;
        for (const std::string& id : ids) {
            clips.push_back(Clip(id));
            mixer.Play(clips.back(), 1.0f, false);
        }
        const std::vector<int16_t> out = Render(mixer, 1.0);
        const size_t latency = static_cast<size_t>(mixer.Limiter().Latency());
        size_t differ = 0;
        int sumPeak = 0;
        for (size_t i = 0; i + latency < out.size(); ++i) {
            int expected = 0;
            for (const auto& c : clips) expected += i < c->size() ? (*c)[i] : 0;
            sumPeak = std::max(sumPeak, std::abs(expected));
            if (out[i + latency] != expected) ++differ;
        }
        ASSERT_LT(sumPeak, PeakLimiter::kCeiling * 32768) << ids[0] << ": not quiet material";
        EXPECT_EQ(differ, 0u) << ids[0];
        for (size_t i = 0; i < latency; ++i) EXPECT_EQ(out[i], 0) << "the look-ahead's start";
    }
}

TEST(MixerTest, AfterAPeakTheGainComesBack) {
    Mixer mixer(kRate);
    // A steady quiet hum, then a shell burst on top of it.
    auto hum = std::make_shared<std::vector<int16_t>>(static_cast<size_t>(kRate / 100));
    for (size_t i = 0; i < hum->size(); ++i)
        (*hum)[i] = static_cast<int16_t>(std::lround(4000 * std::sin(2 * M_PI * i / hum->size())));
    const int humVoice = mixer.Play(hum, 1.0f, true);
    Render(mixer, 0.5);
    for (int k = 0; k < 4; ++k) mixer.Play(Clip("explosionArtillery_1"), 1.0f, false);
    Render(mixer, 4.0);  // the burst and its release
    ASSERT_EQ(mixer.Voices(), 1u);
    const std::vector<int16_t> after = Render(mixer, 0.2);
    EXPECT_NEAR(Peak(after), 4000, 40) << "the hum is back at its own level";
    mixer.Stop(humVoice);
    EXPECT_FALSE(mixer.IsPlaying(humVoice));
    std::vector<int16_t> tail = Render(mixer, 0.1);
    tail.erase(tail.begin(), tail.begin() + mixer.Limiter().Latency());
    EXPECT_EQ(Peak(tail), 0) << "silent once the look-ahead has played out";
}

TEST(MixerTest, ALoopPlaysOnAtItsVolumeUntilStopped) {
    Mixer mixer(kRate);
    auto tone = std::make_shared<std::vector<int16_t>>(100, int16_t{10000});
    const int voice = mixer.Play(tone, 0.5f, true);
    Render(mixer, 0.5);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    std::vector<int16_t> out = Render(mixer, 0.01);
    EXPECT_EQ(out.back(), 5000);
    mixer.SetVolume(voice, 0);
    out = Render(mixer, 0.01);
    EXPECT_EQ(out.back(), 0);
    mixer.Stop(voice);
    EXPECT_EQ(mixer.Voices(), 0u);
}

TEST(MixerTest, TheBackgroundsTakesComeInNoFixedTurn) {
    TakeShuffle shuffle;
    const int takes = 5;
    std::vector<int> picks;
    for (int i = 0; i < 600; ++i) picks.push_back(shuffle.Next(takes));
    std::vector<int> count(takes, 0);
    for (size_t i = 0; i < picks.size(); ++i) {
        ASSERT_GE(picks[i], 0);
        ASSERT_LT(picks[i], takes);
        ++count[static_cast<size_t>(picks[i])];
        if (i > 0) {
            EXPECT_NE(picks[i], picks[i - 1]) << "the same take twice running at " << i;
        }
    }
    for (int c : count) EXPECT_GT(c, 80);
    // No period the ear could learn: the sequence does not repeat itself at any short lag.
    for (size_t lag = 1; lag <= 20; ++lag) {
        size_t same = 0;
        for (size_t i = lag; i < picks.size(); ++i) same += picks[i] == picks[i - lag];
        EXPECT_LT(same, (picks.size() - lag) / 2) << "lag " << lag;
    }
    EXPECT_EQ(TakeShuffle().Next(1), 0);
}

TEST(MixerTest, TheDistantBattlesTakesDifferButLastAlike) {
    const Pcm first = SynthesizeClip("distantBattle_1", 0);
    for (uint32_t take = 1; take < 5; ++take) {
        const Pcm other = SynthesizeClip("distantBattle_1", take);
        // The game times its overlaps from the first take's length.
        EXPECT_EQ(other.samples.size(), first.samples.size()) << take;
        EXPECT_NE(other.samples, first.samples) << take;
    }
}

}  // namespace
}  // namespace platform
