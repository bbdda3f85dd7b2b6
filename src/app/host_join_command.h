#pragma once
// `nomansland host [--port N]` and `nomansland join ADDRESS[:PORT]`: one device of the two-player
// game. With `--headless --player bot` the device plays one battle without a window and prints
// its report.
#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace app {

struct HostJoinOptions {
    std::string address;  // join only: ADDRESS[:PORT]
    unsigned port = 7777;
    bool headless = false;
    std::string player;
    double skill = 0.5;
    bool json = false;
    unsigned long long seed = 1;
    double maxSeconds = 1800;
    // The window's picture at `after` seconds, then quit.
    std::string screenshot;
    double after = 5;
};

// Adds both commands; host and join are the two names it returns through the pointers.
void AddHostJoinCommands(CLI::App& program, HostJoinOptions& options, CLI::App** host,
                         CLI::App** join);
// Runs the command given; the exit status.
int RunHostJoin(const HostJoinOptions& options, bool host);

}  // namespace app
