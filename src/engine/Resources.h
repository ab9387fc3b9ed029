#pragma once
// Assets loaded by resource path under the asset root (see Assets for path confinement):
// text assets, JSON data assets, object templates, and sprite and clip handles. A missing
// resource returns nothing, as the game expects; an unsafe path is refused with a log line.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
    static std::optional<TextAsset> LoadText(std::string_view path);
    static std::shared_ptr<const Json> LoadJson(std::string_view path);  // parsed once, cached
    static bool HasTemplate(std::string_view path);
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
    static std::shared_ptr<const Sprite> LoadSprite(std::string_view path);
    static std::shared_ptr<const AudioClip> LoadClip(std::string_view path);
    // Finishes on the next frame, like the phone engine's asynchronous load.
    static std::shared_ptr<ResourceRequest> LoadClipAsync(std::string_view path);
    static void UnloadUnusedAssets();
    static void ClearCaches();
};

}  // namespace engine
