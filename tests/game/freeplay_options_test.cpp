/*
 * Checks the option pages of the freeplay menu: groups with a limited number of choices,
 * single-choice switches, the next button and the page resets. Open builds a small page with all
 * of these and loads it, after which the tests call the handlers directly and look at two results,
 * the names stored in the selection record and the alpha of the button images. The record outlives
 * a page, so it is looked up again after each load.
 */
#include "game/menus/freeplay_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "game/setup/selected_buttons.h"

namespace game {
namespace {

using Names = std::vector<std::string>;

// An option page: the record, a multiple-choice group, a single-choice group and a next button.
class FreeplayOptionsTest : public ::testing::Test {
  protected:
    // The test's own in-memory store is made current, and TearDown takes it away again before the
    // member is destroyed, so no pointer to a dead store remains.
    void SetUp() override { engine::KeyValueStore::SetCurrent(&store); }
    void TearDown() override { engine::KeyValueStore::SetCurrent(nullptr); }

    void Open(const std::string& sceneName, const Names& options, const std::string& tag,
              int selectable) {
        // The arguments are captured by value, so the builder does not depend on the caller's
        // strings. It also fills the fixture's pointers, which therefore refer to the page opened
        // last.
        runtime.RegisterScene(sceneName, [=, this](engine::Scene& s) {
            engine::GameObject& r = s.CreateObject("ButtonSelection");
            r.SetTag("ButtonSelection");
            record = &r.AddComponent<SelectedButtons>();
            group = &s.CreateObject("Group").AddComponent<ButtonSelectorHandler>();
            group->selectableButtons = selectable;
            for (const std::string& name : options) {
                engine::GameObject& o = s.CreateObject(name);
                o.SetTag(tag);
                o.AddComponent<engine::UiImage>();  // shown: chosen in the scene as built
                // Option names must end in On: the last two letters are cut and Off is put in
                // their place, so CreateTankOn gets a child CreateTankOff. The child starts clear,
                // the opposite of the look a group must have once it has opened.
                s.CreateObject(name.substr(0, name.size() - 2) + "Off", &o)
                    .AddComponent<engine::UiImage>()
                    .color.a = 0;
                group->buttonsOn.push_back(o.GetHandle());
            }
            switcher = &s.CreateObject("Switcher").AddComponent<ButtonSwitcher>();
            // One button for each kind of single choice, and one whose name fits none of them.
            // Each sits inside a frame with an image of its own, since the chosen look is shown on
            // the parent.
            for (const char* name : {"WeatherRainOff", "SizeMediumOff", "AttackDirectionRightOff",
                                     "BritishFlagOff", "DifficultyHardOff", "Nothing"}) {
                engine::GameObject& frame = s.CreateObject(std::string(name) + "Frame");
                frame.AddComponent<engine::UiImage>();
                engine::GameObject& b = s.CreateObject(name, &frame);
                b.AddComponent<engine::UiImage>();
                switcher->buttonsToSwitch.push_back(b.GetHandle());
            }
            engine::GameObject& n = s.CreateObject("Next");
            next = &n.AddComponent<engine::UiButton>([] {});
            checker = &n.AddComponent<NextPageChecker>();
        });
        runtime.LoadScene(sceneName);
        runtime.Step();
        // The record carried over from an earlier page is the one the page works on.
        record = FindSelectedButtons(*runtime.ActiveScene());
    }
    // Calls the group's handler directly instead of going through the pointer and the button. The
    // name must exist on the page, as the result of Find is not checked.
    void Click(const std::string& name) { group->ButtonClick(*runtime.ActiveScene()->Find(name)); }
    // The look of a button is read from its alpha: 1 is visible, 0 is clear.
    float Alpha(const std::string& name) {
        return runtime.ActiveScene()->Find(name)->GetComponent<engine::UiImage>()->color.a;
    }

    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Runtime runtime;
    // Declared after the runtime, so it is destroyed first and never refers to a world that is
    // already gone.
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    SelectedButtons* record = nullptr;
    ButtonSelectorHandler* group = nullptr;
    ButtonSwitcher* switcher = nullptr;
    engine::UiButton* next = nullptr;
    NextPageChecker* checker = nullptr;
};

// Three names for a limit of two, so one can be refused, and not in alphabetical order, so that
// sorting shows.
const Names kSpecials = {"CreateTankOn", "AbilityArtilleryOn", "CreateMortarOn"};

TEST_F(FreeplayOptionsTest, AGroupOpensWithNothingChosen) {
    Open("Freeplay Specials", kSpecials, "SpecialButton", 2);
    EXPECT_TRUE(group->activeButtons.empty());
    EXPECT_TRUE(record->activeSpecialButtons.empty());
    // The page was built with the options looking chosen, so these values prove that the group has
    // reset them on opening.
    EXPECT_FLOAT_EQ(Alpha("CreateTankOn"), 0);
    EXPECT_FLOAT_EQ(Alpha("CreateTankOff"), 1);
    EXPECT_EQ(group->buttons.size(), 3u);
}

TEST_F(FreeplayOptionsTest, ChosenSpecialsAreKeptSorted) {
    Open("Freeplay Specials", kSpecials, "SpecialButton", 2);
    // Clicked in the reverse of alphabetical order: a record that only appended would list the
    // tank first.
    Click("CreateTankOn");
    Click("AbilityArtilleryOn");
    EXPECT_EQ(record->activeSpecialButtons, (Names{"AbilityArtilleryOn", "CreateTankOn"}));
    EXPECT_EQ(group->buttonType, ButtonTypes::Special);
    EXPECT_FLOAT_EQ(Alpha("CreateTankOn"), 1);
    EXPECT_FLOAT_EQ(Alpha("CreateTankOff"), 0);
}

TEST_F(FreeplayOptionsTest, AThirdSpecialIsRefusedUntilOneIsLetGo) {
    Open("Freeplay Specials", kSpecials, "SpecialButton", 2);
    Click("CreateTankOn");
    Click("AbilityArtilleryOn");
    {
        engine::LogCapture log;
        Click("CreateMortarOn");
        EXPECT_TRUE(log.Contains("Cannot select more buttons!"));
    }
    // The refused click must leave no trace, neither in the record nor in the look of the button.
    EXPECT_EQ(record->activeSpecialButtons, (Names{"AbilityArtilleryOn", "CreateTankOn"}));
    EXPECT_FLOAT_EQ(Alpha("CreateMortarOn"), 0);
    // Clicking a chosen button lets it go, which makes room for the one refused before.
    Click("CreateTankOn");
    Click("CreateMortarOn");
    EXPECT_EQ(record->activeSpecialButtons, (Names{"AbilityArtilleryOn", "CreateMortarOn"}));
}

TEST_F(FreeplayOptionsTest, AnAbilityTagMakesASpecialGroupAndOtherTagsANormalOne) {
    Open("Abilities", {"AbilityPlaneOn"}, "AbilityButton", 1);
    Click("AbilityPlaneOn");
    EXPECT_EQ(record->activeSpecialButtons, (Names{"AbilityPlaneOn"}));
    // Opening a second page replaces the group but not the record, so the special chosen on the
    // first page must still be there at the end.
    Open("Units", {"CreateRiflemenOn", "CreateOfficerOn"}, "NormalButton", 4);
    Click("CreateRiflemenOn");
    Click("CreateOfficerOn");
    EXPECT_EQ(group->buttonType, ButtonTypes::Normal);
    EXPECT_EQ(record->activeNormalButtons, (Names{"CreateOfficerOn", "CreateRiflemenOn"}));
    EXPECT_EQ(record->activeSpecialButtons, (Names{"AbilityPlaneOn"}))
        << "the record of the page before is kept";
}

TEST_F(FreeplayOptionsTest, TheNextPageWaitsForAUnitType) {
    Open("Freeplay Units", {"CreateRiflemenOn", "CreateMarksmanOn"}, "NormalButton", 4);
    // The condition is set after the page has opened, so a step is needed before the button shows
    // it. The same goes for each click below.
    checker->checkFor = CheckForListEnum::Normal;
    checker->checkNumberNormal = 1;
    runtime.Step();
    EXPECT_FALSE(next->interactable);
    Click("CreateMarksmanOn");
    runtime.Step();
    EXPECT_TRUE(next->interactable);
    // A second click takes the only unit back, so the button must lock again and not merely open
    // once.
    Click("CreateMarksmanOn");
    runtime.Step();
    EXPECT_FALSE(next->interactable);
}

TEST_F(FreeplayOptionsTest, TheNextPageIsLeftAloneInACampaignScene) {
    Open("Campaign Specials", {"CreateRiflemenOn"}, "NormalButton", 4);
    checker->checkFor = CheckForListEnum::Normal;
    checker->checkNumberNormal = 1;
    runtime.Step();
    // The requirement is the same and nothing is chosen, yet the button stays usable: the scene
    // name alone makes the difference.
    EXPECT_TRUE(next->interactable);
}

TEST_F(FreeplayOptionsTest, TheFirstPageResetsTheBattlefieldAndTheSecondAllButTheFlag) {
    Open("Freeplay Battlefield", {}, "NormalButton", 1);
    // The choices are first moved to values other than the defaults, because a reset would
    // otherwise change nothing that could be seen.
    for (const char* name : {"WeatherRainOff", "SizeMediumOff", "AttackDirectionRightOff",
                             "BritishFlagOff", "DifficultyHardOff"})
        switcher->SwitchButton1(*runtime.ActiveScene()->Find(name));
    record->AddNormalButton("CreateRiflemenOn");
    // Weather, size and direction go back to sunny, small and left, while the flag stays as
    // chosen. The flag is reset only by the call for the first page further down.
    ResetSecondPage(*record, "Freeplay Battlefield");
    EXPECT_EQ(record->selectedFlag, "BritishFlagOff");
    EXPECT_EQ(record->selectedWeather, "WeatherSunnyOff");
    EXPECT_EQ(record->selectedSize, "SizeSmallOff");
    EXPECT_EQ(record->selectedDirection, "AttackDirectionLeftOff");
    ResetFirstPage(*record, "Freeplay Flag");
    EXPECT_EQ(record->selectedFlag, "GermanFlagOff");
    // Neither page touches the difficulty or the units.
    EXPECT_EQ(record->selectedDifficulty, "DifficultyHardOff");
    EXPECT_EQ(record->activeNormalButtons, (Names{"CreateRiflemenOn"}));
    // A campaign scene resets nothing.
    record->selectedFlag = "BritishFlagOff";
    ResetFirstPage(*record, "Campaign Specials");
    EXPECT_EQ(record->selectedFlag, "BritishFlagOff");
}

TEST_F(FreeplayOptionsTest, ASingleChoiceIsStoredByItsKeyword) {
    Open("Freeplay Battlefield", {}, "NormalButton", 1);
    struct Case {
        const char* name;
        // A pointer to the member lets one loop check five different fields of the record.
        std::string SelectedButtons::*field;
    };
    for (const Case& c : {Case{"WeatherRainOff", &SelectedButtons::selectedWeather},
                          Case{"SizeMediumOff", &SelectedButtons::selectedSize},
                          Case{"AttackDirectionRightOff", &SelectedButtons::selectedDirection},
                          Case{"BritishFlagOff", &SelectedButtons::selectedFlag},
                          Case{"DifficultyHardOff", &SelectedButtons::selectedDifficulty}}) {
        engine::GameObject& b = *runtime.ActiveScene()->Find(c.name);
        switcher->SwitchButton1(b);
        // The keyword in the name picks the field, but the whole name is stored, ending included.
        EXPECT_EQ(record->*c.field, c.name);
        // Chosen look: own face clear, the frame shown; the others not chosen.
        EXPECT_FLOAT_EQ(b.GetComponent<engine::UiImage>()->color.a, 0) << c.name;
        EXPECT_FLOAT_EQ(b.Parent()->GetComponent<engine::UiImage>()->color.a, 1) << c.name;
        for (const auto& other : switcher->buttonsToSwitch) {
            // All buttons share one switcher, so choosing the size also takes the chosen look from
            // the weather button of the round before, although the record keeps both.
            if (other.Get() == &b) continue;
            EXPECT_FLOAT_EQ(other->GetComponent<engine::UiImage>()->color.a, 1);
        }
    }
    // A copy and not a pointer, because the record itself is what the next click might change.
    const SelectedButtons before = *record;
    switcher->SwitchButton1(*runtime.ActiveScene()->Find("Nothing"));
    EXPECT_EQ(record->selectedWeather, before.selectedWeather);
    EXPECT_EQ(record->selectedFlag, before.selectedFlag);
}

}  // namespace
}  // namespace game
