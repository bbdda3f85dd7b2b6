#pragma once
// Small JSON file utility: reads packaged resources (the level file) and saves, loads and deletes
// data files in the game's private data folder ("<user data folder>/data/<name>.txt"). Records map
// to JSON field by field through their to_json / from_json. Nothing here ever reaches the player:
// failures are logged and the operation returns its empty result.
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace game {

class DataSaver {
  public:
    // The level file and the data files are the game's own small records (the 26 campaign levels
    // take 12 KB): past this a file is no file of the game's and is refused unread.
    static constexpr std::size_t kMostFileBytes = 1024 * 1024;

    // The record read from the packaged resource at a path without extension ("LevelData/LevelData"
    // is data/LevelData/LevelData.json); nothing when it is missing, not plain ASCII, not JSON or
    // not a valid record, each with its logged reason.
    template <class T>
    static std::optional<T> loadDataResources(const std::string& fullDataPath) {
        const std::optional<std::string> text = ReadResource(fullDataPath);
        if (!text) return std::nullopt;
        return Decode<T>(*text, ForLog(fullDataPath));
    }

    // The same record read without a word in the log (a tool checking a name before a battle);
    // why says what is wrong when nothing comes back.
    template <class T>
    static std::optional<T> PeekResource(const std::string& fullDataPath, std::string& why) {
        const std::optional<std::string> text = PeekResourceText(fullDataPath, why);
        if (!text) return std::nullopt;
        for (const char c : *text) {
            if (static_cast<unsigned char>(c) > 127) {
                why = "not plain ASCII";
                return std::nullopt;
            }
        }
        try {
            return nlohmann::json::parse(*text).get<T>();
        } catch (const std::exception& e) {
            why = e.what();
            return std::nullopt;
        }
    }

    template <class T>
    static void saveDataPersistantPath(const T& dataToSave, const std::string& dataFileName) {
        WriteDataFile(dataFileName, nlohmann::json(dataToSave).dump(4, ' ', true));
    }

    // The record of the data file, or the empty value of T.
    template <class T>
    static T loadDataPersistentPath(const std::string& dataFileName) {
        const std::optional<std::string> text = ReadDataFile(dataFileName);
        if (!text) return T{};
        return Decode<T>(*text, ForLog(DataFilePath(dataFileName).string())).value_or(T{});
    }

    static bool deleteDataPersistantPath(const std::string& dataFileName);

    // Where packaged resources are read from; tests may point it elsewhere.
    static std::filesystem::path ResourceFolder();
    static void SetResourceFolder(std::filesystem::path folder);
    // <private data folder>/data/<name>.txt
    static std::filesystem::path DataFilePath(const std::string& dataFileName);
    // A path as the log shows it: every "/" turned into a backslash.
    static std::string ForLog(const std::string& path);

  private:
    template <class T>
    static std::optional<T> Decode(const std::string& text, const std::string& where) {
        const std::optional<nlohmann::json> j = ParseAscii(text, where);
        if (!j) return std::nullopt;
        try {
            return j->get<T>();
        } catch (const std::exception& e) {
            Refuse(where, e.what());
            return std::nullopt;
        }
    }
    static std::optional<std::string> ReadResource(const std::string& fullDataPath);
    static std::optional<std::string> PeekResourceText(const std::string& fullDataPath,
                                                       std::string& why);
    static std::optional<std::string> ReadDataFile(const std::string& dataFileName);
    static void WriteDataFile(const std::string& dataFileName, const std::string& text);
    static std::optional<nlohmann::json> ParseAscii(const std::string& text,
                                                    const std::string& where);
    static void Refuse(const std::string& where, const std::string& why);
};

}  // namespace game
