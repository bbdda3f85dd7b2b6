// The window's sound system on SDL's dummy audio device: a looping player's sound lasts as long as
// the player does, whatever scene change takes it away.
#include "platform/sound_system.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio_player.h"
#include "engine/game_object.h"
#include "engine/runtime.h"

namespace platform {
namespace {

TEST(SoundSystemTest, ALoopStopsWithItsPlayersScene) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    runtime.RegisterScene("Battle", [](engine::Scene& s) {
        auto& rain = s.CreateObject("Rain").AddComponent<engine::AudioPlayer>();
        rain.clip = "rain_1";
        rain.loop = true;
        rain.volume = 0.12f;
    });
    runtime.RegisterScene("Main Menu", [](engine::Scene&) {});
    runtime.LoadScene("Battle");
    engine::World::Scope scope(runtime.GetWorld());
    SoundSystem sound;
    sound.Start();
    if (!sound.HasDevice()) GTEST_SKIP() << "no dummy audio device";
    runtime.ActiveScene()->Find("Rain")->GetComponent<engine::AudioPlayer>()->Play();
    runtime.Step();
    sound.Update();
    EXPECT_EQ(sound.PlayingVoices(), 1u);
    runtime.LoadScene("Main Menu");
    runtime.Step();
    sound.Update();
    EXPECT_EQ(sound.PlayingVoices(), 0u) << "the rain went on over the menus";
}

}  // namespace
}  // namespace platform
