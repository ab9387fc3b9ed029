#pragma once
// Boots the platform layer and the game for one run of the program.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace app {

struct RunOptions {
    std::filesystem::path profileDir;
    std::filesystem::path assetsDir;  // empty: found automatically
    int64_t seed = 0;
    bool seeded = false;
    int64_t startUnixMs = 0;  // where the simulated wall clock starts (UTC ms since 1970)
    int frames = 120;
    bool realTime = false;
    bool verbose = false;
};

// "YYYY-MM-DDTHH:MM:SS" (or just the date) as UTC milliseconds since 1970; nothing when malformed.
std::optional<int64_t> ParseUtcDate(std::string_view text);

// Registers every component type the scenes and templates may name.
void RegisterAllComponents();

// The program's main job; returns the process exit code.
int Run(const RunOptions& options);

}  // namespace app
