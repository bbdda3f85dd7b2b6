// The screens as a player uses them, headless: presses at the buttons' places on the reference
// screen, screen changes through the sliding panel, and what the store remembers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/audio_player.h"
#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "game/ads/ad_manager.h"
#include "game/ads/house_cards.h"
#include "game/battle/battle_types.h"
#include "game/battle/game_variables.h"
#include "game/command/battle_buttons.h"
#include "game/menus/campaign_menu.h"
#include "game/menus/main_menu.h"
#include "game/menus/player_pref_names.h"
#include "game/menus/scene_transitions.h"
#include "game/menus/visual_options.h"
#include "game/setup/data_saver.h"
#include "game/setup/selected_buttons.h"
#include "game/setup/startup.h"
#include "scenes/level_scenes.h"
#include "scenes/menu_scenes.h"

namespace game {
namespace {

using P = PlayerPrefNames;

// Every test gets a fresh runtime and an empty store, so it starts as a first run unless it sets
// keys itself. Tests either Open a screen directly or Press their way to it and then call
// AwaitScene; Press, Answer and Shown look at whichever scene is active at that moment.
class MenuFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store is handed over twice, as the key-value store's current one and to this test's
        // world, and before any screen is registered, so that both ways of reaching it lead to the
        // same values.
        engine::KeyValueStore::SetCurrent(&store);
        runtime.GetWorld().UseStore(&store);
        RegisterMenuScenes(runtime, hooks);
        // Both battle names get the same level scene with the menus' extras on top, since the
        // campaign and the freeplay paths each end by opening one of them.
        for (const char* battle : {kCampaignScene, kFreeplayScene}) {
            runtime.RegisterScene(battle, [](engine::Scene& s) {
                BuildLevelScene(s);
                BuildMenuBattleExtras(s);
            });
        }
    }
    void TearDown() override {
        // DataSaver's folder is set statically and outlives the test, so it is pointed back at the
        // real data before the temporary folder goes. Tests that wrote no level file have no such
        // folder, and remove_all accepts that.
        DataSaver::SetResourceFolder(NML_DATA_DIR);
        std::filesystem::remove_all(resources);
        // The store is a member and dies with the fixture, so the pointer to it is taken back
        // first.
        engine::KeyValueStore::SetCurrent(nullptr);
    }
    // The campaign's levels are read from this text from now on.
    void UseLevelFile(const std::string& text) {
        // The folder has to exist first, as an ofstream does not create one. Binary mode keeps the
        // text byte for byte, which matters where a test depends on the file's size.
        std::filesystem::create_directories(resources / "LevelData");
        std::ofstream(resources / "LevelData" / "LevelData.json", std::ios::binary) << text;
        DataSaver::SetResourceFolder(resources);
    }
    // The notice's words as one line, whichever way the panel breaks them.
    std::string NoticeText() {
        std::string text = Find("MenuNotice")->GetComponent<MenuNotice>()->text->text;
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    }
    engine::Vec2 CentreOf(const std::string& name) {
        return Find(name)->GetComponent<engine::RectTransform>()->Rect().Center();
    }

    // Goes to the screen without the sliding panel, unlike a press. Two frames run before the test
    // looks at anything, the same number AwaitScene gives a new scene.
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
        // At 60 frames a second the 120 frames are the two seconds. The name is asserted
        // afterwards because RunUntil also returns when the frames run out.
        runtime.RunUntil([&] { return Scene() == name; }, 120);
        ASSERT_EQ(Scene(), name);
        runtime.Step();
        runtime.Step();
        // The panel is carried from scene to scene, so a second one here would mean that a screen
        // had brought its own beside it.
        const auto panels = runtime.ActiveScene()->FindAllWithTag("PanelTransition");
        ASSERT_EQ(panels.size(), 1u) << "one panel for the whole run";
        EXPECT_TRUE(panels[0]->GetComponent<PanelTransition>()->isOut) << name;
        EXPECT_FALSE(panels[0]->GetComponent<PanelTransition>()->loading->ActiveSelf()) << name;
    }
    // Presses the OK of a notice on the map.
    void Answer(const std::string& notice) {
        // The search starts at the notice because more than one notice on the map has an OK; a
        // search of the whole scene by that name could return another notice's button.
        engine::GameObject* ok = Find(notice)->FindChild("Panel")->FindChild("OK");
        ASSERT_NE(ok, nullptr) << notice;
        const engine::Vec2 at = ok->GetComponent<engine::RectTransform>()->Rect().Center();
        ASSERT_EQ(engine::HitTest(*runtime.ActiveScene(), at), ok->GetComponent<engine::UiButton>())
            << notice << " is not up";
        engine::PressAt(*runtime.ActiveScene(), at);
        runtime.Step();
    }
    // A layer that cannot be found counts as not shown. A test expecting false therefore also
    // passes on a mistyped name, so copy the names with care.
    bool Shown(const std::string& layer) {
        engine::GameObject* o = Find(layer);
        return o && o->GetComponent<engine::Canvas>()->IsShown();
    }
    void Seconds(double s) {
        // Adding 0.5 before the cut rounds to the nearest whole frame: 0.1 s gives 6.5 and runs 6
        // frames. A bare cut could lose a frame when the product falls just under a whole number.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) runtime.Step();
    }
    // A press that leads into a battle with adverts on: the warning, the house card after five
    // seconds, its close button after a moment; the screen stays until the card is closed.
    void ThroughTheAdvert() {
        // Call this straight after the press: the scene's name is taken now and must stay the same
        // until the card is closed. The close button only lets the change begin, so AwaitScene has
        // to follow.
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

    // The order of these members matters, because they are destroyed from last to first: the scope
    // ends before the runtime whose world it holds, and the runtime goes before the store its
    // world points to.
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    MenuHooks hooks;
    // The process id in the name keeps test processes that run side by side from writing over, or
    // deleting, each other's level file.
    std::filesystem::path resources =
        std::filesystem::temp_directory_path() / ("nml-menu-levels-" + std::to_string(::getpid()));
};

