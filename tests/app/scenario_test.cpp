// What a scenario may say, and how each thing it may not say is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/battle_runner.h"
#include "app/runner_names.h"

namespace app {
namespace {

// Tests the edges of what a scenario may contain: a table of refused texts, values exactly at
// their limits, actions tied to frames, the number of trenches, and files that cannot be read.
// Most tests call ParseScenario and look at either the value or the error message; one runs an
// accepted scenario to its end, one goes through ReadScenarioFile and the last starts the built
// program. A refusal gives no value and a message naming the cause, so both halves are checked
// together. Adding a row to the table is enough to cover another refused text.
struct Refusal {
    const char* text;
    const char* says;  // a part of the message: the field named
};

// Every value here would once have crashed, run for ever or run as something else.
const Refusal kRefusals[] = {
    // Numbers too large for a double, wherever they stand.
    {R"({"until": 1e999})", "field \"until\" is a number too large"},
    {R"({"width": -1e999})", "field \"width\" is a number too large"},
    {R"({"units": [{"class": "Riflemen", "x": 1e999}]})", "field \"x\" in unit 0"},
    {R"({"units": [{"class": "Riflemen"}, {"class": "Riflemen", "y": 1e400}]})",
     "field \"y\" in unit 1"},
    {R"({"trenches": [0, 1e999]})", "trench 1 is a number too large"},
    {R"({"actions": [{"at": 1e999, "do": "tap", "x": 0}]})", "field \"at\" in action 0"},
    {R"({"actions": [{"at": 1, "do": "tap", "x": 0}, {"at": 2, "do": "tap", "x": 1e999}]})",
     "field \"x\" in action 1"},
    {R"({"prefs": {"Side": 1e999}})", "stored setting \"Side\""},
    // Counts are whole and bounded.
    {R"({"units": [{"class": "Riflemen", "count": 2.7}]})", "field \"count\" in unit 0"},
    {R"({"units": [{"class": "Riflemen", "count": 1e20}]})", "field \"count\" in unit 0"},
    {R"({"units": [{"class": "Riflemen", "count": 0}]})", "field \"count\" in unit 0"},
    {R"({"units": [{"class": "Riflemen", "count": -3}]})", "field \"count\" in unit 0"},
    {R"({"units": [{"class": "Riflemen", "count": 6000}, {"class": "Tank", "count": 5000}]})",
     "makes 11000 units"},
    // Seeds are whole, from 0 to 2^64 - 1.
    {R"({"seed": 1.5})", "field \"seed\""},
    {R"({"seed": -1})", "field \"seed\""},
    {R"({"seed": 18446744073709551616})", "field \"seed\""},
    {R"({"seed": 1e300})", "field \"seed\""},
    {R"({"seed": "7"})", "field \"seed\""},
    // The battle's length: more than 0, at most a day.
    {R"({"until": 0})", "field \"until\""},
    {R"({"until": -5})", "field \"until\""},
    {R"({"until": 86400.5})", "field \"until\""},
    {R"({"until": 1e12})", "field \"until\""},
    {R"({"until": 1e300})", "field \"until\""},
    // The field and the positions on it.
    {R"({"width": 0})", "field \"width\""},
    {R"({"width": 1e30})", "field \"width\""},
    {R"({"units": [{"class": "Riflemen", "x": 1e39}]})", "field \"x\" in unit 0"},
    {R"({"trenches": [-4, 3e38]})", "trench 1"},
    {R"({"trenches": [true]})", "trench 0"},
    {R"({"actions": [{"at": -0.5, "do": "tap", "x": 0}]})", "field \"at\" in action 0"},
    {R"({"actions": [{"at": 90000, "do": "tap", "x": 0}]})", "field \"at\" in action 0"},
    {R"({"actions": [{"at": 1, "do": "tap", "x": 0, "y": 1e20}]})", "field \"y\" in action 0"},
    // Trench numbers name a trench of the scenario, and nothing a cast would wrap onto one.
    {R"({"trenches": [0], "actions": [{"at": 1, "do": "lock", "trench": 4294967296}]})",
     "unknown trench 4294967296"},
    {R"({"trenches": [0], "actions": [{"at": 1, "do": "lock", "trench": 0.5}]})",
     "field \"trench\" in action 0"},
    {R"({"trenches": [0], "actions": [{"at": 1, "do": "lock", "trench": -1}]})",
     "field \"trench\" in action 0"},
    {R"({"actions": [{"at": 1, "do": "lock"}]})", "action 0 needs \"trench\""},
    // Stored settings keep 32-bit ints and floats.
    {R"({"prefs": {"Side": 4294967297}})", "stored setting \"Side\""},
    {R"({"prefs": {"Brightness": 1e300}})", "stored setting \"Brightness\""},
    {R"({"prefs": {"Side": [1]}})", "stored setting \"Side\""},
    // Shapes.
    {R"({"seed": 1, "seed": 2})", "field \"seed\" is given twice"},
    {R"({"units": [{"class": "Riflemen", "x": 1, "x": 2}]})", "field \"x\" in unit 0 is given"},
    {R"({"units": {"class": "Riflemen"}})", "field \"units\" must be a list"},
    {R"({"units": [7]})", "unit 0 must be an object"},
    {R"({"units": [{"side": "ai"}]})", "unit 0 needs \"class\""},
    {R"({"units": [{"class": "Riflemen", "invincible": 1}]})", "field \"invincible\" in unit 0"},
    {R"({"direction": 3})", "field \"direction\""},
    {R"({"actions": [{"at": 1, "do": 3}]})", "field \"do\" in action 0"},
    {R"({"actions": [{"at": 1, "do": "tap"}]})", "action 0 needs \"x\""},
    // A recorded action's frame: a whole frame of the battle, never before its time or an
    // earlier action's frame.
    {R"({"actions": [{"at": 1, "frame": 0, "do": "tap", "x": 0}]})", "field \"frame\" in action 0"},
    {R"({"actions": [{"at": 1, "frame": 2.5, "do": "tap", "x": 0}]})",
     "field \"frame\" in action 0"},
    {R"({"actions": [{"at": 1, "frame": 59, "do": "tap", "x": 0}]})",
     "names frame 59, before that"},
    {R"({"actions": [{"at": 1, "frame": 90, "do": "tap", "x": 0},
                     {"at": 1, "frame": 80, "do": "tap", "x": 0}]})",
     "before the frame 90"},
    // A networked battle: its link, its two devices, and nothing its lobby sets up instead.
    {R"({"multiplayer": {"loss": 0.51}})", "field \"loss\" in field \"multiplayer\""},
    {R"({"multiplayer": {"loss": -0.01}})", "field \"loss\" in field \"multiplayer\""},
    {R"({"multiplayer": {"delay": 2.5}})", "field \"delay\" in field \"multiplayer\""},
    {R"({"multiplayer": {"delay": "0.1"}})", "field \"delay\" in field \"multiplayer\""},
    {R"({"multiplayer": {"transport": "tcp"}})", "unknown value \"tcp\" of field \"transport\""},
    {R"({"multiplayer": {"lag": 1}})", "unknown field \"lag\" in field \"multiplayer\""},
    {R"({"multiplayer": []})", "field \"multiplayer\" must be an object"},
    {R"({"multiplayer": {"host": 1}})", "field \"host\" in field \"multiplayer\" must be"},
    {R"({"multiplayer": {"client": {"player": "human"}}})", "unknown value \"human\" of field"},
    {R"({"multiplayer": {"host": {"skill": 1.5}}})", "field \"skill\" in field \"host\""},
    {R"({"multiplayer": {"client": {"player": "none", "skill": 0.5}}})", "needs \"player\""},
    {R"({"multiplayer": {"client": {"side": "left"}}})", "unknown field \"side\" in field"},
    {R"({"multiplayer": {}, "units": [{"class": "Riflemen"}]})",
     "field \"units\" cannot be given with \"multiplayer\""},
    {R"({"multiplayer": {}, "freeplay": {}})",
     "field \"freeplay\" cannot be given with \"multiplayer\""},
    {R"({"multiplayer": {}, "player": "bot"})",
     "field \"player\" cannot be given with \"multiplayer\""},
    {R"([1, 2])", "must be a JSON object"},
    {R"({"seed": 1} trailing)", "not JSON at line 1, column"},
    {"", "not JSON"},
};

