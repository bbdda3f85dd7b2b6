/*
 * Exercises the menu components by building small scenes in code, running frames and comparing the
 * stored values, texts, image colours and log lines with the expected ones. A typical test seeds
 * the in-memory store, opens a scene whose first frame lets the components read that store, then
 * calls the handlers a button press would call and looks at the store and the screen again.
 * Builders hand component pointers back through captured variables, so a pointer belongs to the
 * scene built last and is set anew on the next load. Some state is static and outlives a scene:
 * the current store, the clock function, the speed of time and the choice of circle animation.
 * Tests that replace the store or the speed therefore put them back before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <span>
#include <string>

#include "engine/animator.h"
#include "engine/animator_controller.h"
#include "engine/clock.h"
#include "engine/color_grading.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/particle_emitter.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "game/menus/campaign_menu.h"
#include "game/menus/main_menu.h"
#include "game/menus/player_pref_names.h"
#include "game/menus/scene_transitions.h"
#include "game/menus/statistics.h"
#include "game/menus/visual_options.h"

namespace game {
namespace {

using P = PlayerPrefNames;

// One runtime whose scenes are built by the test, with a store of its own.
class MenuTest : public ::testing::Test {
  protected:
    // Both routes to the settings, the world and the static current store, must lead to the same
    // object before a scene is loaded, because components read their settings during the first
    // frame.
    void SetUp() override {
        runtime.GetWorld().UseStore(&store);
        engine::KeyValueStore::SetCurrent(&store);
        // The lambda reads clockNow at each call, so a test moves time forward just by changing
        // that field.
        StartupMainMenu::now = [this] { return clockNow; };
    }
    // The clock function captures this fixture and the current store points at one of its members.
    // Both are static, so leaving them set would let the next user reach a destroyed object.
    void TearDown() override {
        StartupMainMenu::now = nullptr;
        engine::KeyValueStore::SetCurrent(nullptr);
    }
    // Loads a scene whose builder is `build` and runs its first frame.
    engine::Scene& Open(const std::string& name, const std::function<void(engine::Scene&)>& build) {
        // Tests reuse names such as "Boom" and "Settings" with new lambdas that capture locals of
        // the current loop pass by reference, so they rely on the newest builder registered for a
        // name being the one that runs.
        runtime.RegisterScene(name, build);
        runtime.LoadScene(name);
        // One frame is enough for the start-up work that most tests check. Tests of something that
        // takes longer step the runtime further themselves.
        runtime.Step();
        return *runtime.ActiveScene();
    }
    template <class T>
    T& Add(engine::Scene& s, const std::string& name) {
        return s.CreateObject(name).AddComponent<T>();
    }
    // Makes a canvas that starts hidden, so when a test finds it shown, a component under test
    // must have shown it.
    static engine::Canvas& Layer(engine::Scene& s, const std::string& name) {
        auto& c = s.CreateObject(name).AddComponent<engine::Canvas>();
        c.Hide();
        return c;
    }
    static engine::UiText& Text(engine::Scene& s, const std::string& name) {
        return s.CreateObject(name).AddComponent<engine::UiText>();
    }

    // Declaration order matters here: the store is built before the runtime that uses it and the
    // scope after the runtime it refers to. Destruction runs the other way, so the scope ends
    // first and the store goes last.
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    // Counted in seconds, as the three-day step of the rating timer test shows, and far enough
    // from zero for a stored time of 5 to be long past.
    int64_t clockNow = 1'000'000'000;
};

// ---- Stored settings and the main menu's start-up ----

TEST_F(MenuTest, AFirstRunCreatesTheDefaultSettings) {
    engine::LogCapture log;
    Open(kMainMenuScene, [](engine::Scene& s) {
        s.CreateObject("Startup").AddComponent<StartupMainMenu>();
        s.CreateObject("PP").AddComponent<engine::ColorGrading>();
        // SetPPP goes on the same object as the ColorGrading, which is added before it. The
        // brightness default checked below needs this pair in the scene as well as the main menu's
        // start-up.
        s.Find("PP")->AddComponent<SetPPP>();
    });
    EXPECT_EQ(store.Get(P::Sounds), 1);
    EXPECT_EQ(store.Get(P::Ambience), 1);
    EXPECT_EQ(store.Get(P::ParticleQuality), 2);
    EXPECT_FLOAT_EQ(store.Get(P::BrightnesSlider), 6.2f);
    EXPECT_TRUE(log.Contains("Sounds key did not exist."));
    EXPECT_TRUE(log.Contains("Ambience key did not exist."));
    // Calls the function that writes the defaults directly, so the scrolling speed check does not
    // depend on whether opening the menu has already written that key.
    CreateFirstRunDefaults();
    EXPECT_FLOAT_EQ(store.Get(P::ScrollingSpeed), 0.015f);
}

// A stored 0 is a real choice and not a missing value: the start-up has to tell an absent key from
// a key holding 0, or a player who turned the sound off would get it back at every start.
TEST_F(MenuTest, StoredSettingsAreKeptByTheMainMenu) {
    store.Set(P::Sounds, 0);
    store.Set(P::Ambience, 0);
    store.Set(P::ParticleQuality, 0);
    engine::LogCapture log;
    Open(kMainMenuScene,
         [](engine::Scene& s) { s.CreateObject("S").AddComponent<StartupMainMenu>(); });
    EXPECT_EQ(store.Get(P::Sounds), 0);
    EXPECT_EQ(store.Get(P::Ambience), 0);
    EXPECT_EQ(store.Get(P::ParticleQuality), 0);
    EXPECT_FALSE(log.Contains("Sounds key did not exist."));
}

TEST_F(MenuTest, TheSettingsTableNamesEveryKeyOnce) {
    std::set<std::string_view> seen;
    // The second part of what insert returns is false when the name was already in the set, so a
    // name used twice in the table fails here and is printed.
    for (const StoredKeyRow& k : kStoredKeys) EXPECT_TRUE(seen.insert(k.name).second) << k.name;
    // The upgrades and statistics are rows of the one table, each an int counted from 0.
    for (const auto& group : {std::span<const engine::IntKey>(kUpgradeKeys),
                              std::span<const engine::IntKey>(kStatisticsKeys)}) {
        for (const engine::IntKey& k : group) {
            const StoredKeyRow* row = FindStoredKey(k.name);
            // Stops the test on a missing row, because the next two checks read through the
            // pointer.
            ASSERT_NE(row, nullptr) << k.name;
            EXPECT_EQ(row->kind, PrefKind::Int) << k.name;
            EXPECT_EQ(row->missing, MissingRule::ReadsZero) << k.name;
        }
    }
}

TEST_F(MenuTest, ALeftOverNetworkManagerIsRemoved) {
    engine::Scene& s = Open(kMainMenuScene, [](engine::Scene& s) {
        s.CreateObject("NetworkManager");
        s.CreateObject("S").AddComponent<StartupMainMenu>();
    });
    // Gives the removal one more frame to take effect before the object is looked up by name.
    runtime.Step();
    EXPECT_EQ(s.Find("NetworkManager"), nullptr);
}

// The privacy screen, by the stored answer, on the first and the second menu visit of a run.
TEST_F(MenuTest, ThePrivacyScreenShowsByTheStoredAnswerAndTheVisit) {
    struct Case {
        int answer;  // -1: never answered
        bool firstVisitShows, secondVisitShows;
    };
    // Traced by row: without an answer the screen shows on both visits; after a refusal, stored as
    // 0, it shows once per run; after an acceptance, stored as 1, it stays away.
    for (const Case& c : {Case{-1, true, true}, Case{0, true, false}, Case{1, false, false}}) {
        engine::KeyValueStore runStore = engine::KeyValueStore::InMemory();
        engine::Runtime run;  // a new run: nothing remembered from the last one
        engine::World::Scope runScope{run.GetWorld()};
        run.GetWorld().UseStore(&runStore);
        engine::KeyValueStore::SetCurrent(&runStore);
        // For -1 the key is left out altogether, since a stored -1 would be an answer and not the
        // lack of one.
        if (c.answer >= 0) runStore.Set(P::AcceptedPolicy, c.answer);
        engine::Canvas* policy = nullptr;
        // The builder runs again on the second load and stores the address of the new canvas, so
        // the check after each load looks at the canvas of that visit.
        run.RegisterScene(kMainMenuScene, [&policy](engine::Scene& s) {
            policy = &s.CreateObject("Policy").AddComponent<engine::Canvas>();
            policy->Hide();
            s.CreateObject("S").AddComponent<StartupMainMenu>().policy =
                policy->HandleAs<engine::Canvas>();
        });
        // Loads the same scene twice within one runtime, so the second pass differs from the first
        // only by what the run itself remembers.
        for (bool expected : {c.firstVisitShows, c.secondVisitShows}) {
            run.LoadScene(kMainMenuScene);
            run.Step();
            EXPECT_EQ(policy->IsShown(), expected) << "answer " << c.answer;
        }
    }
    // The current store still points at the store of the last loop pass, which has been destroyed
    // by now, so the fixture's own store is put back.
    engine::KeyValueStore::SetCurrent(&store);
}

TEST_F(MenuTest, TheRatingTimerRunsOnTheFirstVisitOnly) {
    const auto build = [](engine::Scene& s) {
        s.CreateObject("S").AddComponent<StartupMainMenu>();
    };
    Open(kMainMenuScene, build);
    // With no time stored yet, the first visit writes the current one as decimal text, here
    // "1000000000".
    EXPECT_EQ(store.Get(P::lastRatingRequestTime), std::to_string(clockNow));
    // Three days later and enough units: the next run's first visit renews it...
    store.Set(P::OverallCreated, 400);
    // Three days are 259200 seconds, so the clock now reads 1000259200. Subtracting the same
    // amount below gives the first time again, which must still be stored after the second visit.
    clockNow += 3 * 24 * 3600;
    runtime.LoadScene(kMainMenuScene);
    runtime.Step();
    EXPECT_EQ(store.Get(P::lastRatingRequestTime), std::to_string(clockNow - 3 * 24 * 3600))
        << "a second visit in the same run leaves the timer alone";
    // A new runtime on the same store plays the part of a restarted game: the settings remain, but
    // the memory of an earlier menu visit is gone. Only then is the time renewed to 1000259200.
    engine::Runtime nextRun;
    engine::World::Scope nextRunScope{nextRun.GetWorld()};
    nextRun.GetWorld().UseStore(&store);
    nextRun.RegisterScene(kMainMenuScene, build);
    nextRun.LoadScene(kMainMenuScene);
    nextRun.Step();
    EXPECT_EQ(store.Get(P::lastRatingRequestTime), std::to_string(clockNow));
}

TEST_F(MenuTest, TheRatingTimerWaitsForFourHundredUnits) {
    // A time of 5 lies almost a billion seconds before the fixture's clock, so the waiting period
    // is long over and only the count of 399, one short of 400, holds the timer back.
    store.Set(P::lastRatingRequestTime, "5");
    store.Set(P::OverallCreated, 399);
    Open(kMainMenuScene,
         [](engine::Scene& s) { s.CreateObject("S").AddComponent<StartupMainMenu>(); });
    EXPECT_EQ(store.Get(P::lastRatingRequestTime), "5");
}

TEST_F(MenuTest, TheTutorialIsRecommendedOnTheFirstStartOnly) {
    engine::Canvas* canvas = nullptr;
    // The builder captures the pointer by reference and serves three scenes, so each check below
    // looks at the canvas of the scene opened just before it.
    const auto build = [&canvas](engine::Scene& s) {
        canvas = &Layer(s, "FirstTime");
        s.CreateObject("R").AddComponent<ShowRecommendTutorial>().canvas =
            canvas->HandleAs<engine::Canvas>();
    };
    Open(kMainMenuScene, build);
    EXPECT_TRUE(canvas->IsShown());
    EXPECT_EQ(store.Get(P::HasStartedBefore), 1);
    EXPECT_EQ(store.Get(P::AdsEnabled), 1);
    // The name of the scene plays no part: the mark stored by the first start is what keeps the
    // canvas hidden here.
    Open("Again", build);
    EXPECT_FALSE(canvas->IsShown());
    // After SetFalse the recommendation has to come back, so the third scene behaves like a first
    // start although the store is still the same one.
    runtime.ActiveScene()->FindComponent<ShowRecommendTutorial>()->SetFalse();
    Open("Third", build);
    EXPECT_TRUE(canvas->IsShown());
}

// ---- Visual options ----

TEST_F(MenuTest, TheFilterOfTheDefaultBrightnessIsAboutThree) {
    // This value is the divisor in the slider test below, where a colour filter is the filter of
    // the stored brightness divided by the filter of 6.2. The default therefore always gives
    // exactly 1.
    EXPECT_NEAR(BrightnessFilter(6.2f), 3.08f, 0.01f);
}

TEST_F(MenuTest, BrightnessZeroIsTheDefaultAndIsWrittenBack) {
    engine::ColorGrading* grading[2] = {};
    for (int i = 0; i < 2; ++i) {
        // The first pass stores 0, which has to be taken as the default and replaced by 6.2; the
        // second stores 6.2 itself. Both must end with the same stored value and the same neutral
        // picture.
        store.Set(P::BrightnesSlider, i == 0 ? 0.0f : 6.2f);
        Open("Lit" + std::to_string(i), [&grading, i](engine::Scene& s) {
            engine::GameObject& o = s.CreateObject("PP");
            grading[i] = &o.AddComponent<engine::ColorGrading>();
            o.AddComponent<SetPPP>();
        });
        EXPECT_FLOAT_EQ(store.Get(P::BrightnesSlider), 6.2f);
        EXPECT_FLOAT_EQ(grading[i]->colorFilter.r, 1) << "the default draws the picture as painted";
        EXPECT_TRUE(grading[i]->IsNeutral()) << "the default look is the art as painted";
    }
}

TEST_F(MenuTest, AStoredBlackAndWhiteLookGreysEveryGradedScene) {
    // The look is only stored here and no switch is pressed, so the grey must come from SetPPP
    // reading the store when the scene opens.
    store.Set(P::IsBlackAndWhite, 1);
    engine::ColorGrading* grading = nullptr;
    Open("Grey", [&grading](engine::Scene& s) {
        engine::GameObject& o = s.CreateObject("PP");
        grading = &o.AddComponent<engine::ColorGrading>();
        o.AddComponent<SetPPP>();
    });
    EXPECT_FLOAT_EQ(grading->saturation, -100);
}

TEST_F(MenuTest, TheSliderStoresAndAppliesTheBrightness) {
    BrightnessSlider* b = nullptr;
    engine::ColorGrading* grading = nullptr;
    Open("Settings", [&](engine::Scene& s) {
        grading = &s.CreateObject("PP").AddComponent<engine::ColorGrading>();
        auto& slider = s.CreateObject("Slider").AddComponent<engine::UiSlider>();
        b = &s.CreateObject("B").AddComponent<BrightnessSlider>();
        b->ppp = grading->HandleAs<engine::ColorGrading>();
        b->slider = slider.HandleAs<engine::UiSlider>();
    });
    // Nothing is stored yet, so the slider has to be placed by the component during its first
    // frame, at the position that FromSlider turns back into the default of 6.2.
    EXPECT_FLOAT_EQ(BrightnessSlider::FromSlider(b->slider->value), 6.2f);
    // Setting the value does not by itself store anything in this test; the handler is called
    // next, as the slider's change event would do.
    b->slider->value = 1;
    b->ChangeColorFilterIntensity();
    // The right end stores kMin and yet makes the picture brighter, so the stored number and the
    // slider run in opposite directions. Mind this when changing FromSlider or BrightnessFilter.
    EXPECT_FLOAT_EQ(store.Get(P::BrightnesSlider), BrightnessSlider::kMin);
    EXPECT_GT(grading->colorFilter.g, 1) << "the slider's right end brightens";
    EXPECT_FLOAT_EQ(grading->colorFilter.g,
                    BrightnessFilter(BrightnessSlider::kMin) / BrightnessFilter(6.2f));
    // Brightness scales the colour channels only; the alpha of the filter has to stay at 1.
    EXPECT_FLOAT_EQ(grading->colorFilter.a, 1);
}

TEST_F(MenuTest, BlackAndWhiteFlipsTheSaturationOfThePostProcessing) {
    VisualsScript* v = nullptr;
    engine::ColorGrading* grading = nullptr;
    Open("Settings", [&](engine::Scene& s) {
        engine::GameObject& pp = s.CreateObject("PP");
        // The test hands VisualsScript no handle to the grading, so this tag is what marks the
        // object its switches should act on.
        pp.SetTag("PostProcessing");
        grading = &pp.AddComponent<engine::ColorGrading>();
        v = &s.CreateObject("V").AddComponent<VisualsScript>();
        v->textBlackAndWhite = Text(s, "BW").HandleAs<engine::UiText>();
        v->textRainbow = Text(s, "RB").HandleAs<engine::UiText>();
    });
    EXPECT_EQ(v->textBlackAndWhite->text, "Off");
    // Captured only after the scene is open, so the lines looked for below come from the presses
    // and not from the start-up.
    engine::LogCapture log;
    v->SwitchBlackAndWhite();
    EXPECT_FLOAT_EQ(grading->saturation, -100);
    EXPECT_EQ(store.Get(P::IsBlackAndWhite), 1);
    EXPECT_EQ(v->textBlackAndWhite->text, "On");
    EXPECT_TRUE(log.Contains("BlackAndWhite: true"));
    v->SwitchBlackAndWhite();
    // The second press must bring back the neutral look entirely, not just some saturation other
    // than -100.
    EXPECT_TRUE(grading->IsNeutral());
    v->SwitchRainbow();
    EXPECT_EQ(v->textRainbow->text, "On");
    EXPECT_TRUE(log.Contains("Rainbow: true"));
}

TEST_F(MenuTest, TheExplosionsThrowAsManyParticlesAsTheQualityAsks) {
    struct Case {
        int quality;
        bool grenade;
        // The burst sizes are listed in the order dirt, smoke, fire. A 0 means that the emitter's
        // object is switched off rather than left running with an empty burst.
        ParticleBursts want;
    };
    // Quality 0 turns all three emitters off and quality 1 drops only the smoke. A grenade throws
    // fewer particles than other explosions: 35 dirt against 80 at quality 1, and 75 against 250
    // at quality 2. A stored 7 lies above the known settings and has to act like 2.
    for (const Case& c : {Case{0, false, {0, 0, 0}}, Case{1, true, {35, 0, 50}},
                          Case{1, false, {80, 0, 100}}, Case{2, true, {75, 100, 100}},
                          Case{2, false, {250, 500, 500}}, Case{7, false, {250, 500, 500}}}) {
        store.Set(P::ParticleQuality, c.quality);
        engine::ParticleEmitter* e[3] = {};
        Open("Boom", [&](engine::Scene& s) {
            engine::GameObject& boom = s.CreateObject("Boom");
            auto& h = boom.AddComponent<ParticleHandler>();
            // Set while the scene is being built, because the handler picks its burst sizes when
            // the first frame runs.
            h.isGrenade = c.grenade;
            for (int i = 0; i < 3; ++i)
                e[i] = &s.CreateObject("E", &boom).AddComponent<engine::ParticleEmitter>();
            h.dirt = e[0]->HandleAs<engine::ParticleEmitter>();
            h.smoke = e[1]->HandleAs<engine::ParticleEmitter>();
            h.fire = e[2]->HandleAs<engine::ParticleEmitter>();
        });
        // Has to keep the order in which the emitters were handed out above, since index i pairs a
        // wanted size with an emitter.
        const int want[3] = {c.want.dirt, c.want.smoke, c.want.fire};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(e[i]->Owner().ActiveSelf(), want[i] > 0) << c.quality << " " << i;
            // The burst size is compared only for emitters that stay on; for one that is switched
            // off, being inactive is the whole expectation.
            if (want[i] > 0) {
                EXPECT_EQ(e[i]->burstCount, want[i]) << c.quality << " " << i;
            }
        }
    }
}

TEST_F(MenuTest, AParticleQualityOfSevenShowsAsHigh) {
    store.Set(P::ParticleQuality, 7);
    ParticleOptions* p = nullptr;
    Open("Settings", [&p](engine::Scene& s) {
        p = &s.CreateObject("P").AddComponent<ParticleOptions>();
        // Goes through pointers to the three handles so that each gets a button of its own.
        for (auto* h : {&p->off, &p->low, &p->high})
            *h = s.CreateObject("B").AddComponent<engine::UiButton>().HandleAs<engine::UiButton>();
    });
    // The button of the setting in force is the one that cannot be pressed. With a stored 7 that
    // is high, and after Low() the lock moves to low and high opens again.
    EXPECT_TRUE(p->off->interactable);
    EXPECT_TRUE(p->low->interactable);
    EXPECT_FALSE(p->high->interactable);
    p->Low();
    EXPECT_EQ(store.Get(P::ParticleQuality), 1);
    EXPECT_FALSE(p->low->interactable);
    EXPECT_TRUE(p->high->interactable);
}

// Black and white opens at 5000 created units, or for good once the rainbow was unlocked.
TEST_F(MenuTest, TheBlackAndWhitePanelOpensAtFiveThousandUnits) {
    struct Case {
        int created, rainbowUnlocked;
        const char* text;
        bool pressable;
    };
    // The first two rows sit on either side of the limit: 4999 stays shut and 5000 opens. In the
    // third nothing has been created, but the rainbow unlock opens the panel and the text shows
    // the full count instead of 0.
    for (const Case& c : {Case{4999, 0, "4999 / 5000", false}, Case{5000, 0, "5000 / 5000", true},
                          Case{0, 1, "5000 / 5000", true}}) {
        // Both values are written on every pass because the store lives through the whole test and
        // would otherwise carry the previous row over.
        store.Set(P::OverallCreated, c.created);
        store.Set(P::IsRainbowUnlocked, c.rainbowUnlocked);
        VisualsUnlockerBlackWhite* u = nullptr;
        Open("Unlocks", [&u](engine::Scene& s) {
            u = &s.CreateObject("U").AddComponent<VisualsUnlockerBlackWhite>();
            u->text = Text(s, "T").HandleAs<engine::UiText>();
            u->button =
                s.CreateObject("B").AddComponent<engine::UiButton>().HandleAs<engine::UiButton>();
        });
        EXPECT_EQ(u->text->text, c.text);
        EXPECT_EQ(u->button->interactable, c.pressable);
    }
}

TEST_F(MenuTest, TheRainbowPanelOpensOnceTheCampaignIsBeaten) {
    for (int beaten : {0, 1}) {
        store.Set(P::BeatCampaign, beaten);
        VisualsUnlockerRainbow* u = nullptr;
        Open("Unlocks", [&u](engine::Scene& s) {
            u = &s.CreateObject("U").AddComponent<VisualsUnlockerRainbow>();
            u->text = Text(s, "T").HandleAs<engine::UiText>();
            u->button =
                s.CreateObject("B").AddComponent<engine::UiButton>().HandleAs<engine::UiButton>();
        });
        EXPECT_EQ(u->text->text, beaten ? "Campaign beaten!" : "Campaign not beaten!");
        EXPECT_EQ(u->button->interactable, beaten == 1);
    }
}

// ---- Statistics ----

StatisticsLabels AllLabels(engine::Scene& s, bool withLastCampaign) {
    StatisticsLabels labels;
    for (const engine::IntKey& key : kStatisticsKeys) {
        // Leaves out the labels of the last campaign by the prefix of their key, to imitate a
        // screen that has no place for them. Such a key is then absent from the map, not present
        // with an empty handle.
        if (!withLastCampaign && key.name.starts_with("LastCampaign")) continue;
        labels[std::string(key.name)] = s.CreateObject(std::string(key.name))
                                            .AddComponent<engine::UiText>()
                                            .HandleAs<engine::UiText>();
    }
    return labels;
}

TEST_F(MenuTest, AFreshStoreShowsZeroEverywhere) {
    StatisticsStartup* st = nullptr;
    Open("Statistics", [&st](engine::Scene& s) {
        st = &s.CreateObject("S").AddComponent<StatisticsStartup>();
        st->labels = AllLabels(s, true);
    });
    for (const auto& [key, label] : st->labels) {
        const bool ability = key == "ArtilleryCreated" || key == "PlaneCreated";
        const bool died = key.find("Deaths") != std::string::npos;
        // The ability test comes first because both ability keys also end in "Created". So
        // "PlaneCreated" gives "Used: 0", "TankDeaths" gives "Deaths: 0" and "TankCreated" gives
        // "Created: 0".
        EXPECT_EQ(label->text, ability ? "Used: 0" : died ? "Deaths: 0" : "Created: 0") << key;
    }
}

TEST_F(MenuTest, AScreenWithoutTheLastCampaignFillsTheRest) {
    store.Set(P::TankCreated, 12);
    store.Set(P::TankDeaths, 3);
    store.Set(P::PlaneCreated, 4);
    store.Set(P::CurrentCampaignDeaths, 77);
    StatisticsStartup* st = nullptr;
    Open("Statistics", [&st](engine::Scene& s) {
        st = &s.CreateObject("S").AddComponent<StatisticsStartup>();
        // Builds the map without the last campaign's labels; the start-up has to pass over the
        // absent ones and still fill those that are there.
        st->labels = AllLabels(s, false);
    });
    EXPECT_EQ(st->labels.at("TankCreated")->text, "Created: 12");
    EXPECT_EQ(st->labels.at("TankDeaths")->text, "Deaths: 3");
    EXPECT_EQ(st->labels.at("PlaneCreated")->text, "Used: 4");
    EXPECT_EQ(st->labels.at("CurrentCampaignDeaths")->text, "Deaths: 77");
}

TEST_F(MenuTest, ResettingTheStatisticsKeepsUnlocksAndTheCampaign) {
    // Gives every statistic a value other than 0, so that a 0 found after the reset proves the key
    // was cleared and not merely never set.
    for (const engine::IntKey& key : kStatisticsKeys) store.Set(key, 9);
    // Comes after the loop so that the loop cannot overwrite it. Its 12000 is well past the 5000
    // that open black and white.
    store.Set(P::OverallCreated, 12000);
    store.Set(P::IsRainbowUnlocked, 1);
    store.Set(P::IsBlackAndWhiteUnlocked, 1);
    store.Set(P::BeatCampaign, 1);
    store.Set(P::CurrentLevelID, 14);
    store.Set(P::UpgradePoints, 2);
    store.Set(P::Helmet, 1);
    store.Set(P::Side, 1);
    StatisticsResetButton* r = nullptr;
    Open("Statistics", [&r](engine::Scene& s) {
        r = &s.CreateObject("R").AddComponent<StatisticsResetButton>();
        r->labels = AllLabels(s, true);
    });
    r->ResetAllStatistics();
    for (const engine::IntKey& key : kStatisticsKeys) EXPECT_EQ(store.Get(key), 0) << key.name;
    // The labels are read without opening the scene again, so the reset has to refresh the texts
    // itself as well as the store.
    EXPECT_EQ(r->labels.at("OverallDeaths")->text, "Deaths: 0");
    EXPECT_EQ(r->labels.at("ArtilleryCreated")->text, "Used: 0");
    // From here on the values are progress and not statistics. Losing one of them in the reset
    // would cost the player an unlock, the campaign, points, an upgrade or the chosen side.
    EXPECT_EQ(store.Get(P::IsRainbowUnlocked), 1);
    EXPECT_EQ(store.Get(P::IsBlackAndWhiteUnlocked), 1);
    EXPECT_EQ(store.Get(P::BeatCampaign), 1);
    EXPECT_EQ(store.Get(P::CurrentLevelID), 14);
    EXPECT_EQ(store.Get(P::UpgradePoints), 2);
    EXPECT_EQ(store.Get(P::Helmet), 1);
    EXPECT_EQ(store.Get(P::Side), 1);
}

TEST_F(MenuTest, AfterAResetBlackAndWhiteStaysOpenOnlyWithTheRainbowUnlock) {
    for (int rainbow : {0, 1}) {
        store.Set(P::OverallCreated, 6000);
        store.Set(P::IsRainbowUnlocked, rainbow);
        VisualsUnlockerBlackWhite* u = nullptr;
        Open("Stats" + std::to_string(rainbow), [&u](engine::Scene& s) {
            // The reset runs while the scene is still being built, before the unlocker's first
            // frame, so the unlocker already finds the count cleared. With 6000 units gone, only
            // the rainbow unlock can keep the button open.
            s.CreateObject("R").AddComponent<StatisticsResetButton>().ResetAllStatistics();
            u = &s.CreateObject("U").AddComponent<VisualsUnlockerBlackWhite>();
            u->button =
                s.CreateObject("B").AddComponent<engine::UiButton>().HandleAs<engine::UiButton>();
        });
        EXPECT_EQ(u->button->interactable, rainbow == 1);
    }
}

TEST_F(MenuTest, TheNationSwitchSwapsThePictureSets) {
    SwitchNationsStatistics* sw = nullptr;
    Open("Statistics", [&sw](engine::Scene& s) {
        sw = &s.CreateObject("Sw").AddComponent<SwitchNationsStatistics>();
        sw->german.push_back(s.CreateObject("G").GetHandle());
        auto& b = s.CreateObject("B");
        // The two picture sets have to start in opposite states, since the switch is expected to
        // turn one off and the other on.
        b.SetActive(false);
        sw->british.push_back(b.GetHandle());
    });
    sw->SwitchNation();
    EXPECT_FALSE(sw->german[0]->ActiveSelf());
    EXPECT_TRUE(sw->british[0]->ActiveSelf());
}

// ---- Campaign ----

// The chooser's buttons sit each under a parent whose image shows the chosen look.
engine::GameObject& Option(engine::Scene& s, const std::string& name) {
    // Returns the button and not the frame; the frame is reached through the button's parent,
    // which is how the tests check the chosen look.
    engine::GameObject& frame = s.CreateObject(name + "Frame");
    frame.AddComponent<engine::UiImage>();
    engine::GameObject& o = s.CreateObject(name, &frame);
    o.AddComponent<engine::UiImage>();
    o.AddComponent<engine::UiButton>();
    return o;
}

// Collects the parts of one built menu. The pointers refer to objects of that scene, so the struct
// has to be filled anew each time the menu is opened.
struct CampaignMenu {
    NewCampaign* newCampaign = nullptr;
    SelectCountry* country = nullptr;
    SelectDifficulty* difficulty = nullptr;
    engine::UiButton* continueButton = nullptr;
};

CampaignMenu BuildCampaignMenu(engine::Scene& s) {
    CampaignMenu m;
    m.country = &s.CreateObject("Country").AddComponent<SelectCountry>();
    // The order sets the index the tests use: 0 is German and 1 is British, matching the values 0
    // and 1 stored under Side when a campaign starts.
    for (const char* n : {"GermanButton", "BritishButton"})
        m.country->buttonsToSwitch.push_back(Option(s, n).GetHandle());
    // Shares its handle with entry 0 of the list. A newly opened menu is expected to have this
    // button selected.
    m.country->germanButton = m.country->buttonsToSwitch[0];
    m.difficulty = &s.CreateObject("Difficulty").AddComponent<SelectDifficulty>();
    // The stored difficulty is the index plus one: the button at index 1 leads to 2 and the one at
    // index 2 to 3.
    for (const char* n : {"EasyButton", "MediumButton", "HardButton"})
        m.difficulty->buttonsToSwitch.push_back(Option(s, n).GetHandle());
    m.newCampaign = &s.CreateObject("New").AddComponent<NewCampaign>();
    m.newCampaign->selectCountry = m.country->HandleAs<SelectCountry>();
    m.newCampaign->selectDifficulty = m.difficulty->HandleAs<SelectDifficulty>();
    auto& sel = s.CreateObject("Continue").AddComponent<SelectCampaignButtons>();
    m.continueButton = &s.CreateObject("ContinueButton").AddComponent<engine::UiButton>();
    sel.continueButton = m.continueButton->HandleAs<engine::UiButton>();
    s.CreateObject("D").AddComponent<DifficultyUpdater>();
    return m;
}

TEST_F(MenuTest, TheCampaignMenuSetsAMissingDifficultyAndLocksContinue) {
    engine::LogCapture log;
    CampaignMenu m;
    Open("Campaign Menu", [&m](engine::Scene& s) { m = BuildCampaignMenu(s); });
    // The store starts empty, so the 3 was written while the menu opened, and the log line is the
    // trace of that. Continue stays locked because no campaign has been started yet.
    EXPECT_EQ(store.Get(P::CampaignDifficulty), 3);
    EXPECT_TRUE(log.Contains("Difficulty had to be set."));
    EXPECT_FALSE(m.continueButton->interactable);
    EXPECT_EQ(m.country->selectedButton->Name(), "GermanButton");
}

TEST_F(MenuTest, ANewCampaignAsBritishOnHardStartsFromNothing) {
    // The seeds below are all different from what a new campaign should leave behind, so each
    // check after the start shows that the value was really changed.
    store.Set(P::CurrentLevelID, 17);
    store.Set(P::UpgradePoints, 3);
    store.Set(P::NewPointMessage, 1);
    for (const engine::IntKey& key : kUpgradeKeys) store.Set(key, 1);
    store.Set(P::CurrentCampaignCreated, 250);
    store.Set(P::CurrentCampaignDeaths, 90);
    CampaignMenu m;
    Open("Campaign Menu", [&m](engine::Scene& s) { m = BuildCampaignMenu(s); });
    // The handlers receive the pressed button object itself, as the scene's buttons would pass it.
    m.country->SwitchButton1(*m.country->buttonsToSwitch[1]);
    m.difficulty->SwitchButton(*m.difficulty->buttonsToSwitch[2]);
    // The chosen look: own image clear, the frame's image shown.
    EXPECT_FLOAT_EQ(m.country->buttonsToSwitch[1]->GetComponent<engine::UiImage>()->color.a, 0);
    // Choosing works on two images: the button's own one turns transparent and its parent's turns
    // opaque. The option not chosen keeps its own image visible.
    EXPECT_FLOAT_EQ(
        m.country->buttonsToSwitch[1]->Parent()->GetComponent<engine::UiImage>()->color.a, 1);
    EXPECT_FLOAT_EQ(m.country->buttonsToSwitch[0]->GetComponent<engine::UiImage>()->color.a, 1);
    m.newCampaign->StartNewCampaign();
    EXPECT_EQ(store.Get(P::CurrentLevelID), 1);
    EXPECT_EQ(store.Get(P::Side), 1);
    EXPECT_EQ(store.Get(P::CampaignDifficulty), 3);
    EXPECT_EQ(store.Get(P::HasStartedCampaign), 1);
    EXPECT_EQ(store.Get(P::UpgradePoints), 0);
    EXPECT_EQ(store.Get(P::NewPointMessage), 0);
    for (const engine::IntKey& key : kUpgradeKeys) EXPECT_EQ(store.Get(key), 0) << key.name;
    // The counts of the running campaign, 250 and 90, have to be moved to the last-campaign keys
    // before they are set to 0; in the other order they would be lost.
    EXPECT_EQ(store.Get(P::LastCampaignCreated), 250);
    EXPECT_EQ(store.Get(P::LastCampaignDeaths), 90);
    EXPECT_EQ(store.Get(P::CurrentCampaignCreated), 0);
    // The next visit to the menu lets the player continue.
    Open("Campaign Menu Again", [&m](engine::Scene& s) { m = BuildCampaignMenu(s); });
    // The campaign started above was stored, and that alone unlocks the button in a menu built
    // from nothing.
    EXPECT_TRUE(m.continueButton->interactable);
}

TEST_F(MenuTest, ANewCampaignWithTheDefaultsIsGermanOnTheChosenDifficulty) {
    CampaignMenu m;
    Open("Campaign Menu", [&m](engine::Scene& s) { m = BuildCampaignMenu(s); });
    // Presses the button that stores 2, because 3 is what an empty store gets by itself and would
    // not show that the choice was used. The country is left alone, so the preselected German
    // button decides the side.
    m.difficulty->SwitchButton(*m.difficulty->buttonsToSwitch[1]);
    m.newCampaign->StartNewCampaign();
    EXPECT_EQ(store.Get(P::Side), 0);
    EXPECT_EQ(store.Get(P::CampaignDifficulty), 2);
}

struct Map {
    CampaignImageSelector* selector = nullptr;
};

CampaignImageSelector& BuildMap(engine::Scene& s) {
    auto& m = s.CreateObject("Map").AddComponent<CampaignImageSelector>();
    // The label starts with its caption, trailing space included, and the selector is expected to
    // add the number behind it: "Level " becomes "Level 18".
    m.levelText =
        s.CreateObject("Level").AddComponent<engine::UiText>("Level ").HandleAs<engine::UiText>();
    m.germanFlag = s.CreateObject("German").GetHandle();
    m.britishFlag = s.CreateObject("British").GetHandle();
    m.firstMap = s.CreateObject("First").GetHandle();
    m.secondMap = s.CreateObject("Second").GetHandle();
    m.firstMapBorders =
        s.CreateObject("B1").AddComponent<engine::UiImage>().HandleAs<engine::UiImage>();
    m.secondMapBorders =
        s.CreateObject("B2").AddComponent<engine::UiImage>().HandleAs<engine::UiImage>();
    // The list counts from 0 and the levels from 1, so the picture of level n sits at index n - 1:
    // "Border19" is at index 18. The last level is 26.
    for (int l = 1; l <= 26; ++l) m.levelBordersImages.push_back("Border" + std::to_string(l));
    // The picture the first map takes once the campaign has moved on to the second part, in place
    // of a border for a single level.
    m.firstCampaignLastSprite = "FirstDone";
    return m;
}

TEST_F(MenuTest, TheMapShowsTheFirstPartUpToLevel18AndTheSecondFrom19) {
    struct Case {
        int level, side;
        bool second;
        const char* first;
        const char* secondPicture;
    };
    // 18 and 19 are the two sides of the change of map, 1 and 26 the ends of the range. From 19 on
    // the first map is hidden but still has to carry the picture of its finished part.
    for (const Case& c :
         {Case{1, 0, false, "Border1", ""}, Case{18, 1, false, "Border18", ""},
          Case{19, 0, true, "FirstDone", "Border19"}, Case{26, 1, true, "FirstDone", "Border26"}}) {
        store.Set(P::CurrentLevelID, c.level);
        store.Set(P::Side, c.side);
        CampaignImageSelector* m = nullptr;
        Open("Map" + std::to_string(c.level), [&m](engine::Scene& s) { m = &BuildMap(s); });
        EXPECT_EQ(m->levelText->text, "Level " + std::to_string(c.level));
        EXPECT_EQ(m->secondMap->ActiveSelf(), c.second) << c.level;
        EXPECT_EQ(m->firstMap->ActiveSelf(), !c.second) << c.level;
        EXPECT_EQ(m->firstMapBorders->picture, c.first) << c.level;
        EXPECT_EQ(m->secondMapBorders->picture, c.secondPicture) << c.level;
        EXPECT_EQ(m->britishFlag->ActiveSelf(), c.side == 1);
        EXPECT_EQ(m->germanFlag->ActiveSelf(), c.side == 0);
    }
}

TEST_F(MenuTest, AStoredLevelOutOfRangeShowsTheNearestPicture) {
    // 0 would point before the first picture and 40 past the last one, so the index has to be
    // limited to the list: 0 shows the picture of level 1 and 40 that of level 26.
    for (auto [stored, picture] : {std::pair{0, "Border1"}, std::pair{40, "Border26"}}) {
        store.Set(P::CurrentLevelID, stored);
        CampaignImageSelector* m = nullptr;
        Open("Map" + std::to_string(stored), [&m](engine::Scene& s) { m = &BuildMap(s); });
        // Looks at the map that the stored number selects under the rule of 19: the first map for
        // 0, the second for 40.
        const auto& shown = stored < 19 ? m->firstMapBorders : m->secondMapBorders;
        EXPECT_EQ(shown->picture, picture);
    }
}

TEST_F(MenuTest, PickingALevelStoresItAndLoadsTheCampaignBattleAfterAMoment) {
    bool battle = false;
    runtime.RegisterScene("CampaignLevelTemplate", [&battle](engine::Scene&) { battle = true; });
    LevelSelection* sel = nullptr;
    Open("Campaign Map", [&sel](engine::Scene& s) {
        sel = &s.CreateObject("L").AddComponent<LevelSelection>();
        sel->levelID = 4;
    });
    // Stops game time. A wait measured in game time would never end, so the load below can only
    // come from a wait in real time.
    engine::Time::SetSpeed(0);
    sel->SwitchScene();
    runtime.Step();
    // The level has to be stored at once, before the wait is over, because the battle scene is
    // loaded later and needs it by then.
    EXPECT_EQ(store.Get(P::CurrentLevelID), 4);
    EXPECT_FALSE(battle);
    // The limit of 20 frames, a third of a second at 60 frames a second, makes a load that never
    // comes fail the check instead of hanging the test.
    for (int i = 0; i < 20 && !battle; ++i) runtime.Step();
    EXPECT_TRUE(battle) << "the wait runs in real time";
    // The speed is static and would otherwise leave the next test with its time stopped.
    engine::Time::SetSpeed(1);
}

TEST_F(MenuTest, TheLevelButtonsSetTheLevelOnlyFromAWholeNumber) {
    CampaignStartLevelButton* b = nullptr;
    Open("Debug", [&b](engine::Scene& s) {
        b = &s.CreateObject("B").AddComponent<CampaignStartLevelButton>();
        b->setLvlID = s.CreateObject("T").AddComponent<engine::UiText>().HandleAs<engine::UiText>();
    });
    // The rows build on one another: after "12" the three unusable texts must leave that 12 in
    // place. 99999999999 consists of digits only but exceeds the largest 32-bit int, 2147483647,
    // so it has to be refused and not cut down. "7" then shows that good input still works
    // afterwards.
    for (auto [text, level] : {std::pair{"12", 12}, std::pair{"x3", 12}, std::pair{"", 12},
                               std::pair{"99999999999", 12}, std::pair{"7", 7}}) {
        b->setLvlID->text = text;
        b->SetCurrentLevelID();
        EXPECT_EQ(store.Get(P::CurrentLevelID), level) << text;
    }
    b->ResetLevels();
    EXPECT_EQ(store.Get(P::CurrentLevelID), 1);
}

TEST(MenuNoticeText, IsBrokenAtSpacesIntoLinesThatFit) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* lines;
    };
    // At width 12, "Level 7 cannot" would take 14 characters, so the line ends after "Level 7".
    // "cannot be" takes 9 and would reach 17 with "fought.", which therefore goes on a third line.
    // Breaks already in the text stay. A word longer than the width is cut: at 6,
    // "/very/long/path" becomes "/very/", "long/p" and "ath", and "here" no longer fits behind
    // "ath".
    for (const Case& c : {
             Case{"Level 7 cannot be fought.", 40, "Level 7 cannot be fought."},
             Case{"Level 7 cannot be fought.", 12, "Level 7\ncannot be\nfought."},
             Case{"One.\nTwo words", 40, "One.\nTwo words"},
             Case{"a /very/long/path here", 6, "a\n/very/\nlong/p\nath\nhere"},
             Case{"", 10, ""},
         }) {
        EXPECT_EQ(WrapLines(c.text, c.width), c.lines) << c.text;
    }
}

TEST_F(MenuTest, TheCampaignWinTextCongratulates) {
    CampaignWinText* t = nullptr;
    Open("Win", [&t](engine::Scene& s) {
        t = &s.CreateObject("W").AddComponent<CampaignWinText>();
        t->text = s.CreateObject("T").AddComponent<engine::UiText>().HandleAs<engine::UiText>();
    });
    EXPECT_EQ(t->text->text, "Congratulations!\nYou won your\nx. campaign!");
}

// ---- Upgrades and specials ----

MenuUpgradeHandler& BuildTree(engine::Scene& s) {
    auto& tree = s.CreateObject("Tree").AddComponent<MenuUpgradeHandler>();
    // The index in the key list is also the index of the button and of the arrow leading to it, so
    // the three have to stay in step.
    for (std::size_t i = 0; i < kUpgradeKeys.size(); ++i) {
        engine::GameObject& b = s.CreateObject(std::string(kUpgradeKeys[i].name));
        // An alpha of 0.4 is the dimmed look of something that cannot be had yet; the handler
        // raises it to 1 when the upgrade opens.
        b.AddComponent<engine::UiImage>().color = {1, 1, 1, 0.4f};
        auto& button = b.AddComponent<engine::UiButton>();
        // An upgrade starts a chain when the one before it does not lead to it, and only such a
        // button starts out pressable. Index 1 follows 0 and is locked, while 0, 3 and 6 start
        // chains. For index 0 the question is asked with -1, so NextUpgrade has to accept that.
        button.interactable = NextUpgrade(static_cast<int>(i) - 1) != static_cast<int>(i);
        // The child carries the bought look and starts fully transparent. It is the button's only
        // child, which ShownBought relies on when it takes the first one.
        s.CreateObject("Bought", &b).AddComponent<engine::UiImage>().color.a = 0;
        tree.upgradeButtons[i] = b.GetHandle();
        if (button.interactable) continue;  // the first of a chain has no arrow
        engine::GameObject& a = s.CreateObject("Arrow");
        a.AddComponent<engine::UiImage>().color = {1, 1, 1, 0.4f};
        s.CreateObject("Bought", &a).AddComponent<engine::UiImage>().color.a = 0;
        tree.arrows[i] = a.GetHandle();
    }
    tree.points =
        s.CreateObject("Points").AddComponent<engine::UiText>().HandleAs<engine::UiText>();
    return tree;
}

bool Pressable(MenuUpgradeHandler& t, int i) {
    return t.upgradeButtons[i]->GetComponent<engine::UiButton>()->interactable;
}
// Bought means two things at once: the object's own image is transparent and its first child's
// image is opaque. Works for buttons and arrows alike, because BuildTree gives both the same
// structure.
bool ShownBought(engine::Handle<engine::GameObject>& o) {
    return o->GetComponent<engine::UiImage>()->color.a == 0 &&
           o->Children().front()->GetComponent<engine::UiImage>()->color.a == 1;
}

TEST_F(MenuTest, AFreshTreeShowsNothingBoughtAndNoPoints) {
    MenuUpgradeHandler* t = nullptr;
    Open("Upgrades", [&t](engine::Scene& s) { t = &BuildTree(s); });
    EXPECT_EQ(t->points->text, "0");
    // The loop runs over the indices of all the buttons, so the tree is taken to have eleven
    // upgrades.
    for (int i = 0; i < 11; ++i) EXPECT_FALSE(ShownBought(t->upgradeButtons[i])) << i;
    EXPECT_TRUE(Pressable(*t, 0));
    EXPECT_TRUE(Pressable(*t, 3));
    EXPECT_TRUE(Pressable(*t, 6));
    EXPECT_FALSE(Pressable(*t, 1));
}

TEST_F(MenuTest, BuyingTheHelmetOpensTheOfficer) {
    store.Set(P::UpgradePoints, 1);
    MenuUpgradeHandler* t = nullptr;
    Open("Upgrades", [&t](engine::Scene& s) { t = &BuildTree(s); });
    EXPECT_EQ(t->points->text, "1");
    // A purchase has several effects, checked in turn: the point is spent, the upgrade stored, the
    // counter redrawn, the button locked in its bought look, and the next button of the chain
    // opened together with the arrow leading to it.
    t->UpgadeButtonPressed("Helmet");
    EXPECT_EQ(store.Get(P::UpgradePoints), 0);
    EXPECT_EQ(store.Get(P::Helmet), 1);
    EXPECT_EQ(t->points->text, "0");
    EXPECT_TRUE(ShownBought(t->upgradeButtons[0]));
    EXPECT_FALSE(Pressable(*t, 0));
    EXPECT_TRUE(Pressable(*t, 1));
    EXPECT_FLOAT_EQ(t->upgradeButtons[1]->GetComponent<engine::UiImage>()->color.a, 1);
    EXPECT_FLOAT_EQ(t->arrows[1]->GetComponent<engine::UiImage>()->color.a, 1);
    // The Officer button is open by now, so only the empty point balance can stop this purchase.
    // The points must stay at 0 and not become negative.
    t->UpgadeButtonPressed("Officer");
    EXPECT_EQ(store.Get(P::Officer), 0) << "no points left";
    EXPECT_EQ(store.Get(P::UpgradePoints), 0);
}

// A button whose name is no upgrade (a misspelt scene name) costs nothing and stores nothing.
TEST_F(MenuTest, AnUnknownUpgradeSpendsNoPoint) {
    store.Set(P::UpgradePoints, 1);
    MenuUpgradeHandler* t = nullptr;
    Open("Upgrades", [&t](engine::Scene& s) { t = &BuildTree(s); });
    engine::LogCapture log;
    // The names include one with an extra letter and one that differs only in case, so the match
    // has to be exact. The name must be checked before the point is taken, or the player would pay
    // for nothing.
    for (const char* name : {"Helmets", "helmet", "Side", ""}) {
        t->UpgadeButtonPressed(name);
        EXPECT_EQ(store.Get(P::UpgradePoints), 1) << '"' << name << '"';
        EXPECT_FALSE(store.HasKey(name)) << '"' << name << '"';
    }
    EXPECT_TRUE(log.Contains("There is no upgrade named Helmets."));
}

TEST_F(MenuTest, ABoughtChainShowsItsArrowsBoughtOnTheNextVisit) {
    // Writes the upgrades straight into the store without pressing anything, so the bought look
    // can only come from the tree reading the store when it opens.
    store.Set(P::Rifle, 1);
    store.Set(P::Machinegun, 1);
    MenuUpgradeHandler* t = nullptr;
    Open("Upgrades", [&t](engine::Scene& s) { t = &BuildTree(s); });
    EXPECT_TRUE(ShownBought(t->arrows[4]));
    EXPECT_FALSE(Pressable(*t, 4));
    // The upgrade after the last bought one is open but not bought, although this tree was built
    // with that button locked.
    EXPECT_TRUE(Pressable(*t, 5));
    EXPECT_FALSE(ShownBought(t->upgradeButtons[5]));
}

TEST_F(MenuTest, TheNewPointNoticeShowsOnce) {
    store.Set(P::NewPointMessage, 1);
    engine::Canvas* c = nullptr;
    // Both scenes share this builder and so have the same contents. Only the stored message can
    // make the second visit differ, which means that the first one has to clear it.
    const auto build = [&c](engine::Scene& s) {
        c = &Layer(s, "Notice");
        s.CreateObject("N").AddComponent<NewUpgradePoint>().canvas = c->HandleAs<engine::Canvas>();
    };
    Open("Campaign", build);
    EXPECT_TRUE(c->IsShown());
    Open("Campaign Again", build);
    EXPECT_FALSE(c->IsShown());
}

TEST_F(MenuTest, SpecialsOpenFromTheirLevel) {
    store.Set(P::CurrentLevelID, 11);
    SpecialButtonAvailabilityCampaign* a = nullptr;
    Open("Specials", [&a](engine::Scene& s) {
        a = &s.CreateObject("A").AddComponent<SpecialButtonAvailabilityCampaign>();
        // The third entry has exactly the current level, 11, so the level itself counts as
        // reached. Three entries are on and the one for 14 is off.
        for (int level : {5, 8, 11, 14})
            a->specialButtonEntries.push_back(
                {s.CreateObject("On").GetHandle(), s.CreateObject("Off").GetHandle(), level});
    });
    for (int i = 0; i < 4; ++i) {
        // Each entry has two objects, of which exactly one may be active: the usable button or its
        // locked stand-by.
        EXPECT_EQ(a->specialButtonEntries[i].specialButton->ActiveSelf(), i < 3) << i;
        EXPECT_EQ(a->specialButtonEntries[i].specialButtonOff->ActiveSelf(), i >= 3) << i;
    }
}

TEST_F(MenuTest, EachSpecialIsAnnouncedOnItsArrivalLevelOnly) {
    for (int level = 1; level <= 26; ++level) {
        store.Set(P::CurrentLevelID, level);
        NewUnitOrAbility* n = nullptr;
        Open("Campaign" + std::to_string(level), [&n](engine::Scene& s) {
            n = &s.CreateObject("N").AddComponent<NewUnitOrAbility>();
            n->canvas = Layer(s, "Notice").HandleAs<engine::Canvas>();
            n->specialImage =
                s.CreateObject("I").AddComponent<engine::UiImage>().HandleAs<engine::UiImage>();
            for (int i = 0; i < 6; ++i) n->buttonsImages[i] = "Special" + std::to_string(i);
        });
        // The specials arrive every third level from 5 to 20: 5 gives 0, 8 gives 1 and 20 gives
        // (20 - 5) / 3 = 5, the last of the six pictures. Level 6 leaves a remainder of 1 and so
        // gets -1, meaning no notice.
        const int arrival =
            (level >= 5 && level <= 20 && (level - 5) % 3 == 0) ? (level - 5) / 3 : -1;
        EXPECT_EQ(n->canvas->IsShown(), arrival >= 0) << level;
        if (arrival >= 0) {
            EXPECT_EQ(n->specialImage->picture, "Special" + std::to_string(arrival));
        }
    }
}

// ---- Transitions and small menu pieces ----

TEST_F(MenuTest, ATransitionFromAPausedBattleLoadsAfterHalfASecondAtNormalSpeed) {
    bool loaded = false;
    runtime.RegisterScene("Next", [&loaded](engine::Scene&) { loaded = true; });
    SceneTransitions* t = nullptr;
    PanelTransition* panel = nullptr;
    Open("Battle", [&](engine::Scene& s) {
        engine::GameObject& p = s.CreateObject("Panel");
        // The transition is given no handle to the panel, so the tag is what marks the object to
        // close.
        p.SetTag("PanelTransition");
        panel = &p.AddComponent<PanelTransition>();
        engine::GameObject& loading = s.CreateObject("Loading", &p);
        // Hidden at the start so that the loop below can see the moment at which the panel shows
        // it.
        loading.SetActive(false);
        panel->loading = loading.GetHandle();
        t = &s.CreateObject("T").AddComponent<SceneTransitions>();
        t->sceneName = "Next";
    });
    runtime.Step();
    EXPECT_TRUE(panel->isOut) << "the panel opens by itself once the scene is there";
    // Imitates the paused battle: the closing panel and the wait have to go on while game time
    // stands still.
    engine::Time::SetSpeed(0);
    t->StartTransition();
    const double start = engine::Time::RealTime();
    int frames = 0;
    bool loadingShown = false;
    while (!loaded && frames < 100) {
        runtime.Step();
        ++frames;
        // The panel belongs to the old scene, so it is looked at only while the next scene has not
        // been loaded; after the load its pointer must not be used.
        if (!loaded) {
            EXPECT_FALSE(panel->isOut);
            if (panel->loading->ActiveSelf()) {
                loadingShown = true;
                // The loading sign may not appear before its delay has passed. The tiny allowance
                // covers rounding in the sum of the frame times.
                EXPECT_GE(engine::Time::RealTime() - start, PanelTransition::kLoadingDelay - 1e-9);
            }
        }
    }
    EXPECT_TRUE(loaded);
    // Half a second is 30 frames at 60 a second, and the tolerance allows two frames more or less.
    EXPECT_NEAR(frames / 60.0, 0.5, 2.0 / 60);
    EXPECT_TRUE(loadingShown) << "the panel stayed shut past 0.3 s";
    // The transition itself has to bring the speed back to 1, or the next scene would start
    // paused.
    EXPECT_EQ(engine::Time::Speed(), 1);
}

TEST_F(MenuTest, GoingBackMakesEveryLaterCircleAnimationPlayTheSecondOne) {
    // Two looping states joined by one trigger: the animator stays in "First" for good unless
    // something sets "Go in 2", so reaching "Second" proves that the trigger was set.
    const auto controller = std::make_shared<const engine::AnimatorController>(
        engine::ControllerBuilder("Circle")
            .Trigger("Go in 2")
            .State("First")
            .Loop()
            .To("Second", {engine::Condition::If("Go in 2")})
            .State("Second")
            .Loop()
            .Build());
    engine::Animator* anim = nullptr;
    const auto build = [&](engine::Scene& s) {
        engine::GameObject& c = s.CreateObject("Circle");
        anim = &c.AddComponent<engine::Animator>(controller);
        c.AddComponent<CircleTransition>();
        s.CreateObject("T").AddComponent<SceneTransitions>().sceneName = "Menu";
    };
    Open("Menu", build);
    runtime.Step();
    EXPECT_EQ(anim->CurrentStateName(), "First");
    runtime.ActiveScene()->FindComponent<SceneTransitions>()->StartTransitionBack();
    // Going back loads the menu again, and the builder then points anim at the new animator. The
    // condition captures the variable by reference and so follows it to the new scene. The wait
    // ends after 120 frames at the latest.
    runtime.RunUntil([&] { return anim->CurrentStateName() == "Second"; }, 120);
    EXPECT_EQ(anim->CurrentStateName(), "Second");
    // The choice is kept in a static flag, not in the scene, which is how it outlives the load and
    // reaches circles built later.
    EXPECT_TRUE(SceneTransitionVariables::playSecondAnimation);
}

TEST_F(MenuTest, TheBackgroundCameraPansOnWhereItStopped) {
    MainMenuCamera* cam = nullptr;
    const auto build = [&cam](engine::Scene& s) {
        cam = &s.CreateObject("Camera").AddComponent<MainMenuCamera>();
        cam->speed = 6;
        cam->minX = -1;
        cam->maxX = 1;
    };
    Open("Menu", build);
    // Both start at 0, so the two checks against 0.9 pass only if the camera has really travelled
    // towards each edge. The outer limits of 1.2 allow for a small overshoot before it turns.
    float low = 0, high = 0;
    for (int i = 0; i < 100; ++i) {
        runtime.Step();
        low = std::min(low, cam->Owner().Position().x);
        high = std::max(high, cam->Owner().Position().x);
    }
    EXPECT_GT(high, 0.9f);
    EXPECT_LT(low, -0.9f) << "it turned at the right edge and came back";
    EXPECT_LT(high, 1.2f);
    EXPECT_GT(low, -1.2f);
    const float x = cam->Owner().Position().x;
    Open("Other Menu", build);
    // The second scene has a newly made camera, so its place must have been carried over from the
    // first. The tolerance leaves room for the movement during the frame that Open runs.
    EXPECT_NEAR(cam->Owner().Position().x, x, 0.2f);
}

TEST_F(MenuTest, ATwoStateButtonSwapsItsPicturesAndReportsAMissingOne) {
    ButtonTest* b = nullptr;
    ButtonTest* bare = nullptr;
    Open("Menu", [&](engine::Scene& s) {
        engine::GameObject& o = s.CreateObject("Sound");
        o.AddComponent<engine::UiImage>();
        // No image is assigned by hand: ButtonTest has to find the picture on its own object and
        // the one on this child itself.
        s.CreateObject("Lit", &o).AddComponent<engine::UiImage>();
        b = &o.AddComponent<ButtonTest>();
        bare = &s.CreateObject("Bare").AddComponent<ButtonTest>();
    });
    b->ButtonChange();
    EXPECT_EQ(b->state, ButtonTest::State::lit);
    EXPECT_FLOAT_EQ(b->unlit->color.a, 0);
    EXPECT_FLOAT_EQ(b->lit->color.a, 1);
    b->ButtonChange();
    EXPECT_FLOAT_EQ(b->unlit->color.a, 1);
    engine::LogCapture log;
    // This object has no images at all, so the press has to end in a log line naming the object
    // instead of using an empty handle.
    bare->ButtonChange();
    EXPECT_TRUE(log.Contains("Image was null in ButtonTest - Bare"));
}

TEST_F(MenuTest, TheFlagPairSwapsBothScripts) {
    FlagButtonTest *g = nullptr, *b = nullptr;
    Open("Menu", [&](engine::Scene& s) {
        g = &s.CreateObject("G").AddComponent<FlagButtonTest>();
        b = &s.CreateObject("B").AddComponent<FlagButtonTest>();
        // Both scripts get handles to the pair, themselves included, and four images each. That is
        // how a click on one of them can change the selection of both.
        for (auto* f : {g, b}) {
            f->germanScript = g->HandleAs<FlagButtonTest>();
            f->britishScript = b->HandleAs<FlagButtonTest>();
            for (auto* h : {&f->germanLit, &f->germanUnlit, &f->britishLit, &f->britishUnlit})
                *h =
                    s.CreateObject("I").AddComponent<engine::UiImage>().HandleAs<engine::UiImage>();
        }
    });
    g->FlagClick();
    EXPECT_EQ(g->selectedFlag, FlagButtonTest::SelectedFlag::GermanFlag);
    EXPECT_EQ(b->selectedFlag, FlagButtonTest::SelectedFlag::GermanFlag);
    EXPECT_FLOAT_EQ(g->germanLit->color.a, 1);
    EXPECT_FLOAT_EQ(g->germanUnlit->color.a, 0);
    // The second click goes to the same script again, so the result shows that a click alternates
    // the flag and does not choose the flag of the script that was clicked.
    g->FlagClick();
    EXPECT_EQ(b->selectedFlag, FlagButtonTest::SelectedFlag::BritishFlag);
    EXPECT_FLOAT_EQ(g->britishLit->color.a, 1);
}

TEST_F(MenuTest, TheLayerToggleShowsAndHides) {
    CanvasActivator* a = nullptr;
    Open("Menu", [&a](engine::Scene& s) {
        a = &s.CreateObject("A").AddComponent<CanvasActivator>();
        a->canvas = Layer(s, "Settings").HandleAs<engine::Canvas>();
    });
    // Layer starts the canvas hidden, so the first click has to show it and the second to hide it
    // again.
    a->CanvasActivatorClick();
    EXPECT_TRUE(a->canvas->IsShown());
    a->CanvasActivatorClick();
    EXPECT_FALSE(a->canvas->IsShown());
}

}  // namespace
}  // namespace game
