#pragma once
// The battle a networked game fights, made from the lobby's weather and size and each device's
// own unit choice: its width, trench positions, rain, which buttons show, and where the spawn
// boxes, mortar zones and end zones sit.
#include <array>
#include <string>
#include <vector>

#include "engine/math.h"

namespace game::mp {

inline constexpr int kNetworkedLevelId = 100;

struct NetworkedLevel {
    int Id = kNetworkedLevelId;
    float LevelWidth = 10;
    std::vector<double> TrenchPositionsX;
    std::array<int, 4> PlayerUnitsNormal{};
    std::array<int, 6> AiUnitsSpecial{};
    bool IsRaining = false;
};

// The record for the lobby's weather and size names and this device's chosen buttons.
NetworkedLevel MakeNetworkedLevel(const std::string& selectedWeather,
                                  const std::string& selectedSize,
                                  const std::vector<std::string>& activeNormalButtons,
                                  const std::vector<std::string>& activeSpecialButtons);

// Where the battle's zones go, from the bound markers and the spawn boxes' world widths.
struct NetworkedZones {
    engine::Vec3 leftBound;
    engine::Vec3 rightBound;
    engine::Vec3 leftSpawn;
    engine::Vec3 rightSpawn;
    engine::Vec3 leftMortarZone;
    engine::Vec3 rightMortarZone;
    engine::Vec3 leftEndZone;
    engine::Vec3 rightEndZone;
};

// The bound markers sit at this height.
inline constexpr float kBoundMarkerY = -14;

// Zones for a battle of the given width; `directionRight` is the persisted direction containing
// "Right", which exchanges the two spawn boxes.
NetworkedZones MakeNetworkedZones(float levelWidth, float leftSpawnWidth, float rightSpawnWidth,
                                  bool directionRight);

}  // namespace game::mp
