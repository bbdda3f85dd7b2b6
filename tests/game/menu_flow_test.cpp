// The screens as a player uses them, headless: presses at the buttons' places on the reference
// screen, screen changes through the sliding panel, and what the store remembers.
#include <gtest/gtest.h>

#include <string>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "game/ads/ad_manager.h"
#include "game/ads/house_cards.h"
#include "game/battle/game_variables.h"
#include "game/command/battle_buttons.h"
#include "game/menus/campaign_menu.h"
#include "game/menus/player_pref_names.h"
#include "game/menus/scene_transitions.h"
#include "game/menus/visual_options.h"
#include "game/setup/selected_buttons.h"
#include "scenes/level_scenes.h"
#include "scenes/menu_scenes.h"

namespace game {
namespace {

using P = PlayerPrefNames;

class MenuFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::KeyValueStore::SetCurrent(&store);
        runtime.GetWorld().UseStore(&store);
        RegisterMenuScenes(runtime, hooks);
        for (const char* battle : {kCampaignScene, kFreeplayScene}) {
            runtime.RegisterScene(battle, [](engine::Scene& s) {
                BuildLevelScene(s);
                BuildMenuBattleExtras(s);
            });
        }
    }
    void TearDown() override { engine::KeyValueStore::SetCurrent(nullptr); }

    void Open(const std::string& name) {
        runtime.LoadScene(name);
        runtime.Step();
        runtime.Step();
    }
    std::string Scene() { return runtime.ActiveSceneName(); }
    engine::GameObject* Find(const std::string& name) { return runtime.ActiveScene()->Find(name); }
    // Presses the named button where it is drawn, as a click there would.
    void Press(const std::string& name) {
        engine::GameObject* o = Find(name);
        ASSERT_NE(o, nullptr) << name;
        const engine::Vec2 at = o->GetComponent<engine::RectTransform>()->Rect().Center();
        ASSERT_EQ(engine::HitTest(*runtime.ActiveScene(), at), o->GetComponent<engine::UiButton>())
            << name << " is not the button under its own centre";
        engine::PressAt(*runtime.ActiveScene(), at);
        runtime.Step();
    }
    // Runs frames until the scene changes (at most two seconds) and the panel has opened on it.
    void AwaitScene(const std::string& name) {
        runtime.RunUntil([&] { return Scene() == name; }, 120);
        ASSERT_EQ(Scene(), name);
        runtime.Step();
        runtime.Step();
        const auto panels = runtime.ActiveScene()->FindAllWithTag("PanelTransition");
        ASSERT_EQ(panels.size(), 1u) << "one panel for the whole run";
        EXPECT_TRUE(panels[0]->GetComponent<PanelTransition>()->isOut) << name;
        EXPECT_FALSE(panels[0]->GetComponent<PanelTransition>()->loading->ActiveSelf()) << name;
    }
    bool Shown(const std::string& layer) {
        engine::GameObject* o = Find(layer);
        return o && o->GetComponent<engine::Canvas>()->IsShown();
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) runtime.Step();
    }
    // A press that leads into a battle with adverts on: the warning, the house card after five
    // seconds, its close button after a moment; the screen stays until the card is closed.
    void ThroughTheAdvert() {
        const std::string before = Scene();
        EXPECT_TRUE(Shown("AdWarning"));
        Seconds(AdManager::kWarningSeconds);
        ASSERT_TRUE(Shown("HouseCard"));
        EXPECT_EQ(Scene(), before);
        EXPECT_EQ(Find("AdvertClose"), nullptr) << "not closable at once";
        Seconds(HouseCard::kClosableAfter);
        EXPECT_EQ(Scene(), before) << "the screen waits for the card";
        Press("AdvertClose");
    }

    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    MenuHooks hooks;
};

