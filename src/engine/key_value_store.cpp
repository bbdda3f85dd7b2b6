/*
 * Keeps a typed key-value map in memory and moves it to and from a kind-tagged JSON file. OpenFile
 * sets the path and runs Load, which reads the text with a size limit and hands it to ReadValues;
 * getters and setters then work on the map alone through Read and Write. A change sets the dirty
 * flag, and Save turns the map into text and swaps it in through a temporary file. An empty path
 * marks an in-memory store, and the unreadable flag set by Load blocks later saves, so both must
 * be settled before Save runs.
 */
#include "engine/key_value_store.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/bounded_file.h"
#include "engine/log.h"
#include "engine/world.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#define NML_KEY_VALUE_STORE_POSIX 1
#endif

namespace engine {
namespace {

// ReadValues accepts only this number, so raising it makes Load move files of the old format aside
// and start empty.
constexpr int kFormat = 1;
constexpr const char* kFormatField = "format";
constexpr const char* kValuesField = "values";
// These tags are stored in the file and shared by ToJson and ValueFromJson. If one is renamed,
// entries saved under the old tag are skipped as an unknown kind.
constexpr const char* kIntKind = "int";
constexpr const char* kRealKind = "real";
constexpr const char* kTextKind = "text";

// Appends to the whole file name instead of replacing the extension: "a.json" with ".tmp" gives
// "a.json.tmp". The result stays in the same folder, which the renames below rely on.
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

std::string Quoted(const std::filesystem::path& file) {
    return "\"" + file.string() + "\"";
}

// The double with the fewest decimal digits that still turns back into `value`, so 6.2f is
// written as 6.2 rather than 6.199999809265137.
double ShortestDouble(float value) {
    const double exact = value;
    if (!std::isfinite(value)) return exact;
    char digits[64];
    // The float overload matters here: it yields the fewest digits that identify the float, "6.2"
    // for 6.2f. Passing `exact` would yield the digits needed to identify the double instead.
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    if (written.ec != std::errc()) return exact;
    double shortest = 0.0;
    const auto read = std::from_chars(digits, written.ptr, shortest);
    // Checks the round trip before trusting the short form. The fallback is the plain widening,
    // which always converts back to the same float.
    if (read.ec != std::errc() || static_cast<float>(shortest) != value) return exact;
    return shortest;
}

// Reads one kind-tagged value; on failure returns false and says why in `problem`.
template <typename Value>
bool ValueFromJson(const nlohmann::json& entry, Value& value, std::string& problem) {
    // The size check also guarantees that begin() below points at an entry.
    if (!entry.is_object() || entry.size() != 1) {
        problem = "is not an object with exactly one of \"int\", \"real\" or \"text\"";
        return false;
    }
    const std::string& kind = entry.begin().key();
    const nlohmann::json& content = entry.begin().value();
    if (kind == kIntKind) {
        // The parser stores non-negative whole numbers as unsigned, and is_number_integer() is
        // true for those too, so this test must come first. Read as a signed 64-bit number,
        // 18446744073709551615 would become -1 and pass the range check.
        if (content.is_number_unsigned()) {
            const auto number = content.get<std::uint64_t>();
            if (number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                value = static_cast<int>(number);
                return true;
            }
        } else if (content.is_number_integer()) {
            const auto number = content.get<std::int64_t>();
            if (number >= std::numeric_limits<int>::min() &&
                number <= std::numeric_limits<int>::max()) {
                value = static_cast<int>(number);
                return true;
            }
        }
        problem = "is not a 32-bit whole number";
        return false;
    }
    if (kind == kRealKind) {
        // Whole numbers are accepted as well, so {"real": 6} reads as 6.0f.
        if (content.is_number()) {
            const auto number = content.get<double>();
            // Written reals may lie a hair above the largest float (3.4028235e+38 does) and
            // still round to it; only what would round to infinity is refused.
            const double roundsToInfinity = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
            // The largest float is 2^128 - 2^104, and floats there lie 2^104 apart, so the limit
            // is half a step higher, at 2^128 - 2^103. A value exactly on the limit would round to
            // infinity, hence the strict comparison.
            if (std::isfinite(number) && std::fabs(number) < roundsToInfinity) {
                // The clamp comes before the cast because a double beyond the largest float is
                // outside the range the cast can convert. 3.4028235e+38 becomes exactly FLT_MAX.
                value = static_cast<float>(std::clamp<double>(number, -FLT_MAX, FLT_MAX));
                return true;
            }
        }
        problem = "is not a finite real";
        return false;
    }
    if (kind == kTextKind) {
        if (content.is_string()) {
            value = content.get<std::string>();
            return true;
        }
        problem = "is not a text";
        return false;
    }
    problem = "has the unknown kind \"" + kind + "\"";
    return false;
}

// Renames a broken file to "<name>.corrupt-<n>" with the first free n; returns the new name, or
// an empty path when no rename was possible.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& problem) {
    constexpr int kMostTries = 10000;
    for (int n = 1; n <= kMostTries; ++n) {
        const auto aside = WithSuffix(file, ".corrupt-" + std::to_string(n));
        std::error_code error;
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        // The check is needed because a rename can silently replace an existing file.
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, error))) continue;
        std::filesystem::rename(file, aside, error);
        if (error) {
            problem = error.message();
            return {};
        }
        return aside;
    }
    problem = "every name up to \".corrupt-" + std::to_string(kMostTries) + "\" is taken";
    return {};
}

