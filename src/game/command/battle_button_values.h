#pragma once
// The battle's buttons as the battle screen sets them up: what each makes, how many a press, how
// long it recharges. The screen builds from them and a networked host judges requests by them.
#include <string>
#include <vector>

namespace game {

// One button of the battle screen as the scene sets it up.
struct BattleButtonValues {
    const char* name;    // the button's object name, the option name readers test
    const char* prefab;  // the unit template's name ("" for the ability buttons)
    int count;           // units per press
    float loadingTime;   // seconds
    const char* icon;    // picture of the button's icon ("{nation}" is the player's nation)
};

// The battle's buttons in screen order: the four ordinary units, the four specials, then the
// two abilities. Counts and times keep the player's pace near the computer side's (see the
// .cpp for why each is what it is).
const std::vector<BattleButtonValues>& BattleButtons();
const std::vector<std::string>& NormalButtonNames();
const std::vector<std::string>& SpecialButtonNames();  // specials and abilities

}  // namespace game
