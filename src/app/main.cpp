// nomansland: the game in a window (play), battles without one (battle), the art sheet.
#include "app/command_line.h"

int main(int argc, char** argv) {
    return app::RunCommandLine(argc, argv);
}
