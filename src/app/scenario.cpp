/*
 * Turns a battle description in JSON into a Scenario, or refuses it with a single message.
 * ParseScenario goes through the root fields in a fixed order and checks them with one Reader,
 * whose ok flag stays false after the first failure, so a half-filled Scenario is dropped at the
 * end. Trenches are read before actions because a lock action is checked against their number.
 * ReadScenarioFile only loads the text and passes it on, while ApplyScenarioPrefs copies the
 * settings of a parsed Scenario into a store.
 */
#include "app/scenario.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace app {
namespace {

using nlohmann::json;

// The typed readers below treat a missing key as success and leave the target as it was, so the
// default set by the caller stands. A required field therefore needs its own contains check.
struct Reader {
    ScenarioError& error;
    bool ok = true;

    // Keeps the first message, since later failures may only follow from it. The result is false
    // in every case, so a check can fail and return in one statement.
    bool Fail(std::string message) {
        if (ok) error.message = std::move(message);
        ok = false;
        return false;
    }

    bool OnlyKnown(const json& object, const std::set<std::string>& known,
                   const std::string& where) {
        // The library walks an object's keys in sorted order, so of two unknown fields "zeta" and
        // "alpha" it is "alpha" that gets named, wherever they stand in the text.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!known.count(it.key()))
                return Fail("unknown field \"" + it.key() + "\" in " + where);
        }
        return true;
    }

    template <class T>
    bool Number(const json& object, const char* key, T& out, const std::string& where) {
        if (!object.contains(key)) return true;
        const json& v = object.at(key);
        if (!v.is_number())
            return Fail("field \"" + std::string(key) + "\" in " + where + " must be a number");
        out = v.get<T>();
        return true;
    }

    bool Bool(const json& object, const char* key, bool& out, const std::string& where) {
        if (!object.contains(key)) return true;
        const json& v = object.at(key);
        if (!v.is_boolean())
            return Fail("field \"" + std::string(key) + "\" in " + where +
                        " must be true or false");
        out = v.get<bool>();
        return true;
    }

    bool String(const json& object, const char* key, std::string& out, const std::string& where) {
        if (!object.contains(key)) return true;
        const json& v = object.at(key);
        if (!v.is_string())
            return Fail("field \"" + std::string(key) + "\" in " + where + " must be a text");
        out = v.get<std::string>();
        return true;
    }
};

}  // namespace