// Runs through the whole table without stopping at a failure, so one run reports each row that
// goes wrong.
TEST(ScenarioRefusalTest, EveryMalformedOrOutOfRangeValueIsRefusedByName) {
    for (const Refusal& c : kRefusals) {
        ScenarioError error;
        EXPECT_FALSE(ParseScenario(c.text, error).has_value()) << c.text;
        // The fragment may stand anywhere in the message. It holds the field and often its place,
        // such as unit 0, so a refusal for some other reason does not pass.
        EXPECT_NE(error.message.find(c.says), std::string::npos)
            << c.text << "\n  said: " << error.message << "\n  expected: " << c.says;
    }
}

TEST(ScenarioRefusalTest, ValuesAtTheBoundsAreKeptExactly) {
    ScenarioError error;
    // Each value sits on a limit or is a form that is just allowed. The seed is 2^64 - 1, the
    // counts 3 and 9997 add up to 10000 units, and -2147483648 is the lowest 32-bit int. 3.0 and
    // 0.0 are written as reals but have no fraction, so they count as whole numbers.
    const auto s = ParseScenario(R"({"seed": 18446744073709551615, "until": 86400,
        "width": 10000, "units": [{"class": "Riflemen", "count": 3.0, "x": -10000},
                                  {"class": "Tank", "count": 9997}],
        "trenches": [0], "actions": [{"at": 0, "do": "lock", "trench": 0.0}],
        "prefs": {"Side": -2147483648, "Brightness": 3.4028234e38}})",
                                 error);
    ASSERT_TRUE(s.has_value()) << error.message;
    // A double cannot hold this number and would round it to 2^64, so equality shows that the seed
    // is read as an integer.
    EXPECT_EQ(s->seed, 18446744073709551615ull);
    EXPECT_EQ(s->until, 86400);
    EXPECT_EQ(s->units[0].count, 3);
    EXPECT_EQ(s->units[0].x, -10000);
    EXPECT_EQ(s->units[1].count, 9997);
    EXPECT_EQ(s->actions[0].trench, 0);

    auto store = engine::KeyValueStore::InMemory();
    // Parsing only keeps the settings in the scenario; this call writes them to the store, the
    // whole number as an int and the other as a float.
    ApplyScenarioPrefs(*s, store);
    EXPECT_EQ(store.GetInt("Side"), -2147483648);
    EXPECT_FLOAT_EQ(store.GetFloat("Brightness"), 3.4028234e38f);

    // A whole seed written as a real is that seed.
    const auto big = ParseScenario(R"({"seed": 1e19})", error);
    ASSERT_TRUE(big.has_value()) << error.message;
    // 1e19 is above the largest signed 64-bit number, about 9.22e18, but fits an unsigned one. A
    // double holds it exactly, so nothing is lost in the conversion.
    EXPECT_EQ(big->seed, 10000000000000000000ull);
}

