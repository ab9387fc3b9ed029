#pragma once
// Effect objects pooled by name. A request takes a parked object of that name or makes one
// from the template "Kq_Skill/NewEffect/" + name; a recycled object is parked inactive under
// PoolObjStay and reused first in, first out. The preload list
// "ScriptableObjectData/MyFxPathScriptableObject" is instantiated 0.2 s after start, one
// template every LoadSpeed seconds. Pools never destroy objects.
//
// The pool answers from its creation on: a request in the first 0.2 s of a match (before
// the preload starts) is served like any other.

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace battle {

class GamePool : public engine::Component {
public:
    static constexpr const char* kTypeName = "GamePool";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();
    static constexpr const char* kPreloadAsset = "ScriptableObjectData/MyFxPathScriptableObject";

    // The first live pool.
    static GamePool* instance() { return _instance.Get(); }
    static inline bool LoadFinish = false;

    std::string _loadPath = "Kq_Skill/NewEffect/";
    float LoadSpeed = 0.1f;  // seconds between two preloaded objects
    int _allObjCount = 0;
    float LoadPercent = 0.0f;

    // A live effect object, active or not as asked; null for an empty name or a missing template.
    engine::GameObject* GetGO(std::string_view name, bool active = true);
    // Parks the object under `name` (a gone object is ignored).
    void RecycleGO(std::string_view name, engine::GameObject* node);
    // Parks every object handed out and not returned, under its own name.
    void RecycleRunningFxs();

    engine::Transform* PoolObjStay() const;
    size_t ParkedCount(std::string_view name) const;
    size_t RunningCount() const { return _runningFxs.size(); }

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine IE_Preload();

    std::map<std::string, std::deque<engine::Ref<engine::GameObject>>, std::less<>> _pools;
    std::vector<engine::Ref<engine::GameObject>> _runningFxs;
    engine::Ref<engine::GameObject> poolObjStay;
    static inline engine::Ref<GamePool> _instance;
};

}  // namespace battle
