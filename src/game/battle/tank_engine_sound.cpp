/*
 * Loops one of two engine sounds, picked at random, until StopPlayingEngine is called or a
 * repeated check finds the stored sound setting at 0.
 */
#include "game/battle/tank_engine_sound.h"

#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/menus/player_pref_names.h"

namespace game {
namespace {
constexpr double kSoundsCheckSeconds = 3;
}  // namespace

void TankEngineSound::Start() {
    // Players assigned beforehand are kept; otherwise the object's first two are taken, and
    // source2 stays empty if there is just one.
    if (!source1) {
        const auto players = Owner().GetComponents<engine::AudioPlayer>();
        if (!players.empty()) source1 = players[0]->HandleAs<engine::AudioPlayer>();
        if (players.size() > 1) source2 = players[1]->HandleAs<engine::AudioPlayer>();
    }
    if (engine::AudioPlayer* p = source1.Get()) {
        p->clip = World().random.Range(0, 2) == 0 ? "runningEngine" : "runningEngine2";
        p->loop = true;
        p->Play();
    }
    InvokeRepeating("CheckSounds", 0, kSoundsCheckSeconds, [this] { CheckSounds(); });
}

void TankEngineSound::CheckSounds() {
    // This works one way: setting the value back to non-zero does not restart the loop.
    if (World().Store().Get(PlayerPrefNames::Sounds) != 0) return;
    if (engine::AudioPlayer* p = source1.Get()) {
        p->loop = false;
        p->Stop();
    }
}

void TankEngineSound::StopPlayingEngine() {
    if (engine::AudioPlayer* p = source1.Get()) p->Stop();
    if (engine::AudioPlayer* p = source2.Get()) p->Stop();
}

}  // namespace game
