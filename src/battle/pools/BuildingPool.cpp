/*
 * Hands out pickups by type from first-in, first-out queues, and runs the life clock of
 * weapon-pool objects. GetBuildingGO writes the type into the pickup's BuildingPoolTick, whose
 * DestorySelf later passes it to RecycleBuildingGO to park the object again. PoolTick shares
 * nothing with those queues: it counts down in Update and gives its object back through the
 * recycleToWeaponPool callback.
 */
#include "battle/pools/BuildingPool.h"

#include "core/util/DebugGame.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace battle {

namespace {

size_t Index(BuildingPoolType type) {
    return static_cast<size_t>(type);
}
bool Valid(BuildingPoolType type) {
    return type >= BuildingPoolType::BEAN_1 && type < BuildingPoolType::LENGTH;
}

}  // namespace

void BuildingPool::Register() {
    engine::ComponentRegistry::Register<BuildingPool>(kTypeName);
}

void BuildingPool::ApplyFields(const engine::FieldReader& fields) {
    buildingGoList = fields.Strings("buildingGoList");
    initWeaponPoolCount = fields.Int("initWeaponPoolCount", 2);
}

void BuildingPool::Awake() {
    stay = engine::Ref<engine::GameObject>(engine::GameObject::Create("PoolObjStay", &transform()));
}

// The pool is published here and not in Awake, so instance() does not return it until Start has
// run. Anything parked before that is dropped from the queues.
void BuildingPool::Start() {
    _instance = engine::Ref<BuildingPool>(this);
    for (auto& queue : BuildingPoolDic) queue.clear();
}

engine::Transform* BuildingPool::poolObjStay_T() const {
    engine::GameObject* go = stay.Get();
    return go ? &go->transform() : nullptr;
}

// Parked references whose object is gone yield null and are popped until a live one turns up; a
// new object is made only when the queue runs dry. A reused pickup still has the zero scale and
// the parking parent from RecycleBuildingGO, as neither is reset here.
engine::GameObject* BuildingPool::GetBuildingGO(BuildingPoolType type) {
    if (!Valid(type)) return nullptr;
    engine::GameObject* go = nullptr;
    auto& queue = BuildingPoolDic[Index(type)];
    while (!go && !queue.empty()) {
        go = queue.front().Get();
        queue.pop_front();
    }
    if (!go) {
        if (Index(type) >= buildingGoList.size()) {
            core::DebugGame::LogError("BuildingPool: no template for pickup type " +
                                      std::to_string(Index(type)));
            return nullptr;
        }
        go = engine::Resources::Instantiate(buildingGoList[Index(type)], poolObjStay_T());
        if (!go) return nullptr;
        go->transform().SetPosition(engine::Vec3(0.0f));
        go->transform().SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    BuildingPoolTick* tick = go->GetComponent<BuildingPoolTick>();
    if (!tick) tick = go->AddComponent<BuildingPoolTick>();
    // Set before activation, so code that runs on enabling already sees the right type.
    tick->selfType = type;
    go->SetActive(true);
    return go;
}

void BuildingPool::RecycleBuildingGO(BuildingPoolType type, engine::GameObject* node) {
    if (!node || node->IsDestroyRequested() || !Valid(type)) return;
    node->transform().SetLocalScale(engine::Vec3(0.0f));
    node->transform().SetPosition(engine::Vec3(0.0f));
    node->transform().SetParent(poolObjStay_T());
    node->SetActive(false);
    BuildingPoolDic[Index(type)].push_back(engine::Ref<engine::GameObject>(node));
}

engine::Routine BuildingPool::InitWeaponOnStart() {
    // Fifty passes over 8 types with a 0.1 s wait each make 400 waits, about 40 s in all. A type
    // without a template still takes its wait.
    for (int pass = 0; pass < 50; ++pass) {
        for (size_t t = 0; t < Index(BuildingPoolType::LENGTH); ++t) {
            if (t < buildingGoList.size())
                if (engine::GameObject* go =
                        engine::Resources::Instantiate(buildingGoList[t], poolObjStay_T())) {
                    go->SetActive(false);
                    BuildingPoolDic[t].push_back(engine::Ref<engine::GameObject>(go));
                }
            co_await engine::WaitForSeconds(0.1f);
        }
    }
}

size_t BuildingPool::ParkedCount(BuildingPoolType type) const {
    return Valid(type) ? BuildingPoolDic[Index(type)].size() : 0;
}

void BuildingPoolTick::DestorySelf() {
    if (BuildingPool* pool = BuildingPool::instance()) pool->RecycleBuildingGO(selfType, &gameObject());
}

void PoolTick::OnEnable() {
    if (transform().childCount() == 0) return;
    engine::GameObject& first = transform().GetChild(0)->gameObject();
    if (!first.activeSelf()) first.SetActive(true);
}

// Keeps the next use of the object from inheriting this use's end action and delay; destroyTime is
// left as it is.
void PoolTick::OnDisable() {
    delegateOnDestroy = nullptr;
    delayDestroyTime = 0.0f;
}

void PoolTick::Update() {
    if (!isliving) return;
    destroyTime -= engine::Time::deltaTime();
    if (destroyTime >= 0.0f) return;
    // The action is moved out and the field emptied before the call, so it runs once and may
    // itself install a new one.
    if (auto action = std::move(delegateOnDestroy)) {
        delegateOnDestroy = nullptr;
        action();
    }
    if (delayDestroyTime > 0.0f) {
        // The delay is added to the negative remainder: -0.02 plus a delay of 1 leaves 0.98 s.
        // With the delay now zero, the next expiry goes on to End.
        destroyTime += delayDestroyTime;
        delayDestroyTime = 0.0f;
        if (effectStayHolder)
            if (engine::Transform* holder = effectStayHolder()) transform().SetParent(holder);
        if (selfBS)
            selfBS->SetEnable(false);
        else
            core::DebugGame::LogError("设置延迟销毁的武器上没有SkillSystem，请检查！gameObject.name=" +
                                      gameObject().name());
        return;
    }
    End(true);
}

void PoolTick::DestorySelf(float s) {
    if (s > 0.0f) {
        destroyTime = s;
        return;
    }
    End(false);
}

void PoolTick::End(bool destroyBullet) {
    if (selfBS) {
        // The bullet has to be destroyed while the owner is still set, hence before ClearOwner.
        if (destroyBullet && !selfBS->DestroyBulletOfOwner()) core::DebugGame::Log("处理未做同步回收的技能");
        selfBS->ClearOwner();
        selfBS = nullptr;
    }
    isliving = false;
    if (recycleToWeaponPool) recycleToWeaponPool(selfType, gameObject());
}

}  // namespace battle