// A recorded pause lasts its frames: the actions under it run at their own frames, and the
// battle's frame limit makes room for them.
TEST(ScenarioFrameTest, ActionsNamingAFrameRunAfterThatFrameEvenWhilePaused) {
    ScenarioError error;
    // All three actions share the time 1 s because the battle clock stands still during the pause;
    // only their frames tell them apart. Frame 60 is the first one allowed for 1 s at 60 frames a
    // second.
    const auto s = ParseScenario(R"({"until": 2, "screen": true, "actions": [
        {"at": 1, "frame": 60, "do": "pause"},
        {"at": 1, "frame": 100, "do": "press", "button": "SwitchWeather"},
        {"at": 1, "frame": 160, "do": "resume"}]})",
                                 error);
    ASSERT_TRUE(s.has_value()) << error.message;
    // The frame has to survive being written out, or a saved scenario would lose the length of its
    // pause.
    EXPECT_EQ(ScenarioToJson(*s)["actions"][1]["frame"], 100) << "written back";
    std::vector<nlohmann::json> events;
    auto store = engine::KeyValueStore::InMemory();
    const nlohmann::json report =
        RunBattle(*s, store, [&events](const nlohmann::json& e) { events.push_back(e); });
    // 60 frames to the pause, 100 under it, 60 more to the end at 2 s.
    EXPECT_EQ(report["frames"], 220);
    // The 100 paused frames add nothing to the battle's time: 220 frames less 100 leave 120, which
    // is 2 s.
    EXPECT_EQ(report["time"], 2.0);
    int presses = 0;
    for (const auto& e : events) presses += e["type"] == "press";
    // Pausing and resuming are reported as presses too, so the three actions give three events.
    EXPECT_EQ(presses, 3);
}

