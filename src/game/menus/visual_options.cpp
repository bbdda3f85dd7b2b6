/*
 * Carries the visual settings between the store and what the player sees. Sliders and switches
 * write a setting and, where they can, apply it at once, while the Start methods bring the stored
 * values back when a scene opens. Brightness and saturation end in the scene's colour grading, and
 * particle quality ends in the burst counts of each explosion's emitters.
 */
#include "game/menus/visual_options.h"

#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "game/menus/player_pref_names.h"

namespace game {

namespace {
engine::KeyValueStore& Store() {
    return engine::KeyValueStore::Current();
}
const char* OnOff(bool on) {
    return on ? "On" : "Off";
}

// A stored 0 is a missing value: the key's fallback is taken and stored.
float ZeroMeansFallback(const engine::RealKey& key) {
    float v = Store().Get(key);
    // Zero can stand for missing because neither slider reaches it: brightness runs from 4 to 12
    // and scrolling speed from 0.005 to 0.045.
    if (v == 0) {
        v = key.fallback;
        Store().Set(key, v);
    }
    return v;
}
}  // namespace

// Falls as the setting grows: 4 gives 191 / 40 = 4.775 and 12 gives 191 / 120, about 1.59. The
// setting must not be 0.
float BrightnessFilter(float brightness) {
    return 191.0f / (10.0f * brightness);
}

float StoredBrightness() {
    return ZeroMeansFallback(PlayerPrefNames::BrightnesSlider);
}

float StoredScrollingSpeed() {
    return ZeroMeansFallback(PlayerPrefNames::ScrollingSpeed);
}

void ApplyBrightness(engine::ColorGrading& grading, float brightness) {
    // The screen's grading multiplies each channel, so the default brightness draws the picture
    // as painted and other settings scale it by their filter's ratio to the default's.
    const float f = BrightnessFilter(brightness) / BrightnessFilter(kDefaultBrightness);
    // The constants cancel, leaving default divided by setting: half the default doubles each
    // channel. All three get the same factor, so the hue does not shift.
    grading.colorFilter.r = grading.colorFilter.g = grading.colorFilter.b = f;
}

// The colour look's 8.8 becomes 0, while -100 and anything below it is held at -100.
void ApplySaturation(engine::ColorGrading& grading, float saturation) {
    grading.saturation = saturation <= kBlackAndWhiteSaturation ? kBlackAndWhiteSaturation
                                                                : saturation - kColourSaturation;
}

void SetPPP::Start() {
    if (!ppp) {
        if (auto* own = Owner().GetComponent<engine::ColorGrading>())
            ppp = own->HandleAs<engine::ColorGrading>();
    }
    // Read before the grading is checked, so a missing brightness is written back even when there
    // is nothing to apply it to.
    const float b = StoredBrightness();
    if (!ppp) return;
    ApplyBrightness(*ppp, b);
    ApplySaturation(*ppp, Store().Get(PlayerPrefNames::IsBlackAndWhite) ? kBlackAndWhiteSaturation
                                                                        : kColourSaturation);
}

void BrightnessSlider::Start() {
    float b = Store().Get(PlayerPrefNames::BrightnesSlider);
    // The default is used only to place the handle; unlike StoredBrightness, this does not write
    // it to the store.
    if (b == 0) b = kDefaultBrightness;
    if (slider) slider->value = ToSlider(b);
}

void BrightnessSlider::ChangeColorFilterIntensity() {
    if (!slider) return;
    // A slider at 0.25 gives 12 - 0.25 * 8 = 10, and ToSlider turns 10 back into 0.25.
    const float b = FromSlider(slider->value);
    Store().Set(PlayerPrefNames::BrightnesSlider, b);
    if (ppp) ApplyBrightness(*ppp, b);
}

void ScrollingSpeedSlider::Start() {
    const float s = StoredScrollingSpeed();
    if (slider) slider->value = ToSlider(s);
}

void ScrollingSpeedSlider::ChangeScrollingSpeed() {
    if (!slider) return;
    // A slider at 0.25 gives 0.005 + 0.25 * 0.04 = 0.015.
    const float s = FromSlider(slider->value);
    Store().Set(PlayerPrefNames::ScrollingSpeed, s);
    // Nobody may be listening, and calling an empty std::function throws.
    if (swipeMove) swipeMove(s);
}

// Sets only the two labels; the stored look reaches the grading through SetPPP.
void VisualsScript::Start() {
    ChangeTextRainbow(Store().Get(PlayerPrefNames::IsRainbowOn) != 0);
    ChangeTextBlackAndWhite(Store().Get(PlayerPrefNames::IsBlackAndWhite) != 0);
}

void VisualsScript::SwitchRainbow() {
    // The new state is the opposite of the stored one, and any value other than 0 counts as on.
    const bool on = Store().Get(PlayerPrefNames::IsRainbowOn) == 0;
    Store().Set(PlayerPrefNames::IsRainbowOn, on ? 1 : 0);
    ChangeTextRainbow(on);
    engine::Log::Info(on ? "Rainbow: true" : "Rainbow: false");
}

void VisualsScript::SwitchBlackAndWhite() {
    const bool on = Store().Get(PlayerPrefNames::IsBlackAndWhite) == 0;
    Store().Set(PlayerPrefNames::IsBlackAndWhite, on ? 1 : 0);
    // The grading is looked up by tag because this component holds no handle to it. Without such
    // an object the choice is still stored, and SetPPP applies it at its next start.
    if (engine::GameObject* pp = GetScene().FindWithTag("PostProcessing")) {
        if (auto* grading = pp->GetComponent<engine::ColorGrading>())
            ApplySaturation(*grading, on ? kBlackAndWhiteSaturation : kColourSaturation);
    }
    ChangeTextBlackAndWhite(on);
    engine::Log::Info(on ? "BlackAndWhite: true" : "BlackAndWhite: false");
}

void VisualsScript::ChangeTextRainbow(bool isRainbowOn) {
    if (textRainbow) textRainbow->text = OnOff(isRainbowOn);
}

void VisualsScript::ChangeTextBlackAndWhite(bool isOn) {
    if (textBlackAndWhite) textBlackAndWhite->text = OnOff(isOn);
}

void VisualsUnlockerBlackWhite::Start() {
    const int n = Store().Get(PlayerPrefNames::OverallCreated);
    // Either the stored unlock flag or 5000 created units opens the button.
    const bool unlocked = Store().Get(PlayerPrefNames::IsRainbowUnlocked) != 0 || n > 4999;
    // The count stops at the goal: 1234 units read "1234 / 5000", while 7200 read "5000 / 5000".
    if (text) text->text = (unlocked ? std::string("5000") : std::to_string(n)) + backText;
    if (button) button->interactable = unlocked;
}

void VisualsUnlockerRainbow::Start() {
    const bool beaten = Store().Get(PlayerPrefNames::BeatCampaign) != 0;
    if (text) text->text = beaten ? "Campaign beaten!" : "Campaign not beaten!";
    if (button) button->interactable = beaten;
}

void ParticleOptions::Start() {
    // Tests for presence rather than for 0, because 0 is a real choice here: particles off.
    if (!Store().Has(PlayerPrefNames::ParticleQuality))
        Store().Set(PlayerPrefNames::ParticleQuality, kDefaultParticleQuality);
    ShowQuality(Store().Get(PlayerPrefNames::ParticleQuality));
}

void ParticleOptions::Choose(int quality) {
    ShowQuality(quality);
    Store().Set(PlayerPrefNames::ParticleQuality, quality);
}

void ParticleOptions::ShowQuality(int quality) {
    // The button of the current quality is the one that cannot be pressed.
    if (off) off->interactable = quality != 0;
    if (low) low->interactable = quality != 1;
    // Anything other than 0 or 1 counts as high, as it does in BurstsFor.
    if (high) high->interactable = quality == 0 || quality == 1;
}

bool PressSliderAt(engine::Scene& scene, engine::Vec2 point) {
    engine::UiSlider* hit = nullptr;
    // The search does not stop at the first hit: layers and objects are walked in drawing order,
    // and the last match wins.
    for (engine::Canvas* layer : engine::ShownLayers(scene)) {
        for (engine::GameObject* o : engine::DrawOrder(layer->Owner())) {
            auto* slider = o->GetComponent<engine::UiSlider>();
            auto* rect = o->GetComponent<engine::RectTransform>();
            if (!slider || !rect || !slider->IsActiveAndEnabled()) continue;
            if (rect->Rect().Contains(point)) hit = slider;  // later drawn is on top
        }
    }
    if (!hit) return false;
    const engine::ScreenRect r = hit->Owner().GetComponent<engine::RectTransform>()->Rect();
    // A slider starting at x 100 and 200 wide, pressed at 150, is set to 0.25. A rect without
    // width gives 0 instead of a division by zero.
    hit->SetValue(r.width > 0 ? (point.x - r.x) / r.width : 0);
    return true;
}

ParticleBursts BurstsFor(int quality, bool isGrenade) {
    if (quality == 0) return {};
    // Low quality leaves smoke out altogether and shrinks the other two bursts.
    if (quality == 1) return isGrenade ? ParticleBursts{35, 0, 50} : ParticleBursts{80, 0, 100};
    return isGrenade ? ParticleBursts{75, 100, 100} : ParticleBursts{250, 500, 500};
}

void ParticleHandler::Start() {
    // Read once at the start, so a changed quality shows in explosions that start afterwards.
    const ParticleBursts b = BurstsFor(Store().Get(PlayerPrefNames::ParticleQuality), isGrenade);
    const auto set = [](engine::Handle<engine::ParticleEmitter>& e, int count) {
        if (!e) return;
        e->burstCount = count;
        // Hides the emitter's whole object, so each emitter needs an object of its own; a shared
        // one would follow whichever is set last.
        e->Owner().SetActive(count > 0);
    };
    set(dirt, b.dirt);
    set(smoke, b.smoke);
    set(fire, b.fire);
}

}  // namespace game
