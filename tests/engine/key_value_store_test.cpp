/*
 * Checks a store of ints, floats and strings that lives in memory or behind a JSON file, together
 * with its declared keys and the lookup of the user data folder. A fixture test gets a temporary
 * folder of its own; the file tests open a store on a path there, change and save it, then open
 * the same path again to see what reached the disk. Captured log lines and snapshots of the folder
 * show what a load or save reported and left behind. The current store, the environment variables
 * and the file size limit belong to the whole process, so tests that change them put them back.
 */
#include "engine/key_value_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/user_data_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, which the byte-for-byte comparisons need. A file that
// cannot be opened reads as "", the same as an empty one.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// Replaces whatever the file held. The stream is flushed and closed on return, so a store opened
// next sees all the bytes. The parent folder has to exist, since an ofstream creates files but not
// folders.
void WriteBytes(const fs::path& file, const std::string& contents) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << contents;
}

// Every file and folder under `folder` with the contents of the files, to prove a failed save
// changed nothing on the disk and left no temporary file behind.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // The directory iterator promises no order; the sorted map lets two snapshots be compared with
    // ==.
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto name = fs::relative(entry.path(), folder).string();
        // Anything but a regular file gets the marker without being opened. That matters for a
        // pipe, where opening it to read would wait for a writer.
        entries[name] = entry.is_regular_file() ? ReadBytes(entry.path()) : "<folder>";
    }
    return entries;
}

// Counts lines of exactly this level, so a warning does not show up in a count of errors and tests
// can check the two apart.
int CountLines(const LogCapture& capture, LogLevel level) {
    int count = 0;
    for (const auto& line : capture.Lines()) count += line.level == level ? 1 : 0;
    return count;
}

class KeyValueStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test programs running side by side apart, and the test name keeps
        // tests within one program apart: process 4321 running InMemoryStoreSavesNowhere uses
        // nml_kv_4321_InMemoryStoreSavesNowhere.
        folder = fs::temp_directory_path() /
                 ("nml_kv_" + std::to_string(::getpid()) + "_" + test->name());
        // Process ids get reused, so a run that was killed may have left a folder of this name;
        // its files would be loaded as if this test had saved them.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The overload with an error code keeps a failed clean-up from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Exists and is empty when the test body starts; removed with its contents afterwards.
    fs::path folder;
};

TEST_F(KeyValueStoreTest, MissingKeysReadTheDefaults) {
    auto store = KeyValueStore::InMemory();
    // Captures the store by reference, so the second call looks at the store as it is after
    // DeleteAll. An emptied store must look just like a new one.
    const auto expectEmpty = [&store] {
        EXPECT_FALSE(store.HasKey("Sounds"));
        EXPECT_EQ(store.GetInt("Sounds"), 0);
        EXPECT_EQ(store.GetFloat("Sounds"), 0.0f);
        EXPECT_EQ(store.GetString("Sounds"), "");
        EXPECT_TRUE(store.Keys().empty());
        // An empty store is {} and not null, which the JSON library treats as different values.
        EXPECT_EQ(store.ToJson(), nlohmann::json::object());
    };
    expectEmpty();

    store.SetInt("Sounds", 1);
    store.SetInt("Ambience", 0);
    EXPECT_TRUE(store.HasKey("Sounds"));
    EXPECT_TRUE(store.HasKey("Ambience"));  // a stored 0 still exists
    store.DeleteKey("Sounds");
    EXPECT_FALSE(store.HasKey("Sounds"));
    EXPECT_TRUE(store.HasKey("Ambience"));
    store.DeleteAll();
    expectEmpty();
}

// The order gives the numbers seen in the failure trace: 0 for Int, 1 for Real, 2 for Text.
enum class Kind { Int, Real, Text };

// The round makes the two writes differ even when the kind is the same: round 0 stores 7, 2.5 or
// "seven0", round 1 stores 8, 3.5 or "seven1".
void WriteOfKind(KeyValueStore& store, Kind kind, int round) {
    switch (kind) {
        case Kind::Int:
            store.SetInt("Key", 7 + round);
            break;
        case Kind::Real:
            store.SetFloat("Key", 2.5f + round);
            break;
        case Kind::Text:
            store.SetString("Key", "seven" + std::to_string(round));
            break;
    }
}

