// Adverts between screens, the advert switch, the privacy answer and the services' start, against
// the local house cards and against advertising services that fail in every way they can.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "game/ads/ad_manager.h"
#include "game/ads/house_cards.h"
#include "game/menus/player_pref_names.h"
#include "game/menus/scene_transitions.h"
#include "game/menus/sound_options.h"

namespace game {
namespace {

using P = PlayerPrefNames;

// A card as the scenes draw it, reduced to what the logic touches: its layer, the close button
// and the countdown.
HouseCard* PlainCard(engine::Scene& s, const HouseCardContent&) {
    // Has the signature of LocalAdvertService::presenter, and ignores the content since no test
    // reads the card's text. The object names matter: tests count and find "HouseCard" by name.
    // Button and countdown are children of the layer, and the scene owns all three, so the
    // returned pointer is good only while the card is up.
    engine::GameObject& layer = s.CreateObject("HouseCard");
    layer.AddComponent<engine::Canvas>().sortOrder = 60;
    auto& card = layer.AddComponent<HouseCard>();
    engine::GameObject& close = s.CreateObject("AdvertClose", &layer);
    card.closeButton = close.AddComponent<engine::UiButton>().HandleAs<engine::UiButton>();
    card.countdown = s.CreateObject("Countdown", &layer)
                         .AddComponent<engine::UiText>()
                         .HandleAs<engine::UiText>();
    return &card;
}

// Services that fail: the ways an advertising service can let the game down.
enum class Fault { NeverInitialises, LoadError, NeverLoads, FailsToShow, NeverEnds };

// Says it can be shown, so the manager goes through the warning and calls Show. What happens then
// depends on the fault: FailsToShow reports an error from within Show, while NeverEnds reports
// nothing at all, neither a close nor a failure.
class FailingAd : public InterstitialAd {
  public:
    explicit FailingAd(Fault fault) : fault(fault) {}
    bool CanShowAd() const override { return true; }
    void Show() override {
        // The callback is tested first because nobody may have set it.
        if (fault == Fault::FailsToShow && onAdFullScreenContentFailed)
            onAdFullScreenContentFailed(AdError{"the screen is busy"});
    }
    void Destroy() override {}
    std::string ResponseInfo() const override { return "a failing advert"; }
    Fault fault;
};

// Answers at once, inside Initialize and Load, or not at all. That makes each failure happen at a
// known moment, while the menu is opening.
class FailingService : public AdvertService {
  public:
    explicit FailingService(Fault fault) : fault(fault) {}
    void Initialize(std::function<void()> done) override {
        if (fault != Fault::NeverInitialises) done();
    }
    void Load(const std::string&, const AdRequest& request, LoadDone done) override {
        // Noted before any fault is acted on, so the request can be read back even when no advert
        // comes of it.
        lastRequest = request;
        if (fault == Fault::NeverLoads) return;
        if (fault == Fault::LoadError) {
            // An answer holds either an advert or an error: here null with an error, below an
            // advert with no error.
            done(nullptr, AdError{"no fill"});
            return;
        }
        done(std::make_unique<FailingAd>(fault), std::nullopt);
    }
    Fault fault;
    std::optional<AdRequest> lastRequest;
};

// Builds a small game of three screens: a menu with the advert manager, and two targets that have
// nothing but a transition. Time is counted in frames, 60 to the second, so waits are exact and do
// not depend on the machine.
class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The current store and the world's store are set separately and both point at the same
        // one. A test that swaps in another store must put back what it changed.
        engine::KeyValueStore::SetCurrent(&store);
        runtime.GetWorld().UseStore(&store);
        LocalAdvertService::presenter = PlainCard;
        // A menu screen with the advert manager, and the screens it leads to.
        runtime.RegisterScene("Menu", [this](engine::Scene& s) {
            // Every screen gets its own tagged transition, since a manager kept across screens has
            // to find the one of the screen it is now on.
            engine::GameObject& t = s.CreateObject("Transition");
            t.SetTag(kTransitionTag);
            t.AddComponent<SceneTransitions>();
            engine::GameObject& o = s.CreateObject("AdManager");
            // Written anew at each load of the menu, so a pointer taken before a reload is stale.
            manager = &o.AddComponent<AdManager>();
            // Read while the scene is being built, so a test has to set keepManager before
            // OpenMenu.
            if (keepManager) s.DontDestroyOnLoad(o);
        });
        for (const char* name : {"Target", "Other"}) {
            runtime.RegisterScene(name, [](engine::Scene& s) {
                engine::GameObject& t = s.CreateObject("Transition");
                t.SetTag(kTransitionTag);
                t.AddComponent<SceneTransitions>();
            });
        }
    }
    void TearDown() override {
        // These pointers, the presenter and the current store are global. The services the tests
        // install are locals and already gone by now, and the store goes with the fixture, so all
        // are cleared before the next test.
        UseAdvertService(nullptr);
        UseOnlineServices(nullptr);
        LocalAdvertService::presenter = nullptr;
        engine::KeyValueStore::SetCurrent(nullptr);
    }
    // The one frame lets the components start: after it the manager exists and has asked for its
    // advert. Settings and services must therefore be in place before this call.
    void OpenMenu() {
        runtime.LoadScene("Menu");
        runtime.Step();
    }
    // Adding a half rounds to the nearest frame, so a product that falls just short of a whole
    // number does not lose one: 4.9 seconds is 294 frames. Frames are stepped whatever the clock's
    // speed, so this also passes real time while the game stands still.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) runtime.Step();
    }
    std::string Scene() { return runtime.ActiveSceneName(); }
    int Count(const std::string& name) {
        int n = 0;
        for (const auto& o : runtime.ActiveScene()->Objects())
            if (o->Name() == name) ++n;
        return n;
    }
    // Null while no card is up, which the tests use to tell the warning from the advert.
    HouseCard* Card() { return runtime.ActiveScene()->FindComponent<HouseCard>(); }
    // Frames until the screen is `name`, or -1 after `limit` seconds.
    double SecondsUntil(const std::string& name, double limit) {
        // The frame count alone cannot tell arrival from running out of time, so the screen is
        // looked at again. A timeout gives -1, which fails the callers' lower bounds.
        const long long frames =
            runtime.RunUntil([&] { return Scene() == name; }, static_cast<long long>(limit * 60));
        return Scene() == name ? frames / 60.0 : -1;
    }

    // Members are destroyed in reverse order: the scope goes before the runtime whose world it was
    // given, and the runtime before the store its world points at.
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    // Null until OpenMenu. The object belongs to the menu scene, so after a change of screen the
    // pointer is usable only if keepManager was set.
    AdManager* manager = nullptr;
    bool keepManager = false;
};

