/*
 * Turns relative resource names into files below one asset root and reads them whole. Resolve
 * checks the name and joins it to the root, ReadText passes the result to ReadFileText, and Exists
 * makes the same check without logging. All of them share the root held in RootStorage, so SetRoot
 * affects later calls only.
 */
#include "engine/Assets.h"

#include "engine/Log.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
std::filesystem::path& RootStorage() {
    // Initialised once, on first use, so later changes to the environment variable have no effect.
    // An empty variable counts as unset.
    static std::filesystem::path root = [] {
        if (const char* env = std::getenv("LAVA_ARENA_ASSETS"); env && *env) return std::filesystem::path(env);
        return std::filesystem::path("assets");
    }();
    return root;
}
}  // namespace

const std::filesystem::path& Assets::Root() { return RootStorage(); }

// Replaces the current root, including one taken from the environment.
void Assets::SetRoot(std::filesystem::path root) { RootStorage() = std::move(root); }

bool Assets::IsSafeRelativePath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/') return false;
    if (relative.find('\\') != std::string_view::npos) return false;
    if (relative.find('\0') != std::string_view::npos) return false;
    // Refuses drive prefixes such as "C:", which could make the join drop the root.
    if (relative.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" start reaches 2, the part is empty and the
    // path is refused.
    while (start <= relative.size()) {
        size_t slash = relative.find('/', start);
        std::string_view part = relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Assets::Resolve(std::string_view relative, std::string_view extension) {
    if (!IsSafeRelativePath(relative)) {
        Debug::LogError("Refused resource path outside the asset folder: \"" + Abbreviated(relative) + "\"");
        return std::nullopt;
    }
    // The extension is appended as text, so it must bring its own dot.
    std::filesystem::path p = Root() / std::filesystem::path(std::string(relative) + std::string(extension));
    return p;
}

std::optional<std::string> Assets::ReadText(std::string_view relative, std::string_view extension) {
    auto p = Resolve(relative, extension);
    if (!p) return std::nullopt;
    return ReadFileText(*p);
}

bool Assets::Exists(std::string_view relative, std::string_view extension) {
    if (!IsSafeRelativePath(relative)) return false;
    std::error_code ec;
    // The error_code overload reports a failure as false instead of throwing.
    return std::filesystem::is_regular_file(Root() / (std::string(relative) + std::string(extension)), ec);
}

std::optional<std::string> ReadFileText(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    // Binary mode keeps the bytes unchanged, with no line-ending translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

}  // namespace engine
