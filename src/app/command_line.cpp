/*
 * Builds the CLI11 parser, parses argv and hands the result to the code that runs the command. The
 * option-adding functions bind options by reference to structs that live in RunCommandLine, so
 * parsing fills those structs in place and they have to outlive the parse. RunCommandLine
 * registers the commands first, turns away an unknown first word itself, then parses and
 * dispatches on the subcommand found. Refused input ends as status 2, whereas ArtSheet, and Play
 * in a build without the window, report 1 when they cannot do their work.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/battle_runner.h"
#include "app/host_join_command.h"
#include "app/play_command.h"
#include "app/runner_names.h"
#ifdef NML_HAVE_SDL
#include "platform/art/art_library.h"
#endif

namespace app {
namespace {

// Command-line refusals share one status, whatever CLI11's own code for the fault.
constexpr int kRefused = 2;
// Beyond this many battles at once the machine only thrashes.
constexpr int kMostJobs = 1024;
// A day of game or real time: longer waits are typing mistakes.
constexpr double kLongestWait = 86400;

// "WIDTHxHEIGHT", each 64 to 8192.
bool ParseWindowSize(const std::string& text, int& w, int& h) {
    const char* end = text.data() + text.size();
    const auto width = std::from_chars(text.data(), end, w);
    // from_chars stops at the first character that is no digit, so for "1280x720" ptr rests on the
    // 'x'. Testing ptr against end first keeps "1280" from being read past its last character.
    if (width.ec != std::errc() || width.ptr == end || *width.ptr != 'x') return false;
    const auto height = std::from_chars(width.ptr + 1, end, h);
    // The height must use up the rest of the text, which refuses "1280x720p". A minus sign does
    // get through from_chars, and the lower bound of 64 then refuses it.
    return height.ec == std::errc() && height.ptr == end && w >= 64 && h >= 64 && w <= 8192 &&
           h <= 8192;
}

// A real in [low, high]; unlike CLI::Range it also refuses "nan".
CLI::Validator FiniteRange(double low, double high) {
    // CLI11 takes an empty string from a validator as acceptance and other text as the reason for
    // refusal.
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            double value = 0;
            // Both range comparisons are false for NaN, so without isfinite it would pass as in
            // range.
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < low ||
                value > high) {
                return "must be a number from " + CLI::detail::to_string(low) + " to " +
                       CLI::detail::to_string(high);
            }
            return {};
        },
        "");
}

// Whole numbers only: CLI11 alone would wrap "-1" and ignore what overflows.
bool ParseSeed(const std::string& text, unsigned long long& seed) {
    // The largest 64-bit value, 18446744073709551615, has 20 digits, so longer text is refused
    // before conversion, leading zeros included.
    if (text.empty() || text.size() > 20 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // strtoull sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would refuse a good seed. The check still matters at 20 digits:
    // 99999999999999999999 passes the length test and overflows here.
    errno = 0;
    seed = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0;
}

void AddPlayCommand(CLI::App& program, PlayOptions& o) {
    CLI::App* play = program.add_subcommand("play", "Play in a window");
    // The callback runs during program.parse, long after this function has returned, so it may
    // capture o, which the caller owns, but no local. The ValidationError it throws is a
    // ParseError, which RunCommandLine catches and turns into status 2.
    play->add_option_function<std::string>(
            "--size",
            [&o](const std::string& text) {
                if (!ParseWindowSize(text, o.width, o.height))
                    throw CLI::ValidationError("--size",
                                               "takes WIDTHxHEIGHT from 64x64 to "
                                               "8192x8192, e.g. 1280x720");
            },
            "Window size (default: the remembered size)")
        ->type_name("WxH");
    play->add_option_function<std::string>(
            "--seed",
            [&o](const std::string& text) {
                if (!ParseSeed(text, o.seed))
                    throw CLI::ValidationError(
                        "--seed", "takes a whole number from 0 to " + std::to_string(~0ull));
            },
            "Seed of the battle's random draws (default: 1)")
        ->type_name("N");
    // The option pointer is kept so that --level can exclude it: a command line that gives both is
    // refused.
    CLI::Option* scenario =
        play->add_option("--scenario", o.scenario,
                         "Play a headless runner's scenario in the window instead of the main menu "
                         "battle")
            ->type_name("FILE");
    play->add_option("--level", o.level,
                     "Fight this campaign level instead of starting at the main menu")
        ->check(CLI::Range(1, 26))
        ->type_name("N")
        ->excludes(scenario);
    play->add_option("--record", o.record,
                     "Write the battle played as a scenario that `battle` and `play --scenario` "
                     "replay")
        ->type_name("FILE");
    CLI::Option* screenshot =
        play->add_option("--screenshot", o.screenshot, "Save the frame shown at --after and quit")
            ->type_name("FILE.png");
    // The default comes from the struct's own initial value, so help and behaviour cannot drift
    // apart. Because of needs, --after without --screenshot is refused.
    play->add_option("--after", o.after, "Game seconds before the screenshot")
        ->check(FiniteRange(0, kLongestWait))
        ->default_val(o.after)
        ->type_name("SECONDS")
        ->needs(screenshot);
    play->add_option("--quit-after", o.quitAfter, "Close the window after this many real seconds")
        ->check(FiniteRange(0, kLongestWait))
        ->type_name("SECONDS");
    play->add_option("--trace-input", o.traceInput,
                     "Write every battlefield tap and camera move as JSON lines")
        ->type_name("FILE");
    play->add_option("--trace-frames", o.traceFrames,
                     "Write each frame's simulation, drawing and presenting time as JSON lines")
        ->type_name("FILE");
    play->add_option("--shots", o.shotsFolder,
                     "F12 saves the frame shown into this folder as shot-1.png, shot-2.png, ...")
        ->type_name("FOLDER");
    // Not in the help: it only shows that one loop steps two battles that keep to themselves.
    play->add_option("--second-battle", o.secondBattle, "")->type_name("SCENARIO")->group("");
    play->add_flag("--probe", o.probe, "Only check that a window can be opened (status 0 or 1)");
    play->add_flag("--hidden", o.hidden, "Keep the window hidden");
}

void AddBattleCommand(CLI::App& program, BattleOptions& o) {
    CLI::App* battle = program.add_subcommand(
        "battle", "Run battles without a window, as fast as the machine allows, and report them");
    // A name without dashes makes this positional, and with required a bare `battle` is refused
    // during parsing.
    battle->add_option("scenarios", o.scenarios, "Scenario files (JSON), one battle each")
        ->required()
        ->type_name("SCENARIO.json");
    battle->add_flag("--json", o.json,
                     "Print the report as JSON (an array of reports for several scenarios)");
    battle
        ->add_option("--events", o.eventsFile,
                     "Write the battle's events as JSON lines (one scenario only)")
        ->type_name("FILE");
    battle
        ->add_option("--prefs", o.prefsFile,
                     "Read and write the stored settings in this file (one scenario only)")
        ->type_name("FILE");
    battle->add_option("--jobs,-j", o.jobs, "Battles run at once")
        ->check(CLI::Range(1, kMostJobs))
        ->default_val(o.jobs)
        ->type_name("N");
}

int Play(const PlayOptions& o) {
#ifdef NML_HAVE_SDL
    return PlayCommand(o);
#else
    ScenarioError error;
    // Even without a window the scenario is read, so a bad file gets its own message and status 2,
    // while a good one goes on to the missing-window message and status 1.
    if (!o.scenario.empty() && !ReadScenarioFile(o.scenario, error)) {
        std::cerr << "play: " << o.scenario << ": " << error.message << "\n";
        return kRefused;
    }
    std::cerr << "The window is not part of this build. Run a headless battle instead:\n"
                 "  nomansland battle data/scenarios/sample.json --json\n";
    return 1;
#endif
}

int ArtSheet(const std::string& file) {
#ifdef NML_HAVE_SDL
    if (platform::ArtLibrary::Build().WriteArtSheet(file)) return 0;
    std::cerr << "art-sheet: the sheet could not be written to " << file << "\n";
#else
    (void)file;
    std::cerr << "art-sheet: the pictures are not part of this build\n";
#endif
    return 1;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App program("No Man's Land: First World War trench warfare", "nomansland");
    program.set_version_flag("--version", std::string("nomansland ") + NML_VERSION);
    // Exactly one command per run; the dispatch at the end relies on it.
    program.require_subcommand(1);
    PlayOptions play;
    AddPlayCommand(program, play);
    BattleOptions battle;
    AddBattleCommand(program, battle);
    std::string sheet;
    program.add_subcommand("art-sheet", "Lay out every picture the game draws on one sheet")
        ->add_option("file", sheet, "Where to write the sheet")
        ->required()
        ->type_name("FILE.png");
    HostJoinOptions hostJoin;
    // AddHostJoinCommands sets both pointers; they are dereferenced after parsing to tell which of
    // the two commands was given.
    CLI::App* host = nullptr;
    CLI::App* join = nullptr;
    AddHostJoinCommands(program, hostJoin, &host, &join);

    // CLI11 would only say that a command is missing.
    const std::string first = argc > 1 ? argv[1] : "";
    const auto named = [&first](CLI::App* command) { return command->check_name(first); };
    // check_name lets CLI11 decide what counts as a match, so this test agrees with the parser. An
    // empty first word, or one starting with '-' such as --help, is left for parse to deal with.
    if (!first.empty() && first[0] != '-' && program.get_subcommands(named).empty()) {
        std::cerr << "unknown command \"" << first
                  << "\" (commands: play, battle, host, join, art-sheet)\n"
                     "Run with --help for more information.\n";
        return kRefused;
    }
    try {
        program.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 raises --help and --version as ParseErrors too. exit prints the text that belongs
        // to the error and returns 0 for those two; other codes, such as 105 for a failed
        // validation, become 2.
        const int status = program.exit(e);
        return status == 0 ? 0 : kRefused;
    }
    if (program.got_subcommand("play")) return Play(play);
    if (program.got_subcommand("battle")) return RunBattleFiles(battle);
    if (host->parsed() || join->parsed()) return RunHostJoin(hostJoin, host->parsed());
    // Since one command is required and the other four have been tested, only art-sheet can reach
    // this line.
    return ArtSheet(sheet);
}

}  // namespace app
