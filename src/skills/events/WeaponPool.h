#pragma once
// The effect pools: cast flashes (attack), skill objects of the weapon family, hit effects
// and trails, each by kind. A take reuses the oldest idle object of its kind or makes one
// from the kind's template; a give-back parks the object at scale 0, inactive, at the
// origin under the pool root, so every user sets scale, position and life after a take.
// Trails are never reused: giving one back destroys it.
//
// WeaponPool::instance is a handle: when a match's pool goes, the next scene's pool takes
// over. A second give-back of an idle object is ignored (and logged); a missing template
// is logged with its kind and path and the take returns none.
//
// Contents: the four kinds and their template paths; WeaponPool; the three tick components
// that count an object's life down and give it back (the weapon family's is battle::PoolTick).

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace engine {
class GameObject;
}

namespace skills {

class SkillParameterData;

enum class AttackPoolType : int32_t {
    ATK_SKILL_ID_2001 = 0,
    ATK_SKILL_ID_1001 = 1,
    ATK_SKILL_ID_6002 = 2,
    ATK_SKILL_ID_6003 = 3,
    ATK_SKILL_ID_4002 = 4,
    ATK_SKILL_ID_3003 = 5,
    ATK_SKILL_ID_4004 = 6,
    ATK_SKILL_ID_6006 = 7,
    ATK_SKILL_ID_7001 = 8,
    ATK_SKILL_ID_2101 = 9,
    ATK_SKILL_ID_6105 = 10,
    ATK_SKILL_ID_6102_1 = 11,
    ATK_SKILL_ID_6102_2 = 12,
    ATK_SKILL_ID_3104 = 13,
    ATK_SKILL_ID_80007 = 14,
    ATK_SKILL_ID_80001 = 15,
    SKILL_THUNDER_PUNISH = 16,
    MAP_CRYSTAL_UP = 17,
    LENGTH = 18,
};

enum class WeaponPoolType : int32_t {
    SKILL_ID_2001 = 0,
    SKILL_ID_1001 = 1,
    SKILL_ID_1005 = 2,
    SKILL_ID_0009 = 3,
    SKILL_ID_0011 = 4,
    SKILL_ID_1002 = 5,
    SKILL_ID_2003 = 6,
    SKILL_ID_6002 = 7,
    SKILL_ID_4005 = 8,
    SKILL_ID_4004 = 9,
    SKILL_ID_3002 = 10,
    SKILL_ID_4003 = 11,
    SKILL_ID_3005 = 12,
    SKILL_ID_1003 = 13,
    SKILL_ID_4007 = 14,
    SKILL_ID_6010 = 15,
    SKILL_ID_6004 = 16,
    SKILL_ID_6008 = 17,
    SKILL_ID_6009 = 18,
    SKILL_ID_6001 = 19,
    SKILL_ID_2008 = 20,
    SKILL_ID_1007 = 21,
    SKILL_ID_6007 = 22,
    SKILL_ID_7001 = 23,
    SKILL_ID_4101 = 24,
    SKILL_ID_3101_1 = 25,
    SKILL_ID_3101_2 = 26,
    SKILL_ID_7004 = 27,
    SKILL_ID_3103 = 28,
    SKILL_ID_9007 = 29,
    SKILL_ID_6106 = 30,
    SKILL_ID_7003 = 31,
    SKILL_ID_6107 = 32,
    SKILL_ID_2102 = 33,
    SKILL_ID_2103 = 34,
    SKILL_ID_6108 = 35,
    SKILL_ID_6103 = 36,
    SKILL_ID_6104 = 37,
    SKILL_ID_1101 = 38,
    SKILL_ID_7005 = 39,
    SKILL_ID_80009 = 40,
    SKILL_ID_7002 = 41,
    SKILL_ID_3102 = 42,
    SKILL_ID_9001 = 43,
    SKILL_ID_6101 = 44,
    SKILL_ID_2104 = 45,
    SKILL_THUNDER_PUNISH = 46,
    SKILL_FIRE_BLASTING = 47,
    LENGTH = 48,
};

enum class HitPoolType : int32_t {
    HIT_EFFECT_NONE = 0,
    SKILL_ID_2001 = 1,
    SKILL_ID_1001 = 2,
    SKILL_ID_1005 = 3,
    SKILL_ID_0009 = 4,
    SKILL_ID_0011 = 5,
    SKILL_ID_1002 = 6,
    SKILL_ID_2003 = 7,
    SKILL_ID_6002 = 8,
    SKILL_ID_4005 = 9,
    SKILL_ID_4007 = 10,
    SKILL_ID_4004 = 11,
    SKILL_ID_3002 = 12,
    SKILL_ID_4003_1 = 13,
    SKILL_ID_4003_2 = 14,
    SKILL_ID_4003_3 = 15,
    SKILL_ID_3005 = 16,
    SKILL_ID_2104 = 17,
    SKILL_ID_1003 = 18,
    SKILL_ID_6010 = 19,
    SKILL_ID_4002 = 20,
    SKILL_ID_6004 = 21,
    SKILL_ID_6009 = 22,
    SKILL_ID_6008 = 23,
    HERO_DEATH = 24,
    SKILL_ID_6001 = 25,
    SKILL_ID_2008 = 26,
    HERO_DECELERATION = 27,
    HERO_SILENT = 28,
    SKILL_SHOVE_EFFECT = 29,
    SKILL_ID_7001 = 30,
    SKILL_ID_3101 = 31,
    SKILL_ID_7004 = 32,
    SKILL_ID_3103 = 33,
    SKILL_ID_9007 = 34,
    SKILL_ID_6106 = 35,
    SKILL_ID_6107 = 36,
    SKILL_ID_2102 = 37,
    SKILL_ID_6108 = 38,
    SKILL_ID_7005 = 39,
    SKILL_ID_80009_Hit1 = 40,
    SKILL_ID_80009_Hit2 = 41,
    SKILL_ID_80003 = 42,
    SKILL_ID_80008 = 43,
    SKILL_ID_80006 = 44,
    CaptureTowerLight = 45,
    SKILL_ID_7002 = 46,
    SKILL_ID_9001 = 47,
    Chronosphere = 48,
    SKILL_ID_1101 = 49,
    SKILL_ID_6108_1 = 50,
    SKILL_ID_80004_Speed = 51,
    SKILL_ID_80004_Blood = 52,
    SKILL_ID_80004_Attack = 53,
    SKILL_ID_80005 = 54,
    SKILL_BurningEffect = 55,
    SKILL_ID_2101 = 56,
    SKILL_ID_6007 = 57,
    SKILL_ID_4101 = 58,
    SKILL_ID_6104 = 59,
    SKILL_ID_6004_Hit1 = 60,
    SKILL_ID_2103 = 61,
    Skill_SuperMan_Cast = 62,
    SKILL_ID_7003 = 63,
    LENGTH = 64,
};

enum class TrailPoolType : int32_t {
    Skill_ID_2103 = 0,
    Skill_ID_3102 = 1,
    LENGTH = 2,
};

// The template path of every kind, in value order.
std::string_view AttackPoolPath(AttackPoolType type);
std::string_view WeaponPoolPath(WeaponPoolType type);
std::string_view HitPoolPath(HitPoolType type);
std::string_view TrailPoolPath(TrailPoolType type);

class WeaponPool : public engine::Component {
public:
    static constexpr const char* kTypeName = "WeaponPool";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    static WeaponPool* instance() { return _instance.Get(); }

