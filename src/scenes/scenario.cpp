/*
 * Turns scenario text into a checked Scenario, writes a Scenario back as JSON, and copies its
 * stored settings into a key-value store. LocatingParser first builds the JSON document while
 * tracking where it is; Reader and the Read functions then check the fields and copy them over.
 * The first refusal is kept as the message, later reads do nothing, and ParseScenario returns no
 * scenario at all. The order of the parts matters: the trenches must be known before the actions
 * that name them, and the actions are sorted by time before pauses and frames are checked.
 * ScenarioToJson leaves out fields the parser would refuse in combination, so the readers and the
 * writer have to change together.
 */
#include "scenes/scenario.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/bounded_file.h"
#include "engine/clock.h"
#include "game/setup/data_saver.h"
#include "game/setup/selected_buttons.h"
#include "game/setup/startup.h"

namespace game {
namespace {

using nlohmann::json;

// What a scenario may ask for. Past these a value is a typing mistake, and would overflow the
// frame count or the field's floats long before it made a battle.
constexpr double kLongestBattle = 86400;  // a day of game time, 5.2 million frames
constexpr double kFarthest = 10000;       // |x|, |y| and width; the field is a few dozen wide
constexpr long long kMostUnits = 10000;   // soldiers and tanks in all, each unit's count included
constexpr std::size_t kMostTrenches = game::LevelClass::kMostTrenches;  // as a level may hold
constexpr const char* kTopLevel = "the scenario";
// A networked battle's link: past half its datagrams lost, or two seconds each way, no lobby
// finishes its handshake within the connect timeout.
constexpr double kMostLoss = 0.5;
constexpr double kLongestDelay = 2;

// ---- JSON text to a document -------------------------------------------------------------------

// One open object or list while the text is read.
struct Step {
    bool list = false;
    std::string key;       // an object's latest key
    long long index = -1;  // a list's latest item
    // Names already seen in this object, so that key() can refuse a repeat.
    std::set<std::string> keys;
};

// Where a value sits, in the words of the refusals: `field "x" in unit 0`, `trench 2`,
// `stored setting "Side"`.
std::string Describe(const std::vector<Step>& path) {
    // The lists whose items the refusals name.
    static const std::map<std::string, std::string> kItemNames = {
        {"units", "unit"}, {"actions", "action"}, {"trenches", "trench"}};
    // Ends up naming the innermost list on the path, since deeper ones overwrite it. For the steps
    // units, item 0, x it becomes "unit 0" and the result is `field "x" in unit 0`. A bad number
    // inside the "from" list of an action is called `item of "from" 1`, because "from" is not in
    // the table.
    std::string item;
    // Written as i + 1 < size so that an empty path does not wrap around below zero.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (path[i].list || !path[i + 1].list) continue;
        const auto name = kItemNames.find(path[i].key);
        item = (name != kItemNames.end() ? name->second : "item of \"" + path[i].key + "\"") + " " +
               std::to_string(path[i + 1].index);
    }
    if (path.empty()) return kTopLevel;
    const Step& last = path.back();
    if (last.list) return item;
    // Two steps with "prefs" on the outside mean a setting directly inside that object, which has
    // its own wording.
    if (path.size() == 2 && path[0].key == "prefs") return "stored setting \"" + last.key + "\"";
    return "field \"" + last.key + "\"" + (item.empty() ? "" : " in " + item);
}

// Builds the document as json::parse does while keeping track of where it is, so a number too
// large for a double and a field given twice are refused by the field's name.
class LocatingParser : public nlohmann::json_sax<json> {
  public:
    // The false switches off exceptions in the DOM builder, so errors come back as return values.
    // The document is built straight into `root`, which must outlive the parser.
    explicit LocatingParser(json& root) : dom(root, false) {}

    std::string fault;
    std::size_t faultByte = 0;
    bool syntax = false;  // the text is no JSON, rather than JSON the game cannot take

    // The handlers that take a value first count it in the enclosing list through Value(), which
    // always returns true, and then pass it to the DOM builder.
    bool null() override { return Value() && dom.null(); }
    bool boolean(bool v) override { return Value() && dom.boolean(v); }
    bool number_integer(number_integer_t v) override { return Value() && dom.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) override { return Value() && dom.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) override {
        return Value() && dom.number_float(v, s);
    }
    bool string(string_t& v) override { return Value() && dom.string(v); }
    bool binary(binary_t& v) override { return Value() && dom.binary(v); }
    bool start_object(std::size_t n) override {
        // The object is counted as an item of its parent before its own step is pushed; the other
        // way round the parent's index would not move.
        if (!Value()) return false;
        path.push_back({});
        return dom.start_object(n);
    }
    bool key(string_t& k) override {
        Step& object = path.back();
        // Must be set before the duplicate test, because Describe names the latest key. Returning
        // false stops the parse without a call to parse_error, so faultByte stays 0, which
        // ParseScenario uses to recognise this case.
        object.key = k;
        if (!object.keys.insert(k).second) {
            fault = Describe(path) + " is given twice";
            return false;
        }
        return dom.key(k);
    }
    bool end_object() override {
        // Back to the enclosing step, whose key and index still stand where they were.
        path.pop_back();
        return dom.end_object();
    }
    bool start_array(std::size_t n) override {
        if (!Value()) return false;
        // A list starts at index -1, so its first item brings it to 0.
        Step list;
        list.list = true;
        path.push_back(std::move(list));
        return dom.start_array(n);
    }
    bool end_array() override {
        path.pop_back();
        return dom.end_array();
    }
    bool parse_error(std::size_t byte, const std::string&,
                     const nlohmann::detail::exception& e) override {
        faultByte = byte;
        // The parser's own words for an overflow name no field; say which one it was.
        if (e.id == 406) {
            // The number that overflowed never reached number_float, so it is counted here. In [1,
            // 1e999] the index stands at 0 after the first item and this call makes it 1, the item
            // at fault. In an object the key is already the right one.
            Value();
            fault = Describe(path) + " is a number too large";
        } else {
            // Other errors are reported in the parser's own words; the flag makes ParseScenario
            // put "not JSON at" before them.
            syntax = true;
            fault = e.what();
        }
        return false;
    }

