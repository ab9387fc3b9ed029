/*
 * Sends log messages to one replaceable sink, which by default prints those at or above a set
 * level to stderr. LogCapture installs a sink that collects lines for searching and puts the
 * previous one back when destroyed, so nested captures must end in reverse order.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {

namespace {

LogLevel defaultLevel = LogLevel::Warning;

void DefaultSink(LogLevel level, std::string_view message) {
    // The threshold belongs to this sink alone; one installed through SetSink receives every
    // level.
    if (static_cast<int>(level) < static_cast<int>(defaultLevel)) return;
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
}

Debug::Sink& CurrentSink() {
    // Built on first use, so logging works even during another file's static initialisation.
    static Debug::Sink sink = DefaultSink;
    return sink;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Log: return "log";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "?";
}

std::string Abbreviated(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // With a limit of 4, the five bytes of "abcé" would be cut inside the last character, so the
    // cut steps back to 3 and gives "abc... (5 bytes)". The suffix comes on top of the limit.
    size_t cut = limit;
    // Step back over continuation bytes so a multi-byte character is not split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

void Debug::Log(std::string_view message) { Write(LogLevel::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }
void Debug::LogException(std::string_view message) { Write(LogLevel::Exception, message); }

void Debug::Write(LogLevel level, std::string_view message) {
    Sink& sink = CurrentSink();
    if (sink) sink(level, message);
}

Debug::Sink Debug::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    // An empty sink brings back the default one.
    CurrentSink() = sink ? std::move(sink) : Sink(DefaultSink);
    return previous;
}

void Debug::SetDefaultSinkLevel(LogLevel level) { defaultLevel = level; }

LogCapture::LogCapture() {
    // The sink holds this object's address, so the capture must stay in place while installed. The
    // text is copied because the view may not outlast the call.
    previous = Debug::SetSink([this](LogLevel level, std::string_view text) {
        lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Debug::SetSink(std::move(previous)); }

bool LogCapture::Contains(std::string_view fragment) const {
    for (const Line& l : lines)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const Line& l : lines)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const Line& l : lines)
        if (l.level == level) ++n;
    return n;
}

}  // namespace engine
