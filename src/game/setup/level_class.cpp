/*
 * Converts levels to and from JSON and checks each one while reading, so that the battle setup can
 * index its lists by unit class. A level file goes through the LevelModel from_json, which hands
 * each entry to ReadLevel, and that pulls the fields out through a FieldReader. The first broken
 * rule throws std::invalid_argument, which DataSaver's Decode catches and logs, returning no
 * record.
 */
#include "game/setup/level_class.h"

#include <stdexcept>
#include <string>

namespace game {
namespace {

using nlohmann::json;

// Names the level in messages by its Id when it has a readable one, else by its place in the file.
std::string LevelName(const json& j, std::size_t index) {
    // The type is tested first so that naming a broken level does not itself throw. An Id of 7
    // gives "level 7"; the third entry, without a usable Id, gives "level entry 2", counting from
    // 0.
    if (j.is_object() && j.contains("Id") && j.at("Id").is_number_integer())
        return "level " + std::to_string(j.at("Id").get<long long>());
    return "level entry " + std::to_string(index);
}

// Reads typed fields of one JSON object and throws at the first that does not fit. It holds the
// object by reference, so it must not outlive the JSON value it was made from.
class FieldReader {
  public:
    FieldReader(const json& object, std::string level) : object(object), level(std::move(level)) {}

    const json& Field(const char* name) const {
        if (!object.contains(name)) Refuse(name, "is missing");
        return object.at(name);
    }
    int Int(const char* name) const {
        const json& v = Field(name);
        // 3.0 is refused too, since the parser stores it as a floating-point number. Going through
        // long long lets 3000000000 be refused instead of being cut down to an int.
        if (!v.is_number_integer()) Refuse(name, "must be a whole number");
        const long long n = v.get<long long>();
        if (n < INT32_MIN || n > INT32_MAX) Refuse(name, "is out of range");
        return static_cast<int>(n);
    }
    bool Bool(const char* name) const {
        const json& v = Field(name);
        if (!v.is_boolean()) Refuse(name, "must be true or false");
        return v.get<bool>();
    }
    // Only a least length is enforced, so a longer list is kept whole. For int each entry must be
    // whole and fit 32 bits; for double both 6 and 10.5 are accepted.
    template <class T>
    std::vector<T> List(const char* name, std::size_t atLeast) const {
        const json& v = Field(name);
        if (!v.is_array()) Refuse(name, "must be a list");
        if (v.size() < atLeast) {
            Refuse(name, "has " + std::to_string(v.size()) + " entries, needs at least " +
                             std::to_string(atLeast));
        }
        std::vector<T> out;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const json& e = v[i];
            const bool ok = std::is_integral_v<T> ? e.is_number_integer() : e.is_number();
            if (!ok) {
                Refuse(name, "entry " + std::to_string(i) + " must be " +
                                 (std::is_integral_v<T> ? "a whole number" : "a number"));
            }
            if constexpr (std::is_integral_v<T>) {
                const long long n = e.get<long long>();
                if (n < INT32_MIN || n > INT32_MAX)
                    Refuse(name, "entry " + std::to_string(i) + " is out of range");
                out.push_back(static_cast<T>(n));
            } else {
                out.push_back(e.get<T>());
            }
        }
        return out;
    }

    [[noreturn]] void Refuse(const char* name, const std::string& what) const {
        throw std::invalid_argument(level + ": field \"" + name + "\" " + what);
    }

