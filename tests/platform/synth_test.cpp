/*
 * Measures what the synthesizer returns rather than comparing it with stored recordings: peak, RMS
 * level, step between neighbouring samples, duration and, for a written file, its bytes. Small
 * helpers turn raw 16-bit samples into fractions of full scale and seconds into sample indices, so
 * thresholds read the same for different clips. Several tests walk AllClipIds(), so a new clip id
 * is picked up by them, but it also has to be added to the expected list and match a row of the
 * length table. The tests share no state and can run in any order.
 */
#include "platform/audio/synth.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace platform {
namespace {

// Works in int, where 32768 fits, so a sample of -32768 gives exactly 1.0 and one of 16384 gives
// 0.5. A clip without samples gives 0.
double Peak(const Pcm& pcm) {
    int peak = 0;
    for (int16_t s : pcm.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak / 32768.0;
}

// Covers the half-open range [from, to) without a bounds check, so callers must keep `to` within
// the samples. Squares are summed as double because a few loud samples would already overflow an
// int. An empty range yields 0 instead of dividing by zero.
double Rms(const Pcm& pcm, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        sum += double(pcm.samples[i]) * pcm.samples[i];
    }
    return to > from ? std::sqrt(sum / double(to - from)) / 32768.0 : 0.0;
}

// Rounds down and stops at the clip's end, so the result is valid as a range end but not always as
// an index. At 22050 samples a second, 0.1 s becomes 2205. Seconds must not be negative.
size_t At(const Pcm& pcm, double seconds) {
    return std::min(pcm.samples.size(), static_cast<size_t>(seconds * pcm.sampleRate));
}

TEST(SynthTest, TheGameFindsEveryClipItAsksFor) {
    const std::vector<std::string> expected = {"buttonClick_1",
                                               "buttonClick_2",
                                               "buttonClick_3",
                                               "distantBattle_1",
                                               "rain_1",
                                               "wind_1",
                                               "missedShot_1",
                                               "missedShot_2",
                                               "missedShot_3",
                                               "missedShot_4",
                                               "explosionGrenade_1",
                                               "explosionGrenade_2",
                                               "explosionArtillery_1",
                                               "explosionArtillery_2",
                                               "rifleShot_1",
                                               "rifleShot_2",
                                               "rifleShot_3",
                                               "machinegunnerShot_1",
                                               "machinegunnerShot_2",
                                               "machinegunnerShot_3",
                                               "marksmanShot_1",
                                               "marksmanShot_2",
                                               "assaultShot_1",
                                               "assaultShot_2",
                                               "assaultShot_3",
                                               "mortarFire_1",
                                               "mortarFire_2",
                                               "plane",
                                               "runningEngine",
                                               "runningEngine2",
                                               "tankShot",
                                               "tankShot1",
                                               "tankExplosion",
                                               "tankExplosion1",
                                               "RiflemenShoot_1",
                                               "RiflemenShoot_2"};
    const std::vector<std::string> ids = AllClipIds();
    // Compared as sets, so the order in which the ids are listed doesn't matter.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()),
              std::set<std::string>(expected.begin(), expected.end()));
    // The sets swallow duplicates; comparing the sizes catches an id listed twice.
    EXPECT_EQ(ids.size(), expected.size());
    // The tank's second engine is asked for under another name too.
    EXPECT_EQ(SynthesizeClip("runningEngine1", 4).samples,
              SynthesizeClip("runningEngine2", 4).samples);
    // An unknown id must give an empty clip, not a failure or some default sound.
    EXPECT_TRUE(SynthesizeClip("noSuchClip", 0).samples.empty());
}