// A stored level that is no campaign level (a damaged or hand-edited store) shows the nearest one
// on the map with a notice saying so; nothing is written back until the player fights that level.
TEST_F(MenuFlowTest, AStoredLevelOutOfRangeShowsTheNearestWithANoticeAndIsFoughtAsIt) {
    // What the store holds (empty for no key at all), the level the map should show instead, and a
    // piece of the notice's text.
    struct Case {
        std::optional<int> stored;
        int shown;
        const char* says;
    };
    // The campaign runs from 1 to 26, so 0 and -5 are shown as 1, and 27 and 99 as 26. The comma
    // inside the searched words makes sure the whole number was matched and not the start of a
    // longer one.
    for (const Case& c : {Case{std::nullopt, 1, "has no level"}, Case{0, 1, "level is 0,"},
                          Case{27, 26, "level is 27,"}, Case{99, 26, "level is 99,"},
                          Case{-5, 1, "level is -5,"}}) {
        const std::string name = c.stored ? std::to_string(*c.stored) : "missing";
        SCOPED_TRACE(name);
        // One store serves all the cases, and the battle at the end of each writes a level into
        // it. Without the wipe the missing case could not be told from the one before.
        store.DeleteAll();
        store.Set(P::HasStartedCampaign, 1);
        store.Set(P::AcceptedPolicy, 1);
        if (c.stored) store.Set(P::CurrentLevelID, *c.stored);
        Open(kCampaignMapScene);
        EXPECT_EQ(Find("LevelText")->GetComponent<engine::UiText>()->text,
                  "Level " + std::to_string(c.shown));
        ASSERT_TRUE(Shown("MenuNotice"));
        EXPECT_NE(NoticeText().find(c.says), std::string::npos) << NoticeText();
        EXPECT_NE(NoticeText().find("shows level " + std::to_string(c.shown)), std::string::npos)
            << NoticeText();
        // Has and Get are both needed: Get returns 0 for a missing key, which alone would look the
        // same as a stored 0.
        EXPECT_EQ(store.Has(P::CurrentLevelID), c.stored.has_value()) << "nothing written";
        EXPECT_EQ(store.Get(P::CurrentLevelID), c.stored.value_or(0));
        // The notice answers first; once it is read the map's buttons work.
        EXPECT_EQ(engine::HitTest(*runtime.ActiveScene(), CentreOf("AttackButton")), nullptr);
        Press("NoticeOK");
        EXPECT_FALSE(Shown("MenuNotice"));
        Press("AttackButton");
        // From the first special's level on, the map leads to the choice of specials before the
        // battle. The cases shown as 1 go straight to the battle, and those shown as 26 take the
        // extra screen.
        if (c.shown >= kSpecialArrivalLevels[0]) {
            AwaitScene(kCampaignSpecialsScene);
            // Every special is open on the level fought, no more.
            const auto* open =
                runtime.ActiveScene()->FindComponent<SpecialButtonAvailabilityCampaign>();
            for (const SpecialButtonEntry& e : open->specialButtonEntries)
                EXPECT_EQ(e.specialButton->ActiveSelf(), e.unlockedLevelID <= c.shown);
            Press("FightButton");
        }
        AwaitScene(kCampaignScene);
        // Here the nearest level is stored at last: a store that held 99 now holds 26, and the
        // battle was prepared for that same number.
        EXPECT_EQ(store.Get(P::CurrentLevelID), c.shown);
        const auto* startup = runtime.ActiveScene()->FindComponent<Startup>();
        ASSERT_NE(startup, nullptr);
        EXPECT_TRUE(startup->prepared);
        EXPECT_EQ(startup->currentLevelID, c.shown);
    }
}