TEST_F(AdsTest, WithAdvertsOffTheScreenChangesAtOnceWithoutAWarning) {
    store.Set(P::AdsEnabled, 0);
    OpenMenu();
    manager->ShowInterstitialAds("Target");
    EXPECT_EQ(Count("AdWarning"), 0);
    // Only the panel's half second.
    const double took = SecondsUntil("Target", 2);
    // Half a second is 30 frames; the bounds leave about six frames either way.
    EXPECT_GT(took, 0.4);
    EXPECT_LT(took, 0.6);
}

TEST_F(AdsTest, WithAdvertsOnTheWarningShowsAndTheScreenChangesOnlyOnceTheCardIsClosed) {
    store.Set(P::AdsEnabled, 1);
    engine::LogCapture log;
    OpenMenu();
    EXPECT_TRUE(log.Contains("MobileAds initialized."));
    EXPECT_TRUE(log.Contains("Loading the interstitial ad."));
    EXPECT_TRUE(log.Contains("Interstitial ad loaded with response : house card"));
    manager->ShowInterstitialAds("Target");
    EXPECT_EQ(Count("AdWarning"), 2) << "the warning, and a second one over it";
    // Stops at 4.9 of the five seconds; the 0.2 below carries it to 5.1. Checking on both sides
    // pins the moment the card appears.
    Seconds(AdManager::kWarningSeconds - 0.1);
    EXPECT_EQ(Card(), nullptr) << "five real seconds of warning first";
    EXPECT_FALSE(log.Contains("Showing interstitial ad."));
    Seconds(0.2);
    EXPECT_TRUE(log.Contains("Showing interstitial ad."));
    HouseCard* card = Card();
    ASSERT_NE(card, nullptr);
    // The card waits for the player, however long.
    card->Close();
    // The early close must not be remembered either: after 30 seconds the same card is still up,
    // and it takes a second close to go on.
    Seconds(30);
    EXPECT_EQ(Scene(), "Menu");
    ASSERT_EQ(Card(), card) << "a close before the card is closable does nothing";
    card->Close();
    const double took = SecondsUntil("Target", 2);
    EXPECT_GT(took, 0.4);
    EXPECT_LT(took, 0.6);
}