#if NML_KEY_VALUE_STORE_POSIX

// Reads errno at the moment of the call, so callers build their message before ::close, which may
// overwrite it.
std::string ErrnoMessage() {
    return std::error_code(errno, std::generic_category()).message();
}

bool WriteAndFlush(const std::filesystem::path& file, std::string_view contents,
                   std::string& problem) {
    // O_TRUNC drops whatever an interrupted save left in the temporary file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = "cannot create " + Quoted(file) + ": " + ErrnoMessage();
        return false;
    }
    const char* next = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        // A write may take fewer bytes than asked. If 4096 of 10000 bytes go out, the pointer
        // moves on by 4096 and the loop runs again for the other 5904.
        const ssize_t written = ::write(fd, next, left);
        if (written < 0) {
            // A signal arrived before anything was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            problem = "cannot write " + Quoted(file) + ": " + ErrnoMessage();
            ::close(fd);
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    // The data must reach the disk before ReplaceFile renames the file; otherwise a power cut
    // could leave the new name on incomplete contents.
    if (::fsync(fd) != 0) {
        problem = "cannot flush " + Quoted(file) + ": " + ErrnoMessage();
        ::close(fd);
        return false;
    }
    // Some file systems report a delayed write error only on close, so this result counts as part
    // of the write.
    if (::close(fd) != 0) {
        problem = "cannot close " + Quoted(file) + ": " + ErrnoMessage();
        return false;
    }
    return true;
}

// Makes the rename itself survive a power cut; a failure here loses nothing, so it is not reported.
void FlushFolder(const std::filesystem::path& folder) {
    // A bare name such as "a.json" has an empty parent path, which cannot be opened; "." names the
    // same folder.
    const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

#else

bool WriteAndFlush(const std::filesystem::path& file, std::string_view contents,
                   std::string& problem) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        problem = "cannot create " + Quoted(file);
        return false;
    }
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.flush();
    out.close();
    // The stream remembers a failure from write, flush or close, so one check after all three
    // covers them.
    if (!out) {
        problem = "cannot write " + Quoted(file);
        return false;
    }
    return true;
}

void FlushFolder(const std::filesystem::path&) {}

#endif

// Writes `contents` next to `file` and renames it over `file`, so `file` is always whole.
bool ReplaceFile(const std::filesystem::path& file, std::string_view contents,
                 std::string& problem) {
    const auto temporary = WithSuffix(file, ".tmp");
    std::error_code ignored;
    if (!WriteAndFlush(temporary, contents, problem)) {
        // Cleanup uses its own error code, so a failed removal does not replace the problem
        // already recorded.
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        problem =
            "cannot rename " + Quoted(temporary) + " to " + Quoted(file) + ": " + error.message();
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    // Runs after the rename, since it is the changed folder entry that has to be flushed.
    FlushFolder(file.parent_path());
    return true;
}

}  // namespace

KeyValueStore KeyValueStore::InMemory() {
    return KeyValueStore();
}

KeyValueStore KeyValueStore::FromText(std::string_view text) {
    KeyValueStore store;
    // Applies the limit that Load passes to ReadBoundedFile, before any parsing.
    if (text.size() > kMostFileBytes) {
        Log::Error("Cannot read the saved data (it is larger than " +
                   DescribeBytes(kMostFileBytes) + "); starting from defaults");
        return store;
    }
    if (!store.ReadValues(text).empty()) store.values.clear();
    return store;
}

KeyValueStore KeyValueStore::OpenFile(std::filesystem::path file) {
    KeyValueStore store;
    store.filePath = std::move(file);
    store.Load();
    return store;
}

