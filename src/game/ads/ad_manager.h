#pragma once
// Adverts between screens and the privacy answer. A menu button that changes the screen into a
// battle hands its target to the advert manager, which (with adverts on) shows a short warning,
// waits five real seconds, shows the advert and only then lets the screen change go on. Whatever
// the advertising service does (never loads, fails to show), the screen change goes on.
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/scene.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/ads/advert_service.h"
#include "game/menus/scene_transitions.h"

namespace game {

inline constexpr const char* kTransitionTag = "Transition";
inline constexpr const char* kAdClockTag = "AdClock";
inline constexpr const char* kInformationsScene = "Informations";

// The stored advert unit id and services environment, or their defaults when missing or empty.
std::string StoredAdUnitId();
std::string StoredServicesEnvironment();

class AdManager : public engine::Component {
  public:
    std::string adUnitId;  // taken from the settings at start when empty
    std::unique_ptr<InterstitialAd> interstitialAd;
    std::string scene;
    engine::Handle<SceneTransitions> sceneTransitions;
    // How the screen changes to `scene` when the advert is over: the screen-change component's
    // sequence when unset; a screen that starts its battle its own way (the campaign's level
    // selection) names that way here.
    std::function<void(const std::string& scene)> changeScreen;
    // Makes the warning shown before an advert; a plain object named "AdWarning" when unset.
    engine::Template adWarning;
    static constexpr double kWarningSeconds = 5;  // real seconds
    // Real seconds after which an advert that never reported its end is given up.
    static constexpr double kLongestAdvertSeconds = 60;

    ~AdManager() override;
    void Start() override;
    void ShowInterstitialAds(const std::string& _scene);
    void ContinueSceneTransition();
    void LoadInterstitialAd();
    // An advert is on its way (warning, wait or card): a second press only waits for it.
    bool Busy() const { return busy; }

  private:
    engine::Sequence ShowAfterWarning();
    void CreateWarning();
    void ReleaseAd();
    // The advert's end: goes on once, whichever event comes first.
    void Finish();
    bool busy = false;
};

class AdButton : public engine::Component {
  public:
    engine::Handle<engine::UiButton> button;
    engine::Handle<engine::UiText> text;
    void Start() override;
    void ChangeButton();
};

// Real time since the last advert, kept for the whole run.
class AdClock : public engine::Component {
  public:
    float timeSinceLastAd = 0;
    static inline engine::CurrentPointer<AdClock> current;
    ~AdClock() override;
    void Start() override;
    void Update() override;
    void ResetTimer() { timeSinceLastAd = 0; }
};

class PolicyConsent : public engine::Component {
  public:
    engine::Handle<engine::Canvas> ChangesApplyCanvas;
    void Accept();
    void Decline();
    void TryShowChangesApplyCanvas();
};

class InitializeServices : public engine::Component {
  public:
    std::string environment;  // taken from the settings at start when empty ("production")
    void Start() override;
};

}  // namespace game