// The warning is shown even while the clock stands (a menu reached from a paused battle).
TEST_F(AdsTest, TheWarningWaitsRealTimeWhateverTheClocksSpeed) {
    store.Set(P::AdsEnabled, 1);
    OpenMenu();
    // Set after the menu has opened and before the press, so the whole warning runs with the clock
    // stopped. The last check shows that the change of screen sets the speed back to 1.
    engine::Time::SetSpeed(0);
    manager->ShowInterstitialAds("Target");
    Seconds(AdManager::kWarningSeconds + 0.1);
    ASSERT_NE(Card(), nullptr);
    Seconds(HouseCard::kClosableAfter);
    Card()->Close();
    EXPECT_GT(SecondsUntil("Target", 2), 0);
    EXPECT_FLOAT_EQ(engine::Time::Speed(), 1);
}

TEST_F(AdsTest, TheAdvertIsUsedOnceAndASecondChangeGoesAtOnce) {
    store.Set(P::AdsEnabled, 1);
    keepManager = true;  // one manager across both changes, finding each screen's transition
    engine::LogCapture log;
    OpenMenu();
    manager->ShowInterstitialAds("Target");
    // The warning, then the card's own wait, then a tenth of a second to spare, so that the next
    // Close is accepted.
    Seconds(AdManager::kWarningSeconds + HouseCard::kClosableAfter + 0.1);
    ASSERT_NE(Card(), nullptr);
    Card()->Close();
    ASSERT_GT(SecondsUntil("Target", 2), 0);
    // Checked before the second change, so the single message counted below can only come from
    // that one.
    EXPECT_FALSE(log.Contains("Interstitial ad is not ready yet."));
    manager->ShowInterstitialAds("Other");
    EXPECT_EQ(log.Count("Interstitial ad is not ready yet."), 1);
    // The one advert is spent, so this change takes the panel's half second with no warning, just
    // as it does with adverts off.
    const double took = SecondsUntil("Other", 2);
    EXPECT_GT(took, 0.4);
    EXPECT_LT(took, 0.6);
    EXPECT_EQ(log.Count("Loading the interstitial ad."), 1) << "nothing loads another";
}

// A screen that starts its battle its own way (the campaign's level selection) is handed the
// target once the advert is over, and only then.
TEST_F(AdsTest, AScreensOwnWayOfChangingGoesOnAfterTheAdvert) {
    store.Set(P::AdsEnabled, 1);
    OpenMenu();
    std::vector<std::string> changes;
    // Records the target and changes nothing, so a second change made by the transition would show
    // up as a different screen.
    manager->changeScreen = [&changes](const std::string& scene) { changes.push_back(scene); };
    manager->ShowInterstitialAds("Target");
    Seconds(AdManager::kWarningSeconds + HouseCard::kClosableAfter + 0.1);
    EXPECT_TRUE(changes.empty());
    ASSERT_NE(Card(), nullptr);
    Card()->Close();
    // No frame is stepped between the close and this check, so the hook has to run inside Close.
    // Comparing the whole list also proves it ran once.
    EXPECT_EQ(changes, std::vector<std::string>{"Target"});
    Seconds(1);
    EXPECT_EQ(Scene(), "Menu") << "the screen-change component is not used as well";
}