// Runs the nine ordered pairs of kinds, same kind twice included. For Int then Real the store must
// end with one key that reads 3.5 as a float, 0 as an int and "" as a string.
TEST_F(KeyValueStoreTest, WritingAnotherKindReplacesTheValue) {
    const Kind kinds[] = {Kind::Int, Kind::Real, Kind::Text};
    for (const Kind first : kinds) {
        for (const Kind second : kinds) {
            SCOPED_TRACE(::testing::Message() << "first kind " << static_cast<int>(first)
                                              << ", second kind " << static_cast<int>(second));
            // A new store for each pair, so a value left by an earlier pair cannot hide a write
            // that went wrong.
            auto store = KeyValueStore::InMemory();
            WriteOfKind(store, first, 0);
            WriteOfKind(store, second, 1);
            EXPECT_TRUE(store.HasKey("Key"));
            // A single key shows that the second write took the place of the first, and does not
            // sit beside it under another kind.
            EXPECT_EQ(store.Keys(), std::vector<std::string>{"Key"});
            // Getters do not convert between kinds: a stored 3.5 reads as the int 0, not 3.
            EXPECT_EQ(store.GetInt("Key"), second == Kind::Int ? 8 : 0);
            EXPECT_EQ(store.GetFloat("Key"), second == Kind::Real ? 3.5f : 0.0f);
            EXPECT_EQ(store.GetString("Key"), second == Kind::Text ? "seven1" : "");
        }
    }
}

TEST_F(KeyValueStoreTest, KeysAndJsonAreSortedAndKeepTheKind) {
    auto store = KeyValueStore::InMemory();
    store.SetInt("Sounds", 1);
    store.SetFloat("BrightnesSlider", 6.2f);
    store.SetFloat("WholeReal", 6.0f);
    store.SetInt("WholeInt", 6);
    store.SetString("lastRatingRequestTime", "638400000000000000");

    // Order goes by character code, so capitals come before small letters and
    // "lastRatingRequestTime" ends up behind "WholeReal".
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"BrightnesSlider", "Sounds", "WholeInt",
                                                      "WholeReal", "lastRatingRequestTime"}));
    const auto json = store.ToJson();
    EXPECT_EQ(json, nlohmann::json::parse(R"({
        "BrightnesSlider": {"real": 6.2},
        "Sounds": {"int": 1},
        "WholeInt": {"int": 6},
        "WholeReal": {"real": 6.0},
        "lastRatingRequestTime": {"text": "638400000000000000"}
    })"));
    // The JSON library's == holds 6 and 6.0 equal, so the comparison above cannot tell an int from
    // a real. The number types are therefore checked on their own.
    EXPECT_TRUE(json["WholeInt"]["int"].is_number_integer());
    EXPECT_TRUE(json["WholeReal"]["real"].is_number_float());
    // The report shows the float as the player set it, not as its widened double.
    EXPECT_EQ(json["BrightnesSlider"].dump(), R"({"real":6.2})");
}

// Increment returns the new count, starting from 0 for a missing key. A value of another kind is
// not converted either: the float 4.0 gives way to the int 1, not 5, and then reads as 0 through
// GetFloat.
TEST_F(KeyValueStoreTest, IncrementCountsUpFromMissingAndReplacesOtherKinds) {
    auto store = KeyValueStore::InMemory();
    EXPECT_EQ(store.Increment("OverallCreated"), 1);
    EXPECT_EQ(store.Increment("OverallCreated"), 2);
    EXPECT_EQ(store.GetInt("OverallCreated"), 2);

    store.SetFloat("TankCreated", 4.0f);
    EXPECT_EQ(store.Increment("TankCreated"), 1);
    EXPECT_EQ(store.GetFloat("TankCreated"), 0.0f);

    store.SetInt("OverallDeaths", INT_MAX);
    // The count wraps from 2147483647 to -2147483648. A plain signed addition would be undefined
    // behaviour here, so the store has to get this result in a defined way.
    EXPECT_EQ(store.Increment("OverallDeaths"), INT_MIN);
}

// Follows the dirty flag: a real change sets it, a save that works clears it, and SaveIfDirty acts
// on it.
TEST_F(KeyValueStoreTest, WritesReachTheDiskOnlyWhenSaved) {
    const auto file = folder / "data.json";
    auto store = KeyValueStore::OpenFile(file);
    EXPECT_FALSE(store.IsDirty());

    for (int soldier = 0; soldier < 50; ++soldier) store.Increment("OverallCreated");
    EXPECT_TRUE(store.IsDirty());
    EXPECT_FALSE(fs::exists(file));

    EXPECT_TRUE(store.SaveIfDirty());
    EXPECT_FALSE(store.IsDirty());
    // A second store on the same path knows nothing of the first one's memory, so the 50 must have
    // come from the file.
    EXPECT_EQ(KeyValueStore::OpenFile(file).GetInt("OverallCreated"), 50);

    // Nothing changed since the save, so nothing is written.
    fs::remove(file);
    // True means that nothing is left unsaved, not that a write took place. The file was removed
    // just before, so a write would bring it back.
    EXPECT_TRUE(store.SaveIfDirty());
    EXPECT_FALSE(fs::exists(file));

    // Writing what is already there, or deleting what is not, changes nothing.
    store.SetInt("OverallCreated", 50);
    store.DeleteKey("NeverStored");
    EXPECT_FALSE(store.IsDirty());
    // Same number, other kind: the int 50 becoming the real 50.0 counts as a change, since the
    // kind is part of what is stored.
    store.SetFloat("OverallCreated", 50.0f);
    EXPECT_TRUE(store.IsDirty());
}

