#pragma once
// Boots the platform layer and the game for one run of the program.

#include <cstdint>
#include <filesystem>

namespace app {

struct RunOptions {
    std::filesystem::path profileDir;
    std::filesystem::path assetsDir;  // empty: found automatically
    int64_t seed = 0;
    bool seeded = false;
    int frames = 120;
    bool realTime = false;
    bool verbose = false;
};

// Registers every component type the scenes and templates may name.
void RegisterAllComponents();

// The program's main job; returns the process exit code.
int Run(const RunOptions& options);

}  // namespace app