TEST_F(AdsTest, APressDuringTheWarningWaitsForTheSameAdvert) {
    store.Set(P::AdsEnabled, 1);
    OpenMenu();
    manager->ShowInterstitialAds("Target");
    Seconds(1);
    // Pressed one second into the warning. A second request would leave four warning objects or
    // two cards; the counts stay at two and one.
    manager->ShowInterstitialAds("Target");
    Seconds(AdManager::kWarningSeconds + HouseCard::kClosableAfter);
    EXPECT_EQ(Count("HouseCard"), 1);
    EXPECT_EQ(Count("AdWarning"), 2);
    Card()->Close();
    EXPECT_GT(SecondsUntil("Target", 2), 0);
}

// However the service fails, the screen changes: at once when there is no advert to show, after
// the warning when the advert fails to show, and after the longest wait when it never ends.
TEST_F(AdsTest, AFailingServiceNeverBlocksAScreenChange) {
    struct Case {
        Fault fault;
        // Each limit is the waits the fault leads to plus 0.6 for the panel. A failed show comes
        // after the five-second warning, so it has 5.6 seconds; an advert that never ends adds the
        // longest wait to that.
        double atMost;  // seconds to the new screen
        const char* logged;
    };
    const double warning = AdManager::kWarningSeconds;
    for (const Case& c : {
             Case{Fault::NeverInitialises, 0.6, "Interstitial ad is not ready yet."},
             Case{Fault::LoadError, 0.6,
                  "interstitial ad failed to load an ad with error : no fill"},
             Case{Fault::NeverLoads, 0.6, "Interstitial ad is not ready yet."},
             Case{Fault::FailsToShow, warning + 0.6, "Interstitial ad failed to show"},
             Case{Fault::NeverEnds, warning + AdManager::kLongestAdvertSeconds + 0.6,
                  "The interstitial ad did not end"},
         }) {
        FailingService service(c.fault);
        // Has to come before OpenMenu, because the manager asks the service for its advert as the
        // menu starts.
        UseAdvertService(&service);
        store.Set(P::AdsEnabled, 1);
        // A new capture for each case, so that a message logged by an earlier fault cannot satisfy
        // this one.
        engine::LogCapture log;
        OpenMenu();
        manager->ShowInterstitialAds("Target");
        // Runs a second past the limit, so a change that is merely late is measured and fails the
        // upper bound, while one that never comes gives -1 and fails the lower.
        const double took = SecondsUntil("Target", c.atMost + 1);
        EXPECT_GT(took, 0) << static_cast<int>(c.fault);
        EXPECT_LT(took, c.atMost) << static_cast<int>(c.fault);
        EXPECT_TRUE(log.Contains(c.logged)) << static_cast<int>(c.fault);
    }
}

TEST_F(AdsTest, ACardWithNowhereToBeDrawnCountsAsFailedToShow) {
    // SetUp has installed a presenter, so it is taken away again. The advert still loads, and the
    // lack of a screen comes out only when it is shown, after the warning.
    LocalAdvertService::presenter = nullptr;
    store.Set(P::AdsEnabled, 1);
    engine::LogCapture log;
    OpenMenu();
    manager->ShowInterstitialAds("Target");
    EXPECT_GT(SecondsUntil("Target", AdManager::kWarningSeconds + 1), 0);
    EXPECT_TRUE(log.Contains("Interstitial ad failed to show: no screen to show the card on"));
}

// The privacy answer goes with the request; the local cards are the same for every answer and
// are made here.
TEST_F(AdsTest, TheRequestCarriesThePrivacyAnswer) {
    struct Case {
        int answer;  // -1: never answered
        bool consented;
    };
    // No answer counts as no consent: -1 leaves the key out of the store and must give the same
    // request as a stored 0.
    for (const Case& c : {Case{-1, false}, Case{0, false}, Case{1, true}}) {
        FailingService service(Fault::FailsToShow);
        UseAdvertService(&service);
        // A new store for each case, since an answer left from the last one would hide the missing
        // key. Both the current store and the world's are switched to it.
        engine::KeyValueStore fresh = engine::KeyValueStore::InMemory();
        engine::KeyValueStore::SetCurrent(&fresh);
        runtime.GetWorld().UseStore(&fresh);
        if (c.answer >= 0) fresh.Set(P::AcceptedPolicy, c.answer);
        // Opening the menu is enough: the request goes out as the advert is loaded, with no press
        // and without AdsEnabled being stored.
        OpenMenu();
        ASSERT_TRUE(service.lastRequest.has_value());
        EXPECT_EQ(service.lastRequest->playerConsented, c.consented) << c.answer;
    }
    // The last case's store is already destroyed here, so both pointers return to the fixture's.
    engine::KeyValueStore::SetCurrent(&store);
    runtime.GetWorld().UseStore(&store);
}

