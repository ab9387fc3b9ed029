#pragma once
// Named scenes with build indexes (assets/scenes/build.json lists them in order; the lobby
// "Scene_Ui_New" is 0). A load requested during a frame happens at the start of the next:
// every object that does not survive is destroyed, the new scene's objects are built
// (awake and enable), then the scene-loaded handlers run, then the objects start on the
// first frame. A scene is a description in assets/scenes/<name>.json or a registered builder.

#include "engine/Handle.h"
#include "engine/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

struct Scene {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    bool isLoaded = false;
    bool IsValid() const { return handle != 0; }
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    using LoadedHandler = std::function<void(const Scene&, LoadSceneMode)>;
    using Builder = std::function<void()>;

    SceneManager();
    ~SceneManager();

    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Loads at once, inside the call (the runner's boot and tests).
    bool LoadSceneNow(std::string_view name);

    const Scene& GetActiveScene() const { return active; }
    int sceneCountInBuildSettings() const;
    int BuildIndexOf(std::string_view name) const;  // -1 when not in the build list
    std::string NameOfBuildIndex(int index) const;  // "" when out of range
    void SetBuildList(std::vector<std::string> names);

    // Registers code that builds a scene's objects (used instead of, or after, its description).
    void RegisterBuilder(std::string name, Builder builder);

    // Handlers die with their owner component when one is given.
    int AddSceneLoaded(LoadedHandler handler, Component* owner = nullptr);
    void RemoveSceneLoaded(int token);

    bool HasPendingLoad() const { return !pendingName.empty(); }
    void ProcessPendingLoad();  // the engine calls this at the start of each frame

private:
    struct Handler {
        int token;
        LoadedHandler handler;
        Ref<Component> owner;
        bool hasOwner;
    };
    struct LoadOp;

    void LoadBuildList();
    bool DoLoad(const std::string& name);

    Scene active;
    std::vector<std::string> buildList;
    bool buildListLoaded = false;
    std::vector<std::pair<std::string, Builder>> builders;
    std::vector<Handler> handlers;
    std::string pendingName;
    std::shared_ptr<AsyncOperation> pendingOp;
    int nextToken = 1;
    int nextHandle = 1;
};

}  // namespace engine
