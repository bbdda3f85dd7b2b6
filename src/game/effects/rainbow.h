#pragma once
// The rainbow look: a sprite's hue starts somewhere random and turns one degree every frame.
// Ambient wind of the menus; background layers that scroll against the camera.
#include <string>

#include "engine/audio_player.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/sprite.h"

namespace game {

class Audio;

class Rainbow : public engine::Component {
  public:
    engine::ObjectHandle parent;
    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    // The two looks; the renderer reads the sprite's hue shift only with the rainbow one.
    std::string empty = "default";
    std::string rainbow = "rainbow";
    bool startWithRainbow = false;
    bool isDisplayingRainbow = false;
    int hueDegrees = 0;
    std::string material;  // the look the sprite has now

    void StartRainbow();
    void StopRainbow();
    void OnRainbowSwitch();

    void Start() override;
    void Update() override;

  private:
    void ApplyHue();
};

class Wind : public engine::Component {
  public:
    engine::Handle<Audio> audios;
    // The wind plays only in the menus: after one of these scenes loads, the wind goes.
    static bool IsBattleScene(const std::string& sceneName);
    // Call after a scene has been loaded (the wind object is carried across loads).
    void OnSceneLoaded(const std::string& sceneName);
    void Start() override;
};

class Parallax : public engine::Component {
  public:
    engine::ObjectHandle cam;
    float parallaxEffect = 0;
    float startpos = 0;
    float length = 0;
    // The layer sprite's width in world units (twice its half-width); set by the scene, since the
    // engine's sprites have no size of their own.
    float spriteWidth = 0;

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace game