// A level file that is corrupt, too large or lacks the level opens no battle: the screen says why
// and stays, and a new campaign is not begun over the stored one.
TEST_F(MenuFlowTest, ACampaignBattleTheLevelDataCannotStartIsRefusedOnTheMenuWithItsReason) {
    struct Case {
        const char* name;
        std::string file;
        const char* says;
    };
    // The third text is valid JSON followed by blanks, which JSON permits, so nothing but its size
    // can refuse it: its 14 characters come on top of as many blanks as a file may have bytes. If
    // the size were not looked at, the reason given would be the missing level 7.
    for (const Case& c : {
             Case{"not JSON", "{\"levels\": [", "cannot be read: parse error"},
             Case{"no such level", "{\"levels\": []}", "has no level 7"},
             Case{"too large", "{\"levels\": []}" + std::string(DataSaver::kMostFileBytes, ' '),
                  "is larger than 1 MiB"},
         }) {
        SCOPED_TRACE(c.name);
        UseLevelFile(c.file);
        store.DeleteAll();
        store.Set(P::HasStartedCampaign, 1);
        store.Set(P::HasStartedBefore, 1);
        store.Set(P::AcceptedPolicy, 1);
        store.Set(P::CurrentLevelID, 7);
        // Points are stored so that the end of the round can show whether the refused new campaign
        // wiped them.
        store.Set(P::UpgradePoints, 2);
        store.Set(P::AdsEnabled, 1);  // the notice comes before any advert

        // At level 7 the map's button would lead to the choice of specials and not yet to the
        // battle, but the refusal is expected there already, before the player has chosen
        // anything.
        for (const auto& [screen, button] : {std::pair{kCampaignMapScene, "AttackButton"},
                                             std::pair{kCampaignSpecialsScene, "FightButton"}}) {
            Open(screen);
            EXPECT_FALSE(Shown("MenuNotice")) << screen;
            Press(button);
            ASSERT_TRUE(Shown("MenuNotice")) << screen;
            EXPECT_FALSE(Shown("AdWarning")) << screen;
            EXPECT_NE(NoticeText().find("Level 7 cannot be fought."), std::string::npos)
                << NoticeText();
            EXPECT_NE(NoticeText().find(c.says), std::string::npos) << NoticeText();
            // Waits for a change that must not come. The two seconds give a transition started by
            // mistake the time to finish, so that the check after it would catch it.
            runtime.RunUntil([&] { return Scene() != screen; }, 120);
            EXPECT_EQ(Scene(), screen) << "no battle opens";
            Press("NoticeOK");
            EXPECT_FALSE(Shown("MenuNotice"));
        }

        Open(kMainMenuScene);
        Press("CampaignButton");
        // A new campaign begins at level 1, so the notice names that level although the store
        // holds 7.
        Press("NewCampaignButton");
        ASSERT_TRUE(Shown("MenuNotice"));
        EXPECT_NE(NoticeText().find("Level 1 cannot be fought."), std::string::npos)
            << NoticeText();
        runtime.RunUntil([&] { return Scene() != kMainMenuScene; }, 120);
        EXPECT_EQ(Scene(), kMainMenuScene);
        EXPECT_EQ(store.Get(P::CurrentLevelID), 7) << "the stored campaign is kept";
        EXPECT_EQ(store.Get(P::UpgradePoints), 2);
    }
}

TEST_F(MenuFlowTest, AFirstStartThroughANewBritishCampaignOnMediumIntoTheFirstBattle) {
    Open(kMainMenuScene);
    EXPECT_TRUE(Shown("Policy"));
    EXPECT_FALSE(Shown("FirstTimePlaying")) << "one notice at a time";
    // The notices answer first: a click on their panel presses nothing of the menu beneath.
    const engine::Vec2 campaignAt =
        Find("CampaignButton")->GetComponent<engine::RectTransform>()->Rect().Center();
    // A null result means that no button is reached at this point, though the campaign button is
    // drawn there. The point is kept because the same spot is tried again after the first answer.
    EXPECT_EQ(engine::HitTest(*runtime.ActiveScene(), campaignAt), nullptr);
    Press("Accept");
    EXPECT_TRUE(Shown("FirstTimePlaying"));
    EXPECT_EQ(engine::HitTest(*runtime.ActiveScene(), campaignAt), nullptr)
        << "the recommendation is still up";
    EXPECT_EQ(store.Get(P::AcceptedPolicy), 1);
    Press("GotIt");
    Press("CampaignButton");
    EXPECT_TRUE(Shown("CampaignCanvas"));
    // Nothing has been started in this empty store, so there is no campaign to go on with.
    EXPECT_FALSE(Find("ContinueButton")->GetComponent<engine::UiButton>()->IsPressable());
    Press("BritishButton");
    Press("MediumButton");
    Press("NewCampaignButton");
    AwaitScene(kCampaignMapScene);
    // British is stored as 1 and Medium as 2. The test of the uniforms relies on the same numbers
    // for the sides, with 0 for the German one.
    EXPECT_EQ(store.Get(P::Side), 1);
    EXPECT_EQ(store.Get(P::CampaignDifficulty), 2);
    EXPECT_EQ(store.Get(P::CurrentLevelID), 1);
    EXPECT_TRUE(Find("BritishFlag")->ActiveSelf());
    EXPECT_EQ(Find("LevelText")->GetComponent<engine::UiText>()->text, "Level 1");
    Press("AttackButton");
    ThroughTheAdvert();
    AwaitScene(kCampaignScene);

    // The battle is won: the level advances and the map shows the next one.
    GameVariables::Find(*runtime.ActiveScene())->GameOver(false);
    EXPECT_EQ(store.Get(P::CurrentLevelID), 2);
    // Leaves through the sliding panel and not through Open, since AwaitScene also checks that the
    // panel has opened again on the new screen.
    TransitionTo(*runtime.ActiveScene(), kCampaignMapScene);
    AwaitScene(kCampaignMapScene);
    EXPECT_EQ(Find("LevelText")->GetComponent<engine::UiText>()->text, "Level 2");
    EXPECT_FALSE(Shown("NewPointCanvas"));
}

