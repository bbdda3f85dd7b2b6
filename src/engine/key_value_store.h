#pragma once

#include <concepts>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A key of the store and the kind of value it holds: the game declares each of its keys once, and
// reads and writes them through these, so a misspelt key or one read as the wrong kind does not
// compile. `fallback` is the value the game takes for the key where a missing key must not read 0
// (GetOrFallback, StoreFallbackIfMissing); a plain Get still reads what the store holds.
template <class T>
struct StoredKey {
    std::string_view name;
    T fallback{};
};
using IntKey = StoredKey<int>;
using RealKey = StoredKey<float>;
using TextKey = StoredKey<std::string_view>;

// Everything the game remembers between runs: the player's settings, the campaign's progress and
// upgrades, one-time flags and the lifetime statistics. Each key holds one value of one kind: a
// 32-bit int (flags are 1 or 0), a float, or a text. A missing key reads 0 / 0.0f / "", and so
// does a key read as another kind than the one it holds. Writing a key with another kind replaces
// its value. Every write is visible to every later read at once; it reaches the disk only when
// the game calls Save() or SaveIfDirty() (at scene changes and at quit), never on each write,
// since a battle bumps its counters for every soldier.
//
// The JSON shape of the values, used by ToJson() and inside the saved file, tags each value with
// its kind so that an int 6 and a real 6.0 stay apart:
//
//     {"BrightnesSlider": {"real": 6.2}, "Side": {"int": 1}, "Name": {"text": "Haig"}}
//
// The file is {"format": 1, "values": <that object>}. Reals are written with the fewest digits
// that read back as the same float (6.2f is written 6.2). Reals that are not finite cannot be
// written in JSON: they come out as null and are skipped on the next load. Texts that are not
// valid UTF-8 are saved with the bad bytes replaced by U+FFFD.
//
// Not thread-safe: a store belongs to one battle at a time.
class KeyValueStore {
  public:
    // A settings file larger than this is no file the game wrote: the game's own settings and
    // statistics take about 2 KB, a scenario's stored settings a few more.
    static constexpr std::size_t kMostFileBytes = 1024 * 1024;

    // A store that lives only in memory (tests, the headless runner without --prefs). Save() does
    // nothing and succeeds.
    static KeyValueStore InMemory();

    // A store kept in the JSON file at `file`. A missing file is an empty store. A file that is not
    // valid JSON or not of the shape above is renamed to "<name>.corrupt-<n>" (the first free n,
    // from 1) with a warning, and the store starts empty. A file that exists but cannot be read
    // (not a regular file, larger than kMostFileBytes, unreadable) is reported as an error and
    // left alone; the store starts empty and refuses to save over it, so a passing fault never
    // wipes the player's progress. A value of the wrong JSON type inside an
    // otherwise fine file is skipped with a warning naming its key (the next save leaves it out).
    static KeyValueStore OpenFile(std::filesystem::path file);
    // An in-memory store holding what OpenFile would load from a file with this text (nothing for a
    // text it would move aside or one larger than kMostFileBytes), warnings included; for tools and
    // fuzzing the loader.
    static KeyValueStore FromText(std::string_view text);

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    // A moved-from store is an empty in-memory store.
    KeyValueStore(KeyValueStore&& other) noexcept;
    KeyValueStore& operator=(KeyValueStore&& other) noexcept;
    // Does not save: the game saves at quit. A store that goes stops being the store of the
    // worlds entered on this thread.
    ~KeyValueStore();

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    std::string GetString(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Read-modify-write of a counter: reads the key as an int and writes the value plus one,
    // returning it. Past the largest int the counter wraps to the smallest.
    int Increment(std::string_view key);

    // The same through a declared key. Values must be of the key's own kind: an int for an
    // IntKey, a float for a RealKey, a text for a TextKey.
    template <class T>
    bool Has(const StoredKey<T>& key) const {
        return HasKey(key.name);
    }
    int Get(const IntKey& key) const { return GetInt(key.name); }
    float Get(const RealKey& key) const { return GetFloat(key.name); }
    std::string Get(const TextKey& key) const { return GetString(key.name); }
    void Set(const IntKey& key, std::same_as<int> auto value) { SetInt(key.name, value); }
    void Set(const RealKey& key, std::same_as<float> auto value) { SetFloat(key.name, value); }
    void Set(const TextKey& key, std::string_view value) { SetString(key.name, value); }
    int Increment(const IntKey& key) { return Increment(key.name); }
    // The key's value, or its fallback when it is missing.
    template <class T>
    auto GetOrFallback(const StoredKey<T>& key) const {
        return Has(key) ? Get(key) : decltype(Get(key))(key.fallback);
    }
    // Stores the key's fallback when it is missing; true when it did.
    template <class T>
    bool StoreFallbackIfMissing(const StoredKey<T>& key) {
        if (Has(key)) return false;
        Set(key, key.fallback);
        return true;
    }

    // Every stored key, sorted by byte order.
    std::vector<std::string> Keys() const;
    // Every stored key with its kind-tagged value (shape above), sorted.
    nlohmann::json ToJson() const;

    // Writes the whole store to its file: to "<name>.tmp" in the same folder first, flushed to the
    // disk, then renamed over the old file, so a crash leaves either the old file or the new one.
    // A failure (folder missing or not writable, disk full, a text larger than kMostFileBytes that
    // the next start could not load, ...) is logged as an error, returns false, leaves the old
    // file as it was and keeps the store dirty so a later save retries; SaveProblem() says why.
    // An in-memory store does nothing and returns true.
    bool Save();
    // The file's text as Save() writes it.
    std::string ToText() const;
    // Saves only when something changed since the last load or save; true when nothing needed
    // saving or the save succeeded.
    bool SaveIfDirty();
    // True when a write changed the store since it was loaded or last saved. Writing the value a
    // key already holds changes nothing.
    bool IsDirty() const { return dirty; }

    // Why the last save failed; empty when it succeeded or none was tried.
    const std::string& SaveProblem() const { return saveProblem; }
    // Why the file could not be read when the store was opened; empty when it was read, missing
    // or moved aside. Such a store is never saved over its file.
    const std::string& ReadProblem() const { return readProblem; }

    bool IsInMemory() const { return filePath.empty(); }
    // The file behind the store; empty for an in-memory store.
    const std::filesystem::path& FilePath() const { return filePath; }

    // The store game code reads and writes: the current world's (see World::Store). Until
    // SetCurrent() names one (and after SetCurrent(nullptr)) it is the world's own in-memory
    // store.
    static KeyValueStore& Current();
    static void SetCurrent(KeyValueStore* store);

  private:
    using Value = std::variant<int, float, std::string>;

    KeyValueStore() = default;
    void Load();
    // Reads a saved file's text into values, warning of each value skipped; returns what is wrong
    // with the text as a whole (empty when it has the file's shape).
    std::string ReadValues(std::string_view contents);
    void Write(std::string_view key, Value value);
    template <typename T>
    T Read(std::string_view key) const;

    // std::less<> lets lookups take a string_view without building a string.
    std::map<std::string, Value, std::less<>> values;
    std::filesystem::path filePath;
    bool dirty = false;
    // The file existed but could not be read: never replace it.
    bool fileUnreadable = false;
    std::string readProblem;
    std::string saveProblem;
};

}  // namespace engine
