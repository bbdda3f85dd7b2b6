#pragma once
// The game's log: three levels, messages passed through verbatim. Sinks can be added; tests use a
// LogCapture to read what was written. One log serves the whole process and may be written from
// several threads (battles run side by side); sinks hear every thread.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Error, Warning, Info };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveSink. Sinks run in the order they were added.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Messages go to standard error unless this is off (the headless runner keeps stdout clean).
    static void SetConsoleEnabled(bool enabled);
    // Only messages at this level or more severe reach the console.
    static void SetConsoleLevel(LogLevel level);
};

// Collects every line logged while it lives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;

  private:
    int sinkId;
    std::mutex mutex;
    std::vector<LogLine> lines;
};

}  // namespace engine