// Uses exchange because a plain move leaves strings and maps in an unspecified state. Emptying the
// old path turns the source into an in-memory store, so it can no longer write to the file its
// successor now holds. The move does not tell World, so a store should be at its final address
// before SetCurrent gets its pointer.
KeyValueStore::KeyValueStore(KeyValueStore&& other) noexcept
    : values(std::exchange(other.values, {})),
      filePath(std::exchange(other.filePath, {})),
      dirty(std::exchange(other.dirty, false)),
      fileUnreadable(std::exchange(other.fileUnreadable, false)),
      readProblem(std::exchange(other.readProblem, {})),
      saveProblem(std::exchange(other.saveProblem, {})) {}

KeyValueStore& KeyValueStore::operator=(KeyValueStore&& other) noexcept {
    if (this != &other) {
        values = std::exchange(other.values, {});
        filePath = std::exchange(other.filePath, {});
        dirty = std::exchange(other.dirty, false);
        fileUnreadable = std::exchange(other.fileUnreadable, false);
        readProblem = std::exchange(other.readProblem, {});
        saveProblem = std::exchange(other.saveProblem, {});
    }
    return *this;
}

KeyValueStore::~KeyValueStore() {
    World::ForgetStore(this);
}

// Ends in one of three states: values loaded, empty but free to save, or empty with saving blocked
// by fileUnreadable. None of them sets dirty, so SaveIfDirty writes nothing until a value changes.
void KeyValueStore::Load() {
    BoundedRead file = ReadBoundedFile(filePath, kMostFileBytes);
    switch (file.status) {
        case BoundedRead::Status::Missing:
            // No flag is set, so the first real save creates the file.
            return;
        case BoundedRead::Status::Refused:
            fileUnreadable = true;
            readProblem = "it " + file.problem;
            Log::Error("Cannot read the saved data " + Quoted(filePath) + " (" + readProblem +
                       "); starting from defaults and leaving the file alone");
            return;
        case BoundedRead::Status::Read:
            break;
    }
    const std::string& contents = file.text;
    std::string problem;

    const std::string fault = ReadValues(contents);
    if (!fault.empty()) {
        // After a successful move the original name is free and fileUnreadable stays false, so the
        // next save writes a fresh file there.
        const auto aside = MoveAside(filePath, problem);
        if (aside.empty()) {
            // Saving would destroy the only copy, so treat it like an unreadable file.
            fileUnreadable = true;
            Log::Error("The saved data " + Quoted(filePath) + " " + fault +
                       " and cannot be moved aside (" + problem +
                       "); starting from defaults and leaving the file alone");
        } else {
            Log::Warning("The saved data " + Quoted(filePath) + " " + fault + "; moved it to " +
                         Quoted(aside) + " and starting from defaults");
        }
    }
}

// Faults of the whole document are returned before any value is stored, while a bad entry is only
// logged and skipped. The returned texts start with a verb because Load puts them straight after
// the file's name.
std::string KeyValueStore::ReadValues(std::string_view contents) {
    // With exceptions off, a syntax error gives a discarded value, which the next line tests.
    const auto document = nlohmann::json::parse(contents, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return "is not valid JSON";
    if (!document.is_object()) return "is not a JSON object";
    // contains() has to come first: operator[] on a const JSON object requires the key to exist.
    if (!document.contains(kFormatField) || document[kFormatField] != kFormat) {
        return "is not of format " + std::to_string(kFormat);
    }
    if (!document.contains(kValuesField) || !document[kValuesField].is_object()) {
        return "has no \"values\" object";
    }
    const std::string source = IsInMemory() ? "the saved data" : Quoted(filePath);
    for (const auto& [key, entry] : document[kValuesField].items()) {
        Value value;
        std::string problem;
        if (ValueFromJson(entry, value, problem)) {
            values.emplace(key, std::move(value));
        } else {
            Log::Warning("Skipping the saved value \"" + key + "\" in " + source + ": it " +
                         problem + "; the next save leaves it out");
        }
    }
    return {};
}

template <typename T>
T KeyValueStore::Read(std::string_view key) const {
    const auto found = values.find(key);
    if (found == values.end()) return T{};
    // get_if gives null when the key holds another kind, so GetInt on a key holding the real 6.0
    // returns 0, not 6.
    if (const T* value = std::get_if<T>(&found->second)) return *value;
    return T{};
}

void KeyValueStore::Write(std::string_view key, Value value) {
    const auto found = values.find(key);
    if (found == values.end()) {
        values.emplace(std::string(key), std::move(value));
        dirty = true;
    } else if (found->second != value) {
        found->second = std::move(value);
        dirty = true;
    }
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}
int KeyValueStore::GetInt(std::string_view key) const {
    return Read<int>(key);
}
float KeyValueStore::GetFloat(std::string_view key) const {
    return Read<float>(key);
}
std::string KeyValueStore::GetString(std::string_view key) const {
    return Read<std::string>(key);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    Write(key, value);
}
void KeyValueStore::SetFloat(std::string_view key, float value) {
    Write(key, value);
}
void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Write(key, std::string(value));
}

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto found = values.find(key);
    // Deleting an absent key must leave dirty alone, or SaveIfDirty would rewrite an unchanged
    // file.
    if (found == values.end()) return;
    values.erase(found);
    dirty = true;
}