TEST_F(MenuFlowTest, AFirstStartThroughANewBritishCampaignOnMediumIntoTheFirstBattle) {
    Open(kMainMenuScene);
    EXPECT_TRUE(Shown("Policy"));
    EXPECT_TRUE(Shown("FirstTimePlaying"));
    // The notices answer first: a click on their panel presses nothing of the menu beneath.
    const engine::Vec2 campaignAt =
        Find("CampaignButton")->GetComponent<engine::RectTransform>()->Rect().Center();
    EXPECT_EQ(engine::HitTest(*runtime.ActiveScene(), campaignAt), nullptr);
    Press("Accept");
    EXPECT_EQ(engine::HitTest(*runtime.ActiveScene(), campaignAt), nullptr)
        << "the recommendation is still up";
    EXPECT_EQ(store.GetInt(P::AcceptedPolicy), 1);
    Press("GotIt");
    Press("CampaignButton");
    EXPECT_TRUE(Shown("CampaignCanvas"));
    EXPECT_FALSE(Find("ContinueButton")->GetComponent<engine::UiButton>()->IsPressable());
    Press("BritishButton");
    Press("MediumButton");
    Press("NewCampaignButton");
    AwaitScene(kCampaignMapScene);
    EXPECT_EQ(store.GetInt(P::Side), 1);
    EXPECT_EQ(store.GetInt(P::CampaignDifficulty), 2);
    EXPECT_EQ(store.GetInt(P::CurrentLevelID), 1);
    EXPECT_TRUE(Find("BritishFlag")->ActiveSelf());
    EXPECT_EQ(Find("LevelText")->GetComponent<engine::UiText>()->text, "Level 1");
    Press("AttackButton");
    ThroughTheAdvert();
    AwaitScene(kCampaignScene);

    // The battle is won: the level advances and the map shows the next one.
    GameVariables::Find(*runtime.ActiveScene())->GameOver(false);
    EXPECT_EQ(store.GetInt(P::CurrentLevelID), 2);
    TransitionTo(*runtime.ActiveScene(), kCampaignMapScene);
    AwaitScene(kCampaignMapScene);
    EXPECT_EQ(Find("LevelText")->GetComponent<engine::UiText>()->text, "Level 2");
    EXPECT_FALSE(Shown("NewPointCanvas"));
}

TEST_F(MenuFlowTest, ThePointAfterLevelTwoIsAnnouncedAndBuysTheHelmet) {
    store.SetInt(P::HasStartedCampaign, 1);
    store.SetInt(P::CurrentLevelID, 2);
    Open(kCampaignScene);
    GameVariables::Find(*runtime.ActiveScene())->GameOver(false);
    Open(kCampaignMapScene);
    EXPECT_TRUE(Shown("NewPointCanvas"));
    Press("UpgradesButton");
    AwaitScene(kCampaignUpgradesScene);
    EXPECT_EQ(Find("Points")->GetComponent<engine::UiText>()->text, "1");
    EXPECT_FALSE(Find("Officer")->GetComponent<engine::UiButton>()->IsPressable());
    Press("Helmet");
    EXPECT_EQ(store.GetInt(P::Helmet), 1);
    EXPECT_EQ(store.GetInt(P::UpgradePoints), 0);
    EXPECT_TRUE(Find("Officer")->GetComponent<engine::UiButton>()->IsPressable());
    Press("BackButton");
    AwaitScene(kCampaignMapScene);
    EXPECT_FALSE(Shown("NewPointCanvas")) << "the notice shows once";
}

TEST_F(MenuFlowTest, LevelFiveAnnouncesTheGrenadiersAndOpensTheirSelection) {
    store.SetInt(P::HasStartedCampaign, 1);
    store.SetInt(P::CurrentLevelID, 5);
    Open(kCampaignMapScene);
    EXPECT_TRUE(Shown("NewUnitCanvas"));
    Press("AttackButton");
    AwaitScene(kCampaignSpecialsScene);
    const auto* availability =
        runtime.ActiveScene()->FindComponent<SpecialButtonAvailabilityCampaign>();
    ASSERT_NE(availability, nullptr);
    const auto& entries = availability->specialButtonEntries;
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].specialButton->Name(), "CreateGrenadierOn");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].specialButton->ActiveSelf(), i == 0) << i;
        EXPECT_EQ(entries[i].specialButtonOff->ActiveSelf(), i != 0) << i;
    }
    // The one open special can be chosen and lands in the record the battle reads.
    Press("CreateGrenadierOn");
    EXPECT_EQ(Find("ButtonSelection")->GetComponent<SelectedButtons>()->activeSpecialButtons,
              std::vector<std::string>{"CreateGrenadierOn"});
}