TEST_F(AdsTest, ADeclinedPlayerIsShownTheLocalCard) {
    store.Set(P::AdsEnabled, 1);
    store.Set(P::AcceptedPolicy, 0);
    OpenMenu();
    // Already held once the menu is open, because the local service answers without waiting. The
    // cast below checks the advert's real type, so a different kind of advert would fail even if
    // it looked the same.
    ASSERT_NE(manager->interstitialAd, nullptr);
    EXPECT_NE(dynamic_cast<HouseCardAd*>(manager->interstitialAd.get()), nullptr);
    manager->ShowInterstitialAds("Target");
    Seconds(AdManager::kWarningSeconds + 0.1);
    EXPECT_NE(Card(), nullptr);
}

TEST_F(AdsTest, TheCardsTakeTurns) {
    LocalAdvertService service;
    std::vector<std::size_t> cards;
    for (int i = 0; i < 3; ++i) {
        service.Load("house-cards", {}, [&](std::unique_ptr<InterstitialAd> ad, auto) {
            // The cast relies on the local service making HouseCardAd objects. The index is copied
            // out because the advert is destroyed when this callback returns.
            cards.push_back(static_cast<HouseCardAd&>(*ad).Card());
        });
    }
    ASSERT_EQ(cards.size(), 3u);
    // The first card is not assumed to be number 0; the next two are checked against it. The
    // remainder covers the wrap, as after the last card the next is 0.
    EXPECT_EQ(cards[1], (cards[0] + 1) % kHouseCards.size());
    EXPECT_EQ(cards[2], (cards[0] + 2) % kHouseCards.size());
    bool failed = false;
    service.Load("", {}, [&](std::unique_ptr<InterstitialAd> ad, std::optional<AdError> e) {
        failed = !ad && e.has_value();
    });
    EXPECT_TRUE(failed) << "no unit id, no card";
}

TEST_F(AdsTest, TheUnitIdAndTheEnvironmentAreSettings) {
    EXPECT_EQ(StoredAdUnitId(), kDefaultAdUnitId);
    EXPECT_EQ(StoredServicesEnvironment(), "production");
    store.Set(P::AdUnitId, "");
    EXPECT_EQ(StoredAdUnitId(), kDefaultAdUnitId) << "an empty id is a missing one";
    store.Set(P::AdUnitId, "operator-unit-7");
    store.Set(P::ServicesEnvironment, "staging");
    // The manager takes its unit id from the store while starting, so the id is stored first.
    OpenMenu();
    EXPECT_EQ(manager->adUnitId, "operator-unit-7");
    EXPECT_EQ(StoredServicesEnvironment(), "staging");
}

// The card closes only after its moment, and while it is up the screen beneath takes no clicks.
TEST_F(AdsTest, TheCardIsClosableAfterAMomentAndHoldsTheScreenBeneath) {
    OpenMenu();
    engine::Scene& s = *runtime.ActiveScene();
    engine::GameObject& menu = s.CreateObject("Canvas");
    menu.AddComponent<engine::Canvas>();
    auto& beneath = s.CreateObject("Button", &menu).AddComponent<engine::UiButton>();
    // Built by hand, with no advert or manager behind it, so the test sets onClosed itself and
    // sees only the card's own behaviour.
    HouseCard* card = PlainCard(s, kHouseCards[0]);
    bool closed = false;
    card->onClosed = [&closed] { closed = true; };
    // The card needs this frame to start; from then on the button beneath is off and the close
    // button hidden.
    runtime.Step();
    EXPECT_FALSE(beneath.interactable);
    EXPECT_FALSE(card->closeButton->Owner().ActiveSelf());
    EXPECT_EQ(card->countdown->text, "Close in 2");
    // Ends just short of the closable moment, and the 0.2 further down passes it. The close
    // between the two must not call onClosed.
    Seconds(HouseCard::kClosableAfter - 0.1);
    card->Close();
    EXPECT_FALSE(closed);
    Seconds(0.2);
    EXPECT_TRUE(card->closeButton->Owner().ActiveSelf());
    EXPECT_FALSE(card->countdown->Owner().ActiveSelf());
    card->Close();
    EXPECT_TRUE(closed);
    // The button beneath works again as soon as Close returns, before another frame. The card's
    // object is looked for only after one more step.
    EXPECT_TRUE(beneath.interactable);
    runtime.Step();
    EXPECT_EQ(s.Find("HouseCard"), nullptr);
}

