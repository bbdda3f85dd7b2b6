#pragma once
// The unit classes a networked spawn request names, in their wire order. This order is the
// networked game's own and differs from the soldier's class enumeration; the two are never
// converted into each other.
#include <array>
#include <optional>
#include <string_view>

namespace game::mp {

enum class SoldierClassesEnum : int {
    Riflemen = 0,
    Machinegunner = 1,
    Marksman = 2,
    Officer = 3,
    Grenadier = 4,
    Assault = 5,
    Mortar = 6,
    Tank = 7,
};

inline constexpr int kSoldierClassCount = 8;

// The class a wire value names; nothing for a value outside 0 to 7.
std::optional<SoldierClassesEnum> SoldierClassFromWire(int value);

// The class a unit button asks for by name ("Riflemen", "Tank", ...); nothing for any other.
std::optional<SoldierClassesEnum> SoldierClassFromButtonName(std::string_view name);

// The battle-screen button that creates the class ("CreateRiflemenOn", ...).
std::string_view ButtonNameOf(SoldierClassesEnum c);

// The four ordinary classes recharge together; the specials each alone.
bool IsOrdinaryClass(SoldierClassesEnum c);

}  // namespace game::mp
