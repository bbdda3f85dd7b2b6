/*
 * Holds three independent pieces of scenery. Rainbow turns a sprite's hue a little on each update,
 * Wind keeps a single ambient wind sounding until a battle scene loads, and Parallax slides a
 * background layer along with the camera, shifting its base by one sprite width whenever the
 * camera has outrun it.
 */
#include "game/effects/rainbow.h"

#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/battle/battle_types.h"
#include "game/menus/player_pref_names.h"
#include "game/sound/audio.h"

namespace game {

void Rainbow::Start() {
    if (!spriteRenderer) {
        engine::GameObject* from = parent ? parent.Get() : &Owner();
        if (auto* s = from->GetComponent<engine::SpriteRenderer>())
            spriteRenderer = s->HandleAs<engine::SpriteRenderer>();
    }
    if (World().Store().Get(PlayerPrefNames::IsRainbowOn) != 0) {
        StartRainbow();
    } else {
        StopRainbow();
    }
    // Comes after the stored setting, so it turns the rainbow on even where the setting is off.
    if (startWithRainbow) StartRainbow();
}

void Rainbow::ApplyHue() {
    // The shift is a fraction of a full turn, so 90 degrees give 0.25; zero brings back the
    // sprite's own colours.
    if (auto* s = spriteRenderer.Get()) s->hueShift = isDisplayingRainbow ? hueDegrees / 360.0f : 0;
}

void Rainbow::StartRainbow() {
    material = rainbow;
    isDisplayingRainbow = true;
    // A random start keeps several rainbow sprites from changing colour in step.
    hueDegrees = World().random.Range(0, 360);
    ApplyHue();
}

void Rainbow::StopRainbow() {
    material = empty;
    isDisplayingRainbow = false;
    ApplyHue();
}

void Rainbow::OnRainbowSwitch() {
    if (isDisplayingRainbow) {
        StopRainbow();
    } else {
        StartRainbow();
    }
}

void Rainbow::Update() {
    if (!isDisplayingRainbow) return;
    // One degree per update whatever the frame time, so the cycle runs faster at a higher frame
    // rate: at 60 updates a second it takes about six seconds.
    hueDegrees = hueDegrees >= 360 ? 0 : hueDegrees + 1;
    ApplyHue();
}

bool Wind::IsBattleScene(const std::string& name) {
    return name == "MultiplayerLevelTemplate" || name == "FreeplayLevelTemplate" ||
           name == "CampaignLevelTemplate" || name == "Tutorial";
}

void Wind::Start() {
    engine::Scene& scene = GetScene();
    // The wind that came first stays; a scene's own copy gives way to it.
    bool older = false;
    for (engine::GameObject* o : scene.FindAllWithTag(tags::kWind)) {
        // The lower Id wins, so two winds cannot both give way to each other. One already being
        // removed is passed over, or the scene could end up with none.
        if (o != &Owner() && !o->IsBeingRemoved() && o->Id() < Owner().Id()) older = true;
    }
    if (older) {
        scene.Destroy(Owner());
        // Leaves before the sound starts, so the copy that gives way is not heard.
        return;
    }
    // Carrying the object across scene loads is the runtime's job; the menus' scene keeps it.
    if (!audios) {
        if (auto* a = Owner().GetComponentInChildren<Audio>()) audios = a->HandleAs<Audio>();
    }
    if (Audio* a = audios.Get()) a->PlayAmbientWind();
}

void Wind::OnSceneLoaded(const std::string& sceneName) {
    if (IsBattleScene(sceneName)) GetScene().Destroy(Owner());
}

void Parallax::Start() {
    startpos = Owner().Position().x;
    length = spriteWidth;
}

void Parallax::FixedUpdate() {
    engine::GameObject* camera = cam.Get();
    if (!camera) return;
    const float c = camera->Position().x;
    // How far the camera has moved relative to the layer. With parallaxEffect 0.5 and the camera
    // at 30, the layer is shifted by 15 and t is 15; from startpos 0 and a length of 10, startpos
    // becomes 10.
    const float t = c * (1 - parallaxEffect);
    const engine::Vec3 p = Owner().Position();
    Owner().SetPosition({startpos + c * parallaxEffect, p.y, p.z});
    // The new base shows from the next fixed step, and a step shifts it by one length at most, so
    // a long camera jump is caught up over several steps.
    if (t > startpos + length) {
        startpos += length;
    } else if (t < startpos - length) {
        startpos -= length;
    }
}

}  // namespace game