TEST_F(MenuFlowTest, ThePointAfterLevelTwoIsAnnouncedAndBuysTheHelmet) {
    store.Set(P::HasStartedCampaign, 1);
    store.Set(P::CurrentLevelID, 2);
    Open(kCampaignScene);
    // The win has to come before the map is opened: it takes the level from 2 to 3 and earns the
    // point, and the map announces that as it opens.
    GameVariables::Find(*runtime.ActiveScene())->GameOver(false);
    Open(kCampaignMapScene);
    EXPECT_TRUE(Shown("NewPointCanvas"));
    // The notice answers first.
    EXPECT_FALSE(Find("UpgradesButton")->GetComponent<engine::UiButton>()->IsPressable());
    Answer("NewPointCanvas");
    Press("UpgradesButton");
    AwaitScene(kCampaignUpgradesScene);
    EXPECT_EQ(Find("Points")->GetComponent<engine::UiText>()->text, "1");
    // The officer stands behind the helmet in the tree. He stays shut although a point is there to
    // spend, and opens below with the purchase of the helmet although the point is gone by then.
    EXPECT_FALSE(Find("Officer")->GetComponent<engine::UiButton>()->IsPressable());
    Press("Helmet");
    EXPECT_TRUE(Shown("UpgradeConfirmCanvas")) << "the screen asks first";
    EXPECT_EQ(store.Get(P::Helmet), 0);
    Press("UpgradeYes");
    EXPECT_EQ(store.Get(P::Helmet), 1);
    EXPECT_EQ(store.Get(P::UpgradePoints), 0);
    EXPECT_TRUE(Find("Officer")->GetComponent<engine::UiButton>()->IsPressable());
    Press("BackButton");
    AwaitScene(kCampaignMapScene);
    EXPECT_FALSE(Shown("NewPointCanvas")) << "the notice shows once";
}

TEST_F(MenuFlowTest, LevelFiveAnnouncesTheGrenadiersAndOpensTheirSelection) {
    store.Set(P::HasStartedCampaign, 1);
    store.Set(P::CurrentLevelID, 5);
    Open(kCampaignMapScene);
    EXPECT_TRUE(Shown("NewUnitCanvas"));
    Answer("NewUnitCanvas");
    Press("AttackButton");
    AwaitScene(kCampaignSpecialsScene);
    const auto* availability =
        runtime.ActiveScene()->FindComponent<SpecialButtonAvailabilityCampaign>();
    ASSERT_NE(availability, nullptr);
    const auto& entries = availability->specialButtonEntries;
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].specialButton->Name(), "CreateGrenadierOn");
    // Each special has two faces and exactly one of them is active. At level 5 the first entry
    // shows its On button, and the other five show their Off ones.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].specialButton->ActiveSelf(), i == 0) << i;
        EXPECT_EQ(entries[i].specialButtonOff->ActiveSelf(), i != 0) << i;
    }
    // The one open special can be chosen and lands in the record the battle reads.
    Press("CreateGrenadierOn");
    // The whole list is compared, so a choice recorded twice or a leftover from elsewhere would
    // fail too.
    EXPECT_EQ(Find("ButtonSelection")->GetComponent<SelectedButtons>()->activeSpecialButtons,
              std::vector<std::string>{"CreateGrenadierOn"});
}

// The units' pictures on the campaign's menus are those of the side the campaign is fought for.
TEST_F(MenuFlowTest, TheGrenadiersArriveInTheCampaignsOwnUniform) {
    // The second round opens the same level with the same store and needs the notice up again to
    // answer it. The announcement of a unit therefore hangs on the level and is not crossed off
    // once read.
    for (const auto& [side, nation] : {std::pair{0, "German"}, std::pair{1, "British"}}) {
        store.Set(P::HasStartedCampaign, 1);
        store.Set(P::CurrentLevelID, 5);
        store.Set(P::Side, side);
        Open(kCampaignMapScene);
        const std::string grenadier = std::string("Icon/") + nation + "/Grenadier";
        EXPECT_EQ(runtime.ActiveScene()->FindComponent<NewUnitOrAbility>()->specialImage->picture,
                  grenadier);
        Answer("NewUnitCanvas");
        Press("AttackButton");
        AwaitScene(kCampaignSpecialsScene);
        // The picture is expected as the button's first child. Putting another child in front of
        // it would break this lookup, and the one in the freeplay test as well.
        engine::GameObject* icon = Find("CreateGrenadierOff")->Children().front();
        EXPECT_EQ(icon->GetComponent<engine::UiImage>()->picture, grenadier);
    }
}

// The notice of a new special names it beside its picture; a level that brings none shows none.
TEST_F(MenuFlowTest, TheNewUnitNoticeNamesWhatArrived) {
    // The level at which each special arrives, every third one from 5 to 20, with the words the
    // notice uses for it.
    const std::pair<int, const char*> arrivals[] = {{5, "Grenadiers"},    {8, "Assault troops"},
                                                    {11, "Mortar team"},  {14, "Artillery strike"},
                                                    {17, "Strafing run"}, {20, "Tanks"}};
    store.Set(P::HasStartedCampaign, 1);
    for (const auto& [level, name] : arrivals) {
        store.Set(P::CurrentLevelID, level);
        Open(kCampaignMapScene);
        EXPECT_TRUE(Shown("NewUnitCanvas")) << level;
        EXPECT_EQ(runtime.ActiveScene()->FindComponent<NewUnitOrAbility>()->specialText->text,
                  std::string("New for your army:\n") + name)
            << level;
        Answer("NewUnitCanvas");
    }
    // Level 6 lies between the arrivals at 5 and 8, so the map has nothing to announce.
    store.Set(P::CurrentLevelID, 6);
    Open(kCampaignMapScene);
    EXPECT_FALSE(Shown("NewUnitCanvas"));
}

