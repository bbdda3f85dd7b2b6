/*
 * Puts an advert between a menu and the next screen, and keeps the related settings. Start
 * initializes the service and loads one advert ahead; ShowInterstitialAds remembers the target
 * scene and runs the warning, the wait and the advert as a sequence. The closed event, the failed
 * event and the time limit all meet in Finish, where busy lets the screen change go on once.
 * Smaller components switch adverts on and off, time the gap since the last one, store the privacy
 * answer and start the online services.
 */
#include "game/ads/ad_manager.h"

#include <exception>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "game/battle/battle_record.h"
#include "game/menus/player_pref_names.h"

namespace game {

namespace {
using P = PlayerPrefNames;

engine::KeyValueStore& Store() {
    return engine::KeyValueStore::Current();
}

// An empty text counts as a missing one.
std::string TextOrFallback(const engine::TextKey& key) {
    std::string v = Store().Get(key);
    return v.empty() ? std::string(key.fallback) : v;
}

// What a driving script (and the trace) sees of the advert's course.
void Trace(const char* state) {
    BattleRecord::Report("advert", {{"state", state}});
}
}  // namespace

std::string StoredAdUnitId() {
    return TextOrFallback(P::AdUnitId);
}

std::string StoredServicesEnvironment() {
    return TextOrFallback(P::ServicesEnvironment);
}

AdManager::~AdManager() {
    ReleaseAd();
}

void AdManager::ReleaseAd() {
    if (!interstitialAd) return;
    // Destroy frees what the advert holds before the object itself goes. The pointer is empty
    // afterwards, so releasing twice does nothing.
    interstitialAd->Destroy();
    interstitialAd.reset();
}

void AdManager::Start() {
    if (adUnitId.empty()) adUnitId = StoredAdUnitId();
    // The callback may arrive after this component is gone, so it holds a handle and checks it
    // instead of capturing this.
    auto self = HandleAs<AdManager>();
    CurrentAdvertService().Initialize([self] {
        engine::Log::Info("MobileAds initialized.");
        if (AdManager* m = self.Get()) m->LoadInterstitialAd();
    });
}

void AdManager::LoadInterstitialAd() {
    ReleaseAd();
    engine::Log::Info("Loading the interstitial ad.");
    AdRequest request;
    // Only a stored 1 counts as consent; a missing answer is sent as a refusal.
    request.playerConsented = Store().Has(P::AcceptedPolicy) && Store().Get(P::AcceptedPolicy) == 1;
    auto self = HandleAs<AdManager>();
    CurrentAdvertService().Load(
        adUnitId, request,
        [self](std::unique_ptr<InterstitialAd> ad, std::optional<AdError> error) {
            AdManager* m = self.Get();
            if (!m) {
                // With the manager gone nobody else will release the advert, so it is destroyed
                // here.
                if (ad) ad->Destroy();
                return;
            }
            // An advert that comes together with an error is dropped too. interstitialAd then
            // stays empty, and ShowAfterWarning moves on without an advert.
            if (!ad || error) {
                engine::Log::Error("interstitial ad failed to load an ad with error : " +
                                   (error ? error->message : std::string("no advert")));
                if (ad) ad->Destroy();
                return;
            }
            engine::Log::Info("Interstitial ad loaded with response : " + ad->ResponseInfo());
            // Both events are set before the advert is stored, so it can't be shown without them.
            ad->onAdFullScreenContentClosed = [self] {
                if (AdManager* a = self.Get()) {
                    Trace("closed");
                    a->Finish();
                }
            };
            ad->onAdFullScreenContentFailed = [self](const AdError& e) {
                if (AdManager* a = self.Get()) {
                    engine::Log::Error("Interstitial ad failed to show: " + e.message);
                    Trace("failed");
                    a->Finish();
                }
            };
            m->interstitialAd = std::move(ad);
        });
}

void AdManager::CreateWarning() {
    if (adWarning) {
        adWarning(GetScene(), {});
    } else {
        GetScene().CreateObject("AdWarning");
    }
}

void AdManager::ShowInterstitialAds(const std::string& _scene) {
    // Stored even while an advert is under way: a second press starts nothing new but changes
    // where the pending screen change leads.
    scene = _scene;
    if (busy) return;
    if (Store().Get(P::AdsEnabled) == 0) {
        ContinueSceneTransition();
        return;
    }
    busy = true;
    CreateWarning();
    StartSequence(ShowAfterWarning());
}

engine::Sequence AdManager::ShowAfterWarning() {
    // Without a usable advert the player doesn't sit through the wait; the screen changes at once.
    if (!interstitialAd || !interstitialAd->CanShowAd()) {
        engine::Log::Error("Interstitial ad is not ready yet.");
        Trace("not ready");
        ContinueSceneTransition();
        co_return;
    }
    CreateWarning();
    Trace("warning");
    co_await engine::WaitRealtime(kWarningSeconds);
    engine::Log::Info("Showing interstitial ad.");
    Trace("shown");
    // The advert ends through its closed or failed event, each of which goes on; one that never
    // ends keeps the player no longer than kLongestAdvertSeconds.
    if (interstitialAd) interstitialAd->Show();
    co_await engine::WaitRealtime(kLongestAdvertSeconds);
    // Still busy means neither event has ended the advert, so the limit does it.
    if (busy) {
        engine::Log::Warning("The interstitial ad did not end; the screen changes without it.");
        Trace("given up");
        Finish();
    }
}

void AdManager::Finish() {
    // Should a second ending be reported, busy is already false and the screen doesn't change
    // twice.
    if (busy) ContinueSceneTransition();
}

void AdManager::ContinueSceneTransition() {
    // Cleared before any of the ways out below, so a new request is accepted even when no screen
    // change is found.
    busy = false;
    if (changeScreen) {
        changeScreen(scene);
        return;
    }
    // The tagged object is looked up only while no live handle is held; later calls reuse the one
    // found.
    if (!sceneTransitions) {
        if (engine::GameObject* o = GetScene().FindWithTag(kTransitionTag)) {
            if (auto* t = o->GetComponent<SceneTransitions>())
                sceneTransitions = t->HandleAs<SceneTransitions>();
        }
    }
    SceneTransitions* t = sceneTransitions.Get();
    if (!t) {
        engine::Log::Warning("No screen change for the scene " + scene);
        return;
    }
    t->sceneName = scene;
    t->StartTransition();
}

void AdButton::Start() {
    if (button) button->interactable = true;
    // The label names what a press will do, not the present state: adverts on reads "Disable ads".
    if (text) text->text = Store().Get(P::AdsEnabled) != 0 ? "Disable ads" : "Enable ads";
}

void AdButton::ChangeButton() {
    const bool wasOn = Store().Get(P::AdsEnabled) != 0;
    Store().Set(P::AdsEnabled, wasOn ? 0 : 1);
    if (text) text->text = wasOn ? "Enable ads" : "Disable ads";
}

AdClock::~AdClock() {
    // A duplicate that removed itself in Start was never current, so its end must not clear the
    // pointer to the surviving clock.
    if (current.Get() == this) current = nullptr;
}

void AdClock::Start() {
    // The search counts this object as well, so more than one means another clock exists. Since
    // the clock outlives scene changes, coming back to a scene that contains one would otherwise
    // leave two.
    if (GetScene().FindAllWithTag(Owner().Tag()).size() > 1) {
        GetScene().Destroy(Owner());
        return;
    }
    current = this;
    GetScene().DontDestroyOnLoad(Owner());
}

void AdClock::Update() {
    timeSinceLastAd += World().clock.DeltaTime();
}

void PolicyConsent::Accept() {
    // The answer is read when an advert is requested, so one already loaded keeps the answer sent
    // with its own request.
    Store().Set(P::AcceptedPolicy, 1);
}

void PolicyConsent::Decline() {
    Store().Set(P::AcceptedPolicy, 0);
}

void PolicyConsent::TryShowChangesApplyCanvas() {
    if (GetScene().Name() == kInformationsScene && ChangesApplyCanvas) ChangesApplyCanvas->Show();
}

void InitializeServices::Start() {
    if (environment.empty()) environment = StoredServicesEnvironment();
    // Nothing in the game waits for the services or depends on how their start went.
    try {
        // An error text passed to the callback is ignored, and a standard exception is swallowed
        // below, so a failed start leaves the game running.
        CurrentOnlineServices().Initialize(environment, [](const std::string&) {});
    } catch (const std::exception&) {
    }
}

}  // namespace game