// The units' pictures on the campaign's menus are those of the side the campaign is fought for.
TEST_F(MenuFlowTest, TheGrenadiersArriveInTheCampaignsOwnUniform) {
    for (const auto& [side, nation] : {std::pair{0, "German"}, std::pair{1, "British"}}) {
        store.SetInt(P::HasStartedCampaign, 1);
        store.SetInt(P::CurrentLevelID, 5);
        store.SetInt(P::Side, side);
        Open(kCampaignMapScene);
        const std::string grenadier = std::string("Icon/") + nation + "/Grenadier";
        EXPECT_EQ(runtime.ActiveScene()->FindComponent<NewUnitOrAbility>()->specialImage->picture,
                  grenadier);
        Press("AttackButton");
        AwaitScene(kCampaignSpecialsScene);
        engine::GameObject* icon = Find("CreateGrenadierOff")->Children().front();
        EXPECT_EQ(icon->GetComponent<engine::UiImage>()->picture, grenadier);
    }
}

TEST_F(MenuFlowTest, EveryFreeplayPageLeadsToTheNext) {
    Open(kMainMenuScene);
    Press("Accept");
    Press("GotIt");
    Press("FreeplayButton");
    AwaitScene(kFreeplayFlagScene);
    Press("BritishFlagOff");
    Press("NextButton");
    AwaitScene(kFreeplayFieldScene);
    Press("WeatherRainOff");
    Press("SizeMediumOff");
    Press("AttackDirectionRightOff");
    // Each row keeps its own choice.
    for (const char* chosen : {"WeatherRainOff", "SizeMediumOff", "AttackDirectionRightOff"})
        EXPECT_TRUE(Find(chosen)->GetComponent<engine::UiButton>()->lit) << chosen;
    EXPECT_FALSE(Find("SizeSmallOff")->GetComponent<engine::UiButton>()->lit);
    Press("NextButton");
    AwaitScene(kFreeplayUnitsScene);
    const auto icon = [this](const char* option) {
        return Find(option)->Children().front()->GetComponent<engine::UiImage>()->picture;
    };
    EXPECT_EQ(icon("CreateRiflemenOff"), "Icon/British/Riflemen") << "the army of the flag chosen";
    EXPECT_FALSE(Find("NextButton")->GetComponent<engine::UiButton>()->IsPressable());
    Press("DifficultyHardOff");
    Press("CreateRiflemenOn");
    EXPECT_TRUE(Find("NextButton")->GetComponent<engine::UiButton>()->IsPressable());
    Press("NextButton");
    AwaitScene(kFreeplaySpecialsScene);
    EXPECT_EQ(icon("CreateTankOff"), "Icon/British/Tank");
    Press("CreateTankOn");
    Press("AbilityArtilleryOn");
    Press("NextButton");
    ThroughTheAdvert();
    AwaitScene(kFreeplayScene);
}

TEST_F(MenuFlowTest, SettingsAndStatisticsOpenAndGoBack) {
    Open(kMainMenuScene);
    Press("Accept");
    Press("GotIt");
    Press("SettingsButton");
    AwaitScene(kSettingsScene);
    Press("ParticlesLow");
    EXPECT_EQ(store.GetInt(P::ParticleQuality), 1);
    Press("SoundsToggle");
    EXPECT_EQ(store.GetInt(P::Sounds), 0);
    // The volumes are stored and applied as the sliders move; the fullscreen switch at once.
    int volumeChanges = 0;
    std::vector<bool> fullscreen;
    hooks.volumes = [&volumeChanges] { ++volumeChanges; };
    hooks.fullscreen = [&fullscreen](bool on) { fullscreen.push_back(on); };
    RegisterMenuScenes(runtime, hooks);
    Open(kSettingsScene);
    for (const auto& [slider, key] : {std::pair{"SoundVolumeSlider", P::SoundVolume},
                                      std::pair{"AmbienceVolumeSlider", P::AmbienceVolume}}) {
        auto* rect = Find(slider)->GetComponent<engine::RectTransform>();
        EXPECT_FLOAT_EQ(Find(slider)->GetComponent<engine::UiSlider>()->value, 1)
            << "full at first";
        const engine::ScreenRect r = rect->Rect();
        ASSERT_TRUE(PressSliderAt(*runtime.ActiveScene(), {r.x + r.width / 4, r.y + r.height / 2}));
        EXPECT_FLOAT_EQ(store.GetFloat(key), 0.25f) << slider;
    }
    EXPECT_EQ(volumeChanges, 2);
    Press("FullscreenToggle");
    EXPECT_EQ(store.GetInt(P::Fullscreen), 1);
    EXPECT_EQ(fullscreen, std::vector<bool>{true});
    EXPECT_EQ(Find("FullscreenToggle")->FindChild("Label")->GetComponent<engine::UiText>()->text,
              "On");
    EXPECT_NE(Find("AdvertsNote")->GetComponent<engine::UiText>()->text.find("house cards"),
              std::string::npos);
    Press("BackButton");
    AwaitScene(kMainMenuScene);
    EXPECT_FALSE(Shown("Policy")) << "answered: not again in this run";
    Press("StatisticsButton");
    AwaitScene(kStatisticsScene);
    EXPECT_EQ(Find("OverallCreated")->GetComponent<engine::UiText>()->text, "Created: 0");
}

