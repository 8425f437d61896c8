#pragma once
// Process-wide log with pluggable sinks. Messages the game shows or tests read are written
// exactly as given: no prefixes are added to the text handed to sinks.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

// Debug is what a developer chasing a fault wants besides (script lines carried out, scenes loaded);
// the console leaves it out unless asked.
enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

[[nodiscard]] std::string_view LogLevelName(LogLevel level);
// Parses "debug", "info", "warning" or "error" (case-insensitive); false on anything else.
bool ParseLogLevel(std::string_view text, LogLevel& out);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);

    // The console sink prints to stderr at or above this level; it is on by default.
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);
};

// Collects every entry while alive; tests read what was logged through it.
class LogCapture : public LogSink {
public:
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(LogLevel level, std::string_view text) override;

    [[nodiscard]] const std::vector<LogEntry>& Entries() const { return _entries; }
    [[nodiscard]] bool Contains(std::string_view text) const;
    [[nodiscard]] bool Contains(LogLevel level, std::string_view text) const;
    [[nodiscard]] int Count(LogLevel level) const;
    void Clear() { _entries.clear(); }

private:
    std::vector<LogEntry> _entries;
};

// Appends every entry to a file (the front end's --log option).
class FileLogSink : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    void Write(LogLevel level, std::string_view text) override;
    [[nodiscard]] bool IsOpen() const { return _file != nullptr; }

private:
    std::FILE* _file = nullptr;
};

}  // namespace kep
