// nomansland: the game in a window (play), a battle without one (battle).
#include <cstring>
#include <iostream>

#include "app/battle_runner.h"
#ifdef NML_HAVE_SDL
#include "app/play_command.h"
#include "platform/art/art_library.h"
#endif

namespace {

int Usage() {
    std::cerr << "usage:\n"
                 "  nomansland play [--size WxH] [--seed N] [--scenario FILE] "
                 "[--screenshot FILE --after SECONDS] [--probe]\n"
                 "  nomansland battle SCENARIO.json [--json] [--events FILE] [--prefs FILE]\n"
                 "  nomansland art-sheet FILE.png\n";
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
#ifdef NML_HAVE_SDL
    // Every picture the game draws, on one contact sheet, for the people who make them.
    if (command == "art-sheet" && argc == 3) {
        return platform::ArtLibrary::Build().WriteArtSheet(argv[2]) ? 0 : 1;
    }
#endif
    return Usage();
}
