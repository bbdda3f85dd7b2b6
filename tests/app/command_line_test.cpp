// The nomansland executable as a shell sees it: exit statuses, where the words go.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace app {
namespace {

// What one run of the game left behind. The status stays -1 when the shell that ran the game did
// not exit by itself, so a run cut short matches none of the expected 0, 1 or 2.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Each test gets a directory of its own, which holds the scenario files it writes and the captured
// output of its runs. A second run overwrites the output files of the first, so Nomansland copies
// their text into the Outcome before it returns, and earlier Outcomes stay valid.
class CommandLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Other checkouts on this machine run the same tests: the process id keeps them apart.
        dir = std::filesystem::temp_directory_path() /
              ("nml_cli_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again and a killed run leaves its directory behind, so old
        // contents go first. Otherwise a test for a missing file could find one from an earlier
        // run.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Gives the whole text of a file. A file that cannot be opened gives empty text and no
    // failure, so a comparison with "" does not tell a missing file from an empty one.
    static std::string Read(const std::filesystem::path& file) {
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        return text.str();
    }

    // Runs the game with these arguments (already quoted for the shell, no double quotes) and no
    // display.
    // `before` runs in the same shell first; `environment` ("NAME=value ...") is set for the game.
    Outcome Nomansland(const std::string& arguments, const std::string& before = "",
                       const std::string& environment = "") const {
        // std::system passes this to sh, which starts bash with everything between the double
        // quotes as one script; a double quote inside the arguments would end it early. exec
        // replaces bash by env, and env replaces itself by the game, so the exit status is the
        // game's own. env first removes the display variables and then sets those in
        // `environment`, so a test can take the machine's DISPLAY away and still give one of its
        // own.
        const std::string command =
            "bash -c \"" + before + "exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
            environment + " " + std::string(NML_BINARY) + " " + arguments + " >" +
            (dir / "out").string() + " 2>" + (dir / "err").string() + "\"";
        const int status = std::system(command.c_str());
        Outcome run;
        // std::system returns a wait status, not the exit code: an exit with 2 has to be unpacked
        // by WEXITSTATUS, which means something only when WIFEXITED holds.
        if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
        run.out = Read(dir / "out");
        run.err = Read(dir / "err");
        return run;
    }

    // Returns the full path, since the game runs in the test's working directory and not in dir.
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // game is started.
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }

    std::filesystem::path dir;
};

TEST_F(CommandLineTest, HelpOnTheProgramAndOnEveryCommandGoesToStdoutWithStatusZero) {
    for (const char* arguments :
         {"--help", "-h", "play --help", "play -h", "battle --help", "art-sheet -h"}) {
        const Outcome run = Nomansland(arguments);
        EXPECT_EQ(run.status, 0) << arguments;
        EXPECT_NE(run.out.find("Usage: nomansland"), std::string::npos) << arguments;
        EXPECT_EQ(run.err, "") << arguments;
    }
    // The usage line is common to the program and its commands. An option that belongs to one
    // command shows that the help printed is that command's own.
    EXPECT_NE(Nomansland("battle --help").out.find("--jobs"), std::string::npos);
    EXPECT_NE(Nomansland("play --help").out.find("--screenshot"), std::string::npos);
}

TEST_F(CommandLineTest, VersionPrintsTheVersion) {
    const Outcome run = Nomansland("--version");
    EXPECT_EQ(run.status, 0);
    // The whole output is compared, so an extra line or a missing newline fails. Starting with a
    // std::string makes the + signs join text.
    EXPECT_EQ(run.out, std::string("nomansland ") + NML_VERSION + "\n");
}

