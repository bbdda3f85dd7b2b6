#pragma once
// `nomansland play`: the game in a window, from its main menu, or straight into the campaign
// level or the scenario asked for, in which the player makes every unit with the battle screen's
// buttons.
#include <optional>
#include <string>

#include "app/multiplayer_game.h"

namespace app {

struct PlayOptions {
    // Open at the two-player screens, hosting or joining at once (`host` and `join`).
    std::optional<DeviceOptions> multiplayer;
    int width = 0;  // 0: the remembered window size
    int height = 0;
    unsigned long long seed = 1;
    std::string screenshot;  // write the frame shown at `after` game seconds and quit
    double after = 5;
    bool probe = false;  // only check that a window can be opened
    bool hidden = false;
    // Writes every battlefield tap and camera move as JSON lines, so a script that drives the
    // window can check what the game understood.
    std::string traceInput;
    // Writes each frame's simulation, drawing and presenting time (ms) as JSON lines.
    std::string traceFrames;
    // F12 saves the frame shown here as shot-1.png, shot-2.png, ...
    std::string shotsFolder;
    double quitAfter = 0;  // real seconds; 0: run until closed
    // Watch a headless runner's scenario in the window instead (and play on in it).
    std::string scenario;
    // Campaign level to fight (1 to 26); 0: the freeplay battle.
    int level = 0;
    // Write the battle played (seed, settings, every action with its game time) as a scenario.
    std::string record;
    // A debugging aid: a headless battle of this scenario stepped by the window's loop beside
    // the window's own, its report written into the input trace when it ends.
    std::string secondBattle;
};

// Returns the exit status: 1 when no window can be opened or what the game remembers could not be
// saved, 2 for a scenario that is refused.
int PlayCommand(const PlayOptions& options);

}  // namespace app
