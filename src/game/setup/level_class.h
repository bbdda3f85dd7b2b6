#pragma once
// The level record of a battle against the computer and the level file that holds the campaign.
// Lists follow the normal-unit order (riflemen, machine gunners, marksmen, officers) or the
// special order (grenadiers, assault troops, mortar team, artillery strike, strafing run, tank).
#include <nlohmann/json.hpp>
#include <vector>

namespace game {

struct LevelClass {
    static constexpr std::size_t kNormalClasses = 4;
    static constexpr std::size_t kSpecialClasses = 6;
    // The quickest unit button (riflemen) waits 10 s; a level may take at most 9 s off any class
    // so that no recharge, whatever the difficulty, comes to 0 s and spawns a group every frame.
    static constexpr int kLowestTimerAddition = -9;
    // Every soldier looks over the trenches each frame: the campaign's busiest level has 6, and 32
    // stand less than 2 units apart on its widest field (50 units), more than a battle can use.
    static constexpr std::size_t kMostTrenches = 32;

    struct Level {
        int Id = 0;
        int LevelWidth = 0;
        std::vector<double> TrenchPositionsX;
        std::vector<int> PlayerUnitsNormal;
        std::vector<int> AiUnitsNormal;
        std::vector<int> AiUnitsNormalTimerAdditions;
        std::vector<double> AiUnitsNormalProbabilityModifier;
        std::vector<double> AiUnitsNormalMaxProbability;
        std::vector<int> AiUnitsSpecial;
        bool IsRaining = false;
    };

    struct LevelModel {
        std::vector<Level> levels;
    };
};

// Fields are mapped by name. Reading refuses (with an exception naming the level and the field) a
// missing field, a field of the wrong type, a list shorter than its class order, more than
// kMostTrenches trenches and a timer addition below kLowestTimerAddition, so a battle never starts
// from half a level.
void to_json(nlohmann::json& j, const LevelClass::Level& level);
void from_json(const nlohmann::json& j, LevelClass::Level& level);
void to_json(nlohmann::json& j, const LevelClass::LevelModel& model);
void from_json(const nlohmann::json& j, LevelClass::LevelModel& model);

// The first level of the file with that Id, or nullptr.
const LevelClass::Level* FindLevel(const LevelClass::LevelModel& model, int id);

}  // namespace game