TEST_F(CommandLineTest, RefusedCommandLinesSayWhyOnStderrWithStatusTwo) {
    // A scenario that is valid by itself, so that a refusal below comes from the options around it
    // and not from the file.
    const std::string sample = Write("one.json", R"({"until": 1})");
    // Both fields own their text. Some arguments are joined from paths at run time, and a pointer
    // into such a temporary could dangle by the time the loop body reads it.
    struct Case {
        std::string arguments;
        std::string says;
    };
    // Several values sit just past a limit: 18446744073709551616 is 2^64, one more than an
    // unsigned 64-bit seed can hold, and 1e999 is beyond the largest double, about 1.8e308.
    // Scenario text holds double quotes, which the command line cannot carry, so it goes through
    // Write and only the path is passed.
    for (const Case& c : {
             Case{"", "subcommand is required"},
             Case{"march", "\"march\""},
             Case{"play --bogus", "--bogus"},
             Case{"play --size 10x10", "--size"},
             Case{"play --size 800x600x2", "--size"},
             Case{"play --size 99999999999x600", "--size"},
             Case{"play --size 800x", "--size"},
             Case{"play --size -800x600", "--size"},
             Case{"play --seed -1", "--seed"},
             Case{"play --seed 18446744073709551616", "--seed"},
             Case{"play --seed 1.5", "--seed"},
             Case{"play --after 3", "--screenshot"},
             Case{"play --screenshot x.png --after nan", "--after"},
             Case{"play --quit-after -1", "--quit-after"},
             Case{"battle", "scenarios"},
             Case{"battle " + sample + " --jobs 0", "--jobs"},
             Case{"battle " + sample + " --jobs two", "--jobs"},
             Case{"battle " + sample + " --events", "--events"},
             Case{"battle " + sample + " " + sample + " --events e.jsonl", "single scenario"},
             Case{"battle " + sample + " " + sample + " --prefs p.json", "single scenario"},
             Case{"battle " + sample + " missing.json", "missing.json: cannot be read"},
             Case{"art-sheet", "file"},
             Case{"play --scenario " + Write("bad.json", R"({"until": 1e999})"),
                  "field \"until\" is a number too large"},
         }) {
        const Outcome run = Nomansland(c.arguments);
        // Status 2 means that the command line or a scenario was refused; a run that started and
        // then failed ends with 1. The empty stdout matters to scripts, which read reports from
        // there.
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

// One scenario gives a JSON object and several give an array. The same walker stands before and
// after a different battle, so equal reports show both that the order is kept and that a battle
// leaves nothing behind that changes the next one.
TEST_F(CommandLineTest, SeveralScenariosGiveOneReportEachInOrder) {
    const std::string walker = Write("walker.json", R"({"until": 60, "units": [
        {"class": "Riflemen", "side": "player", "x": -8}]})");
    const std::string stopped = Write("stopped.json", R"({"until": 2, "units": [
        {"class": "Riflemen", "side": "player", "x": -8}]})");
    // The report of the walker fought alone is the yardstick for the two walker entries in the
    // list.
    const Outcome single = Nomansland("battle " + walker + " --json");
    ASSERT_EQ(single.status, 0) << single.err;
    const auto one = nlohmann::json::parse(single.out);
    ASSERT_TRUE(one.is_object());

    const Outcome several =
        Nomansland("battle " + walker + " " + stopped + " " + walker + " --json");
    ASSERT_EQ(several.status, 0) << several.err;
    const auto reports = nlohmann::json::parse(several.out);
    ASSERT_TRUE(reports.is_array());
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], one);
    EXPECT_EQ(reports[2], one);
    EXPECT_EQ(reports[0]["winner"], "player");
    // The same soldier from the same place wins within 60 seconds but is still on his way after 2,
    // so this battle ends by its time limit and has no winner.
    EXPECT_TRUE(reports[1]["winner"].is_null());
    EXPECT_NEAR(reports[1]["time"].get<double>(), 2, 0.02);

    const Outcome text = Nomansland("battle " + walker + " " + stopped);
    ASSERT_EQ(text.status, 0) << text.err;
    const auto first = text.out.find("scenario: " + walker);
    const auto second = text.out.find("scenario: " + stopped);
    // Both must be found before they are compared: npos is the largest size_t, so a missing second
    // heading would otherwise pass as coming after the first.
    ASSERT_NE(first, std::string::npos) << text.out;
    ASSERT_NE(second, std::string::npos) << text.out;
    EXPECT_LT(first, second);
    EXPECT_NE(text.out.find("winner: none"), std::string::npos) << text.out;
}