TEST(SynthTest, EveryClipIsAudibleUnclippedAndOfASaneLength) {
    struct Range {
        const char* prefix;
        double shortest, longest;
    };
    // The first matching row wins, so order counts: "missedShot_1" also contains "Shot" and must
    // meet its own row first. Matching is case-sensitive, so "tankExplosion" skips the "explosion"
    // row and reaches the one with the longer minimum.
    const Range ranges[] = {
        {"buttonClick", 0.03, 0.3}, {"distantBattle", 8.0, 12.0}, {"rain", 3.5, 4.5},
        {"wind", 4.5, 5.5},         {"plane", 2.5, 3.5},          {"runningEngine", 1.5, 2.5},
        {"missedShot", 0.2, 1.0},   {"explosion", 1.0, 4.0},      {"tankExplosion", 1.5, 4.0},
        {"Shot", 0.2, 2.0},         {"mortarFire", 0.3, 1.5},     {"RiflemenShoot", 0.2, 1.5}};
    for (const std::string& id : AllClipIds()) {
        const Pcm pcm = SynthesizeClip(id, 0);
        ASSERT_EQ(pcm.sampleRate, 22050) << id;
        const Range* range = nullptr;
        for (const Range& r : ranges) {
            // A match anywhere in the id counts, not just at its start; that is how "tankShot1"
            // and "rifleShot_1" share the "Shot" row.
            if (id.find(r.prefix) != std::string::npos) {
                range = &r;
                break;
            }
        }
        // Stops the test for an id with no row, before the null pointer is dereferenced below.
        ASSERT_NE(range, nullptr) << id;
        EXPECT_GE(pcm.Seconds(), range->shortest) << id;
        EXPECT_LE(pcm.Seconds(), range->longest) << id;
        EXPECT_GT(Peak(pcm), 0.3) << id << " is too quiet";
        // Samples at the limits count as clipped, so the loudest value allowed is 32766 either
        // way.
        const long clipped = std::count_if(pcm.samples.begin(), pcm.samples.end(),
                                           [](int16_t s) { return s >= 32767 || s <= -32767; });
        EXPECT_EQ(clipped, 0) << id;
    }
    EXPECT_GT(SynthesizeClip("distantBattle_1", 0).Seconds(), 3.0);
}

TEST(SynthTest, SameSeedSameTakeOtherSeedOtherTake) {
    for (const std::string& id : AllClipIds()) {
        const Pcm a = SynthesizeClip(id, 1);
        EXPECT_EQ(a.samples, SynthesizeClip(id, 1).samples) << id;
        const Pcm b = SynthesizeClip(id, 2);
        // Has to be an ASSERT: the loop below indexes b by a's length.
        ASSERT_EQ(a.samples.size(), b.samples.size()) << id;
        // Not just different, audibly so: the takes are not a sample-shifted copy.
        double diff = 0;
        for (size_t i = 0; i < a.samples.size(); ++i) {
            diff += std::abs(double(a.samples[i]) - b.samples[i]);
        }
        // The mean difference per sample must exceed 100 steps of 32768, about 0.3% of full scale.
        EXPECT_GT(diff / a.samples.size(), 100.0) << id;
    }
}

TEST(SynthTest, LoopsRunOnFromTheirEndIntoTheirStart) {
    std::set<std::string> loops;
    for (const std::string& id : AllClipIds()) {
        if (IsLoopingClip(id)) {
            loops.insert(id);
        }
    }
    EXPECT_EQ(loops, (std::set<std::string>{"rain_1", "wind_1", "plane", "runningEngine",
                                            "runningEngine2"}));
    for (const std::string& id : loops) {
        for (uint32_t seed : {0u, 7u}) {
            const Pcm pcm = SynthesizeClip(id, seed);
            const size_t n = pcm.samples.size();
            // Also protects front() and back(), which need a non-empty clip.
            ASSERT_GT(n, 1000u) << id;
            // The jump across the seam is no bigger than the signal's own steps...
            std::vector<int> steps;
            for (size_t i = 1; i < n; ++i) {
                steps.push_back(std::abs(pcm.samples[i] - pcm.samples[i - 1]));
            }
            std::sort(steps.begin(), steps.end());
            // The 99th percentile, so rare spikes don't loosen the limit: of 1000 sorted steps it
            // takes index 990 and ignores the nine above it.
            const int typical = steps[steps.size() * 99 / 100];
            EXPECT_LE(std::abs(pcm.samples.front() - pcm.samples.back()), typical) << id;
            // ...and the level does not change there either.
            const double head = Rms(pcm, 0, At(pcm, 0.1));
            const double tail = Rms(pcm, n - At(pcm, 0.1), n);
            // Larger over smaller, so a rise and a drop are judged alike: 0.20 against 0.11 passes
            // at about 1.8. A silent end fails, since dividing by zero gives infinity or NaN.
            EXPECT_LT(std::max(head, tail) / std::min(head, tail), 2.0) << id;
        }
    }
}