    int initWeaponPoolCount = 1;  // passes of the dormant prefill routine
    float LoadSpeed = 0.02f;      // seconds between two prefilled objects
    int allObjCount = 0;
    float loadPercent = 0.0f;

    // A skill object; a new one is born at para's bornV3 (the origin without para).
    engine::GameObject* GetGO(WeaponPoolType pType, const SkillParameterData* para);
    engine::GameObject* GetHitGO(HitPoolType pType);
    engine::GameObject* GetAttackGO(AttackPoolType pType);
    engine::GameObject* GetTrailGO(TrailPoolType pType, const engine::Vec3& bornPos);
    void RecycleGO(WeaponPoolType pType, engine::GameObject* t);
    void RecycleHitGO(HitPoolType pType, engine::GameObject* t);
    void RecycleAttackGO(AttackPoolType pType, engine::GameObject* t);
    void RecycleTrailGO(TrailPoolType pType, engine::GameObject* t);
    void DestroyParticles(engine::GameObject*) {}

    engine::Transform* poolObjStay_T() const;
    size_t IdleCount(WeaponPoolType pType) const;
    size_t IdleCount(HitPoolType pType) const;
    size_t IdleCount(AttackPoolType pType) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    using Queue = std::deque<engine::Ref<engine::GameObject>>;
    engine::GameObject* Take(std::vector<Queue>& pools, int value, std::string_view kind,
                             std::string_view path, const engine::Vec3& bornPos);
    void GiveBack(std::vector<Queue>& pools, int value, std::string_view kind, engine::GameObject* t);
    void EnsurePools();