// Each upgrade says what it does and what it costs, and only a Yes spends the point.
TEST_F(MenuFlowTest, AnUpgradeIsBoughtOnlyAfterItsPanelIsAnswered) {
    store.Set(P::HasStartedCampaign, 1);
    store.Set(P::UpgradePoints, 1);
    Open(kCampaignUpgradesScene);
    // Looks the text up afresh at each call, because the one panel is filled anew for whichever
    // upgrade was pressed.
    auto text = [this](const char* name) {
        return Find(name)->GetComponent<engine::UiText>()->text;
    };
    Press("Health");
    ASSERT_TRUE(Shown("UpgradeConfirmCanvas"));
    EXPECT_EQ(text("UpgradeTitle"), "Field care");
    EXPECT_EQ(text("UpgradeQuestion"), "Buy Field care for 1 point?");
    EXPECT_NE(text("UpgradeEffect").find("No change in battle"), std::string::npos)
        << text("UpgradeEffect");
    // No: nothing bought, and the tree is pressable again.
    Press("UpgradeNo");
    EXPECT_FALSE(Shown("UpgradeConfirmCanvas"));
    EXPECT_EQ(store.Get(P::Health), 0);
    EXPECT_EQ(store.Get(P::UpgradePoints), 1);
    // Pressing the same upgrade again after a No must open the panel as before, and this time Yes
    // stores the upgrade and takes the point from 1 to 0.
    Press("Health");
    Press("UpgradeYes");
    EXPECT_EQ(store.Get(P::Health), 1);
    EXPECT_EQ(store.Get(P::UpgradePoints), 0);
    EXPECT_EQ(text("Points"), "0");
    // The drill, the one that reaches the battle, says how; without a point Yes cannot buy it.
    Press("Soldier");
    // The panel opens even with no points left, so that the effect can still be read; it is the
    // Yes that is shut.
    ASSERT_TRUE(Shown("UpgradeConfirmCanvas"));
    EXPECT_EQ(text("UpgradeEffect"),
              "In campaign battles every unit button recharges 1 second faster.");
    EXPECT_NE(text("UpgradeQuestion").find("you have none"), std::string::npos)
        << text("UpgradeQuestion");
    EXPECT_FALSE(Find("UpgradeYes")->GetComponent<engine::UiButton>()->IsPressable());
    Press("UpgradeNo");
    EXPECT_EQ(store.Get(P::Soldier), 0);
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
    // In the size row the choice has moved to medium, so small must be dark, while the weather and
    // the direction chosen beside it stay lit.
    EXPECT_FALSE(Find("SizeSmallOff")->GetComponent<engine::UiButton>()->lit);
    Press("NextButton");
    AwaitScene(kFreeplayUnitsScene);
    // Reads the picture from the option's first child, on whichever page is open when it is
    // called.
    const auto icon = [this](const char* option) {
        return Find(option)->Children().front()->GetComponent<engine::UiImage>()->picture;
    };
    EXPECT_EQ(icon("CreateRiflemenOff"), "Icon/British/Riflemen") << "the army of the flag chosen";
    // This page does not let the player on without a unit. The button opens once riflemen are
    // chosen below.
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
    EXPECT_EQ(store.Get(P::ParticleQuality), 1);
    Press("SoundsToggle");
    EXPECT_EQ(store.Get(P::Sounds), 0);
    // The volumes are stored and applied as the sliders move; the fullscreen switch at once.
    int volumeChanges = 0;
    // Collects the values in order, so the comparison further down shows both that the switch
    // passed true and that it called just once.
    std::vector<bool> fullscreen;
    hooks.volumes = [&volumeChanges] { ++volumeChanges; };
    hooks.fullscreen = [&fullscreen](bool on) { fullscreen.push_back(on); };
    // SetUp registered the screens while the hooks were still empty. They are registered again and
    // the settings opened anew so that the screen is built with the two functions set above.
    RegisterMenuScenes(runtime, hooks);
    Open(kSettingsScene);
    for (const auto& [slider, key] : {std::pair{"SoundVolumeSlider", P::SoundVolume},
                                      std::pair{"AmbienceVolumeSlider", P::AmbienceVolume}}) {
        auto* rect = Find(slider)->GetComponent<engine::RectTransform>();
        EXPECT_FLOAT_EQ(Find(slider)->GetComponent<engine::UiSlider>()->value, 1)
            << "full at first";
        const engine::ScreenRect r = rect->Rect();
        // Pressed a quarter of the way along and at half the height, so the slider's stored value
        // must be 0.25.
        ASSERT_TRUE(PressSliderAt(*runtime.ActiveScene(), {r.x + r.width / 4, r.y + r.height / 2}));
        EXPECT_FLOAT_EQ(store.Get(key), 0.25f) << slider;
    }
    // Two sliders were pressed once each, and each press reports one change.
    EXPECT_EQ(volumeChanges, 2);
    Press("FullscreenToggle");
    EXPECT_EQ(store.Get(P::Fullscreen), 1);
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
    EXPECT_EQ(store.Get(P::AdsEnabled), 1) << "on from the first start";
    Press("Accept");
    Press("GotIt");
    Press("SettingsButton");
    AwaitScene(kSettingsScene);
    const auto label = [this] {
        return Find("AdButton")->FindChild("Label")->GetComponent<engine::UiText>()->text;
    };
    // The label names what a press will do and not how things stand, so it reads Disable while
    // adverts are on and Enable once they are off.
    EXPECT_EQ(label(), "Disable ads");
    Press("AdButton");
    EXPECT_EQ(store.Get(P::AdsEnabled), 0);
    EXPECT_EQ(label(), "Enable ads");
    Press("BackButton");
    AwaitScene(kMainMenuScene);
    Press("CampaignButton");
    Press("NewCampaignButton");
    AwaitScene(kCampaignMapScene);
    Press("AttackButton");
    // Asked right after the press, the moment at which the warning would be up if adverts were on.
    // The battle then follows with no card to close.
    EXPECT_FALSE(Shown("AdWarning"));
    AwaitScene(kCampaignScene);
}

