/*
 * Flips the stored sound flags from the settings buttons and carries the change to the listed
 * players through their volume alone, so no clip is stopped or restarted. Start shows the stored
 * state on the button; SetSound and SetAmbience each flip one flag, walk their own list of players
 * and then update the picture. The other two components act once, at their start: one takes its
 * player's volume from the flag, the other moves its object to the camera's height and depth.
 */
#include "game/sound/set_audio.h"

#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/battle/battle_types.h"
#include "game/menus/player_pref_names.h"
#include "game/sound/audio.h"

namespace game {
namespace {

// Returns the value from before the flip, so true means the flag is now off. A nonzero value
// counts as on: 5 becomes 0, and 0 becomes 1.
bool Toggle(const engine::IntKey& key) {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    const bool wasOn = store.Get(key) != 0;
    store.Set(key, wasOn ? 0 : 1);
    return wasOn;
}

const char* TrueFalse(bool v) {
    return v ? "True" : "False";
}

}  // namespace

void SetAudio::ShowPicture(bool isOn) {
    if (auto* image = Owner().GetComponent<engine::UiImage>()) image->picture = isOn ? on : off;
}

std::string SetAudio::Picture() const {
    auto* image = Owner().GetComponent<engine::UiImage>();
    return image ? image->picture : std::string();
}

void SetAudio::Start() {
    const engine::GameObject* parent = Owner().Parent();
    if (!parent) return;
    const engine::KeyValueStore& store = World().Store();
    if (parent->Name().starts_with("Sounds")) ShowPicture(store.Get(PlayerPrefNames::Sounds) != 0);
    if (parent->Name().starts_with("Ambient"))
        ShowPicture(store.Get(PlayerPrefNames::Ambience) != 0);
}

void SetAudio::SetSound() {
    const bool wasOn = Toggle(PlayerPrefNames::Sounds);
    for (auto& h : soundsSounds) {
        if (auto* p = h.Get()) p->volume = wasOn ? 0 : kEffectsVolume;
    }
    ShowPicture(!wasOn);
    engine::Log::Info(std::string("Set sound ") + TrueFalse(!wasOn));
}

void SetAudio::SetAmbience() {
    const bool wasOn = Toggle(PlayerPrefNames::Ambience);
    engine::Scene& scene = GetScene();
    // In the main menu an empty single slot is filled with the wind player, found by tag, and
    // keeps it for later presses.
    if (scene.Name() == "Main Menu" && ambienceSounds.size() == 1 && !ambienceSounds[0]) {
        if (engine::GameObject* wind = scene.FindWithTag(tags::kWind)) {
            if (auto* p = wind->GetComponentInChildren<engine::AudioPlayer>(true))
                ambienceSounds[0] = p->HandleAs<engine::AudioPlayer>();
        }
    }
    for (auto& h : ambienceSounds) {
        engine::AudioPlayer* p = h.Get();
        if (!p) continue;
        if (wasOn) {
            p->volume = 0;
            continue;
        }
        const Audio* audio = p->Owner().GetComponent<Audio>();
        if (!audio) continue;
        // The clip the player holds now decides its volume; with some other clip it keeps the one
        // it had. These are SetAudio's own constants: rain comes back at 0.06, where Audio starts
        // it at 0.12.
        if (p->clip == audio->distantBattle_1) p->volume = kBattleVolume;
        if (p->clip == audio->rain_1) p->volume = kRainVolume;
        if (p->clip == audio->wind_1) p->volume = kWindVolume;
    }
    ShowPicture(!wasOn);
    engine::Log::Info(std::string("Set ambience ") + TrueFalse(!wasOn));
}

void SetAudioButtons::Start() {
    if (!audioSource) {
        if (auto* p = Owner().GetComponent<engine::AudioPlayer>())
            audioSource = p->HandleAs<engine::AudioPlayer>();
    }
    if (auto* p = audioSource.Get())
        p->volume = World().Store().Get(PlayerPrefNames::Sounds) != 0 ? 0.1f : 0;
}

void AudioSourcePosition::Start() {
    engine::GameObject* camera = cam.Get();
    if (!camera) camera = GetScene().Find("Main Camera");
    if (!camera) return;
    const engine::Vec3 c = camera->Position();
    // Only y and z are copied: an object at x = 5 with the camera at (0, 2, -10) ends at (5, 2,
    // -10).
    Owner().SetPosition({Owner().Position().x, c.y, c.z});
}

}  // namespace game