    std::vector<Queue> weaponPools, hitPools, attackPools, trailPools;
    engine::Ref<engine::GameObject> stay;
    static inline engine::Ref<WeaponPool> _instance;
};

// The life of a pooled cast flash, hit effect or trail. Born() marks it living; every frame
// its remaining life counts down, and below zero it goes back to its pool.
class AttackPoolTick : public engine::Component {
public:
    AttackPoolType selfType = AttackPoolType::ATK_SKILL_ID_2001;
    bool isliving = false;
    float destroyTime = 360000.0f;  // seconds
    std::function<void()> delegateOnDestroy;

    void Born() { isliving = true; }
    // s > 0: lives s more seconds; otherwise goes back now (its end action runs first).
    void DestorySelf(float s);
    void SetDelegateOnDestroy(std::function<void()> a) { delegateOnDestroy = std::move(a); }

protected:
    void Update() override;
    void OnEnable() override;

private:
    void GiveBack();
};

class HitPoolTick : public engine::Component {
public:
    HitPoolType selfType = HitPoolType::HIT_EFFECT_NONE;
    bool isliving = false;
    float destroyTime = 360000.0f;  // seconds
    std::function<void()> destroyAction;

    void Born() { isliving = true; }
    // s > 0: lives s more seconds; otherwise goes back now, without its end action.
    void DestorySelf(float s);
    void SetDelegate(std::function<void()> a) { destroyAction = std::move(a); }
    // After t seconds the effect moves under newP (it stops following a character).
    void OutParentRootDelay(float t, engine::GameObject* newP);

protected:
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine delayOut(float t, engine::Ref<engine::GameObject> newP);
    void GiveBack();
};

class TrailPoolTick : public engine::Component {
public:
    TrailPoolType selfType = TrailPoolType::Skill_ID_2103;
    bool isliving = false;
    float destroyTime = 360000.0f;  // seconds
    std::function<void()> destroyAction;
    engine::Ref<engine::GameObject> traceTrans;  // followed while it is active
    std::vector<engine::Ref<engine::Component>> trailRenderers;

    void Born() { isliving = true; }
    void DestorySelf(float s, engine::GameObject* traceT = nullptr);
    void SetDelegate(std::function<void()> a) { destroyAction = std::move(a); }
    void SetTrailRenderTime(float t);
    void SetTrailTimeEnd(float endUseTime) { SetTrailRenderTime(endUseTime); }
    float trailTime = 0.0f;  // fade seconds last set on the renderers

protected:
    void Update() override;

private:
    void GiveBack();
};

}  // namespace skills