void KeyValueStore::DeleteAll() {
    if (values.empty()) return;
    values.clear();
    dirty = true;
}

// Goes through GetInt and SetInt, so a missing key, or one holding a real or a text, becomes int
// 1. 2147483647 becomes -2147483648.
int KeyValueStore::Increment(std::string_view key) {
    // Done in unsigned arithmetic so the largest int wraps instead of overflowing.
    const int next = static_cast<int>(static_cast<unsigned>(GetInt(key)) + 1u);
    SetInt(key, next);
    return next;
}

// Returns copies in the map's order, so a caller may delete keys while walking the list.
std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values.size());
    for (const auto& entry : values) keys.push_back(entry.first);
    return keys;
}

// The counterpart of ValueFromJson: a kind added to Value needs a branch in both.
nlohmann::json KeyValueStore::ToJson() const {
    nlohmann::json result = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        nlohmann::json tagged = nlohmann::json::object();
        if (const int* number = std::get_if<int>(&value)) {
            tagged[kIntKind] = *number;
        } else if (const float* real = std::get_if<float>(&value)) {
            // JSON numbers are held as doubles, so storing the float directly would write 6.2f
            // with its widened digits.
            tagged[kRealKind] = ShortestDouble(*real);
        } else {
            tagged[kTextKind] = std::get<std::string>(value);
        }
        result[key] = std::move(tagged);
    }
    return result;
}

std::string KeyValueStore::ToText() const {
    nlohmann::json document = nlohmann::json::object();
    document[kFormatField] = kFormat;
    document[kValuesField] = ToJson();
    // Bad UTF-8 in a text becomes U+FFFD rather than stopping the save.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool KeyValueStore::Save() {
    if (IsInMemory()) {
        dirty = false;
        saveProblem.clear();
        return true;
    }
    // Tested before any text is built or file touched. The dirty flag is left as it was, so a
    // changed store keeps reporting unsaved data.
    if (fileUnreadable) {
        saveProblem = Quoted(filePath) + " could not be read when the game started (" +
                      readProblem + "), so it is not saved over";
        Log::Error("Not saving over " + Quoted(filePath) +
                   ", which could not be read when the game started");
        return false;
    }
    const std::string text = ToText();
    std::string problem;
    // An oversized text skips the ReplaceFile branch altogether, so the old file is not touched.
    if (text.size() > kMostFileBytes) {
        // The next start would refuse such a file and lose everything in it.
        problem = "the settings would take more than " + DescribeBytes(kMostFileBytes);
    } else if (!ReplaceFile(filePath, text, problem) && problem.empty()) {
        // Guarantees a non-empty problem after a failed replace, since the test below takes an
        // empty one as success.
        problem = "the file could not be replaced";
    }
    if (!problem.empty()) {
        saveProblem = problem;
        Log::Error("Could not save the game's data to " + Quoted(filePath) + ": " + problem);
        return false;
    }
    saveProblem.clear();
    // Cleared only once the file is in place, so a failure above leaves the change pending for the
    // next attempt.
    dirty = false;
    return true;
}

bool KeyValueStore::SaveIfDirty() {
    // A clean store returns true without calling Save, even one whose file could not be read; the
    // refusal appears only after a change.
    return !dirty || Save();
}

KeyValueStore& KeyValueStore::Current() {
    // Looks up the world on each call, so a reference kept across a change of world or SetCurrent
    // may no longer be the current store.
    return World::Current().Store();
}

void KeyValueStore::SetCurrent(KeyValueStore* store) {
    World::Current().UseStore(store);
}

}  // namespace engine
