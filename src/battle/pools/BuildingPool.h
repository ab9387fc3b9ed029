#pragma once
// Pickup objects (beans, crystals, the boss ball, the experience popup) pooled by kind, and
// the lifetime clock of the weapon pool's objects.
//   BuildingPool      pickups by BuildingPoolType, templates listed in buildingGoList
//   BuildingPoolTick  on each pickup: sends it back to its pool
//   PoolTick          on each weapon-pool object: counts its life down and returns it

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace battle {

enum class BuildingPoolType : int32_t {
    BEAN_1 = 0,
    BEAN_2 = 1,
    BEAN_3 = 2,
    BEAN_4_RedCrystal = 3,
    BEAN_5_PassiveSK = 4,
    BEAN_6_CrystalKey = 5,
    BEAN_7_BossBall = 6,
    EXPAdd = 7,
    LENGTH = 8,
};

class BuildingPool : public engine::Component {
public:
    static constexpr const char* kTypeName = "BuildingPool";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    static BuildingPool* instance() { return _instance.Get(); }

    int initWeaponPoolCount = 2;
    std::vector<std::string> buildingGoList;  // template path per type value 0-7

    // A live pickup of the type; null (reported) when the type has no usable template.
    engine::GameObject* GetBuildingGO(BuildingPoolType type);
    // Parks the pickup: scale 0, at the origin, inactive, under poolObjStay_T.
    void RecycleBuildingGO(BuildingPoolType type, engine::GameObject* node);
    engine::Routine InitWeaponOnStart();

    engine::Transform* poolObjStay_T() const;
    size_t ParkedCount(BuildingPoolType type) const;

    void ApplyFields(const engine::FieldReader& fields) override;

protected:
    void Awake() override;
    void Start() override;

private:
    std::vector<std::deque<engine::Ref<engine::GameObject>>> BuildingPoolDic =
        std::vector<std::deque<engine::Ref<engine::GameObject>>>(
            static_cast<size_t>(BuildingPoolType::LENGTH));
    engine::Ref<engine::GameObject> stay;
    static inline engine::Ref<BuildingPool> _instance;
};

class BuildingPoolTick : public engine::Component {
public:
    BuildingPoolType selfType = BuildingPoolType::BEAN_1;
    void DestorySelf();
};

// What the lifetime clock drives on its object's projectile component (the skill layer's
// SkillSystem implements it).
class PooledSkillSystem {
public:
    virtual ~PooledSkillSystem() = default;
    virtual void SetEnable(bool e) = 0;
    // The owner hero destroys the bullet by id on all clients; false when it has no owner.
    virtual bool DestroyBulletOfOwner() = 0;
    virtual void ClearOwner() = 0;
};

class PoolTick : public engine::Component {
public:
    // The weapon pool's parking call and the holder of lingering effects (the local hero's
    // effect holder); set by the layers that own them.
    static inline std::function<void(int selfType, engine::GameObject& node)> recycleToWeaponPool;
    static inline std::function<engine::Transform*()> effectStayHolder;

    int selfType = 0;  // WeaponPoolType of the pool it returns to
    bool isliving = false;
    float destroyTime = 360000.0f;
    std::function<void()> delegateOnDestroy;
    float delayDestroyTime = 0.0f;

    void Born() { isliving = true; }
    void SetSelfBS(PooledSkillSystem* bs) { selfBS = bs; }
    void SetDelegate(std::function<void()> action) { delegateOnDestroy = std::move(action); }
    // s > 0: the object lives s more seconds; otherwise it returns now, without its end action.
    void DestorySelf(float s);

protected:
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void End(bool destroyBullet);
    PooledSkillSystem* selfBS = nullptr;  // a component of the same object
};

}  // namespace battle