// Both answers are stored; a player who declined is asked again at the first menu visit of the
// next run and at no other, and meanwhile sees only the game's own cards.
TEST_F(MenuFlowTest, APlayerWhoDeclinedIsAskedAgainInTheNextRunOnly) {
    Open(kMainMenuScene);
    ASSERT_TRUE(Shown("Policy"));
    Press("Decline");
    // A declined policy is stored as 0, which is also what a missing key returns, so Has is what
    // tells an answer from none.
    EXPECT_TRUE(store.Has(P::AcceptedPolicy));
    EXPECT_EQ(store.Get(P::AcceptedPolicy), 0);
    EXPECT_FALSE(Shown("Policy"));
    Press("GotIt");
    Press("CampaignButton");
    Press("NewCampaignButton");
    AwaitScene(kCampaignMapScene);
    // The cast gives null for any other kind of advert, so this checks the type of advert in use
    // and not just that there is one.
    EXPECT_NE(dynamic_cast<HouseCardAd*>(
                  runtime.ActiveScene()->FindComponent<AdManager>()->interstitialAd.get()),
              nullptr)
        << "the local card";
    Press("MenuButton");
    AwaitScene(kMainMenuScene);
    EXPECT_FALSE(Shown("Policy")) << "asked nothing more in this run";

    // The next run asks again; this time the player accepts, and is not asked after that.
    for (int answer : {1, -1}) {
        // A new runtime with its own world stands for a new start of the game. Only the store is
        // shared with the runs before, so what it remembers decides whether the question comes up.
        engine::Runtime next;
        engine::World::Scope nextScope{next.GetWorld()};
        next.GetWorld().UseStore(&store);
        RegisterMenuScenes(next, hooks);
        next.LoadScene(kMainMenuScene);
        next.Step();
        // The notice is looked up whatever its state, since it must be found in the second round
        // as well, where it is expected to be hidden.
        engine::GameObject* policy = FindObjectAnyState(*next.ActiveScene(), "Policy");
        ASSERT_NE(policy, nullptr);
        EXPECT_EQ(policy->GetComponent<engine::Canvas>()->IsShown(), answer == 1);
        if (answer == 1) {
            engine::GameObject* accept = next.ActiveScene()->Find("Accept");
            ASSERT_NE(accept, nullptr);
            // The button is pressed directly because the fixture's Press works on the fixture's
            // own runtime, not on this one.
            accept->GetComponent<engine::UiButton>()->Press();
            EXPECT_EQ(store.Get(P::AcceptedPolicy), 1);
        }
    }
}

TEST_F(MenuFlowTest, TheFirstStartShowsOneNoticeAtATimeEachOpaque) {
    Open(kMainMenuScene);
    EXPECT_TRUE(Shown("Policy")) << "the privacy answer comes first";
    EXPECT_FALSE(Shown("FirstTimePlaying")) << "the recommendation waits for the answer";
    EXPECT_FALSE(Find("CampaignButton")->GetComponent<engine::UiButton>()->IsPressable())
        << "the menu waits for the notices";
    const auto opaque = [this](const char* notice) {
        // The panel's own image has to be there with an alpha of exactly 1; a notice without a
        // panel counts as not opaque.
        engine::GameObject* panel = Find(notice)->FindChild("Panel");
        return panel && panel->GetComponent<engine::UiImage>()->color.a == 1;
    };
    EXPECT_TRUE(opaque("Policy")) << "the menu reads through the notice";
    Press("Accept");
    EXPECT_FALSE(Shown("Policy"));
    ASSERT_TRUE(Shown("FirstTimePlaying")) << "the next notice once the first is answered";
    EXPECT_TRUE(opaque("FirstTimePlaying"));
    Press("GotIt");
    runtime.Step();
    EXPECT_FALSE(Shown("FirstTimePlaying"));
    EXPECT_TRUE(Find("CampaignButton")->GetComponent<engine::UiButton>()->IsPressable());
    // Declined: the next run asks again, and the recommendation (answered) stays away.
    store.Set(P::AcceptedPolicy, 0);
}

TEST_F(MenuFlowTest, ALevelWithAPointAndANewUnitAnnouncesThemOneAfterTheOther) {
    store.Set(P::AcceptedPolicy, 1);
    store.Set(P::HasStartedBefore, 1);
    store.Set(P::HasStartedCampaign, 1);
    // Level 5 brings the grenadiers, and the two keys below make the point due for its
    // announcement, so both notices want to appear on the same visit.
    store.Set(P::CurrentLevelID, 5);
    store.Set(P::UpgradePoints, 1);
    store.Set(P::NewPointMessage, 1);
    Open(kCampaignMapScene);
    // Exactly one may be up, but which comes first is left open: the names are sorted out from
    // what is shown, and the rest holds for either order.
    ASSERT_TRUE(Shown("NewPointCanvas") || Shown("NewUnitCanvas"));
    EXPECT_FALSE(Shown("NewPointCanvas") && Shown("NewUnitCanvas"));
    const std::string first = Shown("NewPointCanvas") ? "NewPointCanvas" : "NewUnitCanvas";
    const std::string second = first == "NewPointCanvas" ? "NewUnitCanvas" : "NewPointCanvas";
    Answer(first);
    EXPECT_FALSE(Shown(first));
    EXPECT_TRUE(Shown(second));
    Answer(second);
    EXPECT_FALSE(Shown(second));
    EXPECT_TRUE(Find("AttackButton")->GetComponent<engine::UiButton>()->IsPressable());
}