TEST_F(CommandLineTest, OneBadScenarioAmongSeveralStopsThemAllBeforeAnyRuns) {
    // The good file comes first on purpose. If each file were read only when its turn came, this
    // battle could be fought and reported before the bad file was noticed, and stdout would not be
    // empty.
    const std::string good = Write("good.json", R"({"until": 1})");
    const std::string bad = Write("bad.json", R"({"until": 1, "tanks": 4})");
    const Outcome run = Nomansland("battle " + good + " " + bad + " --json");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("bad.json"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\"tanks\""), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// Faults met while reading the settings are reported and the battle goes on, with status 0. Faults
// met while writing settings or events end with status 1, because the caller would otherwise
// believe that the results were kept.
TEST_F(CommandLineTest, TheSettingsFilesFaultsAreSaidOnStderr) {
    const std::string scenario = Write("walker.json", R"({"until": 3, "units": [
        {"class": "Riflemen", "side": "player", "x": -8}]})");
    // A corrupt file is moved aside, and the player is told.
    const std::string corrupt = Write("corrupt.json", "{not json");
    Outcome run = Nomansland("battle " + scenario + " --prefs " + corrupt);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("moved it to"), std::string::npos) << run.err;
    // The directory is fresh, so the first number is free and the moved file ends in 1.
    EXPECT_TRUE(std::filesystem::exists(corrupt + ".corrupt-1"));
    // The text written above does not hold this key, so finding it under the old name proves that
    // a new file took the place of the one moved aside.
    EXPECT_NE(Read(corrupt).find("RiflemenCreated"), std::string::npos) << "saved afresh";

    // A value of the wrong kind is named before it is dropped.
    const std::string wrong =
        Write("wrong.json", R"({"format": 1, "values": {"Side": {"int": "many"}}})");
    run = Nomansland("battle " + scenario + " --prefs " + wrong);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("\"Side\""), std::string::npos) << run.err;

    // A save that fails fails the run, with the reason.
    const std::string nowhere = (dir / "missing" / "prefs.json").string();
    // The directory "missing" is not created by the test, so the save fails with the system's own
    // reason, which must reach the player together with the path.
    run = Nomansland("battle " + scenario + " --prefs " + nowhere);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("could not be written to " + nowhere), std::string::npos) << run.err;
    // A full disk: files past 1 KiB cannot be written (the shell's ulimit, with the signal it sends
    // ignored), and these settings take more.
    const std::string large = Write(
        "large.json", R"({"until": 1, "prefs": {"Note": ")" + std::string(2000, 'x') + R"("}})");
    // The note alone is 2000 characters, against a limit of 1024 bytes, so the write fails part of
    // the way through and not at the opening of the file.
    const std::string full = (dir / "full.json").string();
    // An ignored signal and a file size limit both survive exec, so they hold for the game as
    // well. Without the trap, XFSZ would kill the game at the limit before it could give a reason.
    run = Nomansland("battle " + large + " --prefs " + full, "trap '' XFSZ; ulimit -f 1; ");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("could not be written to " + full), std::string::npos) << run.err;
    // A failed save must not leave half a settings file under the real name.
    EXPECT_FALSE(std::filesystem::exists(full));

    // So does an event stream that cannot be written.
    run = Nomansland("battle " + scenario + " --events /dev/full");
    // /dev/full can be opened, but writes to it fail for lack of space, so this fault shows only
    // when the events are written out.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("events could not be written"), std::string::npos) << run.err;
}

