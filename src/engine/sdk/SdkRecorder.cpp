/*
 * Keeps calls in memory and, while a log file is open, appends each one to it. One mutex covers
 * both, so the list and the file have the same order even when several threads record.
 */
#include "engine/sdk/SdkRecorder.h"

#include "engine/Log.h"

namespace engine {

namespace {

// One entry stays one line in the log file whatever text a call carried.
std::string OneLine(std::string_view text) {
    // Tabs separate the fields and newlines end the entry, so "a\tb\n" is written as "a b ". The
    // copy in memory keeps the original text.
    std::string out(text);
    for (char& c : out)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return out;
}

}  // namespace

void SdkRecorder::Record(std::string_view sdk, std::string_view call, std::string_view detail) {
    std::lock_guard lock(mutex);
    calls.push_back({std::string(sdk), std::string(call), std::string(detail)});
    if (log.is_open()) {
        log << OneLine(sdk) << '\t' << OneLine(call) << '\t' << OneLine(detail) << '\n';
        // Flushed per entry, so the file is current without waiting for it to be closed.
        log.flush();
    }
}

std::vector<SdkCall> SdkRecorder::Calls() const {
    std::lock_guard lock(mutex);
    return calls;
}

std::vector<SdkCall> SdkRecorder::CallsOf(std::string_view sdk) const {
    std::lock_guard lock(mutex);
    std::vector<SdkCall> out;
    for (const SdkCall& c : calls)
        if (c.sdk == sdk) out.push_back(c);
    return out;
}

size_t SdkRecorder::Count(std::string_view sdk, std::string_view call) const {
    std::lock_guard lock(mutex);
    size_t n = 0;
    for (const SdkCall& c : calls)
        if (c.sdk == sdk && c.call == call) ++n;
    return n;
}

// Empties the memory list only; an open log file stays open and keeps its lines.
void SdkRecorder::Clear() {
    std::lock_guard lock(mutex);
    calls.clear();
}

bool SdkRecorder::SetLogFile(const std::filesystem::path& file) {
    std::lock_guard lock(mutex);
    if (log.is_open()) log.close();
    // The path stays empty unless the open below succeeds, so LogFile() names only a file that was
    // opened.
    logPath.clear();
    if (file.empty()) return true;
    // With an error code create_directories does not throw; a folder that could not be made shows
    // up as a failed open.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    log.open(file, std::ios::app);
    if (!log.is_open()) {
        Debug::LogError("SDK event log: cannot open " + file.string() + "; events are kept in memory only");
        return false;
    }
    logPath = file;
    return true;
}

}  // namespace engine
