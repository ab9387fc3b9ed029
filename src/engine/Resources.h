#pragma once
// Assets loaded by resource path under the asset root (see Assets for path confinement):
// text assets, JSON data assets, object templates, and sprite and clip handles. A missing
// resource returns nothing, as the game expects; an unsafe path is refused with a log line.
//
// Text assets: "<path>" is the file <root>/<path> when the path has an extension and that
// file exists, else <root>/<path>.json, else <root>/<path>.txt; the asset's name is the last
// part of the path without its extension. JSON assets are those texts parsed (member order kept), cached.
// Templates are <root>/<path>.prefab.json, built by SceneBuilder.
// Sprites and clips are listed in <root>/manifest.json:
//   { "sprites": { "Sprite/Combat_2": [width, height] }, "clips": { "Audio/Combine": seconds } }
// Loaded handles are cached: the same path gives the same pointer until the caches are cleared.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.h"
#include "engine/Serialization.h"

namespace engine {

class GameObject;
class Transform;

struct TextAsset {
    std::string name;  // last part of the path
    std::string text;
};

// A sprite is a named picture; headless, only its identity and size matter.
struct Sprite {
    std::string name;
    std::string path;
    Vec2 size{0.0f};  // pixels
};

// An audio clip's identity and length (seconds), from the clip manifest.
struct AudioClip {
    std::string name;
    std::string path;
    float length = 0.0f;
};

struct ResourceRequest : AsyncOperation {
    std::shared_ptr<const AudioClip> clip;  // set when a clip load finishes (null: missing)
};

class Resources {
public:
    static constexpr const char* kManifestFile = "manifest.json";

    static std::optional<TextAsset> LoadText(std::string_view path);
    static std::shared_ptr<const Json> LoadJson(std::string_view path);  // parsed once, cached
    static bool HasTemplate(std::string_view path);
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
    static std::shared_ptr<const Sprite> LoadSprite(std::string_view path);
    static std::shared_ptr<const AudioClip> LoadClip(std::string_view path);
    // Finishes on the next frame, like the phone engine's asynchronous load.
    static std::shared_ptr<ResourceRequest> LoadClipAsync(std::string_view path);
    // Drops cached handles nobody else holds.
    static void UnloadUnusedAssets();
    // Drops every cache (JSON, sprites, clips, the manifest and SceneBuilder's templates).
    static void ClearCaches();
    // What the manifest lists, sorted.
    static std::vector<std::string> SpritePaths();
    static std::vector<std::string> ClipPaths();
};

}  // namespace engine
