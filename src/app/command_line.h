#pragma once
// The `nomansland` command line: its commands, their options and the exit statuses.

namespace app {

// Parses argv and runs the command it names. --help / -h on the program or on a command prints
// its usage and returns 0; --version prints the version; a command line that is refused prints
// the reason on stderr and returns 2. Otherwise returns the command's own status.
int RunCommandLine(int argc, char** argv);

}  // namespace app
