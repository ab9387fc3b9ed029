/*
 * Keeps effect objects in one queue per name and a list of those handed out. GetGO moves an object
 * from its queue, or a fresh one, to the running list; RecycleGO takes it off that list and parks
 * it. IE_Preload fills the same queues over several frames, keyed by the last part of each path,
 * so a later GetGO with that bare name finds them.
 */
#include "battle/pools/GamePool.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "engine/Transform.h"

#include <algorithm>

namespace battle {

namespace {

std::string LastPart(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Resets scale and position for the next user but not rotation, so a reused effect keeps its last
// one.
void Park(engine::GameObject& go, engine::Transform* stay) {
    go.transform().SetLocalScale(engine::Vec3(1.0f));
    go.transform().SetParent(stay);
    go.SetActive(false);
    go.transform().SetPosition(engine::Vec3(0.0f));
}

}  // namespace

void GamePool::Register() {
    engine::ComponentRegistry::Register<GamePool>(kTypeName);
}

void GamePool::Awake() {
    // A later pool does not replace a live one as the instance, yet it still gets its own parking
    // node.
    if (!_instance.Get()) _instance = engine::Ref<GamePool>(this);
    engine::GameObject* stay = engine::GameObject::Create("PoolObjStay", &transform());
    poolObjStay = engine::Ref<engine::GameObject>(stay);
}

void GamePool::Start() {
    StartCoroutine(IE_Preload());
}

engine::Transform* GamePool::PoolObjStay() const {
    engine::GameObject* stay = poolObjStay.Get();
    return stay ? &stay->transform() : nullptr;
}

engine::Routine GamePool::IE_Preload() {
    co_await engine::WaitForSeconds(0.2f);
    LoadFinish = false;
    int count = 0;
    std::vector<std::string> paths;
    if (auto asset = engine::Resources::LoadJson(kPreloadAsset)) {
        if (asset->is_object() && asset->contains("FxPaths") && asset->at("FxPaths").is_array())
            for (const auto& p : asset->at("FxPaths"))
                if (p.is_string()) paths.push_back(p.get<std::string>());
    }
    _allObjCount = static_cast<int>(paths.size());
    for (const std::string& path : paths) {
        if (engine::GameObject* go = engine::Resources::Instantiate(path)) {
            const std::string name = LastPart(path);
            go->SetName(name);
            _pools[name].push_back(engine::Ref<engine::GameObject>(go));
            go->transform().SetParent(PoolObjStay());
            go->SetActive(false);
        }
        // Failed templates count too, so the percentage still reaches 1: with 4 paths it goes
        // 0.25, 0.5, 0.75, 1. An empty list skips the loop and its division, leaving LoadPercent
        // untouched and LoadFinish true.
        ++count;
        LoadPercent = static_cast<float>(count) / static_cast<float>(_allObjCount);
        co_await engine::WaitForSeconds(LoadSpeed);
    }
    LoadFinish = true;
}

engine::GameObject* GamePool::GetGO(std::string_view name, bool active) {
    if (name.empty()) return nullptr;
    engine::GameObject* go = nullptr;
    auto it = _pools.find(name);
    if (it != _pools.end()) {
        // Entries whose object is gone are discarded on the way to the first live one.
        while (!go && !it->second.empty()) {
            go = it->second.front().Get();
            it->second.pop_front();
        }
    }
    if (!go) {
        const std::string path = _loadPath + std::string(name);
        if (!engine::Resources::HasTemplate(path)) return nullptr;
        go = engine::Resources::Instantiate(path);
        if (!go) return nullptr;
        go->transform().SetPosition(engine::Vec3(0.0f));
        go->transform().SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        go->SetName(LastPart(path));
    }
    _runningFxs.push_back(engine::Ref<engine::GameObject>(go));
    go->SetActive(active);
    return go;
}

// The queue is chosen by the name passed in, not by the object's own name, and is created on first
// use. Nothing happens for a null node or one about to be destroyed.
void GamePool::RecycleGO(std::string_view name, engine::GameObject* node) {
    if (!node || node->IsDestroyRequested()) return;
    Park(*node, PoolObjStay());
    auto it = _pools.find(name);
    if (it == _pools.end())
        it = _pools.emplace(std::string(name), std::deque<engine::Ref<engine::GameObject>>{}).first;
    engine::Ref<engine::GameObject> ref(node);
    it->second.push_back(ref);
    _runningFxs.erase(std::remove(_runningFxs.begin(), _runningFxs.end(), ref), _runningFxs.end());
}

void GamePool::RecycleRunningFxs() {
    // Works on a copy because RecycleGO erases from _runningFxs during the loop. It goes from
    // newest to oldest: A, B, C handed out under one name are parked as C, B, A, so C is reused
    // first.
    const std::vector<engine::Ref<engine::GameObject>> running = _runningFxs;
    for (auto it = running.rbegin(); it != running.rend(); ++it)
        if (engine::GameObject* go = it->Get()) RecycleGO(go->name(), go);
}

size_t GamePool::ParkedCount(std::string_view name) const {
    auto it = _pools.find(name);
    return it == _pools.end() ? 0 : it->second.size();
}

}  // namespace battle