// A battle's cost grows with its trenches: a hand-set field and a level record hold at most as
// many as a level of the level file.
TEST(ScenarioRefusalTest, TrenchesPastTheMostALevelHoldsAreRefusedWhereverTheyStand) {
    // Builds a JSON list of n trenches one unit apart, starting at -16. Three of them give -16,
    // -15 and -14, and the separator is left out before the first.
    const auto trenches = [](std::size_t n) {
        std::string list = "[";
        for (std::size_t i = 0; i < n; ++i) list += (i ? ", " : "") + std::to_string(-16.0 + i);
        return list + "]";
    };
    // Taken from the game's own constant, so the test follows the limit if it changes.
    const std::size_t most = game::LevelClass::kMostTrenches;
    // Tries the limit itself, one more, and far more. With 10000 the positions also run well past
    // a width of 20, yet the message must still name the number of trenches.
    for (const std::size_t n : {most, most + 1, std::size_t{10000}}) {
        for (const std::string& text :
             {R"({"width": 20, "trenches": )" + trenches(n) + "}",
              R"({"level": {"LevelWidth": 20, "TrenchPositionsX": )" + trenches(n) + "}}"}) {
            ScenarioError error;
            const auto s = ParseScenario(text, error);
            EXPECT_EQ(s.has_value(), n <= most) << n << ": " << error.message;
            if (n <= most) {
                ASSERT_TRUE(s.has_value());
                // Both ways of writing the trenches end up in the same list of the scenario.
                EXPECT_EQ(s->trenches.size(), n);
            } else {
                EXPECT_NE(error.message.find("has " + std::to_string(n) + " trenches"),
                          std::string::npos)
                    << error.message;
            }
        }
    }
}

// What is no file, or too large a one, is refused with its reason before a byte is parsed.
TEST(ScenarioRefusalTest, AScenarioFileThatIsNoFileOrTooLargeIsRefusedUnread) {
    // The process number keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("nml_scenario_files_" + std::to_string(::getpid()));
    // Process numbers are reused, and mkfifo fails if its path already exists, so leftovers of an
    // earlier run are removed first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto pipe = dir / "pipe.json";
    // Opening a pipe for reading normally waits for a writer, and none comes here. A reader that
    // opened it that way before checking its kind would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto large = dir / "large.json";
    // The two braces and the padding make one byte more than the limit. The stream is a temporary
    // that closes at the end of the statement, so the file is complete before it is read.
    std::ofstream(large) << "{}" << std::string(kMostScenarioBytes - 1, ' ');
    const auto fits = dir / "fits.json";
    // Two bytes of braces and the limit less two of spaces make exactly the largest size allowed.
    std::ofstream(fits) << "{}" << std::string(kMostScenarioBytes - 2, ' ');
    // The device never reaches an end of file, so reading it until the end would not finish. The
    // missing file completes the list: it must get its own reason too.
    for (const auto& [path, says] :
         {std::pair<std::string, std::string>{"/dev/zero", "it is a device, not a file"},
          {pipe.string(), "it is a pipe"},
          {dir.string(), "it is a folder, not a file"},
          {large.string(), "it is larger than 16 MiB"},
          {(dir / "missing.json").string(), "there is no such file"}}) {
        ScenarioError error;
        EXPECT_FALSE(ReadScenarioFile(path, error).has_value()) << path;
        // Position 0 means the message has to begin with this text, which is stricter than finding
        // it somewhere inside.
        EXPECT_EQ(error.message.find("cannot be read: " + says), 0u)
            << path << ": " << error.message;
    }
    ScenarioError error;
    // Spaces after the object are valid JSON and an empty object is a valid scenario, so only the
    // size could refuse this file. It shows that the limit itself is still allowed.
    EXPECT_TRUE(ReadScenarioFile(fits.string(), error).has_value()) << error.message;
    std::filesystem::remove_all(dir);
}

// Goes through the built program instead of the parser, to check that a refusal reaches the exit
// status and the error output.
TEST(ScenarioRefusalTest, TheRunnerRefusesAnOverflowWithStatusTwoAndTheFieldNamed) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("nml_scenario_refusal_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "huge.json";
    std::ofstream(file) << R"({"units": [{"class": "Riflemen", "x": 1e999}]})";
    // Normal output is thrown away and the error output goes to a file, because std::system
    // returns only a status.
    const std::string command = std::string(NML_BINARY) + " battle " + file.string() +
                                " --json >/dev/null 2>" + (dir / "err.txt").string();
    const int status = std::system(command.c_str());
    // The value from std::system is a wait status, not the exit code. The code can be taken from
    // it only if the program ended by itself, so a crash stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::stringstream err;
    err << std::ifstream(dir / "err.txt").rdbuf();
    EXPECT_NE(err.str().find("field \"x\" in unit 0 is a number too large"), std::string::npos)
        << err.str();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app