// A fresh install's adverts are on, and the settings' button turns them off: the next battle
// begins at once.
TEST_F(MenuFlowTest, DisablingAdsOnAFreshInstallStartsTheBattleAtOnce) {
    Open(kMainMenuScene);
    EXPECT_EQ(store.GetInt(P::AdsEnabled), 1) << "on from the first start";
    Press("Accept");
    Press("GotIt");
    Press("SettingsButton");
    AwaitScene(kSettingsScene);
    const auto label = [this] {
        return Find("AdButton")->FindChild("Label")->GetComponent<engine::UiText>()->text;
    };
    EXPECT_EQ(label(), "Disable ads");
    Press("AdButton");
    EXPECT_EQ(store.GetInt(P::AdsEnabled), 0);
    EXPECT_EQ(label(), "Enable ads");
    Press("BackButton");
    AwaitScene(kMainMenuScene);
    Press("CampaignButton");
    Press("NewCampaignButton");
    AwaitScene(kCampaignMapScene);
    Press("AttackButton");
    EXPECT_FALSE(Shown("AdWarning"));
    AwaitScene(kCampaignScene);
}

// Both answers are stored; a player who declined is asked again at the first menu visit of the
// next run and at no other, and meanwhile sees only the game's own cards.
TEST_F(MenuFlowTest, APlayerWhoDeclinedIsAskedAgainInTheNextRunOnly) {
    Open(kMainMenuScene);
    ASSERT_TRUE(Shown("Policy"));
    Press("Decline");
    EXPECT_TRUE(store.HasKey(P::AcceptedPolicy));
    EXPECT_EQ(store.GetInt(P::AcceptedPolicy), 0);
    EXPECT_FALSE(Shown("Policy"));
    Press("GotIt");
    Press("CampaignButton");
    Press("NewCampaignButton");
    AwaitScene(kCampaignMapScene);
    EXPECT_NE(dynamic_cast<HouseCardAd*>(
                  runtime.ActiveScene()->FindComponent<AdManager>()->interstitialAd.get()),
              nullptr)
        << "the local card";
    Press("MenuButton");
    AwaitScene(kMainMenuScene);
    EXPECT_FALSE(Shown("Policy")) << "asked nothing more in this run";

    // The next run asks again; this time the player accepts, and is not asked after that.
    for (int answer : {1, -1}) {
        engine::Runtime next;
        next.GetWorld().UseStore(&store);
        RegisterMenuScenes(next, hooks);
        next.LoadScene(kMainMenuScene);
        next.Step();
        engine::GameObject* policy = FindObjectAnyState(*next.ActiveScene(), "Policy");
        ASSERT_NE(policy, nullptr);
        EXPECT_EQ(policy->GetComponent<engine::Canvas>()->IsShown(), answer == 1);
        if (answer == 1) {
            engine::GameObject* accept = next.ActiveScene()->Find("Accept");
            ASSERT_NE(accept, nullptr);
            accept->GetComponent<engine::UiButton>()->Press();
            EXPECT_EQ(store.GetInt(P::AcceptedPolicy), 1);
        }
    }
}

}  // namespace
}  // namespace game
