#pragma once
// The unit classes a networked spawn request names, in their wire order (the spawner's order,
// which differs from the soldier's own class enumeration; the two are never converted).
#include <array>
#include <optional>
#include <string_view>

#include "game/ai/ai_button_timers.h"

namespace game::mp {

// The spawner's class enumeration, shared with the computer opponent's.
using game::SoldierClassesEnum;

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
