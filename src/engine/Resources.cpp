/*
 * Turns resource paths into text, shared handles or built objects. A loader first passes its path
 * through Allowed; the JSON, sprite and clip loaders then look in a static map keyed by root and
 * path, and only on a miss read a file or consult the manifest. Successful results alone are
 * stored, so a failed load is tried again on the next call. Sprites and clips come entirely from
 * the manifest, which CurrentManifest reads on first need and rereads when the asset root changes.
 * Asynchronous clip loads wait in ResourceLoader until a later frame, then take the same FindClip
 * route as LoadClip.
 */
#include "engine/Resources.h"

#include <map>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneBuilder.h"

namespace engine {

namespace {

// Caches are keyed by the asset root and the path, so changing the root never serves stale data.
std::string CacheKey(std::string_view path) {
    // The newline keeps the two halves apart: without it, root "ab" with path "c" and root "a"
    // with path "bc" would share one key.
    return Assets::Root().string() + '\n' + std::string(path);
}

// A function-local static is built on first use, so loading works even during static
// initialization of another source file.
std::map<std::string, std::shared_ptr<const Json>, std::less<>>& JsonCache() {
    static std::map<std::string, std::shared_ptr<const Json>, std::less<>> cache;
    return cache;
}
std::map<std::string, std::shared_ptr<const Sprite>, std::less<>>& SpriteCache() {
    static std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> cache;
    return cache;
}
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& ClipCache() {
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
    return cache;
}

// The sprite and clip manifest of one asset root (assets/manifest.json):
//   { "sprites": { "Sprite/Combat_2": [w, h] }, "clips": { "Audio/Combine": lengthSeconds } }
struct Manifest {
    std::string root;
    // Set even when reading fails, so a missing or broken manifest is reported once and then
    // serves as an empty one.
    bool loaded = false;
    std::map<std::string, Vec2, std::less<>> sprites;
    std::map<std::string, float, std::less<>> clips;
};

// Kept apart from CurrentManifest so that ClearCaches can reset the manifest without causing a
// read.
Manifest& ManifestStorage() {
    static Manifest manifest;
    return manifest;
}

// Holds one manifest at a time: switching between two roots rereads the file at each switch. The
// returned reference names the same object throughout, but a reload replaces the entries inside
// it, so don't keep iterators across a root change.
Manifest& CurrentManifest() {
    Manifest& manifest = ManifestStorage();
    std::string root = Assets::Root().string();
    if (manifest.loaded && manifest.root == root) return manifest;
    manifest = Manifest{};
    manifest.root = root;
    manifest.loaded = true;
    std::filesystem::path file = Assets::Root() / Resources::kManifestFile;
    auto text = ReadFileText(file);
    if (!text) {
        Debug::LogWarning("Resources: no sprite and clip manifest at " + file.string() +
                          "; no sprite or clip will load");
        return manifest;
    }
    std::string why;
    std::optional<Json> parsed = ParseJsonText(*text, &why);
    if (!parsed) {
        Debug::LogError("Resources: " + file.string() + " is not valid JSON (" + why +
                        "); no sprite or clip will load");
        return manifest;
    }
    Json doc = std::move(*parsed);
    if (!doc.is_object()) {
        Debug::LogError("Resources: " + file.string() +
                        " must hold a JSON object; no sprite or clip will load");
        return manifest;
    }
    if (auto s = doc.find("sprites"); s != doc.end() && s->is_object()) {
        for (auto& [path, size] : s->items()) {
            // The array and length tests come first because size[0] and size[1] are only
            // meaningful after them. [64, 32] becomes Vec2(64, 32); [64] is logged and skipped
            // while the other sprites still load.
            if (size.is_array() && size.size() == 2 && FitsFloat(size[0]) && FitsFloat(size[1]))
                manifest.sprites[path] = Vec2(size[0].get<float>(), size[1].get<float>());
            else
                Debug::LogError("Resources: manifest sprite \"" + path +
                                "\" needs a size [width, height]; it is skipped");
        }
    }
    if (auto c = doc.find("clips"); c != doc.end() && c->is_object()) {
        for (auto& [path, length] : c->items()) {
            // A length of 0 is accepted, a negative one is not. FitsFloat must stay first, since
            // it decides whether the value may be read as a number.
            if (FitsFloat(length) && length.get<double>() >= 0.0)
                manifest.clips[path] = length.get<float>();
            else
                Debug::LogError("Resources: manifest clip \"" + path +
                                "\" needs a length in seconds; it is skipped");
        }
    }
    return manifest;
}

// "Sprite/Combat_2" gives "Combat_2"; a path without a slash comes back whole, and one ending in a
// slash gives an empty string.
std::string LastPart(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Only the last part counts, so the dot in "v1.2/Info" is no extension. Nor is a leading dot
// (".hidden") or a trailing one ("name.").
bool HasExtension(std::string_view path) {
    std::string last = LastPart(path);
    size_t dot = last.rfind('.');
    return dot != std::string::npos && dot != 0 && dot + 1 < last.size();
}

// Checks the path and logs a refusal (through Assets, so the line is the same everywhere).
bool Allowed(std::string_view path) {
    if (Assets::IsSafeRelativePath(path)) return true;
    // Called only for its log line; the result is dropped.
    Assets::Resolve(path);
    return false;
}

// The file a text asset path names: the exact name when it has an extension, else .json, then .txt.
std::optional<std::filesystem::path> TextFile(std::string_view path) {
    // A dotted name without an exact match falls through to the suffixes, so "Data/Level.1" can
    // still find Data/Level.1.json.
    if (HasExtension(path) && Assets::Exists(path)) return Assets::Root() / std::string(path);
    for (const char* ext : {".json", ".txt"})
        if (Assets::Exists(path, ext)) return Assets::Root() / (std::string(path) + ext);
    return std::nullopt;
}

// Expects a path that has already passed Allowed, or the manifest lookup would run without the
// refusal being logged. Null means the manifest doesn't list the clip.
std::shared_ptr<const AudioClip> FindClip(std::string_view path) {
    std::string key = CacheKey(path);
    auto& cache = ClipCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    Manifest& m = CurrentManifest();
    auto it = m.clips.find(path);
    if (it == m.clips.end()) return nullptr;
    auto clip = std::make_shared<const AudioClip>(AudioClip{LastPart(path), std::string(path), it->second});
    cache.emplace(key, clip);
    return clip;
}

// Finishes asynchronous loads on the frame after the one they were asked in.
class ResourceLoader : public EngineSystem {
public:
    static constexpr int kPriority = -100;  // before other systems' Update, so they see the result

    struct Pending {
        // Shared with the caller, so the load can finish even if the caller has let go of its
        // copy.
        std::shared_ptr<ResourceRequest> request;
        std::string path;  // empty: refused
        int64_t askedInFrame;
    };
    std::vector<Pending> pending;

    void Update() override {
        if (pending.empty()) return;
        int64_t frame = Engine::Get().time().frameCount;
        std::vector<Pending> ready;
        std::erase_if(pending, [&](Pending& p) {
            // A request made in frame 10 stays queued while frameCount is 10 and is finished at 11
            // or later.
            if (p.askedInFrame >= frame) return false;
            ready.push_back(std::move(p));
            return true;
        });
        for (Pending& p : ready) {
            p.request->clip = p.path.empty() ? nullptr : FindClip(p.path);
            p.request->progress = 1.0f;
            // Set for missing and refused clips too, so whoever waits on the request is released
            // and must test clip for null.
            p.request->isDone = true;
        }
    }
};

}  // namespace

std::optional<TextAsset> Resources::LoadText(std::string_view path) {
    if (!Allowed(path)) return std::nullopt;
    auto file = TextFile(path);
    if (!file) return std::nullopt;
    auto text = ReadFileText(*file);
    if (!text) return std::nullopt;
    std::string name = LastPart(path);
    // The extension is cut only if it named the file itself: "Data/a.json" is named "a", but
    // "Data/Level.1" found as Level.1.json keeps the name "Level.1".
    if (HasExtension(name) && file->filename().string() == name) name = name.substr(0, name.rfind('.'));
    return TextAsset{std::move(name), std::move(*text)};
}

// The key is the path as written, so "Data/x" and "Data/x.json" give two separate documents even
// when both reach the same file. Invalid JSON is not remembered, so its error is logged again on
// each call.
std::shared_ptr<const Json> Resources::LoadJson(std::string_view path) {
    if (!Allowed(path)) return nullptr;
    std::string key = CacheKey(path);
    auto& cache = JsonCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto asset = LoadText(path);
    if (!asset) return nullptr;
    std::string why;
    std::optional<Json> parsed = ParseJsonText(asset->text, &why);
    if (!parsed) {
        Debug::LogError("Resources: \"" + std::string(path) + "\" is not valid JSON (" + why + ")");
        return nullptr;
    }
    auto doc = std::make_shared<const Json>(std::move(*parsed));
    cache.emplace(key, doc);
    return doc;
}

bool Resources::HasTemplate(std::string_view path) {
    if (!Allowed(path)) return false;
    return SceneBuilder::TemplateExists(path);
}

GameObject* Resources::Instantiate(std::string_view path, Transform* parent) {
    if (!Allowed(path)) return nullptr;
    return SceneBuilder::Instantiate(path, parent);
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view path) {
    if (!Allowed(path)) return nullptr;
    std::string key = CacheKey(path);
    auto& cache = SpriteCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    Manifest& m = CurrentManifest();
    auto it = m.sprites.find(path);
    if (it == m.sprites.end()) return nullptr;
    // Name, path and size are copied into the handle, so it stays usable after the manifest is
    // replaced or cleared.
    auto sprite = std::make_shared<const Sprite>(Sprite{LastPart(path), std::string(path), it->second});
    cache.emplace(key, sprite);
    return sprite;
}

std::shared_ptr<const AudioClip> Resources::LoadClip(std::string_view path) {
    if (!Allowed(path)) return nullptr;
    return FindClip(path);
}

std::shared_ptr<ResourceRequest> Resources::LoadClipAsync(std::string_view path) {
    auto request = std::make_shared<ResourceRequest>();
    // An empty string marks a refused path; both routes below turn it into a null clip, so the
    // caller still gets a request that completes.
    std::string checked = Allowed(path) ? std::string(path) : std::string();
    Engine* engine = Engine::Current();
    if (!engine) {  // no frame loop to wait for: done at once
        request->clip = checked.empty() ? nullptr : FindClip(checked);
        request->progress = 1.0f;
        request->isDone = true;
        return request;
    }
    engine->Service<ResourceLoader>().pending.push_back(
        {request, std::move(checked), engine->time().frameCount});
    return request;
}

void Resources::UnloadUnusedAssets() {
    auto sweep = [](auto& cache) {
        // A count of 1 means the map is the sole owner. Handles still in use stay cached, which
        // keeps later loads of that path returning the same pointer.
        std::erase_if(cache, [](const auto& e) { return e.second.use_count() == 1; });
    };
    sweep(JsonCache());
    sweep(SpriteCache());
    sweep(ClipCache());
}

// Handles held elsewhere stay alive through shared ownership, but loading the same path afterwards
// makes a new object, so pointers from before and after don't compare equal.
void Resources::ClearCaches() {
    JsonCache().clear();
    SpriteCache().clear();
    ClipCache().clear();
    ManifestStorage() = Manifest{};
    SceneBuilder::ClearCache();
}

// The paths are copies in the map's sorted order, so the list outlives a cache clear. Nothing is
// loaded.
std::vector<std::string> Resources::SpritePaths() {
    std::vector<std::string> out;
    for (auto& [path, size] : CurrentManifest().sprites) out.push_back(path);
    return out;
}

std::vector<std::string> Resources::ClipPaths() {
    std::vector<std::string> out;
    for (auto& [path, length] : CurrentManifest().clips) out.push_back(path);
    return out;
}

}  // namespace engine