  private:
    const json& object;
    std::string level;
};

// Fills l as it goes, so after an exception l may hold part of the new level and must be dropped.
void ReadLevel(const json& j, LevelClass::Level& l, const std::string& name) {
    if (!j.is_object()) throw std::invalid_argument(name + " must be an object");
    const FieldReader r(j, name);
    constexpr std::size_t n = LevelClass::kNormalClasses;
    l.Id = r.Int("Id");
    l.LevelWidth = r.Int("LevelWidth");
    // Comes before the trench check, whose limits are minus and plus this width.
    if (l.LevelWidth <= 0) r.Refuse("LevelWidth", "must be more than 0");
    // Counted before List copies the entries. A value that is not a list gets past this test and
    // is refused by List below.
    if (const json& trenches = r.Field("TrenchPositionsX");
        trenches.is_array() && trenches.size() > LevelClass::kMostTrenches) {
        r.Refuse("TrenchPositionsX", "has " + std::to_string(trenches.size()) +
                                         " trenches; a level has at most " +
                                         std::to_string(LevelClass::kMostTrenches));
    }
    l.TrenchPositionsX = r.List<double>("TrenchPositionsX", 0);
    for (const double x : l.TrenchPositionsX) {
        // The edges themselves are out: with a width of 10, 9.5 passes while 10 and -10 are
        // refused.
        if (x <= -l.LevelWidth || x >= l.LevelWidth)
            r.Refuse("TrenchPositionsX", "has a trench outside the field");
    }
    // Four entries at least, because SetAIButtons and SetupAIValues count on indexes 0 to 3 being
    // there in the AI lists.
    l.PlayerUnitsNormal = r.List<int>("PlayerUnitsNormal", n);
    l.AiUnitsNormal = r.List<int>("AiUnitsNormal", n);
    l.AiUnitsNormalTimerAdditions = r.List<int>("AiUnitsNormalTimerAdditions", n);
    // -9 passes and -10 is refused: on a wait of 10 s the lowest addition still leaves 10 - 9 = 1
    // s.
    for (std::size_t i = 0; i < l.AiUnitsNormalTimerAdditions.size(); ++i) {
        if (l.AiUnitsNormalTimerAdditions[i] < LevelClass::kLowestTimerAddition) {
            r.Refuse("AiUnitsNormalTimerAdditions",
                     "entry " + std::to_string(i) + " takes more than " +
                         std::to_string(-LevelClass::kLowestTimerAddition) +
                         " s off the unit's waiting time");
        }
    }
    l.AiUnitsNormalProbabilityModifier = r.List<double>("AiUnitsNormalProbabilityModifier", n);
    l.AiUnitsNormalMaxProbability = r.List<double>("AiUnitsNormalMaxProbability", n);
    l.AiUnitsSpecial = r.List<int>("AiUnitsSpecial", LevelClass::kSpecialClasses);
    l.IsRaining = r.Bool("IsRaining");
}

}  // namespace

// The keys must stay the same as those ReadLevel asks for, as it refuses a level that lacks one of
// them.
void to_json(json& j, const LevelClass::Level& l) {
    j = json{{"Id", l.Id},
             {"LevelWidth", l.LevelWidth},
             {"TrenchPositionsX", l.TrenchPositionsX},
             {"PlayerUnitsNormal", l.PlayerUnitsNormal},
             {"AiUnitsNormal", l.AiUnitsNormal},
             {"AiUnitsNormalTimerAdditions", l.AiUnitsNormalTimerAdditions},
             {"AiUnitsNormalProbabilityModifier", l.AiUnitsNormalProbabilityModifier},
             {"AiUnitsNormalMaxProbability", l.AiUnitsNormalMaxProbability},
             {"AiUnitsSpecial", l.AiUnitsSpecial},
             {"IsRaining", l.IsRaining}};
}

// A level read by itself has no place in a list, so without a usable Id its messages call it
// "level entry 0".
void from_json(const json& j, LevelClass::Level& l) {
    ReadLevel(j, l, LevelName(j, 0));
}

void to_json(json& j, const LevelClass::LevelModel& m) {
    j = json{{"levels", m.levels}};
}

void from_json(const json& j, LevelClass::LevelModel& m) {
    if (!j.is_object()) throw std::invalid_argument("the level file must be a JSON object");
    if (!j.contains("levels")) throw std::invalid_argument("field \"levels\" is missing");
    const json& levels = j.at("levels");
    if (!levels.is_array()) throw std::invalid_argument("field \"levels\" must be a list");
    m.levels.clear();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Each entry is read into a fresh level and added only after ReadLevel has accepted all of
        // it.
        LevelClass::Level l;
        ReadLevel(levels[i], l, LevelName(levels[i], i));
        m.levels.push_back(std::move(l));
    }
}

// Reading does not refuse a repeated Id; the earliest level wins. The pointer leads into
// model.levels, so it holds only while that list is unchanged.
const LevelClass::Level* FindLevel(const LevelClass::LevelModel& model, int id) {
    for (const auto& l : model.levels) {
        if (l.Id == id) return &l;
    }
    return nullptr;
}

}  // namespace game