TEST_F(KeyValueStoreTest, EveryValueSurvivesAFileRoundTrip) {
    const std::vector<std::pair<std::string, int>> ints = {
        {"Zero", 0}, {"Sounds", 1}, {"Negative", -1}, {"Smallest", INT_MIN}, {"Largest", INT_MAX}};
    // These floats strain the decimal text in the file: a third has no short exact form, and the
    // largest, smallest normal and smallest subnormal values sit at the ends of the range. Too few
    // digits would bring back a neighbouring float.
    const std::vector<std::pair<std::string, float>> reals = {
        {"BrightnesSlider", 6.2f}, {"ScrollingSpeed", 0.015f},
        {"Third", 1.0f / 3.0f},    {"NegativeZero", -0.0f},
        {"TinyNormal", FLT_MIN},   {"Subnormal", std::numeric_limits<float>::denorm_min()},
        {"Huge", FLT_MAX},         {"SmallNegative", -1.0e-7f}};
    // The "Nul" text is given its length, 6 + 1 + 5 = 12 bytes, because a string built from the
    // bare literal would end at the zero byte and test nothing.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"", "the empty key"},
        {"Empty", ""},
        {"Escapes", "quote \" backslash \\ newline \n tab \t"},
        {"Unicode", "Stahlhelm \xC3\xBC \xE2\x9C\x93 \xF0\x9F\x8E\x96"},
        {"Nul", std::string("before\0after", 12)},
        {"key with spaces \xC3\xA9", "value"}};

    const auto file = folder / "data.json";
    {
        // The store goes out of scope before the file is read, so the values checked below can
        // only come from the disk.
        auto store = KeyValueStore::OpenFile(file);
        for (const auto& [key, value] : ints) store.SetInt(key, value);
        for (const auto& [key, value] : reals) store.SetFloat(key, value);
        for (const auto& [key, value] : texts) store.SetString(key, value);
        ASSERT_TRUE(store.Save());
    }

    // Starts after the save, so the lines it holds are those of the load, which must have nothing
    // to complain about.
    LogCapture capture;
    const auto loaded = KeyValueStore::OpenFile(file);
    EXPECT_TRUE(capture.Lines().empty());
    // Filling a store from its file is not a change, or each start would lead to a needless save.
    EXPECT_FALSE(loaded.IsDirty());
    // 5 ints, 8 reals and 6 texts make 19 keys; a smaller number would mean that a key was lost or
    // two were merged.
    EXPECT_EQ(loaded.Keys().size(), ints.size() + reals.size() + texts.size());
    for (const auto& [key, value] : ints) {
        EXPECT_EQ(loaded.GetInt(key), value) << key;
        EXPECT_EQ(loaded.GetString(key), "") << key;
    }
    for (const auto& [key, value] : reals) {
        EXPECT_EQ(loaded.GetFloat(key), value) << key;
        // -0.0 == 0.0 is true, so the comparison above would miss a lost sign.
        EXPECT_EQ(std::signbit(loaded.GetFloat(key)), std::signbit(value)) << key;
        EXPECT_EQ(loaded.GetInt(key), 0) << key;
    }
    for (const auto& [key, value] : texts) EXPECT_EQ(loaded.GetString(key), value) << key;

    // The file is plain, documented JSON, and the temporary file is gone.
    const auto document = nlohmann::json::parse(ReadBytes(file));
    EXPECT_EQ(document["format"], 1);
    EXPECT_EQ(document["values"]["Sounds"], nlohmann::json::parse(R"({"int": 1})"));
    EXPECT_EQ(document["values"], loaded.ToJson());
    EXPECT_EQ(Snapshot(folder).size(), 1u);
}

// One value that JSON cannot express must not cost the player the others, so the save succeeds and
// the damage stays with the key concerned.
TEST_F(KeyValueStoreTest, ValuesJsonCannotHoldStillSaveTheRest) {
    const auto file = folder / "data.json";
    {
        auto store = KeyValueStore::OpenFile(file);
        // The byte 0xFF cannot occur in UTF-8. It comes back as the replacement character U+FFFD,
        // which is the three bytes EF BF BD expected below.
        store.SetString("BadBytes", "ok \xFF");
        // JSON has no way to write NaN. The load below names this key in the log and leaves it
        // out, so it reads as missing and not as 0.
        store.SetFloat("NotANumber", std::nanf(""));
        store.SetInt("Side", 1);
        ASSERT_TRUE(store.Save());
    }
    LogCapture capture;
    const auto loaded = KeyValueStore::OpenFile(file);
    EXPECT_EQ(loaded.GetString("BadBytes"), "ok \xEF\xBF\xBD");
    EXPECT_FALSE(loaded.HasKey("NotANumber"));
    EXPECT_TRUE(capture.Contains("NotANumber"));
    EXPECT_EQ(loaded.GetInt("Side"), 1);
}