std::optional<Scenario> ParseScenario(const std::string& text, ScenarioError& error) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        // The parser counts bytes; turn that into a line and column a person can find.
        std::size_t line = 1, column = 1;
        const std::size_t at = e.byte == 0 ? 0 : e.byte - 1;
        for (std::size_t i = 0; i < at && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        error.message = "not JSON at line " + std::to_string(line) + ", column " +
                        std::to_string(column) + ": " + e.what();
        return std::nullopt;
    }
    Reader r{error};
    if (!root.is_object()) {
        error.message = "a scenario must be a JSON object";
        return std::nullopt;
    }
    Scenario s;
    r.OnlyKnown(root,
                {"seed", "until", "width", "direction", "units", "trenches", "actions", "prefs"},
                "the scenario");
    r.Number(root, "seed", s.seed, "the scenario");
    r.Number(root, "until", s.until, "the scenario");
    r.Number(root, "width", s.width, "the scenario");
    // An absent field passes here, because the defaults are positive.
    if (r.ok && s.until <= 0) r.Fail("field \"until\" must be more than 0");
    if (r.ok && s.width <= 0) r.Fail("field \"width\" must be more than 0");
    // When the field is absent the optional stays empty, which keeps "not given" distinct from
    // either value.
    if (r.ok && root.contains("direction")) {
        std::string d;
        r.String(root, "direction", d, "the scenario");
        if (r.ok && d != "AttackDirectionLeftOff" && d != "AttackDirectionRightOff") {
            r.Fail("unknown value \"" + d + "\" of field \"direction\"");
        }
        s.direction = d;
    }
    if (r.ok && root.contains("prefs")) {
        const json& prefs = root.at("prefs");
        if (!prefs.is_object()) {
            r.Fail("field \"prefs\" must be an object");
        } else {
            // Setting names are not restricted, only their values: true, null, lists and objects
            // are refused, which leaves ApplyScenarioPrefs with just numbers and texts to store.
            for (auto it = prefs.begin(); it != prefs.end() && r.ok; ++it) {
                if (!it->is_number() && !it->is_string()) {
                    r.Fail("stored setting \"" + it.key() + "\" must be a number or a text");
                }
            }
            s.prefs = prefs;
        }
    }
    if (r.ok && root.contains("units")) {
        const json& units = root.at("units");
        if (!units.is_array()) r.Fail("field \"units\" must be a list");
        // Testing r.ok first ends the loop after any failure, including the one above for a value
        // that is no list. Messages number the units from 0.
        for (std::size_t i = 0; r.ok && i < units.size(); ++i) {
            const json& u = units[i];
            const std::string where = "unit " + std::to_string(i);
            if (!u.is_object()) {
                r.Fail(where + " must be an object");
                break;
            }
            ScenarioUnit unit;
            r.OnlyKnown(u, {"class", "side", "x", "y", "count", "invincible"}, where);
            if (r.ok && !u.contains("class")) r.Fail(where + " needs a \"class\"");
            r.String(u, "class", unit.className, where);
            // Only tells whether the name is known; the Scenario keeps the class as text.
            game::SoldierClassEnum parsed;
            // Tanks are no soldier class; the runner builds them from the tank template.
            if (r.ok && unit.className != "Tank" &&
                !game::ParseSoldierClass(unit.className, parsed)) {
                r.Fail("unknown value \"" + unit.className + "\" of field \"class\" in " + where);
            }
            // A unit without a side belongs to the player. Other words are refused, so the
            // comparison below can take whatever isn't "player" as "ai".
            std::string side = "player";
            r.String(u, "side", side, where);
            if (r.ok && side != "player" && side != "ai") {
                r.Fail("unknown value \"" + side + "\" of field \"side\" in " + where);
            }
            unit.player = side == "player";
            r.Number(u, "x", unit.x, where);
            r.Number(u, "y", unit.y, where);
            r.Number(u, "count", unit.count, where);
            if (r.ok && (unit.count < 1 || unit.count > 10000))
                r.Fail("field \"count\" in " + where + " must be 1 to 10000");
            r.Bool(u, "invincible", unit.invincible, where);
            s.units.push_back(unit);
        }
    }
    if (r.ok && root.contains("trenches")) {
        const json& trenches = root.at("trenches");
        if (!trenches.is_array()) r.Fail("field \"trenches\" must be a list of x positions");
        for (std::size_t i = 0; r.ok && i < trenches.size(); ++i) {
            if (!trenches[i].is_number()) {
                r.Fail("trench " + std::to_string(i) + " must be a number (its x)");
                break;
            }
            // List order matters: a lock action gives a trench by its index here, not by its x.
            s.trenches.push_back(trenches[i].get<float>());
        }
    }
    if (r.ok && root.contains("actions")) {
        const json& actions = root.at("actions");
        if (!actions.is_array()) r.Fail("field \"actions\" must be a list");
        for (std::size_t i = 0; r.ok && i < actions.size(); ++i) {
            const json& a = actions[i];
            const std::string where = "action " + std::to_string(i);
            if (!a.is_object()) {
                r.Fail(where + " must be an object");
                break;
            }
            ScenarioAction action;
            std::string kind;
            if (!a.contains("at")) r.Fail(where + " needs an \"at\"");
            if (r.ok && !a.contains("do")) r.Fail(where + " needs a \"do\"");
            r.Number(a, "at", action.at, where);
            r.String(a, "do", kind, where);
            if (r.ok && action.at < 0) r.Fail("field \"at\" in " + where + " must be 0 or more");
            // The allowed fields depend on the kind, so each branch makes its own check: a tap
            // with a "trench" is refused, as is a lock with an "x". A tap may leave out its y.
            if (r.ok && kind == "tap") {
                action.kind = ScenarioAction::Kind::Tap;
                r.OnlyKnown(a, {"at", "do", "x", "y"}, where);
                if (r.ok && !a.contains("x")) r.Fail(where + " needs an \"x\"");
                r.Number(a, "x", action.x, where);
                r.Number(a, "y", action.y, where);
            } else if (r.ok && kind == "lock") {
                action.kind = ScenarioAction::Kind::Lock;
                r.OnlyKnown(a, {"at", "do", "trench"}, where);
                if (r.ok && !a.contains("trench")) r.Fail(where + " needs a \"trench\"");
                if (r.ok && !a.at("trench").is_number_integer())
                    r.Fail("field \"trench\" in " + where + " must be a trench number");
                // The r.ok guard is needed because at() throws when the key is missing and get
                // throws on a text.
                if (r.ok) action.trench = a.at("trench").get<int>();
                // With two trenches, 0 and 1 pass and 2 is refused; with no trenches every lock is
                // refused.
                if (r.ok &&
                    (action.trench < 0 || action.trench >= static_cast<int>(s.trenches.size()))) {
                    r.Fail("unknown trench " + std::to_string(action.trench) + " in " + where);
                }
            } else if (r.ok) {
                r.Fail("unknown value \"" + kind + "\" of field \"do\" in " + where);
            }
            s.actions.push_back(action);
        }
        // Sorting comes last so that the messages above number actions as the file lists them. It
        // is stable, so actions at the same time keep their file order: times 5, 2, 5 become 2,
        // then the first 5, then the second.
        std::stable_sort(
            s.actions.begin(), s.actions.end(),
            [](const ScenarioAction& a, const ScenarioAction& b) { return a.at < b.at; });
    }
    if (!r.ok) return std::nullopt;
    return s;
}

std::optional<Scenario> ReadScenarioFile(const std::string& path, ScenarioError& error) {
    std::error_code ignored;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // On some platforms a directory opens like a file, hence the separate test; the error code
    // overload keeps it from throwing. An empty file gets past this and is refused by the parser.
    if (!in || std::filesystem::is_directory(path, ignored)) {
        error.message = "cannot be read";
        return std::nullopt;
    }
    return ParseScenario(text.str(), error);
}

void ApplyScenarioPrefs(const Scenario& scenario, engine::KeyValueStore& store) {
    for (auto it = scenario.prefs.begin(); it != scenario.prefs.end(); ++it) {
        // Integers also count as numbers, so they must be tested first: 3 is stored as an int, 3.0
        // as a float.
        if (it->is_number_integer()) {
            store.SetInt(it.key(), it->get<int>());
        } else if (it->is_number()) {
            store.SetFloat(it.key(), it->get<float>());
        } else if (it->is_string()) {
            store.SetString(it.key(), it->get<std::string>());
        }
    }
}

}  // namespace app