// ---- The advert button ----

TEST_F(AdsTest, TheAdvertButtonNamesWhatAPressWouldDo) {
    struct Case {
        int stored;  // -1: missing
        const char* before;
        int afterPress;
        const char* after;
    };
    // The label names the opposite of the present state. A missing value counts as off, so a press
    // stores 1, and any value but 0 counts as on, so 5 reads "Disable ads" and a press stores 0.
    for (const Case& c :
         {Case{1, "Disable ads", 0, "Enable ads"}, Case{0, "Enable ads", 1, "Disable ads"},
          Case{-1, "Enable ads", 1, "Disable ads"}, Case{5, "Disable ads", 0, "Enable ads"}}) {
        engine::KeyValueStore fresh = engine::KeyValueStore::InMemory();
        engine::KeyValueStore::SetCurrent(&fresh);
        if (c.stored >= 0) fresh.Set(P::AdsEnabled, c.stored);
        AdButton* ad = nullptr;
        runtime.RegisterScene("Settings", [&ad](engine::Scene& s) {
            engine::GameObject& b = s.CreateObject("AdButton");
            ad = &b.AddComponent<AdButton>();
            ad->button = b.AddComponent<engine::UiButton>().HandleAs<engine::UiButton>();
            // Switched off by hand, so the check after the first frame proves that AdButton itself
            // turns it on when it starts.
            ad->button->interactable = false;
            ad->text = s.CreateObject("Label", &b)
                           .AddComponent<engine::UiText>()
                           .HandleAs<engine::UiText>();
        });
        runtime.LoadScene("Settings");
        runtime.Step();
        EXPECT_TRUE(ad->button->interactable);
        EXPECT_EQ(ad->text->text, c.before) << c.stored;
        // The store and the label are both checked with no frame in between, so the press has to
        // update the two itself.
        ad->ChangeButton();
        EXPECT_EQ(fresh.Get(P::AdsEnabled), c.afterPress) << c.stored;
        EXPECT_EQ(ad->text->text, c.after) << c.stored;
    }
    // `fresh` ended with the last pass of the loop, so the current store must not be left pointing
    // at it.
    engine::KeyValueStore::SetCurrent(&store);
}

// ---- The clock, the privacy screen's pieces and the services ----

TEST_F(AdsTest, OneAdvertClockLivesForTheWholeRun) {
    // Both screens bring a clock of their own, so loading B makes a second one while the first
    // lives on. One of them has to give way.
    const auto build = [](engine::Scene& s) {
        engine::GameObject& o = s.CreateObject("AdClock");
        o.SetTag(kAdClockTag);
        o.AddComponent<AdClock>();
    };
    runtime.RegisterScene("A", build);
    runtime.RegisterScene("B", build);
    runtime.LoadScene("A");
    runtime.Step();
    AdClock* first = AdClock::current;
    ASSERT_NE(first, nullptr);
    Seconds(1);
    runtime.LoadScene("B");
    runtime.Step();
    runtime.Step();
    EXPECT_EQ(runtime.ActiveScene()->FindAllWithTag(kAdClockTag).size(), 1u);
    EXPECT_EQ(AdClock::current.Get(), first);
    // One frame after loading A, 60 in the second that follows and two after loading B make 63
    // frames, or 1.05 seconds. The first clock kept its count across the change.
    EXPECT_NEAR(first->timeSinceLastAd, 1 + 3.0 / 60, 1e-4);
    engine::Time::SetSpeed(0);
    Seconds(1);
    EXPECT_NEAR(first->timeSinceLastAd, 1 + 3.0 / 60, 1e-4)
        << "the frame time stands with the clock";
    first->ResetTimer();
    EXPECT_EQ(first->timeSinceLastAd, 0);
}