TEST_F(KeyValueStoreTest, CorruptFileIsMovedAsideAndDefaultsUsed) {
    // The first three cases do not parse at all. The other five are valid JSON, but without the
    // format number 1 or without an object under "values". In both groups the document as a whole
    // is refused.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty file", ""},
        {"cut short", R"({"format": 1, "values": {"Sounds": {"int": )"},
        {"not JSON", "Sounds=1\n"},
        {"array", "[1, 2]"},
        {"no format", R"({"values": {}})"},
        {"other format", R"({"format": 2, "values": {}})"},
        {"values not an object", R"({"format": 1, "values": [1]})"},
        {"no values", R"({"format": 1})"}};
    for (const auto& [name, contents] : cases) {
        SCOPED_TRACE(name);
        // A folder for each case, so the numbering of files moved aside starts at 1 again.
        const auto caseFolder = folder / name;
        fs::create_directories(caseFolder);
        const auto file = caseFolder / "data.json";
        WriteBytes(file, contents);

        LogCapture capture;
        auto store = KeyValueStore::OpenFile(file);
        EXPECT_TRUE(store.Keys().empty());
        // One warning and no error: the contents are kept under another name and the store stays
        // usable, unlike a file that cannot be read.
        EXPECT_EQ(CountLines(capture, LogLevel::Warning), 1);
        EXPECT_EQ(CountLines(capture, LogLevel::Error), 0);
        EXPECT_TRUE(capture.Contains("data.json.corrupt-1"));
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(ReadBytes(caseFolder / "data.json.corrupt-1"), contents);

        // The game carries on and saves a fresh file.
        store.SetInt("Sounds", 1);
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(KeyValueStore::OpenFile(file).GetInt("Sounds"), 1);
        // The fresh save must leave the file moved aside untouched, since it holds the only copy
        // of the old contents.
        EXPECT_EQ(ReadBytes(caseFolder / "data.json.corrupt-1"), contents);
    }
}

// The number goes up until a name is free: with corrupt-1 taken, the second file becomes
// corrupt-2.
TEST_F(KeyValueStoreTest, CorruptFileNeverReplacesAnEarlierOne) {
    const auto file = folder / "data.json";
    WriteBytes(folder / "data.json.corrupt-1", "first");
    WriteBytes(file, "second");
    LogCapture capture;
    // The store itself is not needed, as opening the file is what moves it aside.
    KeyValueStore::OpenFile(file);
    EXPECT_TRUE(capture.Contains("data.json.corrupt-2"));
    EXPECT_EQ(ReadBytes(folder / "data.json.corrupt-1"), "first");
    EXPECT_EQ(ReadBytes(folder / "data.json.corrupt-2"), "second");
}

// Damage inside one value costs only that value, where damage to the document's frame moves the
// whole file aside.
TEST_F(KeyValueStoreTest, ValuesOfTheWrongTypeAreSkippedAndTheRestKept) {
    const auto file = folder / "data.json";
    // The limits are hit by one step: 2147483648 is INT_MAX + 1 and -2147483649 is INT_MIN - 1.
    // 3.4028236e38 fits a double but lies more than half a step above FLT_MAX, so narrowing it to
    // float gives infinity. A whole number is accepted as a real, while 1.5 is refused as an int.
    const std::string contents = R"({"format": 1, "values": {
        "Sounds": {"int": 1},
        "BrightnesSlider": {"real": 6.2},
        "WholeNumberReal": {"real": 3},
        "Name": {"text": "Tommy"},
        "IntAsText": {"int": "1"},
        "IntWithFraction": {"int": 1.5},
        "IntTooLarge": {"int": 2147483648},
        "IntTooSmall": {"int": -2147483649},
        "IntAsFlag": {"int": true},
        "RealAsText": {"real": "6.2"},
        "RealTooLarge": {"real": 1e300},
        "RealRoundsToInfinity": {"real": 3.4028236e38},
        "TextAsNumber": {"text": 5},
        "Bare": 5,
        "TwoKinds": {"int": 1, "real": 1.0},
        "NoKind": {},
        "UnknownKind": {"bool": true}
    }})";
    WriteBytes(file, contents);
    const std::vector<std::string> skipped = {
        "IntAsText",  "IntWithFraction", "IntTooLarge",          "IntTooSmall",  "IntAsFlag",
        "RealAsText", "RealTooLarge",    "RealRoundsToInfinity", "TextAsNumber", "Bare",
        "TwoKinds",   "NoKind",          "UnknownKind"};

    LogCapture capture;
    const auto store = KeyValueStore::OpenFile(file);
    EXPECT_EQ(store.Keys(),
              (std::vector<std::string>{"BrightnesSlider", "Name", "Sounds", "WholeNumberReal"}));
    EXPECT_EQ(store.GetInt("Sounds"), 1);
    EXPECT_EQ(store.GetFloat("BrightnesSlider"), 6.2f);
    EXPECT_EQ(store.GetFloat("WholeNumberReal"), 3.0f);
    EXPECT_EQ(store.GetString("Name"), "Tommy");
    // One warning for each skipped value, 13 here, which with the 4 kept keys accounts for the 17
    // entries.
    EXPECT_EQ(CountLines(capture, LogLevel::Warning), static_cast<int>(skipped.size()));
    // The quotes belong to the search, so a key does not match as part of a longer word in another
    // line.
    for (const auto& key : skipped) EXPECT_TRUE(capture.Contains("\"" + key + "\"")) << key;
    // An otherwise sound file stays where it is.
    EXPECT_EQ(ReadBytes(file), contents);
    EXPECT_FALSE(fs::exists(folder / "data.json.corrupt-1"));
}

