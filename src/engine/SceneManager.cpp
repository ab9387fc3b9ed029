/*
 * Switches scenes and tells listeners about it. LoadScene and LoadSceneAsync only note a name in a
 * single slot, which ProcessPendingLoad takes up later, while LoadSceneNow loads on the spot; both
 * ways end in DoLoad. That checks the scene first, then destroys the old objects, builds the new
 * ones from JSON, a registered builder or both, and runs the handlers. The build list, read on
 * first use, maps scene names to indices.
 */
#include "engine/SceneManager.h"

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/SceneBuilder.h"

#include <filesystem>

namespace engine {

// `active` describes a loaded scene even before the first load.
SceneManager::SceneManager() { active.handle = nextHandle++; active.name = "Untitled"; active.isLoaded = true; }

SceneManager::~SceneManager() = default;

void SceneManager::LoadBuildList() {
    if (buildListLoaded) return;
    // Set before reading, so a missing or broken file is not read again on every query.
    buildListLoaded = true;
    auto text = Assets::ReadText("scenes/build.json");
    if (!text) return;
    try {
        Json j = Json::parse(*text);
        const Json& scenes = j.at("scenes");
        if (!scenes.is_array()) {
            Debug::LogError("scenes/build.json is not a valid build list: 'scenes' must be a list of names");
            return;
        }
        // Entries that are not texts are dropped and take no index: ["A", 5, "B"] puts B at 1.
        for (const Json& n : scenes)
            if (n.is_string()) buildList.push_back(n.get<std::string>());
    } catch (const std::exception& e) {
        Debug::LogError(std::string("scenes/build.json is not a valid build list: ") + Abbreviated(e.what()));
    }
}

void SceneManager::SetBuildList(std::vector<std::string> names) {
    buildList = std::move(names);
    // Keeps a later query from adding the file's names to this list.
    buildListLoaded = true;
}

int SceneManager::sceneCountInBuildSettings() const {
    // The list is loaded lazily, even from const queries, hence the cast.
    const_cast<SceneManager*>(this)->LoadBuildList();
    return static_cast<int>(buildList.size());
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    const_cast<SceneManager*>(this)->LoadBuildList();
    for (size_t i = 0; i < buildList.size(); ++i)
        if (buildList[i] == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::NameOfBuildIndex(int index) const {
    const_cast<SceneManager*>(this)->LoadBuildList();
    // Out of range gives an empty name, which LoadScene(int) reports as an error.
    if (index < 0 || index >= static_cast<int>(buildList.size())) return {};
    return buildList[static_cast<size_t>(index)];
}

void SceneManager::RegisterBuilder(std::string name, Builder builder) {
    for (auto& [n, b] : builders)
        if (n == name) {
            b = std::move(builder);
            return;
        }
    builders.emplace_back(std::move(name), std::move(builder));
}

// The last request wins: it replaces a waiting name and detaches that request's operation.
void SceneManager::LoadScene(std::string_view name) {
    pendingName = std::string(name);
    pendingOp.reset();
}

void SceneManager::LoadScene(int buildIndex) {
    std::string name = NameOfBuildIndex(buildIndex);
    if (name.empty()) {
        Debug::LogError("No scene with build index " + std::to_string(buildIndex));
        return;
    }
    LoadScene(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    // Must come before the operation is made, because LoadScene resets pendingOp.
    LoadScene(name);
    pendingOp = std::make_shared<AsyncOperation>();
    return pendingOp;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    pendingName.clear();
    return DoLoad(std::string(name));
}

void SceneManager::ProcessPendingLoad() {
    if (pendingName.empty()) return;
    // Name and operation are taken out before DoLoad, so a handler that calls LoadScene during the
    // load fills the slot for the next call. A moved-from string has no defined content, hence the
    // clear.
    std::string name = std::move(pendingName);
    pendingName.clear();
    auto op = std::move(pendingOp);
    DoLoad(name);
    // Set even if DoLoad failed: isDone means the attempt is over, not that the scene changed.
    if (op) {
        op->progress = 1.0f;
        op->isDone = true;
    }
}

// The checks up to DestroyAllObjects leave the current scene untouched when they fail. A builder
// makes up for a missing file, but not for one that is unreadable or malformed.
bool SceneManager::DoLoad(const std::string& name) {
    const std::string file = "scenes/" + name + ".json";
    std::optional<std::string> text = Assets::ReadText("scenes/" + name, ".json");
    Builder* builder = nullptr;
    for (auto& [n, b] : builders)
        if (n == name) builder = &b;
    if (!text) {
        std::error_code ec;
        if (Assets::IsSafeRelativePath("scenes/" + name) &&
            std::filesystem::exists(Assets::Root() / file, ec)) {
            Debug::LogError("Scene '" + name + "' couldn't be loaded: " + (Assets::Root() / file).string() +
                            " cannot be read");
            return false;
        }
        if (!builder) {
            Debug::LogError("Scene '" + name + "' couldn't be loaded: it has no description (" +
                            (Assets::Root() / file).string() + " is missing) and no builder");
            return false;
        }
    }
    Json description;
    if (text) {
        std::string why;
        std::optional<Json> parsed = ParseJsonText(*text, &why);
        if (!parsed) {
            Debug::LogError("Scene '" + name + "' couldn't be loaded: " + file + " " +
                            (why.rfind("nests", 0) == 0 ? why : "is not valid JSON (" + why + ")"));
            return false;
        }
        description = std::move(*parsed);
        auto objects = description.is_object() ? description.find("objects") : description.end();
        if (!description.is_object() || objects == description.end() || !objects->is_array()) {
            Debug::LogError("Scene '" + name + "' couldn't be loaded: " + file +
                            " is not a scene description (a JSON object with an 'objects' list)");
            return false;
        }
    }

    Engine& engine = Engine::Get();
    engine.DestroyAllObjects(/*keepSurvivors=*/true);
    // Set before building, so code that runs during the build already sees the new scene. The
    // index is -1 for a scene outside the build list.
    active = Scene{nextHandle++, name, BuildIndexOf(name), true};
    if (text) SceneBuilder::Build(description["objects"], nullptr, "scene '" + name + "' (" + file + ")");
    // Runs after the description's objects have been built.
    if (builder) CallGuarded(name, "scene builder", *builder);

    // Handlers may add or remove handlers: run over a copy, skip those whose owner is gone.
    std::vector<Handler> current = handlers;
    for (Handler& h : current) {
        if (h.hasOwner && !h.owner) continue;
        // A handler removed by an earlier one in this pass is not called; one added during the
        // pass waits for the next load.
        bool stillRegistered = false;
        for (const Handler& live : handlers)
            if (live.token == h.token) stillRegistered = true;
        if (!stillRegistered) continue;
        CallGuarded(name, "sceneLoaded", [&] { h.handler(active, LoadSceneMode::Single); });
    }
    std::erase_if(handlers, [](const Handler& h) { return h.hasOwner && !h.owner; });
    return true;
}

// hasOwner tells a handler registered without an owner, which stays until removed, from one whose
// owner has since gone.
int SceneManager::AddSceneLoaded(LoadedHandler handler, Component* owner) {
    int token = nextToken++;
    handlers.push_back(Handler{token, std::move(handler), Ref<Component>(owner), owner != nullptr});
    return token;
}

void SceneManager::RemoveSceneLoaded(int token) {
    std::erase_if(handlers, [token](const Handler& h) { return h.token == token; });
}

}  // namespace engine
