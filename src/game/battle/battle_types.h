#pragma once
// The vocabulary every battle object shares: classes, directions, sides, tags and meaningful names.
#include <string_view>

namespace game {

enum class SoldierClassEnum {
    Riflemen = 0,
    Marksman = 1,
    Machinegunner = 2,
    Mortar = 3,
    Officer = 4,
    Grenadier = 5,
    Assault = 6
};
enum class SoldierMovementDirectionEnum { MoveToRight = 0, MoveToLeft = 1 };
enum class TankMovementDirectionEnum { MoveToRight = 0, MoveToLeft = 1 };
enum class FreePlaySide { None = 0, British = 1, Germans = 2 };
enum class SoldierSide { German = 0, British = 1, None = 2 };

inline constexpr int kSoldierClassCount = 7;

// The class's name as spelled in SoldierClassEnum.
std::string_view SoldierClassName(SoldierClassEnum soldierClass);
// Parses a class name; returns false for an unknown name.
bool ParseSoldierClass(std::string_view name, SoldierClassEnum& out);

namespace tags {
inline constexpr std::string_view kGermanSoldier = "German Soldier";
inline constexpr std::string_view kBritishSoldier = "British Soldier";
inline constexpr std::string_view kTrench = "Trench";
inline constexpr std::string_view kGame = "Game";
inline constexpr std::string_view kButtonSelection = "ButtonSelection";
inline constexpr std::string_view kEndGame = "EndGame";
inline constexpr std::string_view kMortarTrigger = "MortarTrigger";
inline constexpr std::string_view kOfficerBoostArea = "OfficerBoostArea";
inline constexpr std::string_view kPlayerClick = "PlayerClick";
inline constexpr std::string_view kMortar = "Mortar";
inline constexpr std::string_view kSpawnRight = "SpawnRight";
inline constexpr std::string_view kCrater = "Crater";
inline constexpr std::string_view kWind = "Wind";
inline constexpr std::string_view kActualMultiplayerPlayer = "ActualMultiplayerPlayer";
inline constexpr std::string_view kNetworkingScripts = "NetworkingScripts";
// A soldier's range volume carries its own tag, so range volumes ignore each other.
inline constexpr std::string_view kRange = "Range";
}  // namespace tags

namespace names {
inline constexpr std::string_view kRange = "Range";
inline constexpr std::string_view kTank = "Tank";
inline constexpr std::string_view kSpawner = "Spawner";
}  // namespace names

inline bool IsSoldierTag(std::string_view tag) {
    return tag == tags::kGermanSoldier || tag == tags::kBritishSoldier;
}

// Scene names tell the kind of battle.
bool IsNetworkedScene(std::string_view sceneName);
bool IsCampaignScene(std::string_view sceneName);

}  // namespace game