TEST_F(KeyValueStoreTest, TextLoadsAsTheFileWouldAndSavesToTheFilesText) {
    const auto file = folder / "data.json";
    const std::string contents =
        R"({"format": 1, "values": {"Side": {"int": "many"}, "Sounds": {"int": 1},
            "Name": {"text": "Tommy"}, "Brightness": {"real": 0.25}}})";
    WriteBytes(file, contents);
    // Covers both loads below, which is why the messages are counted as 2.
    LogCapture capture;
    auto fromFile = KeyValueStore::OpenFile(file);
    const auto fromText = KeyValueStore::FromText(contents);
    EXPECT_TRUE(fromText.IsInMemory());
    EXPECT_EQ(fromText.ToJson(), fromFile.ToJson());
    EXPECT_FALSE(fromText.HasKey("Side"));
    // Both loads name the key they skip, and say that it will not be kept.
    EXPECT_EQ(capture.Count("\"Side\""), 2);
    EXPECT_EQ(capture.Count("the next save leaves it out"), 2);
    // The loaded value is already 1, so setting 1 alone would change nothing; the way through 0
    // makes both calls real changes.
    fromFile.SetInt("Sounds", 0);
    fromFile.SetInt("Sounds", 1);  // dirty, so the save writes
    ASSERT_TRUE(fromFile.Save());
    // The file now equals the other store's text byte for byte, so its old layout and the skipped
    // "Side" are gone.
    EXPECT_EQ(ReadBytes(file), fromText.ToText());
    // A text the file loader would move aside loads as nothing.
    EXPECT_TRUE(KeyValueStore::FromText(R"({"format": 2, "values": {}})").Keys().empty());
    // Three braces open and two close. The entry for A is complete, yet nothing is taken from a
    // text that does not parse.
    EXPECT_TRUE(KeyValueStore::FromText("{\"format\": 1, \"values\": {\"A\": {\"int\": 1}}")
                    .Keys()
                    .empty());
}

// Lowers the largest file this process may write, the way a full disk stops a write half way.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with an error that the store can report.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = previous;
        // Lowers the soft limit and leaves the hard one alone, because an ordinary process may
        // raise its soft limit again only up to the hard one.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        // The limit goes back before the handler, so the low limit is never in force while the
        // signal could end the process.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    // A copy would restore the limit and the handler a second time, at a moment of its own.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous{};
    void (*previousHandler)(int) = SIG_DFL;
};

// One way for a save to fail, as steps the test runs in this order: prepare, open the store,
// obstruct, save, repair.
struct SaveFailureCase {
    std::string name;
    std::function<fs::path(const fs::path& folder)> prepare;  // returns the store's file
    std::function<void(const fs::path& file)> obstruct;       // after the store is opened
    // A step of its own so that a case can wrap the save in something that must end with it, as
    // the file size limit does.
    std::function<bool(KeyValueStore& store)> save;
    // Takes the obstacle away; the same store must then be able to save.
    std::function<void(const fs::path& file)> repair;
};

