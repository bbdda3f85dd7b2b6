/*
 * Translates soldier classes to and from their names and tells the kind of battle from the start
 * of a scene's name.
 */
#include "game/battle/battle_types.h"

#include <array>

namespace game {
namespace {
// Indexed by the enum's value, so the order must match SoldierClassEnum: Mortar is 3 in both.
constexpr std::array<std::string_view, kSoldierClassCount> kClassNames = {
    "Riflemen", "Marksman", "Machinegunner", "Mortar", "Officer", "Grenadier", "Assault"};
}

std::string_view SoldierClassName(SoldierClassEnum soldierClass) {
    const int i = static_cast<int>(soldierClass);
    return i >= 0 && i < kSoldierClassCount ? kClassNames[i] : std::string_view("Unknown");
}

bool ParseSoldierClass(std::string_view name, SoldierClassEnum& out) {
    for (int i = 0; i < kSoldierClassCount; ++i) {
        if (kClassNames[i] == name) {
            out = static_cast<SoldierClassEnum>(i);
            return true;
        }
    }
    // On failure out keeps whatever the caller had in it.
    return false;
}

bool IsNetworkedScene(std::string_view sceneName) {
    return sceneName.starts_with("Multiplayer");
}
bool IsCampaignScene(std::string_view sceneName) {
    return sceneName.starts_with("Campaign");
}

}  // namespace game
