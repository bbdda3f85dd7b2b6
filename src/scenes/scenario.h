#pragma once
// A headless battle's scenario: the field, the units, timed actions and stored settings. Parsing
// is strict: an unknown field or value, a value out of its bounds (README) or a field given twice
// is refused by name before anything runs. In scenario.cpp a new top-level field goes into the
// known list of ParseScenario and is read there with the Reader's typed, bounded readers (Real,
// Whole, Seed, Bool, Text, OneOf, List); a new action kind is a reader function and a row of
// kActions naming its fields.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/key_value_store.h"
#include "game/battle/battle_types.h"
#include "game/setup/level_class.h"

namespace game {

struct ScenarioUnit {
    std::string className;  // a soldier class name
    bool player = true;     // "player" or "ai"
    float x = 0;
    float y = -13.9f;
    int count = 1;
    bool invincible = false;
};

// A timed action: "tap" places the order marker at (x, y) (through the player's touch orders
// when the battle screen is there), "lock" toggles a trench's lock as its lock icon's press does,
// "press" presses a battle-screen button by name, "artillery" aims and confirms a strike at x,
// "strafe" lays the attack line from one point to another and launches it, "pause" and "resume"
// open and close the pause menu, "speed" sets the battle's clock to normal (factor 1) or double
// (factor 2) speed as the speed button does.
struct ScenarioAction {
    enum class Kind { Tap, Lock, Press, Artillery, Strafe, Pause, Resume, Speed };
    double at = 0;
    // The battle's frame after which it runs (1 is the first), when given: a recorded battle
    // names it, since game time stands still while paused and the frames under the pause menu
    // are part of the battle played.
    std::optional<long long> frame;
    Kind kind = Kind::Tap;
    float x = 0;
    float y = -13.9f;
    int trench = 0;
    std::string button;
    float toX = 0;
    float toY = 0;
    int factor = 1;
};

// A freeplay battle's choices, as the option pages store them.
struct ScenarioFreeplay {
    std::string selectedFlag = "GermanFlagOff";
    std::string selectedWeather = "WeatherSunnyOff";
    std::string selectedSize = "SizeSmallOff";
    std::string selectedDirection = "AttackDirectionLeftOff";
    std::string selectedDifficulty = "DifficultyEasyOff";
    std::vector<std::string> activeNormalButtons;
    std::vector<std::string> activeSpecialButtons;
};

// One device of a networked battle: who plays its side.
struct ScenarioDevice {
    // "player": "bot" (the built-in player) or "none" (nobody presses its buttons).
    bool bot = true;
    double skill = 0.5;
};

// A networked battle played in one process: a host and a client, each its own runtime and world,
// stepped in turn over the in-memory network (deterministic per seed) or ENet on loopback.
struct ScenarioMultiplayer {
    ScenarioDevice host, client;
    double loss = 0;   // chance a datagram is lost, each way
    double delay = 0;  // one-way delay, seconds
    enum class Transport { Memory, Enet };
    Transport transport = Transport::Memory;
};

struct Scenario {
    uint64_t seed = 1;
    double until = 600;
    // Half-width of the field: its edges stand at -width and width.
    float width = 15;
    std::optional<std::string> direction;
    std::vector<ScenarioUnit> units;
    // Trench positions, created in list order as Trench_0, Trench_1, ...
    std::vector<float> trenches;
    // The battle screen of the player in command: unit and ability buttons, touch orders, pause.
    // On by itself when an action needs it.
    bool screen = false;
    // The computer side the hand-set battle sends (until the computer opponent plays it).
    bool handSetOpponent = false;
    // Rain at the start (the pause menu's switch).
    bool rain = false;
    // In order of time (equal times keep their list order).
    std::vector<ScenarioAction> actions;
    nlohmann::json prefs = nlohmann::json::object();

    // A battle against the computer set up by the game's own startup, from one of: a level record
    // ("level", fields over the freeplay defaults), a campaign level of the level file
    // ("campaignLevel") or freeplay choices ("freeplay"). Its trenches then come from the level.
    std::optional<game::LevelClass::Level> level;
    std::optional<int> campaignLevel;
    std::optional<ScenarioFreeplay> freeplay;
    // The computer opponent plays (battles set up by a startup only).
    bool opponent = true;
    // A scripted opponent plays too: level one, two or three, or the rifleman spawner (battles
    // set up by a startup only; "opponent": false leaves it alone on the computer's side).
    enum class Scripted { None = -1, LevelOne = 0, LevelTwo = 1, LevelThree = 2, Rifles = 3 };
    Scripted scriptedOpponent = Scripted::None;
    // "player": "bot" lets the built-in player play the player's side; "bot": {"skill": 0..1}.
    bool botPlayer = false;
    double botSkill = 0.5;

    // "multiplayer": the battle is a networked one from its lobby to both end screens.
    std::optional<ScenarioMultiplayer> multiplayer;

    bool HasStartup() const { return level || campaignLevel || freeplay; }
};

struct ScenarioError {
    std::string message;
};

// Writes the scenario's stored settings into a store, each as the kind its JSON value has.
void ApplyScenarioPrefs(const Scenario& scenario, engine::KeyValueStore& store);

// The scenario as JSON that ParseScenario reads back to the same scenario (a recorded battle).
nlohmann::json ScenarioToJson(const Scenario& scenario);

// Reads a scenario from JSON text. On failure returns nullopt and fills error.
std::optional<Scenario> ParseScenario(const std::string& text, ScenarioError& error);
// A scenario or record file past this is refused unread: a record of a day of play (the longest
// battle a scenario may ask for) at an action a second takes about 11 MB.
inline constexpr std::size_t kMostScenarioBytes = 16 * 1024 * 1024;
// Reads and parses a scenario file; a file that cannot be read fails like a bad scenario (not a
// regular file, larger than kMostScenarioBytes, missing or unreadable).
std::optional<Scenario> ReadScenarioFile(const std::string& path, ScenarioError& error);

}  // namespace game