TEST_F(KeyValueStoreTest, FailedSaveReportsAndLeavesTheOldFileAsItWas) {
    const auto saveNormally = [](KeyValueStore& store) { return store.Save(); };
    const auto nothing = [](const fs::path&) {};
    const std::vector<SaveFailureCase> cases = {
        {"folder missing", [](const fs::path& f) { return f / "missing" / "data.json"; }, nothing,
         saveNormally, [](const fs::path& file) { fs::create_directory(file.parent_path()); }},
        {"a folder took the file's place", [](const fs::path& f) { return f / "data.json"; },
         [](const fs::path& file) { fs::create_directories(file / "keep"); }, saveNormally,
         [](const fs::path& file) { fs::remove_all(file); }},
        {"disk full half way",
         [](const fs::path& f) {
             // Puts a good file in place first, so a half-finished write over it would show in the
             // snapshot. The 12 must also survive the later save that works.
             auto old = KeyValueStore::OpenFile(f / "data.json");
             old.SetInt("CurrentLevelID", 12);
             old.Save();
             return f / "data.json";
         },
         nothing,
         [](KeyValueStore& store) {
             // The Padding text alone is 200 characters, so 16 bytes run out in the middle of the
             // write. The limit is lifted as the lambda returns, before the test goes on to the
             // next save.
             FileSizeLimit limit(16);
             return store.Save();
         },
         nothing}};

    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.name);
        const auto caseFolder = folder / failure.name;
        fs::create_directories(caseFolder);
        const auto file = failure.prepare(caseFolder);
        auto store = KeyValueStore::OpenFile(file);
        store.SetInt("UpgradePoints", 3);
        store.SetString("Padding", std::string(200, 'x'));
        // Has to come after the store is opened: a folder already in the file's place would count
        // as a file that could not be read, and that blocks saving for good.
        failure.obstruct(file);
        // Taken after the obstacle is in place, so the obstacle counts as part of what the failed
        // save must leave alone.
        const auto before = Snapshot(caseFolder);

        LogCapture capture;
        EXPECT_FALSE(failure.save(store));
        EXPECT_EQ(CountLines(capture, LogLevel::Error), 1);
        EXPECT_TRUE(capture.Contains(file.string()));
        EXPECT_EQ(Snapshot(caseFolder), before);
        // Still dirty, or SaveIfDirty below would take the store for saved and skip the retry.
        EXPECT_TRUE(store.IsDirty());
        EXPECT_FALSE(store.SaveProblem().empty());

        // Once the obstacle is gone the next save at a scene change goes through.
        failure.repair(file);
        EXPECT_TRUE(store.SaveIfDirty());
        EXPECT_EQ(store.SaveProblem(), "");
        const auto reloaded = KeyValueStore::OpenFile(file);
        EXPECT_EQ(reloaded.GetInt("UpgradePoints"), 3);
        // Reads 12 on both sides in the disk-full case, and the default 0 on both sides in the
        // other two.
        EXPECT_EQ(reloaded.GetInt("CurrentLevelID"), store.GetInt("CurrentLevelID"));
    }
}

// Unlike a corrupt file, one that cannot be read is not moved aside: it is logged as an error,
// stays in place, and that store refuses to save over it.
TEST_F(KeyValueStoreTest, UnreadableFileIsReportedAndNeverSavedOver) {
    std::vector<std::pair<std::string, std::function<void(const fs::path& file)>>> cases = {
        {"a folder in its place", [](const fs::path& file) {
             fs::create_directories(file / "keep");
             // Contents inside the folder make any removal or replacement show in the snapshot.
             WriteBytes(file / "keep" / "progress", "campaign");
         }}};
    // A file past the limit is no settings file the game wrote, even when it is one in shape.
    cases.push_back({"larger than the limit", [](const fs::path& file) {
                         // The text value alone has the length of the limit, so with the JSON
                         // around it the file is larger than allowed.
                         WriteBytes(file, R"({"format": 1, "values": {"Note": {"text": ")" +
                                              std::string(KeyValueStore::kMostFileBytes, 'x') +
                                              R"("}}})");
                     }});
    cases.push_back({"a pipe in its place",
                     [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }});
    // Root reads any file, so the permission case only means something for other users.
    if (::geteuid() != 0) {
        cases.push_back({"no read permission", [](const fs::path& file) {
                             WriteBytes(file, R"({"format": 1, "values": {}})");
                             fs::permissions(file, fs::perms::none);
                         }});
    }
    for (const auto& [name, makeUnreadable] : cases) {
        SCOPED_TRACE(name);
        const auto caseFolder = folder / name;
        fs::create_directories(caseFolder);
        const auto file = caseFolder / "data.json";
        makeUnreadable(file);
        const auto before = Snapshot(caseFolder);

        LogCapture capture;
        auto store = KeyValueStore::OpenFile(file);
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_EQ(CountLines(capture, LogLevel::Error), 1);
        EXPECT_TRUE(capture.Contains(file.string()));
        EXPECT_FALSE(store.ReadProblem().empty());

        // The run goes on with the values in memory, but the file is never replaced.
        store.SetInt("Sounds", 0);
        EXPECT_TRUE(store.HasKey("Sounds"));
        EXPECT_FALSE(store.Save());
        // The save names the earlier read failure as its reason, so the player learns why nothing
        // is kept.
        EXPECT_NE(store.SaveProblem().find("could not be read"), std::string::npos)
            << store.SaveProblem();
        // One error from opening and one from the refused save; the same capture covers both.
        EXPECT_EQ(CountLines(capture, LogLevel::Error), 2);
        EXPECT_EQ(Snapshot(caseFolder), before);
        std::error_code ignored;
        // Gives the owner access to the file again after the permission case.
        fs::permissions(file, fs::perms::owner_all, ignored);
    }
}

