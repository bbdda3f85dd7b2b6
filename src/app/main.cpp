// nomansland: the game in a window (play), a battle without one (battle).
#include <cstring>
#include <iostream>

#include "app/battle_runner.h"
#ifdef NML_HAVE_SDL
#include "app/play_command.h"
#endif

namespace {

int Usage() {
    std::cerr << "usage:\n"
                 "  nomansland play [--size WxH] [--seed N] [--scenario FILE] "
                 "[--screenshot FILE --after SECONDS] [--probe]\n"
                 "  nomansland battle SCENARIO.json [--json] [--events FILE] [--prefs FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "battle") return app::BattleCommand(argc - 2, argv + 2);
    if (command == "play") {
#ifdef NML_HAVE_SDL
        return app::PlayCommand(argc - 2, argv + 2);
#else
        std::cerr << "The window is not part of this build. Run a headless battle instead:\n"
                     "  nomansland battle data/scenarios/sample.json --json\n";
        return 1;
#endif
    }
    return Usage();
}
