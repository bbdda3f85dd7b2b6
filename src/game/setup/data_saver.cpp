/*
 * Moves text between the disk and the templates in the header, which convert it to and from
 * records. Both kinds of read go through Slurp, which applies the size limit and words the reason
 * for a failure; text loaded with logging then passes ParseAscii on its way to a record. The
 * resource root is the one piece of state kept here, so SetResourceFolder must run before the
 * reads it is meant to affect.
 */
#include "game/setup/data_saver.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/bounded_file.h"
#include "engine/log.h"
#include "engine/user_data_folder.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The packaged resources: the build's data folder, or the one NML_DATA_DIR names (a game moved
// away from its build).
fs::path& ResourceRoot() {
    // Runs once, on the first call, so a later change of the environment variable has no effect. A
    // variable that is set but blank counts as unset, and the build's folder is used.
    static fs::path root = [] {
        const char* moved = std::getenv("NML_DATA_DIR");
        return fs::path(moved && *moved ? moved : NML_DATA_DIR);
    }();
    return root;
}

fs::path DataFolder() {
    return engine::UserDataFolder() / "data";
}

// The whole file, or nothing with the reason.
std::optional<std::string> Slurp(const fs::path& path, std::string& why) {
    // A missing file is told apart from one that is there but cannot be taken, whose reason comes
    // from the reader. Either way why is filled before the empty result; on success it is left
    // alone.
    engine::BoundedRead file = engine::ReadBoundedFile(path, DataSaver::kMostFileBytes);
    if (file.status == engine::BoundedRead::Status::Missing) {
        why = "cannot open " + path.string() + ": it does not exist";
        return std::nullopt;
    }
    if (!file.Read()) {
        why = path.string() + " " + file.problem;
        return std::nullopt;
    }
    return std::move(file.text);
}

}  // namespace

fs::path DataSaver::ResourceFolder() {
    return ResourceRoot();
}

void DataSaver::SetResourceFolder(fs::path folder) {
    ResourceRoot() = std::move(folder);
}

// The extension is joined as text, so a dot in the name survives: "save.1" gives "save.1.txt".
fs::path DataSaver::DataFilePath(const std::string& dataFileName) {
    return DataFolder() / (dataFileName + ".txt");
}

std::string DataSaver::ForLog(const std::string& path) {
    std::string out = path;
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
    return out;
}

void DataSaver::Refuse(const std::string& where, const std::string& why) {
    engine::Log::Error("Data refused from: " + where + ": " + why);
}

// The scan runs before the parser because JSON itself allows bytes above 127 inside strings. The
// message gives the offset, from 0, of the first such byte. Text written by saveDataPersistantPath
// passes, since it is dumped with such characters escaped.
std::optional<nlohmann::json> DataSaver::ParseAscii(const std::string& text,
                                                    const std::string& where) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) > 127) {
            Refuse(where, "not plain ASCII (byte " + std::to_string(i) + ")");
            return std::nullopt;
        }
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        Refuse(where, std::string("not JSON: ") + e.what());
        return std::nullopt;
    }
}

std::optional<std::string> DataSaver::ReadResource(const std::string& fullDataPath) {
    std::string why;
    std::optional<std::string> text = Slurp(ResourceRoot() / (fullDataPath + ".json"), why);
    if (!text) {
        engine::Log::Warning("Failed To Load Data from: " + ForLog(fullDataPath));
        engine::Log::Warning("Error: " + why);
        return std::nullopt;
    }
    engine::Log::Info("Loaded Data from: " + ForLog(fullDataPath));
    return text;
}

// Logs nothing: the reason goes back through why, and the ASCII check and the parsing are left to
// PeekResource.
std::optional<std::string> DataSaver::PeekResourceText(const std::string& fullDataPath,
                                                       std::string& why) {
    return Slurp(ResourceRoot() / (fullDataPath + ".json"), why);
}

std::optional<std::string> DataSaver::ReadDataFile(const std::string& dataFileName) {
    const fs::path path = DataFilePath(dataFileName);
    std::error_code ec;
    if (!fs::is_directory(DataFolder(), ec)) {
        engine::Log::Warning("Directory does not exist");
        return std::nullopt;
    }
    if (!fs::exists(path, ec)) {
        engine::Log::Info("File does not exist");
        return std::nullopt;
    }
    std::string why;
    std::optional<std::string> text = Slurp(path, why);
    if (!text) {
        engine::Log::Warning("Failed To Load Data from: " + ForLog(path.string()));
        engine::Log::Warning("Error: " + why);
        return std::nullopt;
    }
    engine::Log::Info("Loaded Data from: " + ForLog(path.string()));
    return text;
}

void DataSaver::WriteDataFile(const std::string& dataFileName, const std::string& text) {
    const fs::path path = DataFilePath(dataFileName);
    std::error_code ec;
    std::string why;
    // If the folder has to be made, create_directories sets ec anew, so the test below sees its
    // result and not that of the lookup.
    if (!fs::is_directory(DataFolder(), ec)) fs::create_directories(DataFolder(), ec);
    if (ec) {
        why = ec.message();
    } else {
        // Written beside the file and renamed over it, so a failed save leaves the old file.
        const fs::path temporary = path.string() + ".tmp";
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        // Tested after close because buffered text may be written out only then. A file that could
        // not be opened shows up here too, as the stream stays failed.
        if (!out) {
            why = "cannot write " + temporary.string();
        } else {
            // Both names are in the same folder, so the rename need not cross file systems.
            fs::rename(temporary, path, ec);
            if (ec) why = ec.message();
        }
        // The reason is already kept as text in why, so ec can be reused here without losing it.
        if (!why.empty()) fs::remove(temporary, ec);
    }
    if (!why.empty()) {
        engine::Log::Warning("Failed To PlayerInfo Data to: " + ForLog(path.string()));
        engine::Log::Warning("Error: " + why);
        return;
    }
    engine::Log::Info("Saved Data to: " + ForLog(path.string()));
}

bool DataSaver::deleteDataPersistantPath(const std::string& dataFileName) {
    const fs::path path = DataFilePath(dataFileName);
    std::error_code ec;
    if (!fs::is_directory(DataFolder(), ec)) {
        engine::Log::Warning("Directory does not exist");
        return false;
    }
    if (!fs::exists(path, ec)) {
        engine::Log::Info("File does not exist");
        return false;
    }
    // remove returns false without an error when the file vanished after the exists test, so both
    // its result and ec are looked at.
    if (!fs::remove(path, ec) || ec) {
        engine::Log::Warning("Failed To Delete Data: " +
                             (ec ? ec.message() : std::string("not removed")));
        return false;
    }
    engine::Log::Info("Data deleted from: " + ForLog(path.string()));
    return true;
}

}  // namespace game