// What the next start could not load is never written: the old file stays, and says so.
TEST_F(KeyValueStoreTest, SettingsTooLargeToLoadBackAreNotSaved) {
    const auto file = folder / "data.json";
    auto store = KeyValueStore::OpenFile(file);
    store.SetInt("CurrentLevelID", 7);
    ASSERT_TRUE(store.Save());
    const std::string saved = ReadBytes(file);

    // As long as the limit by itself, so the JSON around it pushes the document over.
    store.SetString("Note", std::string(KeyValueStore::kMostFileBytes, 'x'));
    LogCapture capture;
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(CountLines(capture, LogLevel::Error), 1);
    // The message spells the limit out in words, so a change to kMostFileBytes has to be matched
    // here.
    EXPECT_NE(store.SaveProblem().find("more than 1 MiB"), std::string::npos)
        << store.SaveProblem();
    EXPECT_EQ(ReadBytes(file), saved);
    // The change is still unsaved, and a smaller value can yet be written.
    EXPECT_TRUE(store.IsDirty());

    // Smaller again, it saves, and the reason is gone.
    store.SetString("Note", "short");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.SaveProblem(), "");
    EXPECT_EQ(KeyValueStore::OpenFile(file).GetString("Note"), "short");

    // The text loader keeps to the file's limit too.
    const std::string large = R"({"format": 1, "values": {"Note": {"text": ")" +
                              std::string(KeyValueStore::kMostFileBytes, 'x') + R"("}}})";
    // The JSON is well formed and has the right format number, which leaves its size as the reason
    // to refuse it.
    EXPECT_TRUE(KeyValueStore::FromText(large).Keys().empty());
}

TEST_F(KeyValueStoreTest, InMemoryStoreSavesNowhere) {
    auto store = KeyValueStore::InMemory();
    store.SetInt("Side", 1);
    EXPECT_TRUE(store.IsInMemory());
    // With no file there is nothing that can fail: the save reports success and clears the dirty
    // flag, so callers need no special case for such a store.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(store.GetInt("Side"), 1);
}

// The path and the unsaved change go to the new store. The old one becomes an empty in-memory
// store, so it cannot write to the file any more.
TEST_F(KeyValueStoreTest, MovingAStoreKeepsItsFile) {
    const auto file = folder / "data.json";
    auto first = KeyValueStore::OpenFile(file);
    first.SetInt("Side", 1);
    auto second = std::move(first);
    EXPECT_TRUE(first.IsInMemory());
    EXPECT_TRUE(first.Keys().empty());
    EXPECT_EQ(second.FilePath(), file);
    // The file did not exist until now, so finding the value in it afterwards proves that the
    // dirty flag moved along too.
    EXPECT_TRUE(second.SaveIfDirty());
    EXPECT_EQ(KeyValueStore::OpenFile(file).GetInt("Side"), 1);
}