TEST(SynthTest, OneShotsStartAndStopSilentlyAndDieAway) {
    struct Case {
        const char* id;
        double attackWithin;  // seconds to the loudest sample
    };
    const Case cases[] = {{"rifleShot_1", 0.03},        {"machinegunnerShot_2", 0.03},
                          {"marksmanShot_1", 0.03},     {"assaultShot_3", 0.03},
                          {"tankShot", 0.06},           {"RiflemenShoot_2", 0.03},
                          {"explosionGrenade_1", 0.15}, {"explosionArtillery_2", 0.2},
                          {"tankExplosion1", 0.2},      {"mortarFire_1", 0.1},
                          {"buttonClick_3", 0.02},      {"missedShot_2", 0.25}};
    for (const Case& c : cases) {
        const Pcm pcm = SynthesizeClip(c.id, 3);
        ASSERT_FALSE(pcm.samples.empty()) << c.id;
        // Among equally loud samples max_element returns the first, so the time below is the
        // earliest peak.
        const auto loudest = std::max_element(
            pcm.samples.begin(), pcm.samples.end(),
            [](int16_t a, int16_t b) { return std::abs(int(a)) < std::abs(int(b)); });
        const double peakTime = double(loudest - pcm.samples.begin()) / pcm.sampleRate;
        EXPECT_LE(peakTime, c.attackWithin) << c.id;
        // 330 is about 1% of full scale, a jump from silence small enough to accept.
        EXPECT_LT(std::abs(int(pcm.samples.front())), 330) << c.id << " starts with a click";
        EXPECT_LT(std::abs(int(pcm.samples.back())), 330) << c.id << " stops with a click";
        const size_t n = pcm.samples.size();
        // The last tenth is measured against the clip's own peak, so quiet and loud clips face the
        // same demand: a peak of 0.8 allows an RMS below 0.04.
        EXPECT_LT(Rms(pcm, n - n / 10, n), Peak(pcm) * 0.05) << c.id << " does not die away";
    }
}

TEST(SynthTest, DistantBattleFadesInAndOutForOverlappedPlays) {
    const Pcm pcm = SynthesizeClip("distantBattle_1", 0);
    const size_t n = pcm.samples.size();
    // The reference level comes from well inside the clip, away from both fades; it relies on the
    // clip lasting beyond 7 s.
    const double middle = Rms(pcm, At(pcm, 3.0), At(pcm, 7.0));
    EXPECT_LT(Rms(pcm, 0, At(pcm, 0.2)), middle * 0.4);
    EXPECT_LT(Rms(pcm, n - At(pcm, 0.2), n), middle * 0.4);
    // Rumble, not hiss: most of the energy is low. Compare the signal with its own first
    // difference, which weighs high frequencies up.
    double level = 0;
    double change = 0;
    // Starts at 1 because each difference needs a predecessor.
    for (size_t i = 1; i < n; ++i) {
        level += double(pcm.samples[i]) * pcm.samples[i];
        const double d = double(pcm.samples[i]) - pcm.samples[i - 1];
        change += d * d;
    }
    // For a pure tone the ratio is (2 sin(pi f / rate)) squared, so 0.1 corresponds to roughly 1.1
    // kHz at 22050 Hz; white noise would come out near 2.
    EXPECT_LT(change / level, 0.1);
}

TEST(SynthTest, WavFileCarriesTheSamples) {
    const Pcm pcm = SynthesizeClip("buttonClick_2", 0);
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("nml_synth_test_" + std::to_string(::getpid()) + ".wav");
    ASSERT_TRUE(WriteWav(path.string(), pcm));
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators deliver raw bytes without skipping whitespace. The extra parentheses
    // keep the line from being parsed as a function declaration.
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    // Removed before the checks, so a failing ASSERT can't leave it behind. The stream is still
    // open, which POSIX permits.
    std::filesystem::remove(path);
    // A 44-byte header, then two bytes per sample. This also guards the fixed offsets read below.
    ASSERT_EQ(b.size(), 44 + pcm.samples.size() * 2);
    // Assembles a little-endian value: bytes 22 56 00 00 in hex give 22050. Each byte is widened
    // first, since shifting a high byte by 24 as a signed int could overflow.
    auto u32 = [&](size_t at) {
        return uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) |
               (uint32_t{b[at + 3]} << 24);
    };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(24), 22050u);
    // The data chunk's size counts bytes, not samples, hence the doubling.
    EXPECT_EQ(u32(40), pcm.samples.size() * 2);
    for (size_t i = 0; i < pcm.samples.size(); i += 97) {
        // The cast restores the sign: bytes FF FF combine to 65535 and become -1.
        const int16_t s = static_cast<int16_t>(b[44 + 2 * i] | (b[45 + 2 * i] << 8));
        EXPECT_EQ(s, pcm.samples[i]);
    }
    // The directory doesn't exist, so the writer must report failure instead of creating it or
    // claiming success.
    EXPECT_FALSE(WriteWav(
        (std::filesystem::temp_directory_path() / "nml_no_such_dir" / "x.wav").string(), pcm));
}

}  // namespace
}  // namespace platform
