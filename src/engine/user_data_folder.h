#pragma once

#include <filesystem>

namespace engine {

// The folder where the game keeps what it remembers between runs: $XDG_DATA_HOME/nomansland when
// XDG_DATA_HOME is set to an absolute path, else $HOME/.local/share/nomansland (a relative
// XDG_DATA_HOME is ignored, as the XDG base directory rules ask). Creates the folder when it is
// missing; a folder that cannot be created is reported as an error and its path still returned,
// so the save that follows fails and reports too. With no HOME either, the game warns and uses
// a folder in the system's temporary directory.
std::filesystem::path UserDataFolder();

}  // namespace engine
