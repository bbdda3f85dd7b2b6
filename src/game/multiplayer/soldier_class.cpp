/*
 * Translates between a unit class, its wire value and its names through one table, kNames, whose
 * row number is the class's enumeration value. The rows must therefore keep the enumeration's
 * order.
 */
#include "game/multiplayer/soldier_class.h"

namespace game::mp {

namespace {

struct ClassNames {
    std::string_view suffix;
    std::string_view button;
};

// Indexed by the wire value.
constexpr std::array<ClassNames, kSoldierClassCount> kNames = {{
    {"Riflemen", "CreateRiflemenOn"},
    {"Machinegunner", "CreateMachinegunnerOn"},
    {"Marksman", "CreateMarksmanOn"},
    {"Officer", "CreateOfficerOn"},
    {"Grenadier", "CreateGrenadierOn"},
    {"Assault", "CreateAssaultOn"},
    {"Mortar", "CreateMortarOn"},
    {"Tank", "CreateTankOn"},
}};

}  // namespace

std::optional<SoldierClassesEnum> SoldierClassFromWire(int value) {
    // Checked before the cast, so a result can index any array of kSoldierClassCount entries: 7
    // passes, -1 and 8 give nothing.
    if (value < 0 || value >= kSoldierClassCount) return std::nullopt;
    return static_cast<SoldierClassesEnum>(value);
}

std::optional<SoldierClassesEnum> SoldierClassFromButtonName(std::string_view name) {
    for (int i = 0; i < kSoldierClassCount; ++i) {
        if (name == kNames[i].suffix) return static_cast<SoldierClassesEnum>(i);
    }
    return std::nullopt;
}

// The index is not checked here: c must be within 0 to 7.
std::string_view ButtonNameOf(SoldierClassesEnum c) {
    return kNames[static_cast<int>(c)].button;
}

bool IsOrdinaryClass(SoldierClassesEnum c) {
    // Relies on the ordinary classes holding the lowest values, with Officer the last of them.
    return static_cast<int>(c) <= static_cast<int>(SoldierClassesEnum::Officer);
}

}  // namespace game::mp