TEST_F(AdsTest, TheChangesApplyLayerShowsOnTheInformationScreenOnly) {
    // The same pieces are built under two screen names, so the name of the screen is all that can
    // decide whether the layer shows.
    for (const char* name : {"Main Menu", kInformationsScene}) {
        PolicyConsent* consent = nullptr;
        engine::Canvas* layer = nullptr;
        runtime.RegisterScene(name, [&](engine::Scene& s) {
            layer = &s.CreateObject("ChangesApply").AddComponent<engine::Canvas>();
            // Hidden at the start, so that finding it shown can only be the work of
            // TryShowChangesApplyCanvas.
            layer->Hide();
            consent = &s.CreateObject("Policy").AddComponent<PolicyConsent>();
            consent->ChangesApplyCanvas = layer->HandleAs<engine::Canvas>();
        });
        runtime.LoadScene(name);
        runtime.Step();
        consent->TryShowChangesApplyCanvas();
        EXPECT_EQ(layer->IsShown(), std::string(name) == kInformationsScene) << name;
        consent->Decline();
        // Declining has to store a 0 and not just leave the key out; Get on its own might not tell
        // the two apart. On the second pass it also has to replace the 1 left by Accept.
        EXPECT_TRUE(store.Has(P::AcceptedPolicy));
        EXPECT_EQ(store.Get(P::AcceptedPolicy), 0);
        consent->Accept();
        EXPECT_EQ(store.Get(P::AcceptedPolicy), 1);
    }
}

// Fails in one of two ways: by throwing out of Initialize, or by handing an error message to
// `done`. The environment is noted first, so it can be checked in both.
class RecordingServices : public OnlineServices {
  public:
    bool throws = false;
    std::string environment;
    void Initialize(const std::string& env, std::function<void(const std::string&)> done) override {
        environment = env;
        if (throws) throw std::runtime_error("no platform");
        done("unreachable");
    }
};

TEST_F(AdsTest, TheServicesStartInProductionAndTheirFailuresAreSwallowed) {
    for (bool throws : {false, true}) {
        RecordingServices services;
        services.throws = throws;
        UseOnlineServices(&services);
        runtime.RegisterScene("Start", [](engine::Scene& s) {
            s.CreateObject("InitializeServices").AddComponent<InitializeServices>();
        });
        runtime.LoadScene("Start");
        // The component starts in this frame, so an exception it let through would come out of
        // Step.
        EXPECT_NO_THROW(runtime.Step());
        EXPECT_EQ(services.environment, "production");
        // The services object ends with this pass, so the global pointer is cleared before it
        // goes.
        UseOnlineServices(nullptr);
    }
}

// ---- The volumes the mixer plays at ----

TEST_F(AdsTest, EachClipPlaysAtItsKindsStoredVolume) {
    // The result is the clip's own volume times the stored one for its kind, with a missing
    // setting taken as 1. With 0.5 stored, a clip at 0.8 plays at 0.4.
    EXPECT_FLOAT_EQ(MixedVolume("rifleShot_1", 0.5f), 0.5f) << "missing: full volume";
    store.Set(P::SoundVolume, 0.5f);
    store.Set(P::AmbienceVolume, 0.0f);
    EXPECT_FLOAT_EQ(MixedVolume("rifleShot_1", 0.8f), 0.4f);
    // The name picks the setting: wind, rain and distant battle follow the ambience volume, here
    // 0, while the rifle shot above follows the sound volume.
    EXPECT_FLOAT_EQ(MixedVolume("wind_1", 0.8f), 0.0f) << "0 is a volume, not a missing one";
    EXPECT_FLOAT_EQ(MixedVolume("rain_1", 1), 0.0f);
    EXPECT_FLOAT_EQ(MixedVolume("distantBattle_1", 1), 0.0f);
    // A stored value out of range still gives 1 and not 7 for a clip at full volume.
    store.Set(P::SoundVolume, 7.0f);
    EXPECT_FLOAT_EQ(MixedVolume("plane", 1), 1.0f) << "kept to 0..1";
}

}  // namespace
}  // namespace game