// Every menu screen, as the player meets them.
const std::vector<std::string>& MenuScreens() {
    // Built on the first call and shared by the tests that walk through all the screens. A new
    // screen has to be added here to be checked by them.
    static const std::vector<std::string> screens = {
        kMainMenuScene,     kCampaignMapScene,   kCampaignUpgradesScene, kCampaignSpecialsScene,
        kFreeplayFlagScene, kFreeplayFieldScene, kFreeplayUnitsScene,    kFreeplaySpecialsScene,
        kSettingsScene,     kStatisticsScene};
    return screens;
}

// Reference rect `inner` lies inside `outer` (to a hair).
bool Covers(const engine::ScreenRect& outer, const engine::ScreenRect& inner) {
    // Each side has half a unit of play: with an outer edge at 0, an inner one at -0.4 still
    // passes and one at -0.6 does not.
    return outer.x <= inner.x + 0.5f && outer.y <= inner.y + 0.5f &&
           outer.x + outer.width >= inner.x + inner.width - 0.5f &&
           outer.y + outer.height >= inner.y + inner.height - 0.5f;
}

TEST_F(MenuFlowTest, EveryScreenAndNoticeIsDimmedEdgeToEdgeAtEveryWidth) {
    engine::Camera& camera = engine::Input::MainCamera();
    // The camera is shared with whatever runs after this test, so its size is kept here and put
    // back at the end.
    const int savedW = camera.screenWidth, savedH = camera.screenHeight;
    store.Set(P::HasStartedCampaign, 1);
    // On level 5 the map also has its notice of a new unit up, so the shade behind a notice is
    // measured along with the screens' own.
    store.Set(P::CurrentLevelID, 5);
    // Two windows of 16:9, one much wider at about 19.5:9 and one narrower at 4:3, so the shades
    // are tested for room at the sides both ways.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2340, 1080},
                        std::pair{1024, 768}}) {
        camera.screenWidth = w;
        camera.screenHeight = h;
        // Has to be asked after the camera's size is set, and the screens are opened after that
        // too, so both follow the width under test.
        const engine::ScreenRect window = engine::WindowRect();
        for (const std::string& screen : MenuScreens()) {
            Open(screen);
            int shades = 0;
            for (engine::GameObject* o : runtime.ActiveScene()->Objects()) {
                if (o->Name() != "Shade" || !o->ActiveInHierarchy()) continue;
                ++shades;
                EXPECT_TRUE(Covers(o->GetComponent<engine::RectTransform>()->Rect(), window))
                    << screen << " at " << w << "x" << h << ": a shade leaves the window's sides";
            }
            EXPECT_GE(shades, 1) << screen;
            // The sliding panel, shut, hides the whole window too.
            engine::GameObject* panel = runtime.ActiveScene()->FindWithTag("PanelTransition");
            ASSERT_NE(panel, nullptr);
            panel->GetComponent<PanelTransition>()->GoIn();
            // Forty frames, about two thirds of a second, let the halves finish sliding before
            // they are measured.
            for (int i = 0; i < 40; ++i) runtime.Step();
            const engine::ScreenRect left =
                panel->FindChild("Left")->GetComponent<engine::RectTransform>()->Rect();
            const engine::ScreenRect right =
                panel->FindChild("Right")->GetComponent<engine::RectTransform>()->Rect();
            EXPECT_LE(left.x, window.x + 0.5f) << screen << " at " << w;
            EXPECT_GE(right.x + right.width, window.x + window.width - 0.5f) << screen;
            // The left half's inner edge must reach the right half's, give or take half a unit; a
            // larger gap would let the screen show through the middle.
            EXPECT_GE(left.x + left.width, right.x - 0.5f) << "the halves meet";
            // One panel serves the whole run, so it is opened again and given the same time before
            // the next screen is loaded.
            panel->GetComponent<PanelTransition>()->GoOut();
            for (int i = 0; i < 40; ++i) runtime.Step();
        }
    }
    camera.screenWidth = savedW;
    camera.screenHeight = savedH;
}

TEST_F(MenuFlowTest, NoPanelCoversAScreensTitle) {
    store.Set(P::HasStartedCampaign, 1);
    for (const std::string& screen : MenuScreens()) {
        Open(screen);
        engine::GameObject* title = Find("Title");
        if (!title) continue;
        const engine::ScreenRect t = title->GetComponent<engine::RectTransform>()->Rect();
        // Turns true once the title has come by in the drawing order. What is drawn before it lies
        // beneath and cannot cover it.
        bool after = false;
        for (engine::GameObject* o : engine::DrawOrder(*title->Parent())) {
            if (o == title) {
                after = true;
                continue;
            }
            auto* image = o->GetComponent<engine::UiImage>();
            // Things without an image and fully transparent ones hide nothing, and a shade spans
            // the whole window, so it would overlap any title.
            if (!after || !image || image->color.a <= 0 || o->Name() == "Shade") continue;
            const engine::ScreenRect r = o->GetComponent<engine::RectTransform>()->Rect();
            // Touching edges are no overlap: if the title ends at x = 300 and an image begins
            // there, 300 < 300 is false.
            const bool overlap = r.x < t.x + t.width && t.x < r.x + r.width &&
                                 r.y < t.y + t.height && t.y < r.y + r.height;
            EXPECT_FALSE(overlap) << screen << ": " << o->Name() << " is drawn over the title";
        }
    }
}

