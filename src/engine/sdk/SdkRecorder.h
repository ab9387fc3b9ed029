#pragma once
// What the SDK stand-ins received, in order: one entry per call ("ads", "showRewardedVideo",
// "pluvo_video0"). Tests read it; with a log file set every entry is also appended to it as
// one line "sdk<TAB>call<TAB>detail". Secrets and device identifiers never reach it (the
// stand-ins record only whether they were given). Safe to use from any thread.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SdkCall {
    std::string sdk;     // "ads", "analytics", "attribution", "social", "native"
    std::string call;    // the entry point that was called
    std::string detail;  // its arguments, as text
    bool operator==(const SdkCall&) const = default;
};

class SdkRecorder {
public:
    void Record(std::string_view sdk, std::string_view call, std::string_view detail = {});
    std::vector<SdkCall> Calls() const;
    std::vector<SdkCall> CallsOf(std::string_view sdk) const;
    size_t Count(std::string_view sdk, std::string_view call) const;
    void Clear();

    // Appends to `file` from now on (empty: stop). False (logged) when it cannot be opened.
    bool SetLogFile(const std::filesystem::path& file);
    const std::filesystem::path& LogFile() const { return logPath; }

private:
    mutable std::mutex mutex;
    std::vector<SdkCall> calls;
    std::filesystem::path logPath;
    std::ofstream log;
};

}  // namespace engine
