#pragma once
// The engine log: four levels, one replaceable sink. Tests install a capturing sink;
// the program's default sink prints warnings and errors to stderr.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);

// Most bytes of an outside value that a log line quotes: a huge bad value must not flood the log.
constexpr size_t kLogQuoteLimit = 200;

// `text` cut to at most `limit` bytes (never inside a UTF-8 sequence), followed by
// "... (N bytes)" when it was cut. No quotes are added.
std::string Abbreviated(std::string_view text, size_t limit = kLogQuoteLimit);

class Debug {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Replaces the sink and returns the previous one; an empty sink restores the default.
    static Sink SetSink(Sink sink);
    // Lowest level the default sink prints (Warning unless the program asks for more).
    static void SetDefaultSinkLevel(LogLevel level);
};

// Collects every line written while it lives; restores the previous sink on destruction.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    void Clear() { lines.clear(); }

private:
    std::vector<Line> lines;
    Debug::Sink previous;
};

}  // namespace engine
