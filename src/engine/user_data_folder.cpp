/*
 * Chooses a base folder from the environment and creates the game's own folder inside it, looking
 * afresh at each call.
 */
#include "engine/user_data_folder.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/log.h"

namespace engine {
namespace {

constexpr const char* kGameFolder = "nomansland";

std::filesystem::path BaseFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // An empty value counts as unset, and the null test must come first because the next one reads
    // the string.
    if (dataHome != nullptr && *dataHome != '\0' && std::filesystem::path(dataHome).is_absolute()) {
        return dataHome;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".local" / "share";
    std::error_code error;
    // With an error_code this returns an empty path on failure instead of throwing.
    const auto temporary = std::filesystem::temp_directory_path(error);
    Log::Warning("HOME is not set: keeping the game's data in the temporary folder " +
                 temporary.string());
    return temporary;
}

}  // namespace

std::filesystem::path UserDataFolder() {
    const auto folder = BaseFolder() / kGameFolder;
    std::error_code error;
    // Makes missing parents too; a folder that already exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        Log::Error("Cannot create the game's data folder \"" + folder.string() +
                   "\": " + error.message());
    }
    return folder;
}

}  // namespace engine
