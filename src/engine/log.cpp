/*
 * A message goes first to standard error, if the console is on and its level passes, and then to
 * every registered sink whatever its level. One mutex guards the settings and the sink list; it is
 * held for the console write but released before the sinks run. LogCapture is built on the same
 * sink list: it registers itself when constructed, stores lines under its own mutex and
 * unregisters when destroyed.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

// One log for the process: battles on several threads write to the same console and sinks.
struct LogState {
    std::mutex mutex;
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool console = true;
    LogLevel consoleLevel = LogLevel::Info;
};

// Built on the first call, so logging also works from other files' static initialisers.
LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
            return "error: ";
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Info:
            return "";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    std::vector<SinkEntry> sinks;
    {
        std::lock_guard lock(state.mutex);
        // Lower values are more severe: with the console at Warning (1), Error (0) and Warning
        // print and Info (2) doesn't.
        if (state.console && static_cast<int>(level) <= static_cast<int>(state.consoleLevel)) {
            // A string_view need not end in a zero byte, so its length is passed as the precision.
            std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()),
                         text.data());
        }
        if (state.sinks.empty()) return;
        // A sink may log or remove itself while we deliver, so walk a copy, unlocked.
        sinks = state.sinks;
    }
    // Sinks get a view of the caller's text; one that keeps it must copy it, as LogCapture does.
    for (const SinkEntry& entry : sinks) entry.sink(level, text);
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Ids count up and a removed one isn't handed out again, so an old id can't remove a later
    // sink.
    const int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    auto& sinks = state.sinks;
    sinks.erase(
        std::remove_if(sinks.begin(), sinks.end(), [id](const SinkEntry& e) { return e.id == id; }),
        sinks.end());
}

void Log::SetConsoleEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.console = enabled;
}
void Log::SetConsoleLevel(LogLevel level) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.consoleLevel = level;
}

LogCapture::LogCapture() {
    sinkId = Log::AddSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex);
        lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId);
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

int LogCapture::Count(std::string_view text) const {
    // Counts lines, not occurrences: a line holding the text twice adds one, and an empty text
    // matches every line.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) {
        return line.text.find(text) != std::string::npos;
    }));
}

}  // namespace engine