  private:
    // Every value counts as the next item of the list it is in.
    bool Value() {
        if (!path.empty() && path.back().list) ++path.back().index;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom;
    std::vector<Step> path;
};

std::string LineAndColumn(const std::string& text, std::size_t byte) {
    // The parser counts bytes from 1; turn that into a line and column a person can find.
    std::size_t line = 1, column = 1;
    const std::size_t at = byte == 0 ? 0 : byte - 1;
    for (std::size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// ---- a document to a scenario ------------------------------------------------------------------

std::string Number(double v) {
    // A stream drops trailing zeros, so 0.5 reads "0.5" in a message where std::to_string would
    // give "0.500000".
    std::ostringstream text;
    text << v;
    return text.str();
}

// Reads typed fields out of JSON objects; the first refusal is kept and later reads do nothing.
struct Reader {
    ScenarioError& error;
    bool ok = true;

    // Keeps only the first message, so a caller may add a general refusal after a precise one
    // without losing it. Always returns false, which lets a check end with `return Fail(...)`.
    bool Fail(std::string message) {
        if (ok) error.message = std::move(message);
        ok = false;
        return false;
    }

    // `field "x" in unit 0`, or just `field "until"` at the top.
    static std::string Field(const std::string& key, const std::string& where) {
        // `where` is a string, so this compares the text, not the pointer; a top-level field gets
        // no "in ..." ending.
        return "field \"" + key + "\"" + (where == kTopLevel ? "" : " in " + where);
    }

    bool OnlyKnown(const json& object, const std::set<std::string>& known,
                   const std::string& where) {
        if (!ok) return false;
        // The object iterates in key order, so with several unknown fields the alphabetically
        // first is the one named.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!known.count(it.key()))
                return Fail("unknown field \"" + it.key() + "\" in " + where);
        }
        return true;
    }

    // Checks presence alone; the type is left to the read that follows.
    bool Require(const json& object, const char* key, const std::string& where) {
        if (!ok) return false;
        if (object.contains(key)) return true;
        return Fail(where + " needs \"" + key + "\"");
    }

    // The field's value when it is there and nothing failed yet.
    const json* Find(const json& object, const char* key) const {
        // Null means either that the field is absent or that something failed earlier. The typed
        // reads answer it with `return ok`: true for an absent field, whose output keeps its
        // default, and false after a refusal.
        if (!ok || !object.contains(key)) return nullptr;
        return &object.at(key);
    }

    // A real in [low, high].
    bool Real(const json& object, const char* key, double low, double high, double& out,
              const std::string& where) {
        const json* v = Find(object, key);
        if (!v) return ok;
        return Real(*v, Field(key, where), low, high, out);
    }
    bool Real(const json& v, const std::string& what, double low, double high, double& out) {
        // Anything that is no number becomes NAN, and the comparison is written so that NAN fails
        // it. One message thus covers both a wrong type and a wrong range.
        const double number = v.is_number() ? v.get<double>() : NAN;
        if (!(number >= low && number <= high)) {
            return Fail(what + " must be a number from " + Number(low) + " to " + Number(high));
        }
        out = number;
        return true;
    }
    bool Real(const json& object, const char* key, double low, double high, float& out,
              const std::string& where) {
        // Starts from the present value, so an absent field writes the default back. The range is
        // checked as a double before the value is narrowed.
        double number = out;
        if (!Real(object, key, low, high, number, where)) return false;
        out = static_cast<float>(number);
        return true;
    }

    // A whole number in [low, high]; 3.0 is whole, 2.7 is not.
    bool Whole(const json& object, const char* key, long long low, long long high, long long& out,
               const std::string& where) {
        const json* v = Find(object, key);
        if (!v) return ok;
        return Whole(*v, Field(key, where), low, high, out);
    }
    bool Whole(const json& v, const std::string& what, long long low, long long high,
               long long& out) {
        long long number = 0;
        bool whole = false;
        // Unsigned must be tested first, as is_number_integer is true for unsigned values too.
        // Anything above LLONG_MAX is refused before it is read as a signed number.
        if (v.is_number_unsigned()) {
            whole = v.get<unsigned long long>() <= static_cast<unsigned long long>(LLONG_MAX);
            if (whole) number = v.get<long long>();
        } else if (v.is_number_integer()) {
            whole = true;
            number = v.get<long long>();
        } else if (v.is_number_float()) {
            const double d = v.get<double>();
            // Only where a double still counts units, so the cast below is exact.
            whole = std::trunc(d) == d && std::fabs(d) < 0x1p53;
            if (whole) number = static_cast<long long>(d);
        }
        // Numbers that are not whole and numbers out of range share this refusal; `out` is written
        // only after both tests.
        if (!whole || number < low || number > high) {
            return Fail(what + " must be a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high));
        }
        out = number;
        return true;
    }
    bool Whole(const json& object, const char* key, int low, int high, int& out,
               const std::string& where) {
        // The limits are ints, so once the value lies between them the cast below cannot cut it.
        long long number = out;
        if (!Whole(object, key, low, high, number, where)) return false;
        out = static_cast<int>(number);
        return true;
    }

    // Any 64-bit seed, and nothing a cast would bend into one.
    bool Seed(const json& object, const char* key, uint64_t& out, const std::string& where) {
        const json* v = Find(object, key);
        if (!v) return ok;
        // The parser stores a plain non-negative integer as unsigned, which covers the full 64
        // bits. The signed case serves values that are held as signed but are not negative.
        if (v->is_number_unsigned()) {
            out = v->get<uint64_t>();
            return true;
        }
        if (v->is_number_integer() && v->get<long long>() >= 0) {
            out = static_cast<uint64_t>(v->get<long long>());
            return true;
        }
        // Takes seeds written as reals, such as 1e3 for 1000. The -1 stands for every other type
        // and fails the test. The upper bound excludes 2^64 itself, which no longer fits the cast.
        const double d = v->is_number_float() ? v->get<double>() : -1;
        if (d >= 0 && d < 0x1p64 && std::trunc(d) == d) {
            out = static_cast<uint64_t>(d);
            return true;
        }
        return Fail(Field(key, where) + " must be a whole number from 0 to " +
                    std::to_string(UINT64_MAX));
    }

    bool Bool(const json& object, const char* key, bool& out, const std::string& where) {
        const json* v = Find(object, key);
        if (!v) return ok;
        // Numbers such as 0 and 1 are not taken for booleans.
        if (!v->is_boolean()) return Fail(Field(key, where) + " must be true or false");
        out = v->get<bool>();
        return true;
    }

    bool Text(const json& object, const char* key, std::string& out, const std::string& where) {
        const json* v = Find(object, key);
        if (!v) return ok;
        if (!v->is_string()) return Fail(Field(key, where) + " must be a text");
        out = v->get<std::string>();
        return true;
    }

    // A text that must be one of `values`.
    bool OneOf(const json& object, const char* key, const std::vector<std::string>& values,
               std::string& out, const std::string& where) {
        // An absent field returns true and leaves `out` alone, so the caller's default stands. An
        // unknown value is refused before `out` is touched.
        if (!Find(object, key)) return ok;
        std::string text;
        if (!Text(object, key, text, where)) return false;
        if (std::find(values.begin(), values.end(), text) == values.end()) {
            return Fail("unknown value \"" + text + "\" of " + Field(key, where));
        }
        out = text;
        return true;
    }

    // Calls read(item, "<noun> i") for each item of the list field `key`.
    template <class Read>
    void List(const json& object, const char* key, const std::string& noun, Read read) {
        const json* list = Find(object, key);
        if (!list) return;
        if (!list->is_array()) {
            // The refusal names the list as a top-level field, so this helper suits only lists
            // directly in the scenario.
            Fail(Field(key, kTopLevel) + " must be a list");
            return;
        }
        // Stops at the first item that fails. Items are numbered from 0, as in Describe, so both
        // stages use the same words for the same item.
        for (std::size_t i = 0; ok && i < list->size(); ++i) {
            read((*list)[i], noun + " " + std::to_string(i));
        }
    }
};

// ---- the scenario's parts ----------------------------------------------------------------------

void ReadUnit(Reader& r, const json& u, const std::string& where, Scenario& s) {
    // Tested first because the field reads below look names up in an object.
    if (!u.is_object()) {
        r.Fail(where + " must be an object");
        return;
    }
    ScenarioUnit unit;
    // The calls below need no tests in between: after the first refusal each one does nothing.
    r.OnlyKnown(u, {"class", "side", "x", "y", "count", "invincible"}, where);
    r.Require(u, "class", where);
    r.Text(u, "class", unit.className, where);
    // Only tells whether the name is a known class; the unit keeps the name itself.
    game::SoldierClassEnum parsed;
    // Tanks are no soldier class; the runner builds them from the tank template.
    if (r.ok && unit.className != "Tank" && !game::ParseSoldierClass(unit.className, parsed)) {
        r.Fail("unknown value \"" + unit.className + "\" of field \"class\" in " + where);
    }
    // A unit without "side" belongs to the player.
    std::string side = "player";
    r.OneOf(u, "side", {"player", "ai"}, side, where);
    unit.player = side == "player";
    r.Real(u, "x", -kFarthest, kFarthest, unit.x, where);
    r.Real(u, "y", -kFarthest, kFarthest, unit.y, where);
    // Limits a single entry; ParseScenario checks the sum over the entries afterwards.
    r.Whole(u, "count", 1, static_cast<int>(kMostUnits), unit.count, where);
    r.Bool(u, "invincible", unit.invincible, where);
    // Pushed even after a refusal, which does no harm because ParseScenario then returns no
    // scenario.
    s.units.push_back(unit);
}

// ---- a battle against the computer: a level record, a campaign level or freeplay choices -----

const std::vector<std::string> kNormalButtons = {"CreateRiflemenOn", "CreateMachinegunnerOn",
                                                 "CreateMarksmanOn", "CreateOfficerOn"};
// The names a scenario may use, both in the freeplay lists and for "campaignSpecials". The normal
// buttons above also serve as the starting choice of a "level".
const std::vector<std::string> kSpecialButtons = {"CreateGrenadierOn", "CreateAssaultOn",
                                                  "CreateMortarOn",    "AbilityArtilleryOn",
                                                  "AbilityPlaneOn",    "CreateTankOn"};
// Upper limit of the number alone; the level must also be present in the level file.
constexpr int kLastCampaignLevel = 26;

// A level's fields over the freeplay level of every normal unit and no special, then checked as
// the level file's levels are.
void ReadLevel(Reader& r, const json& given, Scenario& s) {
    if (!given.is_object()) {
        r.Fail("field \"level\" must be an object");
        return;
    }
    game::SelectedButtons defaults;
    defaults.selectedSize = "SizeSmallOff";
    defaults.selectedWeather = "WeatherSunnyOff";
    defaults.activeNormalButtons = kNormalButtons;
    // The default level is held as JSON, so its keys double as the list of known fields. A given
    // field replaces the whole default value under its name, lists included, and what is not given
    // stays as freeplay made it.
    json level = game::FreeplayStartup::CreateLevel(defaults);
    for (auto it = given.begin(); it != given.end(); ++it) {
        // The cast to void lets a function without a result refuse and leave in one statement; the
        // readers below use the same form.
        if (!level.contains(it.key()))
            return void(r.Fail("unknown field \"" + it.key() + "\" in field \"level\""));
        level[it.key()] = *it;
    }
    try {
        // The conversion throws on a value it cannot take, and its text becomes the refusal.
        s.level = level.get<game::LevelClass::Level>();
    } catch (const std::exception& e) {
        r.Fail(std::string("field \"level\": ") + e.what());
    }
}

void ReadCampaignLevel(Reader& r, const json& root, Scenario& s) {
    int id = 0;
    // ReadBattle calls this only when the field is present. For an absent field Whole would return
    // true with id still 0.
    if (!r.Whole(root, "campaignLevel", 1, kLastCampaignLevel, id, kTopLevel)) return;
    std::string why;
    const auto file =
        game::DataSaver::PeekResource<game::LevelClass::LevelModel>(game::Startup::kLevelData, why);
    // `why` carries the loader's reason for refusing the file into the message.
    if (!file) {
        r.Fail("field \"campaignLevel\": the level file is refused: " + why);
        return;
    }
    // Points into `file`, so it must not be used beyond this function; what is needed is copied
    // below.
    const game::LevelClass::Level* level = game::FindLevel(*file, id);
    if (!level) {
        r.Fail("field \"campaignLevel\": the level file has no level " + std::to_string(id));
        return;
    }
    // Also tells ReadBattle to stop before its own trench step, which would overwrite the list
    // filled in below.
    s.campaignLevel = id;
    // Stands in for the trenches the startup will place, so actions can name them.
    s.trenches.assign(level->TrenchPositionsX.begin(), level->TrenchPositionsX.end());
    // The specials the player took into the level on the campaign's special selection.
    if (const json* specials = r.Find(root, "campaignSpecials")) {
        // The specials travel in a freeplay record in which nothing else is set here. A scenario
        // can therefore have both campaignLevel and freeplay, and code that asks which kind it is
        // must test campaignLevel first, as ScenarioToJson does.
        ScenarioFreeplay choices;
        if (!specials->is_array()) return void(r.Fail("field \"campaignSpecials\" must be a list"));
        for (const json& e : *specials) {
            // The type is tested before the value is read, since get<std::string> throws on
            // anything else.
            if (!e.is_string() || std::find(kSpecialButtons.begin(), kSpecialButtons.end(),
                                            e.get<std::string>()) == kSpecialButtons.end())
                return void(r.Fail("unknown value " + e.dump() + " of field \"campaignSpecials\""));
            choices.activeSpecialButtons.push_back(e.get<std::string>());
        }
        if (choices.activeSpecialButtons.size() > 2)
            return void(r.Fail("field \"campaignSpecials\" holds at most 2 specials"));
        // Sorted like the lists ReadButtonList produces.
        std::sort(choices.activeSpecialButtons.begin(), choices.activeSpecialButtons.end());
        s.freeplay = choices;
    }
}

void ReadButtonList(Reader& r, const json& f, const char* key,
                    const std::vector<std::string>& names, std::vector<std::string>& out) {
    const json* list = r.Find(f, key);
    if (!list) return;
    // Names the list together with its place inside "freeplay", for both refusals below.
    const std::string what = Reader::Field(key, "field \"freeplay\"");
    if (!list->is_array()) return void(r.Fail(what + " must be a list"));
    // Each entry must be one of the given button names; the first that is not ends the reading.
    for (const json& e : *list) {
        if (!e.is_string() ||
            std::find(names.begin(), names.end(), e.get<std::string>()) == names.end())
            return void(r.Fail("unknown value " + e.dump() + " of " + what));
        out.push_back(e.get<std::string>());
    }
    // The selection record keeps its lists sorted.
    std::sort(out.begin(), out.end());
}

void ReadFreeplay(Reader& r, const json& f, Scenario& s) {
    const std::string where = "field \"freeplay\"";
    if (!f.is_object()) return void(r.Fail(where + " must be an object"));
    r.OnlyKnown(f,
                {"selectedFlag", "selectedWeather", "selectedSize", "selectedDirection",
                 "selectedDifficulty", "activeNormalButtons", "activeSpecialButtons"},
                where);
    // Fields left out keep the defaults of ScenarioFreeplay, since each read below leaves its
    // output alone when the field is absent.
    ScenarioFreeplay c;
    r.OneOf(f, "selectedFlag", {"GermanFlagOff", "BritishFlagOff"}, c.selectedFlag, where);
    r.OneOf(f, "selectedWeather", {"WeatherSunnyOff", "WeatherRainOff"}, c.selectedWeather, where);
    r.OneOf(f, "selectedSize", {"SizeSmallOff", "SizeMediumOff", "SizeLargeOff"}, c.selectedSize,
            where);
    r.OneOf(f, "selectedDirection", {"AttackDirectionLeftOff", "AttackDirectionRightOff"},
            c.selectedDirection, where);
    r.OneOf(f, "selectedDifficulty",
            {"DifficultyEasyOff", "DifficultyMediumOff", "DifficultyHardOff"}, c.selectedDifficulty,
            where);
    ReadButtonList(r, f, "activeNormalButtons", kNormalButtons, c.activeNormalButtons);
    ReadButtonList(r, f, "activeSpecialButtons", kSpecialButtons, c.activeSpecialButtons);
    if (r.ok && c.activeSpecialButtons.size() > 2)
        r.Fail(Reader::Field("activeSpecialButtons", where) + " holds at most 2 specials");
    s.freeplay = c;
}

// "scriptedOpponent": 0, 1 or 2 (the level scripts) or "rifles" (the rifleman spawner).
void ReadScriptedOpponent(Reader& r, const json& root, Scenario& s) {
    const json* v = r.Find(root, "scriptedOpponent");
    if (!v || !r.ok) return;
    const std::string what = Reader::Field("scriptedOpponent", kTopLevel);
    // HasStartup looks at what was already read into s, so this has to run after the level,
    // campaign and freeplay readers.
    if (!s.HasStartup())
        return void(r.Fail(what + " needs \"level\", \"campaignLevel\" or \"freeplay\""));
    if (v->is_string()) {
        if (v->get<std::string>() != "rifles")
            return void(r.Fail(what + " must be 0, 1, 2 or \"rifles\""));
        s.scriptedOpponent = Scenario::Scripted::Rifles;
        return;
    }
    long long level = 0;
    // A value such as true gets the message below. For 5, Whole has already refused with "must be
    // a whole number from 0 to 2", and Fail keeps that first message.
    if (!v->is_number() || !r.Whole(*v, what, 0, 2, level))
        return void(r.Fail(what + " must be 0, 1, 2 or \"rifles\""));
    // Relies on the enum giving the three level scripts the values 0, 1 and 2; ScenarioToJson
    // casts them back the same way.
    s.scriptedOpponent = static_cast<Scenario::Scripted>(level);
}

// Reads "level", "campaignLevel", "freeplay", "opponent", "scriptedOpponent", "player" and "bot".
void ReadBattle(Reader& r, const json& root, Scenario& s) {
    // Adds up three booleans: "level" together with "freeplay" makes 2 and is refused.
    const int given = static_cast<int>(root.contains("level")) + root.contains("campaignLevel") +
                      root.contains("freeplay");
    if (given > 1)
        return void(
            r.Fail("only one of \"level\", \"campaignLevel\" and \"freeplay\" may be given"));
    if (given == 1) {
        // The startup places the field from its level, so a width or trenches of the scenario's
        // own would contradict it.
        for (const char* own : {"width", "trenches"}) {
            if (root.contains(own)) {
                return void(r.Fail(Reader::Field(own, kTopLevel) +
                                   " cannot be given with a level: the level places the field"));
            }
        }
    }
    if (const json* level = r.Find(root, "level")) ReadLevel(r, *level, s);
    // Checked here because ReadCampaignLevel, which reads the specials, does not run without
    // "campaignLevel".
    if (root.contains("campaignSpecials") && !root.contains("campaignLevel"))
        return void(r.Fail("field \"campaignSpecials\" needs \"campaignLevel\""));
    // With "direction" a campaign level is fought from the other edge too (the game's campaign
    // always attacks from the left; the balance tools measure the opponent both ways).
    if (root.contains("campaignLevel")) ReadCampaignLevel(r, root, s);
    if (const json* f = r.Find(root, "freeplay")) {
        if (root.contains("direction"))
            return void(
                r.Fail("field \"direction\" cannot be given with \"freeplay\": use its "
                       "\"selectedDirection\""));
        ReadFreeplay(r, *f, s);
    }
    // Comes after the three startup readers because HasStartup depends on what they stored.
    if (r.ok && root.contains("opponent") && !s.HasStartup())
        return void(
            r.Fail("field \"opponent\" needs \"level\", \"campaignLevel\" or \"freeplay\""));
    r.Bool(root, "opponent", s.opponent, kTopLevel);
    ReadScriptedOpponent(r, root, s);
    std::string player = "none";
    r.OneOf(root, "player", {"none", "bot"}, player, kTopLevel);
    s.botPlayer = player == "bot";
    // The built-in player plays on the battle screen.
    if (s.botPlayer) s.screen = true;
    // "player" has to be read before this, since "bot" is accepted only when the bot plays.
    if (const json* bot = r.Find(root, "bot")) {
        if (!s.botPlayer) return void(r.Fail("field \"bot\" needs \"player\": \"bot\""));
        if (!bot->is_object()) return void(r.Fail("field \"bot\" must be an object"));
        r.OnlyKnown(*bot, {"skill"}, "field \"bot\"");
        r.Real(*bot, "skill", 0, 1, s.botSkill, "field \"bot\"");
    }
    if (r.ok && s.botPlayer && !s.HasStartup())
        r.Fail(
            "field \"player\": the bot plays battles set up by \"level\", \"campaignLevel\" or "
            "\"freeplay\"");
    // For a campaign level ReadCampaignLevel has already filled in the trenches.
    if (!r.ok || s.campaignLevel) return;
    // The trenches the startup will place, so actions can name them.
    game::LevelClass::Level level;
    // At most one of the two is set here. With neither, the list of a default level is used, and
    // ParseScenario then adds the scenario's own trenches to it.
    if (s.level) level = *s.level;
    if (s.freeplay)
        level.TrenchPositionsX =
            game::FreeplayStartup::GetTrenchPositions(s.freeplay->selectedSize);
    s.trenches.assign(level.TrenchPositionsX.begin(), level.TrenchPositionsX.end());
}

// "multiplayer": {"host": {...}, "client": {...}, "loss", "delay", "transport"}. The networked
// battle is set up by its lobby (the host's weather and size, each player's own buttons), so it
// takes only the seed and the time limit besides.
void ReadDevice(Reader& r, const json& m, const char* key, ScenarioDevice& device) {
    const json* v = r.Find(m, key);
    // An absent device keeps the defaults of ScenarioDevice.
    if (!v) return;
    const std::string where = Reader::Field(key, "field \"multiplayer\"");
    if (!v->is_object()) return void(r.Fail(where + " must be an object"));
    r.OnlyKnown(*v, {"player", "skill"}, where);
    // A device that is given without "player" is played by the bot.
    std::string player = "bot";
    r.OneOf(*v, "player", {"none", "bot"}, player, where);
    device.bot = player == "bot";
    r.Real(*v, "skill", 0, 1, device.skill, where);
    // A skill has no meaning for a device nobody plays, so it is refused, not ignored.
    if (r.ok && !device.bot && v->contains("skill"))
        r.Fail(Reader::Field("skill", where) + " needs \"player\": \"bot\"");
}

void ReadMultiplayer(Reader& r, const json& root, Scenario& s) {
    const json* m = r.Find(root, "multiplayer");
    if (!m) return;
    const std::string where = "field \"multiplayer\"";
    if (!m->is_object()) return void(r.Fail(where + " must be an object"));
    // Looks at the whole scenario, not just the "multiplayer" object: "units" or "level" beside it
    // is refused by name.
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != "seed" && it.key() != "until" && it.key() != "multiplayer")
            return void(r.Fail(Reader::Field(it.key(), kTopLevel) +
                               " cannot be given with \"multiplayer\": a networked battle is set "
                               "up by its lobby"));
    }
    r.OnlyKnown(*m, {"host", "client", "loss", "delay", "transport"}, where);
    ScenarioMultiplayer mp;
    ReadDevice(r, *m, "host", mp.host);
    ReadDevice(r, *m, "client", mp.client);
    r.Real(*m, "loss", 0, kMostLoss, mp.loss, where);
    r.Real(*m, "delay", 0, kLongestDelay, mp.delay, where);
    // Without "transport" the link runs in memory.
    std::string transport = "memory";
    r.OneOf(*m, "transport", {"memory", "enet"}, transport, where);
    mp.transport = transport == "enet" ? ScenarioMultiplayer::Transport::Enet
                                       : ScenarioMultiplayer::Transport::Memory;
    // Stored only after every part was accepted; until then s.multiplayer stays unset.
    if (r.ok) s.multiplayer = mp;
}

// ---- actions: each kind names its own fields and reads them. A new kind adds a reader and a row
// to kActions; "at" and "do" are read for every kind before.

void ReadTap(Reader& r, const json& a, const std::string& where, const Scenario&,
             ScenarioAction& action) {
    // Only x is required; a missing y keeps the action's default. Tap and artillery share this
    // reader.
    r.Require(a, "x", where);
    r.Real(a, "x", -kFarthest, kFarthest, action.x, where);
    r.Real(a, "y", -kFarthest, kFarthest, action.y, where);
}

void ReadLock(Reader& r, const json& a, const std::string& where, const Scenario& s,
              ScenarioAction& action) {
    r.Require(a, "trench", where);
    // The range goes up to LLONG_MAX so that a number past the last trench gets the message below,
    // which says how many there are. With 3 trenches 0 to 2 are valid and 3 is refused. s.trenches
    // must be complete by now, which is why ParseScenario reads the trenches before the actions.
    long long trench = 0;
    if (r.Whole(a, "trench", 0, LLONG_MAX, trench, where) &&
        trench >= static_cast<long long>(s.trenches.size())) {
        r.Fail("unknown trench " + std::to_string(trench) + " in " + where + " (the scenario has " +
               std::to_string(s.trenches.size()) + ")");
    }
    action.trench = static_cast<int>(trench);
}

void ReadPress(Reader& r, const json& a, const std::string& where, const Scenario&,
               ScenarioAction& action) {
    r.Require(a, "button", where);
    // Any text is taken here; the name is not compared with a list of buttons.
    r.Text(a, "button", action.button, where);
}

// A point [x, y] within the field's reach.
void ReadPoint(Reader& r, const json& a, const char* key, const std::string& where, float& x,
               float& y) {
    const json* v = r.Find(a, key);
    if (!v) return;
    // The size is tested before the two items are indexed below.
    if (!v->is_array() || v->size() != 2) {
        r.Fail(Reader::Field(key, where) + " must be a point [x, y]");
        return;
    }
    // Read into doubles for the range check, then narrowed. After a refusal the zeros are stored,
    // in a scenario that is dropped.
    double px = 0, py = 0;
    r.Real((*v)[0], Reader::Field(key, where) + "'s x", -kFarthest, kFarthest, px);
    r.Real((*v)[1], Reader::Field(key, where) + "'s y", -kFarthest, kFarthest, py);
    x = static_cast<float>(px);
    y = static_cast<float>(py);
}

void ReadStrafe(Reader& r, const json& a, const std::string& where, const Scenario&,
                ScenarioAction& action) {
    r.Require(a, "from", where);
    r.Require(a, "to", where);
    // The start goes into the x and y that other kinds use for their point; the end has fields of
    // its own.
    ReadPoint(r, a, "from", where, action.x, action.y);
    ReadPoint(r, a, "to", where, action.toX, action.toY);
}

// The speed button has two settings; any other factor is refused, not rounded to one of them.
void ReadSpeed(Reader& r, const json& a, const std::string& where, const Scenario&,
               ScenarioAction& action) {
    r.Require(a, "factor", where);
    const json* v = r.Find(a, "factor");
    if (!v) return;
    // The type test must come first, as get<double> throws on a text. 2 and 2.0 both pass, 1.5
    // does not.
    if (!v->is_number() || (v->get<double>() != 1 && v->get<double>() != 2)) {
        r.Fail(Reader::Field("factor", where) +
               " must be 1 (normal speed) or 2 (double speed), not " + v->dump());
        return;
    }
    action.factor = static_cast<int>(v->get<double>());
}

// Fills the reader column for kinds without fields of their own, because ReadAction calls the
// pointer without a null test.
void ReadNothing(Reader&, const json&, const std::string&, const Scenario&, ScenarioAction&) {}

struct ActionKind {
    const char* name;
    ScenarioAction::Kind kind;
    // ReadAction adds the common names, "frame" among them, and refuses a field outside the
    // combined set. A reader that takes a new field needs it listed here.
    std::set<std::string> fields;  // besides "at" and "do"
    void (*read)(Reader&, const json&, const std::string&, const Scenario&, ScenarioAction&);
};

// The names must match those ScenarioToJson writes for each kind.
const ActionKind kActions[] = {
    {"tap", ScenarioAction::Kind::Tap, {"x", "y"}, ReadTap},
    {"lock", ScenarioAction::Kind::Lock, {"trench"}, ReadLock},
    {"press", ScenarioAction::Kind::Press, {"button"}, ReadPress},
    {"artillery", ScenarioAction::Kind::Artillery, {"x", "y"}, ReadTap},
    {"strafe", ScenarioAction::Kind::Strafe, {"from", "to"}, ReadStrafe},
    {"pause", ScenarioAction::Kind::Pause, {}, ReadNothing},
    {"resume", ScenarioAction::Kind::Resume, {}, ReadNothing},
    {"speed", ScenarioAction::Kind::Speed, {"factor"}, ReadSpeed},
};

// Game time stands still under the pause menu: nothing can come later until it closes.
void CheckPauses(Reader& r, const Scenario& s) {
    // The pause that is still open, or null. The actions must already be sorted by time.
    const ScenarioAction* pause = nullptr;
    for (const ScenarioAction& a : s.actions) {
        if (!r.ok) return;
        // Tested before the kind is looked at, so a late resume is refused as well. Pause, press
        // and resume all at 5 pass; pause at 5 and resume at 6 do not. At equal times the order in
        // the text decides.
        if (pause && a.at > pause->at) {
            r.Fail("an action at " + Number(a.at) + " comes after the pause at " +
                   Number(pause->at) +
                   " without a resume at that time (game time stands still while paused)");
        }
        if (a.kind == ScenarioAction::Kind::Pause) pause = &a;
        if (a.kind == ScenarioAction::Kind::Resume) pause = nullptr;
    }
}

// Frames count on as game time does, and on under the pause menu: an action's frame is never
// before an earlier action's, nor less than its game time in frames.
void CheckFrames(Reader& r, const Scenario& s) {
    // The latest action that names a frame; actions without one are skipped and compared with
    // nothing.
    const ScenarioAction* last = nullptr;
    for (const ScenarioAction& a : s.actions) {
        if (!r.ok || !a.frame) continue;
        // At 60 frames a second an action at 2 seconds needs frame 120 or later, so 119 is
        // refused. The small allowance absorbs rounding in the division. Two actions may name the
        // same frame.
        if (static_cast<double>(*a.frame) + 1e-6 < a.at / engine::kFrameSeconds)
            r.Fail("the action at " + Number(a.at) + " names frame " + std::to_string(*a.frame) +
                   ", before that time");
        else if (last && *a.frame < *last->frame)
            r.Fail("the action at " + Number(a.at) + " names frame " + std::to_string(*a.frame) +
                   ", before the frame " + std::to_string(*last->frame) + " of an earlier one");
        last = &a;
    }
}

void ReadAction(Reader& r, const json& a, const std::string& where, Scenario& s) {
    if (!a.is_object()) {
        r.Fail(where + " must be an object");
        return;
    }
    ScenarioAction action;
    std::string name;
    r.Require(a, "at", where);
    r.Require(a, "do", where);
    r.Real(a, "at", 0, kLongestBattle, action.at, where);
    long long frame = 0;
    // The presence test is needed because Whole also returns true for an absent field, which would
    // store frame 0. The upper limit is twice the 5,184,000 frames of the longest battle, which
    // leaves room for frames that pass under the pause menu.
    if (a.contains("frame") &&
        r.Whole(a, "frame", 1, static_cast<long long>(kLongestBattle * 60) * 2, frame, where))
        action.frame = frame;
    r.Text(a, "do", name, where);
    // Without a valid "do" there is no kind to look up.
    if (!r.ok) return;
    const auto kind = std::find_if(std::begin(kActions), std::end(kActions),
                                   [&name](const ActionKind& k) { return name == k.name; });
    if (kind == std::end(kActions)) {
        r.Fail("unknown value \"" + name + "\" of field \"do\" in " + where);
        return;
    }
    // A copy, so the shared table stays unchanged while the common fields are added.
    std::set<std::string> known = kind->fields;
    known.insert({"at", "do", "frame"});
    r.OnlyKnown(a, known, where);
    action.kind = kind->kind;
    // The kind's reader runs only once the common fields and the field names are accepted.
    if (r.ok) kind->read(r, a, where, s, action);
    // The player's commands need the battle screen.
    if (action.kind != ScenarioAction::Kind::Tap && action.kind != ScenarioAction::Kind::Lock)
        s.screen = true;
    s.actions.push_back(action);
}

void ReadPrefs(Reader& r, const json& root, Scenario& s) {
    const json* prefs = r.Find(root, "prefs");
    if (!prefs) return;
    if (!prefs->is_object()) {
        r.Fail("field \"prefs\" must be an object");
        return;
    }
    for (auto it = prefs->begin(); it != prefs->end() && r.ok; ++it) {
        const std::string what = "stored setting \"" + it.key() + "\"";
        const json& v = *it;
        // The store keeps 32-bit ints and floats; nothing may be cut to fit.
        long long whole = 0;
        double real = 0;
        // Integers come first since is_number is true for them too. 3 must fit an int, while 3.0
        // is treated as a float.
        if (v.is_number_integer()) {
            r.Whole(v, what, INT_MIN, INT_MAX, whole);
        } else if (v.is_number()) {
            r.Real(v, what, -FLT_MAX, FLT_MAX, real);
        } else if (!v.is_string()) {
            r.Fail(what + " must be a number or a text");
        }
    }
    // Copied whole, also after a refusal, when ParseScenario drops the scenario anyway.
    s.prefs = *prefs;
}

}  // namespace

// On failure the result is empty and error.message holds the first reason; on success the message
// is not written.
std::optional<Scenario> ParseScenario(const std::string& text, ScenarioError& error) {
    json root;
    LocatingParser parser(root);
    if (!json::sax_parse(text, &parser)) {
        const std::string at = LineAndColumn(text, parser.faultByte);
        // No position was recorded, which happens when key() stops the parse by itself, so the
        // message goes without a line and column.
        if (parser.faultByte == 0) {
            error.message = parser.fault;  // a field given twice
        } else if (parser.syntax) {
            error.message = "not JSON at " + at + ": " + parser.fault;
        } else {
            error.message = parser.fault + " (" + at + ")";
        }
        return std::nullopt;
    }
    if (!root.is_object()) {
        error.message = "a scenario must be a JSON object";
        return std::nullopt;
    }
    // The reader holds a reference to the caller's error, so a refusal lands there directly.
    Reader r{error};
    Scenario s;
    const std::string& where = kTopLevel;
    // Unknown names are refused before anything is read, so a misspelled optional field is
    // reported and does not quietly fall back to its default.
    r.OnlyKnown(root,
                {"seed",
                 "until",
                 "width",
                 "direction",
                 "units",
                 "trenches",
                 "actions",
                 "prefs",
                 "level",
                 "campaignLevel",
                 "campaignSpecials",
                 "freeplay",
                 "opponent",
                 "scriptedOpponent",
                 "player",
                 "bot",
                 "screen",
                 "handSetOpponent",
                 "rain",
                 "multiplayer"},
                where);
    // Read before the battle fields so that "level" beside "multiplayer" is refused with the
    // lobby's explanation. ReadBattle must in turn come before the trenches and actions below.
    ReadMultiplayer(r, root, s);
    ReadBattle(r, root, s);
    r.Bool(root, "screen", s.screen, where);
    r.Bool(root, "handSetOpponent", s.handSetOpponent, where);
    r.Bool(root, "rain", s.rain, where);
    r.Seed(root, "seed", s.seed, where);
    r.Real(root, "until", 0, kLongestBattle, s.until, where);
    r.Real(root, "width", 0, kFarthest, s.width, where);
    // The ranges above include 0, so zero is refused separately here, for the time limit and for
    // the width.
    if (r.ok && s.until <= 0) r.Fail("field \"until\" must be more than 0");
    if (r.ok && s.width <= 0) r.Fail("field \"width\" must be more than 0");
    // OneOf also returns true when the field is absent, so the empty text is what tells that no
    // direction was given and leaves s.direction unset.
    std::string direction;
    if (r.OneOf(root, "direction", {"AttackDirectionLeftOff", "AttackDirectionRightOff"}, direction,
                where) &&
        !direction.empty()) {
        s.direction = direction;
    }
    ReadPrefs(r, root, s);
    r.List(root, "units", "unit",
           [&](const json& u, const std::string& w) { ReadUnit(r, u, w, s); });
    // Each entry passed its own limit, but the sum may not: counts of 6000 and 5000 make 11000,
    // over the 10000 allowed.
    long long units = 0;
    for (const ScenarioUnit& u : s.units) units += u.count;
    if (r.ok && units > kMostUnits) {
        r.Fail("the scenario makes " + std::to_string(units) + " units; at most " +
               std::to_string(kMostUnits));
    }
    // Checked on the raw list before its items are read. A value that is no list is left to
    // r.List, which has the message for it.
    if (const json* trenches = r.Find(root, "trenches");
        r.ok && trenches && trenches->is_array() && trenches->size() > kMostTrenches) {
        r.Fail("field \"trenches\" has " + std::to_string(trenches->size()) +
               " trenches; at most " + std::to_string(kMostTrenches));
    }
    // Each item is a bare number, the trench's x, and goes to the end of s.trenches. Its position
    // there is the number a lock action uses.
    r.List(root, "trenches", "trench", [&](const json& t, const std::string& w) {
        double x = 0;
        if (r.Real(t, w + " (its x)", -kFarthest, kFarthest, x)) {
            s.trenches.push_back(static_cast<float>(x));
        }
    });
    r.List(root, "actions", "action",
           [&](const json& a, const std::string& w) { ReadAction(r, a, w, s); });
    // Leaves before the sort, as the actions may be incomplete after a refusal.
    if (!r.ok) return std::nullopt;
    // A stable sort keeps actions with equal times in the order they were written, which decides
    // whether a pause and its resume at the same moment are accepted.
    std::stable_sort(s.actions.begin(), s.actions.end(),
                     [](const ScenarioAction& a, const ScenarioAction& b) { return a.at < b.at; });
    CheckPauses(r, s);
    CheckFrames(r, s);
    if (!r.ok) return std::nullopt;
    return s;
}

std::optional<Scenario> ReadScenarioFile(const std::string& path, ScenarioError& error) {
    // Reads no more than kMostScenarioBytes, so a huge file is refused before any parsing.
    const engine::BoundedRead file = engine::ReadBoundedFile(path, kMostScenarioBytes);
    if (!file.Read()) {
        // A missing file gets its own words; for other failures the reader's description of the
        // problem completes the sentence.
        error.message = file.status == engine::BoundedRead::Status::Missing
                            ? "cannot be read: there is no such file"
                            : "cannot be read: it " + file.problem;
        return std::nullopt;
    }
    return ParseScenario(file.text, error);
}

nlohmann::json ScenarioToJson(const Scenario& s) {
    // Written for every scenario, as these two are also the only fields a networked battle may
    // have besides "multiplayer".
    json j = {{"seed", s.seed}, {"until", s.until}};
    if (s.multiplayer) {
        const ScenarioMultiplayer& m = *s.multiplayer;
        // The skill is left out for a device without a bot, because ReadDevice refuses the two
        // together.
        const auto device = [](const ScenarioDevice& d) {
            return d.bot ? json{{"player", "bot"}, {"skill", d.skill}} : json{{"player", "none"}};
        };
        j["multiplayer"] = {
            {"host", device(m.host)},
            {"client", device(m.client)},
            {"loss", m.loss},
            {"delay", m.delay},
            {"transport", m.transport == ScenarioMultiplayer::Transport::Enet ? "enet" : "memory"}};
        // Returns here because the parser accepts nothing else next to "multiplayer".
        return j;
    }
    // A battle set up by a startup names what it is set up from; the level places the field.
    if (s.level) {
        j["level"] = *s.level;
    } else if (s.campaignLevel) {
        // Tested before freeplay: a campaign level with specials has a freeplay record too, and
        // would otherwise be written as a freeplay battle.
        j["campaignLevel"] = *s.campaignLevel;
        if (s.freeplay && !s.freeplay->activeSpecialButtons.empty())
            j["campaignSpecials"] = s.freeplay->activeSpecialButtons;
    } else if (s.freeplay) {
        const ScenarioFreeplay& f = *s.freeplay;
        j["freeplay"] = {{"selectedFlag", f.selectedFlag},
                         {"selectedWeather", f.selectedWeather},
                         {"selectedSize", f.selectedSize},
                         {"selectedDirection", f.selectedDirection},
                         {"selectedDifficulty", f.selectedDifficulty},
                         {"activeNormalButtons", f.activeNormalButtons},
                         {"activeSpecialButtons", f.activeSpecialButtons}};
    } else {
        // Width and trenches are written only without a startup. With one, s.trenches holds the
        // level's own trenches, and the parser would refuse both fields.
        j["width"] = s.width;
        if (!s.trenches.empty()) j["trenches"] = s.trenches;
    }
    // ReadBattle refuses "opponent" without a startup, so it is written only with one.
    if (s.HasStartup()) j["opponent"] = s.opponent;
    if (s.scriptedOpponent == Scenario::Scripted::Rifles) {
        j["scriptedOpponent"] = "rifles";
    } else if (s.scriptedOpponent != Scenario::Scripted::None) {
        // Gives back the 0, 1 or 2 that ReadScriptedOpponent took.
        j["scriptedOpponent"] = static_cast<int>(s.scriptedOpponent);
    }
    // The skill goes with the bot, since "bot" is refused without "player": "bot".
    if (s.botPlayer) {
        j["player"] = "bot";
        j["bot"] = {{"skill", s.botSkill}};
    }
    // A freeplay battle carries its direction in "selectedDirection", and the parser refuses a
    // second one beside it.
    if (s.direction && !s.freeplay) j["direction"] = *s.direction;
    if (s.screen) j["screen"] = true;
    if (s.handSetOpponent) j["handSetOpponent"] = true;
    if (s.rain) j["rain"] = true;
    if (!s.prefs.empty()) j["prefs"] = s.prefs;
    if (!s.units.empty()) {
        json units = json::array();
        for (const ScenarioUnit& u : s.units) {
            // Each field is written out, defaults included, so the units do not depend on the
            // parser's defaults.
            units.push_back({{"class", u.className},
                             {"side", u.player ? "player" : "ai"},
                             {"x", u.x},
                             {"y", u.y},
                             {"count", u.count},
                             {"invincible", u.invincible}});
        }
        j["units"] = units;
    }
    json actions = json::array();
    for (const ScenarioAction& a : s.actions) {
        json e = {{"at", a.at}};
        // Written only when set, so an action without a frame stays without one after reading
        // back.
        if (a.frame) e["frame"] = *a.frame;
        // Each case writes just the fields its row in kActions allows, since ReadAction refuses
        // any other. A new kind needs a case here as well as a row there.
        switch (a.kind) {
            case ScenarioAction::Kind::Tap:
                e["do"] = "tap";
                e["x"] = a.x;
                e["y"] = a.y;
                break;
            case ScenarioAction::Kind::Lock:
                e["do"] = "lock";
                e["trench"] = a.trench;
                break;
            case ScenarioAction::Kind::Press:
                e["do"] = "press";
                e["button"] = a.button;
                break;
            case ScenarioAction::Kind::Artillery:
                e["do"] = "artillery";
                e["x"] = a.x;
                e["y"] = a.y;
                break;
            case ScenarioAction::Kind::Strafe:
                e["do"] = "strafe";
                // Two numbers in braces become a list of two, the [x, y] form that ReadPoint
                // expects.
                e["from"] = {a.x, a.y};
                e["to"] = {a.toX, a.toY};
                break;
            case ScenarioAction::Kind::Pause:
                e["do"] = "pause";
                break;
            case ScenarioAction::Kind::Resume:
                e["do"] = "resume";
                break;
            case ScenarioAction::Kind::Speed:
                e["do"] = "speed";
                e["factor"] = a.factor;
                break;
        }
        actions.push_back(e);
    }
    if (!actions.empty()) j["actions"] = actions;
    return j;
}

void ApplyScenarioPrefs(const Scenario& scenario, engine::KeyValueStore& store) {
    // The parser has checked that every number fits the kind it is stored as.
    for (auto it = scenario.prefs.begin(); it != scenario.prefs.end(); ++it) {
        // The integer test must come first, because is_number is true for integers too and would
        // store them as floats. 2 becomes an int and 2.0 a float. With no settings the loop has
        // nothing to visit.
        if (it->is_number_integer()) {
            store.SetInt(it.key(), it->get<int>());
        } else if (it->is_number()) {
            store.SetFloat(it.key(), it->get<float>());
        } else if (it->is_string()) {
            store.SetString(it.key(), it->get<std::string>());
        }
    }
}

}  // namespace game
