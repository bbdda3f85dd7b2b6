/*
 * Checks which clip is requested, at what volume, when and on which player, by recording requests
 * instead of listening to sound. The fixture subscribes to the static onPlay event and copies each
 * request into a list that the tests read back. Tests set the "Sounds" and "Ambience" flags in an
 * in-memory store, call an audio component or a toggle, then compare the list, the player volumes
 * or the log. Frames advance only when a test calls Run, so repeat times can be checked exactly to
 * a frame.
 */
#include "game/sound/audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio_player.h"
#include "engine/clock.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "game/sound/audio_manager.h"
#include "game/sound/clip_lengths.h"
#include "game/sound/clips.h"
#include "game/sound/set_audio.h"

namespace game {
namespace {

// Volume and time are copied at the moment of the request, so later changes to the player don't
// alter them. The player pointer serves only to tell players apart.
struct Request {
    const engine::AudioPlayer* player;
    std::string clip;
    float volume;
    double time;
};

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime.GetWorld().random.Seed(3);
        runtime.GetWorld().UseStore(&store);
        // The clip length hook is static and outlives the test, so its old value is kept before it
        // is replaced and TearDown puts it back.
        savedLength = engine::AudioPlayer::clipLength;
        engine::AudioPlayer::clipLength = nullptr;
        UseSynthClipLengths();
        listener = engine::AudioPlayer::onPlay.Subscribe(
            [this](engine::AudioPlayer& p, const std::string& clip) {
                requests.push_back({&p, clip, p.volume, engine::Time::GameTime()});
            });
        // The scene's builder adds nothing, so a test creates the objects it needs itself.
        runtime.RegisterScene(sceneName, [](engine::Scene&) {});
        runtime.LoadScene(sceneName);
    }
    void TearDown() override {
        // The listener captures this fixture while onPlay is static. Left subscribed, it would be
        // called in a later test with a destroyed fixture.
        engine::AudioPlayer::onPlay.Unsubscribe(listener);
        engine::AudioPlayer::clipLength = savedLength;
    }
    engine::Scene& Scene() { return *runtime.ActiveScene(); }
    Audio& MakeAudio() {
        engine::GameObject& o = Scene().CreateObject("Audio");
        return o.AddComponent<Audio>();
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame at 60 per second. Run(1.0 / 60) gives 1.5, cut to
        // 1 frame, and a product a hair below 1 still doesn't drop to none.
        const long long frames = static_cast<long long>(seconds * 60 + 0.5);
        for (long long i = 0; i < frames; ++i) runtime.Step();
    }

    std::string sceneName = "FreeplayLevelTemplate";
    // The store is declared before the runtime whose world is given its address, so it is
    // destroyed after it. The scope comes after the runtime for the same reason: it ends first.
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    std::vector<Request> requests;
    int listener = 0;
    double (*savedLength)(const std::string&) = nullptr;
};

TEST_F(AudioTest, EffectsNeedSoundsButTheBackgroundAlwaysStarts) {
    struct Case {
        int sounds, ambience;
        std::size_t effects;
        float battleVolume, rainVolume;
    };
    // A background clip is requested even with Ambience off, but at volume 0, while an effect with
    // Sounds off makes no request. For {1, 0} the list holds the rifle shot, then the battle at 0,
    // then the rain at 0.
    for (const Case c : {Case{0, 0, 0, 0, 0}, Case{0, 1, 0, 0.2f, 0.12f}, Case{1, 0, 1, 0, 0},
                         Case{1, 1, 1, 0.2f, 0.12f}}) {
        SCOPED_TRACE("Sounds " + std::to_string(c.sounds) + " Ambience " +
                     std::to_string(c.ambience));
        // The counts below are for one case alone, so requests of the previous case must go first.
        requests.clear();
        store.SetInt("Sounds", c.sounds);
        store.SetInt("Ambience", c.ambience);
        Audio& effects = MakeAudio();
        effects.PlaySound(clips::kRifleShot1);
        EXPECT_EQ(requests.size(), c.effects);
        Audio& background = MakeAudio();
        background.PlayAmbientBattle();
        ASSERT_EQ(requests.size(), c.effects + 1);
        EXPECT_EQ(requests.back().clip, "distantBattle_1");
        EXPECT_FLOAT_EQ(requests.back().volume, c.battleVolume);
        Audio& rain = MakeAudio();
        rain.PlayAmbientRain();
        EXPECT_EQ(requests.back().clip, "rain_1");
        EXPECT_FLOAT_EQ(requests.back().volume, c.rainVolume);
        EXPECT_TRUE(rain.audioSource->loop);
    }
}

TEST_F(AudioTest, DistantBattleRepeatsEverySevenSecondsOnAlternatingPlayers) {
    store.SetInt("Ambience", 1);
    // The clip lasts 10 s but starts again every 7 s, so neighbouring plays overlap by 3 s. That
    // overlap is why one player isn't enough.
    ASSERT_DOUBLE_EQ(engine::AudioPlayer::ClipLength("distantBattle_1"), 10);
    engine::LogCapture log;
    Audio& audio = MakeAudio();
    Run(1.0 / 60);
    audio.PlayAmbientBattle();
    EXPECT_TRUE(log.Contains("Time 7"));
    // 22 s lies past the repeat at 21 s and well before the one at 28 s, which fixes the count at
    // four.
    Run(22);
    ASSERT_EQ(requests.size(), 4u);  // now, 7 s, 14 s, 21 s
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // A repeat can only start on a frame, so the tolerance is a little over one frame of about
        // 0.0167 s.
        EXPECT_NEAR(requests[i].time - requests[0].time, 7.0 * i, 0.02);
        EXPECT_EQ(requests[i].player,
                  i % 2 == 0 ? audio.audioSource.Get() : audio.audioSource2.Get())
            << "the clip still playing keeps its player";
    }
}