// Outside input that is no file, or too large a one, is refused with status 2 and the reason
// before anything runs, and never waits on it or reads it into memory without end.
TEST_F(CommandLineTest, InputThatIsNoFileOrTooLargeIsRefusedWithStatusTwo) {
    const std::string sample = std::string(NML_DATA_DIR) + "/scenarios/sample.json";
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    const std::string pipe = (dir / "pipe.json").string();
    const std::string large = Write("large.json", "{}" + std::string(16 * 1024 * 1024, ' '));
    const std::string prefs = Write("prefs.json", R"({"format": 1, "values": {"Note": {"text": ")" +
                                                      std::string(1024 * 1024, 'x') + R"("}}})");
    std::string trenches = "[";
    for (int i = 0; i < 33; ++i) trenches += (i ? ", " : "") + std::to_string(i * 0.5 - 8);
    trenches += "]";
    const std::string level =
        Write("level.json", R"({"level": {"TrenchPositionsX": )" + trenches + "}}");
    // A level file whose only level has too many trenches, where NML_DATA_DIR points.
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data / "LevelData");
    std::ofstream(data / "LevelData" / "LevelData.json")
        << R"({"levels": [{"Id": 3, "LevelWidth": 12, "TrenchPositionsX": )" << trenches
        << R"(, "PlayerUnitsNormal": [1, 1, 1, 1], "AiUnitsNormal": [1, 1, 1, 1],
            "AiUnitsNormalTimerAdditions": [0, 0, 0, 0],
            "AiUnitsNormalProbabilityModifier": [0.1, 0.8, 0.3, 0.7],
            "AiUnitsNormalMaxProbability": [0.9, 0.8, 0.6, 0.5],
            "AiUnitsSpecial": [0, 0, 0, 0, 0, 0], "IsRaining": false}]})";
    const std::string campaign = Write("campaign.json", R"({"campaignLevel": 3})");
    const std::string moved = "NML_DATA_DIR=" + data.string();
    struct Case {
        std::string arguments, says, environment = "";
    };
    for (const Case& c : {
             Case{"battle /dev/zero", "/dev/zero: cannot be read: it is a device, not a file"},
             Case{"play --scenario /dev/zero", "cannot be read: it is a device, not a file"},
             Case{"battle " + pipe, "cannot be read: it is a pipe"},
             Case{"battle " + dir.string(), "cannot be read: it is a folder, not a file"},
             Case{"battle " + large, "cannot be read: it is larger than 16 MiB"},
             Case{"battle " + sample + " --prefs " + prefs, "prefs.json: it is larger than 1 MiB"},
             Case{"battle " + level, "has 33 trenches; a level has at most 32"},
             Case{"battle " + campaign, "has 33 trenches; a level has at most 32", moved},
             Case{"play --level 3", "has 33 trenches; a level has at most 32", moved},
         }) {
        // Bounded in time too, so that a reader that waits or reads for ever fails here.
        const Outcome run = Nomansland(c.arguments, "", c.environment + " timeout 20");
        EXPECT_EQ(run.status, 2) << c.arguments << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

// A save the window's game cannot make is said on stderr and fails the run (the window shows it
// too); here the data folder would have to be made inside a file.
TEST_F(CommandLineTest, PlayWhoseProgressCannotBeSavedExitsWithStatusOne) {
#ifndef NML_HAVE_SDL
    GTEST_SKIP() << "the window is not part of this build";
#endif
    Write("file", "");
    // In a sanitizer build the video and font libraries keep allocations to the end of the
    // process (as in the window walks); the game's own memory is leak-checked by the unit tests.
    const std::string quiet = "export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0; ";
    const Outcome run =
        Nomansland("play --quit-after 1", quiet,
                   "XDG_DATA_HOME=" + (dir / "file").string() +
                       " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 60");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("play: the progress and statistics could not be saved: "),
              std::string::npos)
        << run.err;

    // With a data folder that takes the save, the same run ends with status 0.
    const Outcome saved = Nomansland(
        "play --quit-after 1", quiet,
        "XDG_DATA_HOME=" + dir.string() + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "nomansland" / "settings.json"));
}

TEST_F(CommandLineTest, PlayWithoutADisplaySaysSoWithStatusOne) {
#ifndef NML_HAVE_SDL
    // GTEST_SKIP returns from the test, so in a build without SDL the checks below are not
    // reached.
    GTEST_SKIP() << "the window is not part of this build";
#endif
    // Nomansland removes the display variables, so the answer is the same on a desktop as on a
    // machine without a screen.
    const Outcome run = Nomansland("play --seed 3");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
}

// A display that does not answer must not turn into an invisible window that runs for ever.
TEST_F(CommandLineTest, PlayOnADisplayThatDoesNotAnswerSaysSoWithStatusOne) {
#ifndef NML_HAVE_SDL
    GTEST_SKIP() << "the window is not part of this build";
#endif
    // Gives a display number from 7000 to 7999, far above those in normal use: process 12345 asks
    // for display :7345.
    const std::string nobody = "DISPLAY=:" + std::to_string(7000 + ::getpid() % 1000);
    for (const char* arguments : {"play", "play --probe"}) {
        // The dummy audio driver keeps the machine's sound device out of the test, so a missing
        // one cannot be the cause of the failure.
        const Outcome run = Nomansland(arguments, "", nobody + " SDL_AUDIODRIVER=dummy");
        EXPECT_EQ(run.status, 1) << arguments;
        EXPECT_NE(run.err.find("cannot open a window on the display \":"), std::string::npos)
            << arguments << ": " << run.err;
    }
}

}  // namespace
}  // namespace app
