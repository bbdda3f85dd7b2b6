#include "scenes/battle_keys.h"

#include <gtest/gtest.h>

#include "tests/game/command_fixture.h"

namespace game {
namespace {

using testing::CommandFixture;

class BattleKeysTest : public CommandFixture {
  protected:
    std::string Label(const char* button) {
        for (engine::GameObject* child : FindObjectAnyState(Scene(), button)->Children()) {
            if (child->Name() == "Key") return child->GetComponent<engine::UiText>()->text;
        }
        return "(no label)";
    }
};

TEST_F(BattleKeysTest, NumbersFollowTheShownUnitButtonsLeftToRightAndQAndEAreTheAbilities) {
    struct Case {
        std::vector<std::string> shown;
        std::vector<std::pair<std::string, std::string>> keys;  // key, button ("" none)
    };
    const Case cases[] = {
        // Every button: 1 to 8 in their order, Q and E for the abilities.
        {{"CreateRiflemenOn", "CreateMachinegunnerOn", "CreateMarksmanOn", "CreateOfficerOn",
          "CreateGrenadierOn", "CreateAssaultOn", "CreateMortarOn", "CreateTankOn",
          "AbilityArtilleryOn", "AbilityPlaneOn"},
         {{"1", "CreateRiflemenOn"},
          {"4", "CreateOfficerOn"},
          {"5", "CreateGrenadierOn"},
          {"8", "CreateTankOn"},
          {"9", ""},
          {"Q", "AbilityArtilleryOn"},
          {"E", "AbilityPlaneOn"}}},
        // A level with a few: the keys close up as the buttons do, hidden ones have none.
        {{"CreateRiflemenOn", "CreateMarksmanOn", "CreateTankOn", "AbilityPlaneOn"},
         {{"1", "CreateRiflemenOn"},
          {"2", "CreateMarksmanOn"},
          {"3", "CreateTankOn"},
          {"4", ""},
          {"Q", ""},
          {"E", "AbilityPlaneOn"},
          // Scrolling keeps its keys.
          {"A", ""},
          {"D", ""},
          {"", ""}}},
    };
    for (const Case& c : cases) {
        ShowBattleButtons(Scene(), c.shown);
        for (const auto& [key, button] : c.keys) {
            EXPECT_EQ(BattleButtonForKey(Scene(), key), button) << "key " << key;
            if (!button.empty()) {
                EXPECT_EQ(BattleKeyOf(Scene(), button), key);
                EXPECT_EQ(Label(button.c_str()), key) << "the button shows its key";
            }
        }
    }
    // A hidden button shows no key and no key reaches it.
    EXPECT_EQ(BattleKeyOf(Scene(), "CreateOfficerOn"), "");
    EXPECT_EQ(Label("CreateOfficerOn"), "");
}

}  // namespace
}  // namespace game
