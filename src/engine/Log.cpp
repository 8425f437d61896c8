/*
 * Sends each message to stderr, if its level passes the console filter, and then to every
 * registered sink in the order they were added. The sink list and console settings live in one
 * state object guarded by one mutex. Sinks are held as plain pointers and not owned; the two sinks
 * here register in their constructor and unregister in their destructor.
 */
#include "engine/Log.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

namespace kep {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogSink*> sinks;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

bool ParseLogLevel(std::string_view text, LogLevel& out) {
    // Lowered in a copy, and `out` is assigned only on a match, so a caller's default survives a
    // bad word.
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "debug") out = LogLevel::Debug;
    else if (lower == "info") out = LogLevel::Info;
    else if (lower == "warning" || lower == "warn") out = LogLevel::Warning;
    else if (lower == "error") out = LogLevel::Error;
    else return false;
    return true;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // Held while the sinks run, so a sink must not log or add or remove sinks from its own Write:
    // the mutex is not recursive.
    std::lock_guard lock(s.mutex);
    if (s.consoleEnabled && level >= s.consoleLevel) {
        // The explicit lengths are needed because a string_view need not end in a zero byte.
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()),
                     LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
    }
    for (LogSink* sink : s.sinks) sink->Write(level, text);
}

void Log::AddSink(LogSink* sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Drops every registration of this sink; a sink that was never added is no error.
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().consoleEnabled = enabled;
}

LogCapture::LogCapture() { Log::AddSink(this); }
LogCapture::~LogCapture() { Log::RemoveSink(this); }

void LogCapture::Write(LogLevel level, std::string_view text) { _entries.push_back({level, std::string(text)}); }

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(_entries.begin(), _entries.end(), [&](const LogEntry& e) { return e.text == text; });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(_entries.begin(), _entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

FileLogSink::FileLogSink(const std::string& path) : _file(std::fopen(path.c_str(), "w")) {
    // Registered only when the file opened, so Write can use _file without testing it.
    if (_file) Log::AddSink(this);
}

FileLogSink::~FileLogSink() {
    if (_file) {
        // Unregister before closing: RemoveSink waits for the log's mutex, so no message can reach
        // the file after fclose.
        Log::RemoveSink(this);
        std::fclose(_file);
    }
}

void FileLogSink::Write(LogLevel level, std::string_view text) {
    std::fprintf(_file, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()), LogLevelName(level).data(),
                 static_cast<int>(text.size()), text.data());
    // Flushed per message so that the lines already logged survive a crash.
    std::fflush(_file);
}

}  // namespace kep