TEST_F(MenuFlowTest, TheChosenParticleQualityLooksChosenNotUnavailable) {
    // The look of a chosen option elsewhere: a unit type chosen for freeplay.
    Open(kFreeplayUnitsScene);
    engine::GameObject* riflemen = Find("CreateRiflemenOn");
    ASSERT_NE(riflemen, nullptr);
    // The colour is copied now, because opening the settings leaves this screen and its buttons
    // behind.
    const engine::Color gold = riflemen->GetComponent<engine::UiImage>()->color;
    Open(kSettingsScene);
    // A chosen option cannot be pressed, so each press must go to one that is not chosen at that
    // time. Keep that in mind when changing the order.
    for (const char* chosen : {"ParticlesLow", "ParticlesOff", "ParticlesHigh"}) {
        Press(chosen);
        runtime.Step();
        for (const char* name : {"ParticlesOff", "ParticlesLow", "ParticlesHigh"}) {
            const auto* b = Find(name)->GetComponent<engine::UiButton>();
            const engine::Color face = Find(name)->GetComponent<engine::UiImage>()->color;
            const bool isChosen = std::string(name) == chosen;
            EXPECT_EQ(b->lit, isChosen) << name;
            EXPECT_EQ(b->IsPressable(), !isChosen) << name;
            // The chosen option is shut as well, and a shut button with this flag would turn grey,
            // so the flag has to be off for all three.
            EXPECT_FALSE(b->greyWhenDisabled && !b->IsPressable()) << name << " is drawn grey";
            if (isChosen) {
                EXPECT_EQ(face.r, gold.r) << name;
                EXPECT_EQ(face.g, gold.g) << name;
                EXPECT_EQ(face.b, gold.b) << name;
            } else {
                // An option not chosen keeps its green channel at full, without the chosen look's
                // tint.
                EXPECT_EQ(face.g, 1) << name;
            }
        }
    }
    // Grey stays for what cannot be had: the locked looks.
    EXPECT_FALSE(Find("RainbowButton")->GetComponent<engine::UiButton>()->IsPressable());
    EXPECT_TRUE(Find("RainbowButton")->GetComponent<engine::UiButton>()->greyWhenDisabled);
    EXPECT_FALSE(Find("RainbowButton")->GetComponent<engine::UiButton>()->lit);
}

TEST_F(MenuFlowTest, TheWindBlowsOverTheMenusAndStaysOutOfTheBattles) {
    std::vector<std::pair<std::string, float>> plays;
    // The event is shared by all players, so the clip's name is noted with each play and the
    // counts below pick out the wind.
    const int listener = engine::AudioPlayer::onPlay.Subscribe(
        [&plays](engine::AudioPlayer& p, const std::string& clip) {
            plays.push_back({clip, p.volume});
        });
    // Looks in the active scene at each call, and returns null where there is no wind, as is
    // expected in a battle.
    const auto wind = [this]() -> engine::AudioPlayer* {
        const auto all = runtime.ActiveScene()->FindAllWithTag(std::string(tags::kWind));
        EXPECT_LE(all.size(), 1u) << "one wind for the menus";
        return all.empty() ? nullptr : all[0]->GetComponent<engine::AudioPlayer>();
    };
    Open(kMainMenuScene);
    ASSERT_NE(wind(), nullptr) << "the menus are silent";
    EXPECT_EQ(wind()->clip, "wind_1");
    EXPECT_TRUE(wind()->loop);
    EXPECT_TRUE(wind()->IsPlaying());
    EXPECT_GT(wind()->volume, 0) << "a first start turns the ambience on, and the wind with it";
    // IsPlaying would look the same after a restart, so the plays are counted: one at the start,
    // and still one after the change of screen.
    ASSERT_EQ(std::count_if(plays.begin(), plays.end(),
                            [](const auto& p) { return p.first == "wind_1"; }),
              1);
    Press("Accept");
    Press("GotIt");
    Press("SettingsButton");
    AwaitScene(kSettingsScene);
    ASSERT_NE(wind(), nullptr);
    EXPECT_EQ(std::count_if(plays.begin(), plays.end(),
                            [](const auto& p) { return p.first == "wind_1"; }),
              1)
        << "the wind blows on through a screen change, it does not start again";
    Press("AmbienceToggle");
    EXPECT_EQ(store.Get(P::Ambience), 0);
    // The volume goes to 0 but the player stays in the scene, so the next press can bring the wind
    // back.
    EXPECT_EQ(wind()->volume, 0) << "ambience off quiets the wind at once";
    Press("AmbienceToggle");
    EXPECT_GT(wind()->volume, 0);
    Press("BackButton");
    AwaitScene(kMainMenuScene);
    // The shortest set of presses through the freeplay pages: just the units page needs a choice
    // before it lets the player on.
    Press("FreeplayButton");
    AwaitScene(kFreeplayFlagScene);
    Press("NextButton");
    AwaitScene(kFreeplayFieldScene);
    Press("NextButton");
    AwaitScene(kFreeplayUnitsScene);
    Press("CreateRiflemenOn");
    Press("NextButton");
    AwaitScene(kFreeplaySpecialsScene);
    Press("NextButton");
    ThroughTheAdvert();
    AwaitScene(kFreeplayScene);
    EXPECT_EQ(wind(), nullptr) << "a battle has its own sounds";
    // The listener writes into a local list, so it must be taken off before the test returns;
    // otherwise a later sound would write to a list that is gone.
    engine::AudioPlayer::onPlay.Unsubscribe(listener);
}

}  // namespace
}  // namespace game