TEST_F(KeyValueStoreTest, CurrentIsTheStoreSetOrAnInMemoryDefault) {
    // Expects that no store is set when the test begins. The reference is kept because later
    // checks compare addresses.
    KeyValueStore& fallback = KeyValueStore::Current();
    EXPECT_TRUE(fallback.IsInMemory());
    {
        auto store = KeyValueStore::OpenFile(folder / "data.json");
        // The pointer is kept, not a copy of the store: a write through Current shows up in the
        // local store and not in the fallback.
        KeyValueStore::SetCurrent(&store);
        EXPECT_EQ(&KeyValueStore::Current(), &store);
        KeyValueStore::Current().SetInt("HasStartedBefore", 1);
        EXPECT_EQ(store.GetInt("HasStartedBefore"), 1);
        EXPECT_FALSE(fallback.HasKey("HasStartedBefore"));
    }
    // A store that goes away stops being the current one instead of dangling.
    EXPECT_EQ(&KeyValueStore::Current(), &fallback);

    auto other = KeyValueStore::InMemory();
    KeyValueStore::SetCurrent(&other);
    EXPECT_EQ(&KeyValueStore::Current(), &other);
    // Null goes back to the same fallback object as before, even though the other store is still
    // alive.
    KeyValueStore::SetCurrent(nullptr);
    EXPECT_EQ(&KeyValueStore::Current(), &fallback);
}

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
        // The old value is copied before Set runs, because changing the variable may invalidate
        // the pointer that getenv returned.
        if (const char* old = std::getenv(name)) previous = old;
        Set(value);
    }
    // A variable that was absent before is removed again, not left behind as an empty one.
    ~ScopedEnv() { Set(previous); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // No value and an empty value are different here: the first removes the variable, the second
    // sets it to "". The folder test needs both.
    void Set(const std::optional<std::string>& value) {
        if (value) {
            // The 1 tells setenv to overwrite a value that is already there.
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Holds the pointer and not a copy, so the name must outlive this object; string literals do.
    const char* name;
    std::optional<std::string> previous;
};

TEST_F(KeyValueStoreTest, UserDataFolderFollowsXdgDataHomeElseHome) {
    const auto home = folder / "home";
    const auto dataHome = folder / "xdg";
    const auto underHome = home / ".local" / "share" / "nomansland";
    // An absolute XDG_DATA_HOME is used as given. When it is unset, empty or relative, the folder
    // goes under HOME in .local/share.
    const std::vector<std::tuple<std::string, std::optional<std::string>, fs::path>> cases = {
        {"set", dataHome.string(), dataHome / "nomansland"},
        {"unset", std::nullopt, underHome},
        {"empty", "", underHome},
        {"relative", "relative/data", underHome}};
    for (const auto& [name, xdgDataHome, expected] : cases) {
        SCOPED_TRACE(name);
        // Points HOME into the test's folder, so the real home folder is not touched. Both
        // variables go back at the end of each round.
        ScopedEnv homeEnv("HOME", home.string());
        ScopedEnv xdgEnv("XDG_DATA_HOME", xdgDataHome);
        LogCapture capture;
        EXPECT_EQ(UserDataFolder(), expected);
        EXPECT_TRUE(fs::is_directory(expected));
        EXPECT_TRUE(capture.Lines().empty());
        // Three cases expect the same folder, so it must go between rounds; otherwise the next one
        // would find it there and not prove that UserDataFolder creates it.
        fs::remove_all(folder / "home");
        fs::remove_all(folder / "xdg");
    }
}

TEST_F(KeyValueStoreTest, UserDataFolderThatCannotBeCreatedIsReported) {
    // A regular file cannot have a folder made inside it, and that holds for root as well, whom
    // file permissions would not stop.
    WriteBytes(folder / "blocker", "a file where the folder should go");
    ScopedEnv xdgEnv("XDG_DATA_HOME", (folder / "blocker").string());
    LogCapture capture;
    // The path is still returned after the failure; the single error line is what reports it.
    EXPECT_EQ(UserDataFolder(), folder / "blocker" / "nomansland");
    EXPECT_EQ(CountLines(capture, LogLevel::Error), 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The fallbacks differ from 0 and "", so a test can tell a fallback from the plain default of a
// missing key.
constexpr IntKey kLives{"Lives", 3};
constexpr RealKey kZoom{"Zoom", 1.5f};
constexpr TextKey kMotto{"Motto", "Carry on"};

// A declared key reads what the store holds under its text, 0 when missing like any other; only
// the fallback operations take its fallback, and only for a missing key.
TEST(StoredKeyTest, AMissingKeyReadsZeroUnlessAskedForItsFallback) {
    KeyValueStore store = KeyValueStore::InMemory();
    EXPECT_EQ(store.Get(kLives), 0);
    EXPECT_EQ(store.Get(kZoom), 0.0f);
    EXPECT_EQ(store.Get(kMotto), "");
    EXPECT_EQ(store.GetOrFallback(kLives), 3);
    EXPECT_EQ(store.GetOrFallback(kZoom), 1.5f);
    EXPECT_EQ(store.GetOrFallback(kMotto), "Carry on");
    EXPECT_FALSE(store.Has(kLives)) << "reading a fallback stores nothing";

    // True means that the key was missing and its fallback is now stored, so the plain getter
    // below reads 3 where it would have read 0.
    EXPECT_TRUE(store.StoreFallbackIfMissing(kLives));
    EXPECT_TRUE(store.StoreFallbackIfMissing(kMotto));
    EXPECT_EQ(store.GetInt("Lives"), 3);
    EXPECT_EQ(store.GetString("Motto"), "Carry on");

    // A stored value, 0 included, is the value: no fallback replaces it.
    store.Set(kLives, 0);
    // Zoom was still missing here. Storing 0 makes it present although it reads the same as
    // before, and so the fallback 1.5 no longer applies.
    store.Set(kZoom, 0.0f);
    EXPECT_FALSE(store.StoreFallbackIfMissing(kLives));
    EXPECT_FALSE(store.StoreFallbackIfMissing(kZoom));
    EXPECT_EQ(store.GetOrFallback(kLives), 0);
    EXPECT_EQ(store.GetOrFallback(kZoom), 0.0f);
    // Counts from the stored 0 to 1; starting from the fallback 3 would give 4.
    EXPECT_EQ(store.Increment(kLives), 1);
    EXPECT_EQ(store.GetInt("Lives"), 1);
}

// The typed keys read and write the same values as their texts, so files written before them load.
TEST(StoredKeyTest, DeclaredKeysReadTheValuesOfTheirTexts) {
    KeyValueStore store = KeyValueStore::FromText(
        R"({"format": 1, "values": {"Lives": {"int": 7}, "Zoom": {"real": 2.25},
            "Motto": {"text": "Over the top"}}})");
    EXPECT_EQ(store.Get(kLives), 7);
    EXPECT_EQ(store.Get(kZoom), 2.25f);
    EXPECT_EQ(store.Get(kMotto), "Over the top");
    // Writes through the declared key, then looks the value up in the JSON by its text, to show
    // that both name the same entry.
    store.Set(kMotto, "Dig in");
    EXPECT_EQ(store.ToJson()["Motto"]["text"], "Dig in");
}

}  // namespace
}  // namespace engine
