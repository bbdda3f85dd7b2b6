#pragma once
// `nomansland play`: the game in a window. Until the menus exist it opens on a skirmish over three
// trenches where both sides keep sending riflemen and machine gunners.
namespace app {

struct PlayOptions {
    int width = 0;  // 0: the remembered window size
    int height = 0;
    unsigned long long seed = 1;
    const char* screenshot = nullptr;  // write the frame shown at `after` game seconds and quit
    double after = 5;
    bool probe = false;  // only check that a window can be opened
    bool hidden = false;
    // Writes every battlefield tap and camera move as JSON lines, so a script that drives the
    // window can check what the game understood.
    const char* traceInput = nullptr;
    double quitAfter = 0;  // real seconds; 0: run until closed
    // Watch a headless runner's scenario in the window instead of the skirmish.
    const char* scenario = nullptr;
};

// Parses the options after "play"; false (with a message on stderr) on a bad option.
bool ParsePlayOptions(int argc, char** argv, PlayOptions& options);
int PlayCommand(int argc, char** argv);

}  // namespace app
