/*
 * Turns the lobby's choices into the figures a networked battle is built from. One function picks
 * the width, trenches, button flags and rain from option names, the other derives the zone centres
 * from a width. They share no state, and the same arguments give the same result.
 */
#include "game/multiplayer/level_record.h"

#include <algorithm>
#include <utility>

namespace game::mp {

namespace {

bool Has(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

bool Listed(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

NetworkedLevel MakeNetworkedLevel(const std::string& selectedWeather,
                                  const std::string& selectedSize,
                                  const std::vector<std::string>& activeNormalButtons,
                                  const std::vector<std::string>& activeSpecialButtons) {
    NetworkedLevel level;
    // Names are matched by part because they carry more text, as in "SizeSmallOff". A name with
    // neither "Small" nor "Medium", even an empty one, gives the widest field.
    if (Has(selectedSize, "Small")) {
        level.LevelWidth = 10;
        level.TrenchPositionsX = {-6, 6};
    } else if (Has(selectedSize, "Medium")) {
        level.LevelWidth = 13;
        level.TrenchPositionsX = {-10.5, 0, 10.5};
    } else {
        level.LevelWidth = 15;
        level.TrenchPositionsX = {-12, -5, 5, 12};
    }
    // A name's place here is its index in PlayerUnitsNormal, whose size bounds the loop, so the
    // list and the array must keep the same length and order. The special buttons below pair with
    // AiUnitsSpecial in the same way.
    const char* normals[] = {"CreateRiflemenOn", "CreateMachinegunnerOn", "CreateMarksmanOn",
                             "CreateOfficerOn"};
    for (std::size_t i = 0; i < level.PlayerUnitsNormal.size(); ++i)
        level.PlayerUnitsNormal[i] = Listed(activeNormalButtons, normals[i]) ? 1 : 0;
    const char* specials[] = {"CreateGrenadierOn",  "CreateAssaultOn", "CreateMortarOn",
                              "AbilityArtilleryOn", "AbilityPlaneOn",  "CreateTankOn"};
    for (std::size_t i = 0; i < level.AiUnitsSpecial.size(); ++i)
        level.AiUnitsSpecial[i] = Listed(activeSpecialButtons, specials[i]) ? 1 : 0;
    // Rain is the fallback: an empty or unknown weather name rains.
    level.IsRaining = !Has(selectedWeather, "Sunny");
    return level;
}

NetworkedZones MakeNetworkedZones(float levelWidth, float leftSpawnWidth, float rightSpawnWidth,
                                  bool directionRight) {
    NetworkedZones z;
    const engine::Vec3 L{-levelWidth, kBoundMarkerY, 0};
    const engine::Vec3 R{levelWidth, kBoundMarkerY, 0};
    z.leftBound = L;
    z.rightBound = R;
    // Each spawn box sits just outside its end of the field, each end zone a little further in.
    z.leftSpawn = {L.x - (leftSpawnWidth + 1) / 2, L.y, L.z};
    // With width 10 and a spawn width of 4 this is 10 + 5 / 2 = 12.5, so a box 4 wide centred here
    // begins at 10.5, half a unit outside the bound.
    z.rightSpawn = {R.x + (rightSpawnWidth + 1) / 2, R.y, R.z};
    z.leftMortarZone = {L.x + 1, L.y, L.z};
    z.rightMortarZone = {R.x - 1, R.y, R.z};
    // The same figures give -10 - 4.5 / 2 = -12.25, against -12.5 for the spawn box.
    z.leftEndZone = {L.x - (leftSpawnWidth + 0.5f) / 2, L.y, L.z};
    z.rightEndZone = {R.x + (rightSpawnWidth + 0.5f) / 2, R.y, R.z};
    // Only the spawn centres trade places; bounds, mortar zones and end zones keep their sides.
    if (directionRight) std::swap(z.leftSpawn, z.rightSpawn);
    return z;
}

}  // namespace game::mp
