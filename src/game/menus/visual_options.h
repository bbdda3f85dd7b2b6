#pragma once
// The looks the settings screens adjust: brightness and black-and-white through the screen's
// colour grading, the rainbow look of the units, the particle amount of explosions and the camera's
// scrolling speed. All of them live in the stored settings.
#include <string>

#include "engine/color_grading.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/particle_emitter.h"
#include "engine/ui.h"

namespace game {

// The colour filter for a brightness setting (3.08 at the default).
float BrightnessFilter(float brightness);
// The stored brightness; 0 (or missing) is taken as the default and written back.
float StoredBrightness();
// The stored scrolling speed; 0 (or missing) is taken as the default and written back.
float StoredScrollingSpeed();
// The looks' saturation values (-100 black and white, 8.8 the colour look).
inline constexpr float kBlackAndWhiteSaturation = -100;
inline constexpr float kColourSaturation = 8.8f;
// Sets the grading for a look's saturation: the colour look is the art as painted (no grading,
// which costs nothing to draw), black and white greys it.
void ApplySaturation(engine::ColorGrading& grading, float saturation);
// Sets the grading's channels to the setting's filter relative to the default's.
void ApplyBrightness(engine::ColorGrading& grading, float brightness);

// Brings the stored brightness and look to the scene's colour grading before the first frame.
class SetPPP : public engine::Component {
  public:
    engine::Handle<engine::ColorGrading> ppp;  // this object's when not set
    void Start() override;
};

class BrightnessSlider : public engine::Component {
  public:
    engine::Handle<engine::ColorGrading> ppp;
    engine::Handle<engine::UiSlider> slider;
    // The slider runs 0..1 over this range of settings, the larger (darker) setting on the left:
    // the filter falls as the setting grows, and the picture should brighten to the right.
    static constexpr float kMin = 4, kMax = 12;
    static float FromSlider(float value) { return kMax - value * (kMax - kMin); }
    static float ToSlider(float brightness) { return (kMax - brightness) / (kMax - kMin); }
    void Start() override;
    void ChangeColorFilterIntensity();
};

class ScrollingSpeedSlider : public engine::Component {
  public:
    engine::Handle<engine::UiSlider> slider;
    // Camera speeds from slow to fast; the default sits a quarter of the way up.
    static constexpr float kMin = 0.005f, kMax = 0.045f;
    static float FromSlider(float value) { return kMin + value * (kMax - kMin); }
    static float ToSlider(float speed) { return (speed - kMin) / (kMax - kMin); }
    // Told the new speed at once (the battle camera, when there is one).
    std::function<void(float)> swipeMove;
    void Start() override;
    void ChangeScrollingSpeed();
};

class VisualsScript : public engine::Component {
  public:
    engine::Handle<engine::UiText> textRainbow, textBlackAndWhite;
    void Start() override;
    void SwitchRainbow();
    void SwitchBlackAndWhite();
    void ChangeTextRainbow(bool isRainbowOn);
    void ChangeTextBlackAndWhite(bool isOn);
};

class VisualsUnlockerBlackWhite : public engine::Component {
  public:
    engine::Handle<engine::UiText> text;
    engine::Handle<engine::UiButton> button;
    std::string backText = " / 5000";
    void Start() override;
};

class VisualsUnlockerRainbow : public engine::Component {
  public:
    engine::Handle<engine::UiText> text;
    engine::Handle<engine::UiButton> button;
    std::string backText = " / 10000";
    void Start() override;
};

class ParticleOptions : public engine::Component {
  public:
    engine::Handle<engine::UiButton> off, low, high;
    void Start() override;
    void Off() { Choose(0); }
    void Low() { Choose(1); }
    void High() { Choose(2); }

  private:
    void Choose(int quality);
    void ShowQuality(int quality);
};

// Sets the topmost shown slider under a reference-screen point to the point's place along it and
// tells its listener; false when no slider is there.
bool PressSliderAt(engine::Scene& scene, engine::Vec2 referencePoint);

// The burst sizes of one explosion at a particle quality (0 for an emitter that stays hidden).
struct ParticleBursts {
    int dirt = 0, smoke = 0, fire = 0;
};
ParticleBursts BurstsFor(int quality, bool isGrenade);

// Sizes the three emitters of an explosion to the stored quality and shows the ones it uses.
class ParticleHandler : public engine::Component {
  public:
    engine::Handle<engine::ParticleEmitter> dirt, smoke, fire;
    bool isGrenade = false;
    void Start() override;
};

}  // namespace game
