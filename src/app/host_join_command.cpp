/*
 * Defines the host and join commands and turns their parsed options into a DeviceOptions for one
 * of two paths. Without --headless the window opens through PlayCommand; with it,
 * RunHeadlessDevice plays the bot. AddHostJoinCommands has to run before the parse and RunHostJoin
 * after it, since both work on the same HostJoinOptions. Combinations that the parser lets through
 * are refused in RunHostJoin with status 2.
 */
#include "app/host_join_command.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/multiplayer_game.h"
#include "app/play_command.h"

namespace app {

namespace {
constexpr int kRefused = 2;

void AddDeviceOptions(CLI::App& c, HostJoinOptions& o) {
    c.add_flag("--headless", o.headless, "Play without a window (needs --player bot)");
    c.add_option("--player", o.player, "Who plays this device's side: bot")
        ->check(CLI::IsMember({"bot"}))
        ->type_name("bot");
    c.add_option("--skill", o.skill, "The bot's skill, 0 to 1")
        ->check(CLI::Range(0.0, 1.0))
        ->default_val(o.skill)
        ->type_name("S");
    c.add_flag("--json", o.json, "Print the device's report as JSON");
    c.add_option("--seed", o.seed, "Seed of this device's random draws")->type_name("N");
    c.add_option("--max-seconds", o.maxSeconds, "Give up after this many seconds")
        ->check(CLI::Range(1.0, 86400.0))
        ->default_val(o.maxSeconds)
        ->type_name("SECONDS");
    // Kept so that --after can require it.
    CLI::Option* shot = c.add_option("--screenshot", o.screenshot,
                                     "Save the window's frame at --after and quit")
                            ->type_name("FILE.png");
    c.add_option("--after", o.after, "Seconds before the screenshot")
        ->check(CLI::Range(0.0, 86400.0))
        ->default_val(o.after)
        ->type_name("SECONDS")
        ->needs(shot);
}
}  // namespace

void AddHostJoinCommands(CLI::App& program, HostJoinOptions& o, CLI::App** host, CLI::App** join) {
    *host = program.add_subcommand("host", "Host a two-player game on this device");
    (*host)
        ->add_option("--port", o.port, "The port the game listens on")
        ->check(CLI::Range(1u, 65535u))
        ->default_val(o.port)
        ->type_name("N");
    // Both commands bind to the same struct; this works because the program accepts only one
    // command per run.
    AddDeviceOptions(**host, o);
    *join = program.add_subcommand("join", "Join a two-player game hosted on another device");
    (*join)
        ->add_option("address", o.address, "The host's address, with its port if not 7777")
        ->required()
        ->type_name("ADDRESS[:PORT]");
    AddDeviceOptions(**join, o);
}

int RunHostJoin(const HostJoinOptions& o, bool host) {
    DeviceOptions d;
    d.role = host ? DeviceRoleChoice::Host : DeviceRoleChoice::Client;
    // The option's range check, 1 to 65535, makes this narrowing lossless.
    d.port = static_cast<uint16_t>(o.port);
    if (!host) {
        std::string error;
        // ParseAddress changes the port only when the text names one: "pc:8000" gives 8000, while
        // "pc" leaves the 7777 that d.port already holds, as join has no --port option.
        if (!ParseAddress(o.address, d.address, d.port, error)) {
            std::cerr << "join: " << error << "\n";
            return kRefused;
        }
    }
    if (!o.headless) {
        // The bot plays only headless and headless has only the bot, so either option without the
        // other is refused, here or below.
        if (!o.player.empty()) {
            std::cerr << (host ? "host" : "join") << ": --player bot needs --headless\n";
            return kRefused;
        }
#ifdef NML_HAVE_SDL
        // The window opens at the lobby: hosting at once, or joining the address.
        PlayOptions play;
        d.bot = false;
        d.lanDiscovery = true;
        play.multiplayer = d;
        play.screenshot = o.screenshot;
        play.after = o.after;
        return PlayCommand(play);
#else
        std::cerr << (host ? "host" : "join")
                  << ": the window is not part of this build; run with --headless --player bot\n";
        return 1;
#endif
    }
    if (o.player != "bot") {
        std::cerr << (host ? "host" : "join") << ": --headless needs --player bot\n";
        return kRefused;
    }
    d.bot = true;
    d.skill = o.skill;
    d.seed = o.seed;
    // Makes RunHeadlessDevice sleep to a 60-per-second beat instead of stepping flat out. It turns
    // maxSeconds into a frame limit: the default 1800 allows 108000 frames.
    d.realTime = true;
    return RunHeadlessDevice(d, o.json, o.maxSeconds);
}

}  // namespace app
