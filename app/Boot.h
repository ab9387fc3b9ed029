#pragma once
// Boots the platform layer and the game for one run of the program.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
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

// "YYYY-MM-DDTHH:MM:SS" (or just the date) as UTC milliseconds since 1970; nothing when
// malformed or before 1970, with what is wrong in `error` ("is before 1970").
std::optional<int64_t> ParseUtcDate(std::string_view text, std::string* error = nullptr);

// A seed of the command line: any 64-bit value, signed or not; nothing (with the reason in
// `error`) when empty, not a whole number or wider than 64 bits.
std::optional<uint64_t> ParseSeed(std::string_view text, std::string* error = nullptr);

// Finds the asset folder (--assets, LAVA_ARENA_ASSETS, ./assets, the sources') and makes sure it
// exists and that the profile folder can be created and written; says why on stderr when not.
bool PrepareFolders(const RunOptions& options);

// Registers every component type the scenes and templates may name.
void RegisterAllComponents();

// The program's main job; returns the process exit code.
int Run(const RunOptions& options);

}  // namespace app
