/*
 * Checks the record that carries the menu's choices into a battle: its defaults, the sorted button
 * lists, and its passage from one scene to the next. MakeRecord gives the object the tag by which
 * FindSelectedButtons and the duplicate count find it. The second test registers scenes that each
 * make a record, so loading the battle brings the old record and a new one together.
 */
#include "game/setup/selected_buttons.h"

#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/runtime.h"
#include "game/battle/battle_types.h"

namespace game {
namespace {

SelectedButtons& MakeRecord(engine::Scene& scene) {
    engine::GameObject& o = scene.CreateObject(std::string(tags::kButtonSelection));
    o.SetTag(std::string(tags::kButtonSelection));
    return o.AddComponent<SelectedButtons>();
}

TEST(SelectedButtonsTest, ListsStaySortedAndFieldsStartAtTheirDefaults) {
    engine::Scene scene("Menu");
    SelectedButtons& r = MakeRecord(scene);
    EXPECT_EQ(r.selectedFlag, "GermanFlagOff");
    EXPECT_EQ(r.selectedWeather, "WeatherSunnyOff");
    EXPECT_EQ(r.selectedSize, "SizeSmallOff");
    EXPECT_EQ(r.selectedDirection, "AttackDirectionLeftOff");
    EXPECT_EQ(r.selectedDifficulty, "DifficultyEasyOff");
    r.AddSpecialButton("CreateTankOn");
    r.AddSpecialButton("AbilityArtilleryOn");
    EXPECT_EQ(r.activeSpecialButtons,
              (std::vector<std::string>{"AbilityArtilleryOn", "CreateTankOn"}));
    r.AddNormalButton("CreateRiflemenOn");
    r.AddNormalButton("CreateMarksmanOn");
    EXPECT_EQ(r.activeNormalButtons.front(), "CreateMarksmanOn");
}

TEST(SelectedButtonsTest, TheRecordSurvivesTheLoadAndASecondCopyRemovesItself) {
    engine::Time::Reset();
    engine::Runtime runtime;
    engine::World::Scope runtimeScope{runtime.GetWorld()};
    runtime.RegisterScene("Menu", [](engine::Scene& s) {
        MakeRecord(s).AddSelectedDirection("AttackDirectionRightOff");
    });
    runtime.RegisterScene("FreeplayLevelTemplate", [](engine::Scene& s) { MakeRecord(s); });
    runtime.LoadScene("Menu");
    runtime.Step();
    runtime.LoadScene("FreeplayLevelTemplate");
    engine::Scene& battle = *runtime.ActiveScene();
    // Straight after the load both records are there; the new one removes itself only during the
    // next step.
    EXPECT_EQ(battle.FindAllWithTag(tags::kButtonSelection).size(), 2u);
    runtime.Step();
    const auto records = battle.FindAllWithTag(tags::kButtonSelection);
    ASSERT_EQ(records.size(), 1u) << "the new copy is gone at the end of the frame";
    // The new copy would hold the default, AttackDirectionLeftOff, so the right-hand direction
    // proves that the menu's record is the one that stayed.
    EXPECT_EQ(FindSelectedButtons(battle)->selectedDirection, "AttackDirectionRightOff");
    engine::Time::Reset();
}

}  // namespace
}  // namespace game
