#pragma once
// Where the game's data set lives and how a resource path becomes a file. Every path is
// confined to the asset root: "..", a leading "/" or a backslash is refused with a log line.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Assets {
public:
    // The asset root: LAVA_ARENA_ASSETS, else the one set by the program, else ./assets.
    static const std::filesystem::path& Root();
    static void SetRoot(std::filesystem::path root);

    // True when `relative` is a plain path below the root (no "..", "/", "\\", NUL or empty part).
    static bool IsSafeRelativePath(std::string_view relative);
    // The file for `relative` + `extension` if the path is safe (logs and returns nothing if not).
    static std::optional<std::filesystem::path> Resolve(std::string_view relative, std::string_view extension = {});
    // The file's whole text, or nothing when it is missing, unsafe or unreadable.
    static std::optional<std::string> ReadText(std::string_view relative, std::string_view extension = {});
    static bool Exists(std::string_view relative, std::string_view extension = {});
};

// Reads a whole file; nothing when it cannot be opened.
std::optional<std::string> ReadFileText(const std::filesystem::path& file);

}  // namespace engine