TEST_F(AudioTest, EveryClipTheGameNamesHasALength) {
    for (std::string_view clip : clips::kAll) {
        EXPECT_GT(SynthClipLength(clip), 0) << clip;
        EXPECT_TRUE(clips::IsKnownClip(clip));
    }
    EXPECT_FALSE(clips::IsKnownClip("trumpet"));
    // An unknown clip has length 0, which is why the loop above asks for more than 0.
    EXPECT_EQ(SynthClipLength("trumpet"), 0);
}

TEST_F(AudioTest, SoundToggleFlipsTheFlagMutesItsPlayersAndSwapsThePicture) {
    store.SetInt("Sounds", 1);
    engine::GameObject& parent = Scene().CreateObject("SoundsButton");
    engine::GameObject& button = Scene().CreateObject("Toggle", &parent);
    button.AddComponent<engine::UiImage>();
    SetAudio& toggle = button.AddComponent<SetAudio>();
    engine::GameObject& click = Scene().CreateObject("Click");
    auto& player = click.AddComponent<engine::AudioPlayer>();
    player.volume = 0.1f;
    // The toggle mutes the players in this list, so the player has to be entered before SetSound
    // is called.
    toggle.soundsSounds.push_back(player.HandleAs<engine::AudioPlayer>());
    Run(1.0 / 60);
    EXPECT_EQ(toggle.Picture(), toggle.on);
    engine::LogCapture log;
    toggle.SetSound();
    EXPECT_EQ(store.GetInt("Sounds"), 0);
    EXPECT_EQ(player.volume, 0);
    EXPECT_EQ(toggle.Picture(), toggle.off);
    EXPECT_TRUE(log.Contains("Set sound False"));
    toggle.SetSound();
    EXPECT_EQ(store.GetInt("Sounds"), 1);
    // The muted player's own volume is 0 by now, so the 0.1 has to come back from somewhere other
    // than that field.
    EXPECT_FLOAT_EQ(player.volume, 0.1f);
    EXPECT_EQ(toggle.Picture(), toggle.on);
}

TEST_F(AudioTest, AmbienceOnInTheMainMenuRaisesTheWindThroughAnEmptyEntry) {
    // SetUp has already loaded a scene under the default name. From here on Scene() gives the main
    // menu.
    sceneName = "Main Menu";
    runtime.RegisterScene(sceneName, [](engine::Scene&) {});
    runtime.LoadScene(sceneName);
    store.SetInt("Ambience", 0);
    engine::GameObject& wind = Scene().CreateObject("Wind");
    wind.SetTag("Wind");
    auto& windPlayer = wind.AddComponent<engine::AudioPlayer>();
    Audio& windAudio = wind.AddComponent<Audio>();
    windAudio.PlayAmbientWind();
    EXPECT_EQ(windPlayer.volume, 0);
    engine::GameObject& button = Scene().CreateObject("Toggle");
    SetAudio& toggle = button.AddComponent<SetAudio>();
    // The only entry is an empty handle, which must be skipped without harm. The wind's player is
    // not in the list, so its volume can only change by another route.
    toggle.ambienceSounds.push_back({});
    toggle.SetAmbience();
    EXPECT_EQ(store.GetInt("Ambience"), 1);
    EXPECT_FLOAT_EQ(windPlayer.volume, 0.1f);
    toggle.SetAmbience();
    EXPECT_EQ(windPlayer.volume, 0);
}

TEST_F(AudioTest, NamedSoundsPlayAtFullVolumeAndUnknownNamesAreLogged) {
    engine::GameObject& o = Scene().CreateObject("AudioManager");
    // The instance is static, so one left over from elsewhere would keep this manager from taking
    // its place. It is cleared again at the end because the manager goes with its scene.
    AudioManager::instance = nullptr;
    Sound click;
    click.name = "Click";
    click.clip = "buttonClick_1";
    click.volume = 0.3f;
    AudioManager& manager = o.AddComponent<AudioManager>(std::vector<Sound>{click}, "Effects");
    engine::GameObject& o2 = Scene().CreateObject("AudioManager2");
    o2.AddComponent<AudioManager>();
    EXPECT_EQ(AudioManager::instance, &manager) << "the first manager stays the instance";
    manager.Play("Click");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].clip, "buttonClick_1");
    // The sound's own volume of 0.3 is not applied to the request.
    EXPECT_EQ(requests[0].volume, 1);
    engine::LogCapture log;
    manager.Play("Trumpet");
    EXPECT_TRUE(log.Contains("Sound: Trumpet not found!"));
    EXPECT_EQ(requests.size(), 1u);
    // The sound was given no group of its own; "Effects" comes from the manager's second argument.
    EXPECT_EQ(manager.sounds[0].mixerGroup, "Effects");
    AudioManager::instance = nullptr;
}

}  // namespace
}  // namespace game
