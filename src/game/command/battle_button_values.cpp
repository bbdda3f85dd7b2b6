#include "game/command/battle_button_values.h"

namespace game {
namespace {

// The computer side sends about one soldier every 3.5 s (17 a minute) and a tank every ~40 s.
// An ordinary press makes a squad and greys all four for 12 s: at most 20 riflemen a minute,
// which a player pressing by hand lands near the computer's stream; the smaller squads of the
// stronger classes cost the same wait. Specials recharge alone and slower, so they add a few
// strong units without outpacing the computer; the abilities come about once a minute.
const std::vector<BattleButtonValues> kButtons = {
    {"CreateRiflemenOn", "GermanRiflemen", 4, 12, "Icon/{nation}/Riflemen"},
    {"CreateMachinegunnerOn", "GermanMachinegunner", 2, 12, "Icon/{nation}/Machinegunner"},
    {"CreateMarksmanOn", "GermanMarksman", 2, 12, "Icon/{nation}/Marksman"},
    {"CreateOfficerOn", "GermanOfficer", 1, 12, "Icon/{nation}/Officer"},
    {"CreateGrenadierOn", "GermanGrenadier", 3, 20, "Icon/{nation}/Grenadier"},
    {"CreateAssaultOn", "GermanAssault", 4, 24, "Icon/{nation}/Assault"},
    {"CreateMortarOn", "GermanMortar", 1, 25, "Icon/{nation}/Mortar"},
    {"CreateTankOn", "GermanTank", 1, 45, "Icon/{nation}/Tank"},
    {"AbilityArtilleryOn", "", 0, 50, "Icon/ArtilleryStrike"},
    {"AbilityPlaneOn", "", 0, 50, "Icon/StrafingRun"},
};

}  // namespace

const std::vector<BattleButtonValues>& BattleButtons() {
    return kButtons;
}

const std::vector<std::string>& NormalButtonNames() {
    static const std::vector<std::string> names = {"CreateRiflemenOn", "CreateMachinegunnerOn",
                                                   "CreateMarksmanOn", "CreateOfficerOn"};
    return names;
}

const std::vector<std::string>& SpecialButtonNames() {
    static const std::vector<std::string> names = {"CreateGrenadierOn",  "CreateAssaultOn",
                                                   "CreateMortarOn",     "CreateTankOn",
                                                   "AbilityArtilleryOn", "AbilityPlaneOn"};
    return names;
}

}  // namespace game
