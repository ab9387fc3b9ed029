/*
 * Lends out effect objects of four families (attack, weapon, hit, trail) and takes them back for
 * reuse, with one queue of idle objects for each kind. A getter takes an idle object or
 * instantiates a new one, gives it a tick component that knows its kind, and activates it. The
 * attack, hit and trail ticks count down a lifetime and then return their object through the live
 * pool instance. Returned objects are shrunk, deactivated and queued, except trails, which are
 * destroyed. The path tables are indexed by the enumeration numbers and also set how many queues
 * there are.
 */
#include "skills/events/WeaponPool.h"

#include <algorithm>
#include <string>

#include "battle/pools/BuildingPool.h"
#include "core/util/DebugGame.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "skills/events/SkillParameterData.h"

namespace skills {

namespace {

// The index is the number of the AttackPoolType, so entries must not be reordered or removed from
// the middle. Kinds 0 and 1 share a path but still have a queue each.
const std::array<std::string_view, 18> kAttackPaths = {
    "DoNotDeleteThisPrefab",
    "DoNotDeleteThisPrefab",
    "Kq_Skill/Effect/Skill_30002_Cast",
    "Kq_Skill/Effect/Skill_6003_Cast",
    "Kq_Skill/Effect/Skill_4002_Cast",
    "Kq_Skill/Effect/Skill_1011_Cast_R",
    "Kq_Skill/Effect/Skill_4004_Attack",
    "Kq_Skill/Effect/Skill_6006_Cast",
    "Kq_Skill/Effect/Skill_7001_Attack",
    "Kq_Skill/Effect/Skill_2101_Cast",
    "Kq_Skill/Effect/Skill_6105_Attack",
    "Kq_Skill/Effect/Skill_6102_Attack_1",
    "Kq_Skill/Effect/Skill_6102_Attack_2",
    "Kq_Skill/Effect/Skill_3104_Attack",
    "Kq_Skill/Effect/Skill_80007_Passive",
    "Kq_Skill/Effect/Skill_80001_Cast",
    "Kq_Skill/NewMapEffect/Map_Lightning tower_Lighting",
    "Kq_Skill/NewMapEffect/Map_Box_CrystalUp",
};

// Indexed by WeaponPoolType. The numbers of one family mean nothing in another: Skill_2001_Weapon
// is weapon 0 while Skill_2001_Hit is hit 1.
const std::array<std::string_view, 48> kWeaponPaths = {
    "Kq_Skill/Effect/Skill_2001_Weapon",
    "Kq_Skill/Effect/Skill_1001_Cast",
    "Kq_Skill/Effect/Skill_1005_Cast",
    "DoNotDeleteThisPrefab",
    "DoNotDeleteThisPrefab",
    "Kq_Skill/Effect/Skill_1002_Cast",
    "Kq_Skill/Effect/Skill_1006_Projectile",
    "Kq_Skill/Effect/Skill_30002_Hit",
    "Kq_Skill/Effect/Skill_4005_Cast",
    "Kq_Skill/Effect/Skill_4004_Weapon",
    "Kq_Skill/Effect/Skill_3002_Projectile",
    "Kq_Skill/Effect/Skill_4003_Cast",
    "Kq_Skill/Effect/Skill_3005_Cast",
    "Kq_Skill/Effect/Skill_1003_Cast",
    "Kq_Skill/Effect/Skill_4007_Cast",
    "Kq_Skill/Effect/Skill_6010_Cast",
    "Kq_Skill/Effect/Skill_6004_Cast",
    "Kq_Skill/Effect/Skill_6008_Cast",
    "Kq_Skill/Effect/Skill_6009_Cast",
    "Kq_Skill/Effect/Skill_6001_Cast",
    "Kq_Skill/Effect/Skill_2008_Cast",
    "Kq_Skill/Effect/Skill_1007_Cast",
    "Kq_Skill/Effect/Skill_6007_Cast",
    "Kq_Skill/Effect/Skill_7001_Weapon",
    "Kq_Skill/Effect/Skill_4101_Weapon",
    "Kq_Skill/Effect/Skill_3101_Weapon_1",
    "Kq_Skill/Effect/Skill_3101_Weapon_2",
    "Kq_Skill/Effect/Skill_7004_Weapon",
    "Kq_Skill/Effect/Skill_3103_Weapon",
    "Kq_Skill/Effect/Skill_9007_Weapon",
    "Kq_Skill/Effect/Skill_6106_Weapon",
    "Kq_Skill/Effect/Skill_7003_Weapon",
    "Kq_Skill/Effect/Skill_6107_Weapon",
    "Kq_Skill/Effect/Skill_2102_Weapon",
    "Kq_Skill/Effect/Skill_2103_Weapon",
    "Kq_Skill/Effect/Skill_6108_Weapon",
    "Kq_Skill/Effect/Skill_6103_Weapon",
    "Kq_Skill/Effect/Skill_6104_Cast",
    "Kq_Skill/Effect/Skill_1101_Weapon",
    "Kq_Skill/Effect/Skill_7005_Weapon",
    "Kq_Skill/Effect/Skill_80009_Weapon",
    "Kq_Skill/Effect/Skill_7002_Weapon",
    "Kq_Skill/Effect/Skill_3102_Weapon",
    "Kq_Skill/Effect/Skill_9001_Weapon",
    "Kq_Skill/Effect/Skill_6101_Weapon",
    "Kq_Skill/Effect/Skill_2104_Weapon",
    "Kq_Skill/NewMapEffect/Map_Lightning tower_Lighting_Cast",
    "Kq_Skill/NewMapEffect/Map_FireTower_010",
};

// Indexed by HitPoolType. The array's length is also the number of hit queues, so a new kind needs
// the length raised together with its path.
const std::array<std::string_view, 64> kHitPaths = {
    "DoNotDeleteThisPrefab",
    "Kq_Skill/Effect/Skill_2001_Hit",
    "Kq_Skill/Effect/Skill_1001_Hit",
    "Kq_Skill/Effect/Skill_1005_Hit",
    "DoNotDeleteThisPrefab",
    "DoNotDeleteThisPrefab",
    "Kq_Skill/Effect/Skill_1002_Hit",
    "Kq_Skill/Effect/Skill_1006_Hit",
    "Kq_Skill/Effect/Skill_30002_Projectile",
    "Kq_Skill/Effect/Skill_4005_Hit",
    "Kq_Skill/Effect/Skill_4007_Hit",
    "Kq_Skill/Effect/Skill_4004_Hit",
    "Kq_Skill/Effect/Skill_3002_Hit",
    "Kq_Skill/Effect/Skill_4003_Hit1",
    "Kq_Skill/Effect/Skill_4003_Hit2",
    "Kq_Skill/Effect/Skill_4003_Hit3",
    "Kq_Skill/Effect/Skill_3005_Hit",
    "Kq_Skill/Effect/Skill_2104_Hit",
    "Kq_Skill/Effect/Skill_1003_Hit",
    "Kq_Skill/Effect/Skill_6010_Hit",
    "Kq_Skill/Effect/Skill_1015_Cast_2",
    "Kq_Skill/Effect/Skill_6004_Hit",
    "Kq_Skill/Effect/Skill_6009_Hit",
    "Kq_Skill/Effect/Skill_6008_Hit",
    "Kq_Skill/Effect/DeathEffect",
    "Kq_Skill/Effect/Skill_6001_Hit",
    "Kq_Skill/Effect/Skill_2008_Hit",
    "Kq_Skill/Effect/Deceleration_Effect",
    "Kq_Skill/Effect/Silent_Effect",
    "Kq_Skill/Effect/Skill_Shove_Effect",
    "Kq_Skill/Effect/Skill_7001_Hit",
    "Kq_Skill/Effect/Skill_3101_Hit",
    "Kq_Skill/Effect/Skill_7004_Hit",
    "Kq_Skill/Effect/Skill_3103_Hit",
    "Kq_Skill/Effect/Skill_9007_Hit",
    "Kq_Skill/Effect/Skill_6106_Hit",
    "Kq_Skill/Effect/Skill_6107_Hit",
    "Kq_Skill/Effect/Skill_2102_Hit",
    "Kq_Skill/Effect/Skill_6108_Hit",
    "Kq_Skill/Effect/Skill_7005_Hit",
    "Kq_Skill/Effect/Skill_80009_Hit",
    "Kq_Skill/Effect/Skill_80009_Hit_1",
    "Kq_Skill/Effect/Skill_80003_Hit",
    "Kq_Skill/Effect/Skill_80008_Hit",
    "Kq_Skill/Effect/Skill_80006_Hit",
    "Kq_Skill/CaptureTower/CaptureTower _hold",
    "Kq_Skill/Effect/Skill_7002_Hit",
    "Kq_Skill/Effect/Skill_9001_Hit",
    "Kq_Skill/CaptureTower/CaptureTower_Portal_1",
    "Kq_Skill/Effect/Skill_1101_Hit",
    "Kq_Skill/Effect/Skill_6108_Hit_1",
    "Kq_Skill/Effect/Skill_80004_Cast_2",
    "Kq_Skill/Effect/Skill_80004_Cast",
    "Kq_Skill/Effect/Skill_80004_Cast_1",
    "Kq_Skill/Effect/Skill_80005_Hit",
    "Kq_Skill/Effect/Skill_1001_BurningEffect",
    "Kq_Skill/Effect/Skill_2101_Hit",
    "Kq_Skill/Effect/Skill_6007_Hit",
    "Kq_Skill/Effect/Skill_4101_Hit",
    "Kq_Skill/Effect/Skill_6104_Hit",
    "Kq_Skill/Effect/Skill_6004_Hit_1",
    "Kq_Skill/Effect/Skill_2103_Hit",
    "Kq_Skill/Effect/Skill_SuperMan_Cast_NONE",
    "Kq_Skill/Effect/Skill_7003_Hit",
};

// Indexed by TrailPoolType. This table is left out of allObjCount.
const std::array<std::string_view, 2> kTrailPaths = {
    "Kq_Skill/Effect/Skill_2103_Trail",
    "Kq_Skill/Effect/Skill_3102_Trail",
};

template <class A>
std::string_view PathOf(const A& table, int value) {
    // The sign is tested first, since -1 cast to size_t would be a huge number. A number outside
    // the table gives an empty view.
    return value >= 0 && static_cast<size_t>(value) < table.size() ? table[static_cast<size_t>(value)]
                                                                   : std::string_view{};
}

// Puts an object into its idle state. Take does not undo the zero scale or the zero position, so a
// reused object comes out of the queue with both, and they have to be set afterwards.
void Park(engine::GameObject& go, engine::Transform* stay) {
    go.transform().SetLocalScale(engine::Vec3(0.0f));
    go.transform().SetParent(stay);
    // Deactivating also ends a pending delayOut of a hit effect through its OnDisable; otherwise
    // the delayed step could pull the idle object out from under the parking object.
    go.SetActive(false);
    go.transform().SetPosition(engine::Vec3(0.0f));
}

// A taken object's first child may have been hidden from enemies: it shows again.
void ShowFirstChild(engine::Transform& t) {
    // An effect without children is normal and has nothing to show; GetChild(0) needs at least
    // one.
    if (t.childCount() == 0) return;
    engine::GameObject& first = t.GetChild(0)->gameObject();
    if (!first.activeSelf()) first.SetActive(true);
}

}  // namespace

std::string_view AttackPoolPath(AttackPoolType type) {
    return PathOf(kAttackPaths, static_cast<int>(type));
}
std::string_view WeaponPoolPath(WeaponPoolType type) {
    return PathOf(kWeaponPaths, static_cast<int>(type));
}
std::string_view HitPoolPath(HitPoolType type) {
    return PathOf(kHitPaths, static_cast<int>(type));
}
std::string_view TrailPoolPath(TrailPoolType type) {
    return PathOf(kTrailPaths, static_cast<int>(type));
}

void WeaponPool::Register() {
    engine::ComponentRegistry::Register<WeaponPool>(kTypeName);
}

// Called from Awake and again by Take and GiveBack, so the queues exist even when an object is
// asked for before Awake has run. Nothing is instantiated here; objects are made when first
// needed.
void WeaponPool::EnsurePools() {
    // The four vectors are sized together, so one that is not empty stands for them all.
    if (!weaponPools.empty()) return;
    attackPools.resize(kAttackPaths.size());
    weaponPools.resize(kWeaponPaths.size());
    hitPools.resize(kHitPaths.size());
    trailPools.resize(kTrailPaths.size());
    // A computed figure, not a count of live objects: 18 + 48 + 64 is 130 kinds, so an
    // initWeaponPoolCount of 2 gives 260. A negative setting counts as 0.
    allObjCount = static_cast<int>((kAttackPaths.size() + kWeaponPaths.size() + kHitPaths.size()) *
                                   static_cast<size_t>(std::max(initWeaponPoolCount, 0)));
}

void WeaponPool::Awake() {
    // The first live pool serves; a later one stays idle until the first is gone.
    if (!_instance.Get()) _instance = engine::Ref<WeaponPool>(this);
    // The parent of all parked objects, itself a child of the pool.
    stay = engine::Ref<engine::GameObject>(engine::GameObject::Create("poolObjStay", &transform()));
    EnsurePools();
    // The weapon family's tick gives its objects back through this pool.
    battle::PoolTick::recycleToWeaponPool = [](int selfType, engine::GameObject& node) {
        // The instance is looked up at each call instead of being captured, so the callback
        // reaches whichever pool is live then and does nothing when there is none.
        if (WeaponPool* pool = WeaponPool::instance())
            pool->RecycleGO(static_cast<WeaponPoolType>(selfType), &node);
    };
}

void WeaponPool::Start() {
    // The pool that was live at this one's Awake may have gone since; in that case this one takes
    // over.
    if (!_instance.Get()) _instance = engine::Ref<WeaponPool>(this);
}

void WeaponPool::OnDestroy() {
    // Only the live pool clears the reference, so destroying a second pool does not unseat the
    // first.
    if (_instance.Get() == this) _instance = nullptr;
}

// Null before Awake and after the parking object has been destroyed.
engine::Transform* WeaponPool::poolObjStay_T() const {
    engine::GameObject* go = stay.Get();
    return go ? &go->transform() : nullptr;
}

// Returns the longest idle object of the kind, or a new one when none is left, and null when the
// number is out of range or the template is missing. The object is not activated here; the getters
// do that once its tick is set up. bornPos goes to new objects only.
engine::GameObject* WeaponPool::Take(std::vector<Queue>& pools, int value, std::string_view kind,
                                     std::string_view path, const engine::Vec3& bornPos) {
    EnsurePools();
    if (value < 0 || static_cast<size_t>(value) >= pools.size()) return nullptr;
    Queue& queue = pools[static_cast<size_t>(value)];
    engine::GameObject* go = nullptr;
    // An idle object may have been destroyed while it waited, and its reference then gives null.
    // Such entries are dropped on the way: with two dead entries before a live one, three are
    // popped and the third is returned.
    while (!go && !queue.empty()) {
        go = queue.front().Get();
        queue.pop_front();
    }
    if (!go) {
        // Checked before instantiating so that a wrong path is logged with its family, number and
        // path.
        if (!engine::Resources::HasTemplate(path)) {
            core::DebugGame::LogError("WeaponPool: no template for " + std::string(kind) + " " +
                                      std::to_string(value) + " at \"" + std::string(path) + "\"");
            return nullptr;
        }
        go = engine::Resources::Instantiate(path, poolObjStay_T());
        if (!go) return nullptr;
        go->transform().SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        go->transform().SetPosition(bornPos);
    }
    return go;
}

void WeaponPool::GiveBack(std::vector<Queue>& pools, int value, std::string_view kind,
                          engine::GameObject* t) {
    EnsurePools();
    // An object already marked for destruction must not be queued, because its reference would
    // soon be dead. These cases return without a log entry.
    if (!t || t->IsDestroyRequested() || value < 0 || static_cast<size_t>(value) >= pools.size()) return;
    Queue& queue = pools[static_cast<size_t>(value)];
    // The search below covers the queue of this one kind, so an object has to come back under the
    // number it was taken with. The tick's selfType keeps that number.
    const engine::Ref<engine::GameObject> ref(t);
    // An object given back twice would be handed out twice.
    for (const auto& idle : queue)
        if (idle == ref) {
            core::DebugGame::LogWarning("WeaponPool: " + std::string(kind) + " " + std::to_string(value) +
                                        " given back while idle; ignored");
            return;
        }
    Park(*t, poolObjStay_T());
    queue.push_back(ref);
}

// Of para only bornV3 is used, and null stands for the origin. The result is null whenever Take
// fails, so callers must test it.
engine::GameObject* WeaponPool::GetGO(WeaponPoolType pType, const SkillParameterData* para) {
    const int v = static_cast<int>(pType);
    engine::GameObject* go = Take(weaponPools, v, "WeaponPoolType", WeaponPoolPath(pType),
                                  para ? para->bornV3 : engine::Vec3(0.0f));
    if (!go) return nullptr;
    // The tick stays on the object between uses. Looking for it first keeps a reused object from
    // gathering a second tick that would give it back again.
    auto* tick = go->GetComponent<battle::PoolTick>();
    if (!tick) tick = go->AddComponent<battle::PoolTick>();
    tick->selfType = v;
    // An object from the queue is still inactive at this point, so its kind and its new life are
    // in place before it is enabled.
    tick->Born();
    go->SetActive(true);
    return go;
}

// The same steps as GetGO, with a HitPoolTick. The object comes without a wanted position: a new
// one is put at the origin and a reused one is still where Park left it.
engine::GameObject* WeaponPool::GetHitGO(HitPoolType pType) {
    engine::GameObject* go =
        Take(hitPools, static_cast<int>(pType), "HitPoolType", HitPoolPath(pType), engine::Vec3(0.0f));
    if (!go) return nullptr;
    auto* tick = go->GetComponent<HitPoolTick>();
    if (!tick) tick = go->AddComponent<HitPoolTick>();
    tick->selfType = pType;
    tick->Born();
    go->SetActive(true);
    return go;
}

engine::GameObject* WeaponPool::GetAttackGO(AttackPoolType pType) {
    engine::GameObject* go = Take(attackPools, static_cast<int>(pType), "AttackPoolType",
                                  AttackPoolPath(pType), engine::Vec3(0.0f));
    if (!go) return nullptr;
    auto* tick = go->GetComponent<AttackPoolTick>();
    // As with the other families, a tick from an earlier use is kept and only set up again.
    if (!tick) tick = go->AddComponent<AttackPoolTick>();
    tick->selfType = pType;
    tick->Born();
    go->SetActive(true);
    return go;
}

// RecycleTrailGO puts nothing into the queue, so Take instantiates a trail and bornPos takes
// effect.
engine::GameObject* WeaponPool::GetTrailGO(TrailPoolType pType, const engine::Vec3& bornPos) {
    engine::GameObject* go =
        Take(trailPools, static_cast<int>(pType), "TrailPoolType", TrailPoolPath(pType), bornPos);
    if (!go) return nullptr;
    auto* tick = go->GetComponent<TrailPoolTick>();
    if (!tick) tick = go->AddComponent<TrailPoolTick>();
    tick->selfType = pType;
    tick->Born();
    go->SetActive(true);
    return go;
}

void WeaponPool::RecycleGO(WeaponPoolType pType, engine::GameObject* t) {
    GiveBack(weaponPools, static_cast<int>(pType), "WeaponPoolType", t);
}
void WeaponPool::RecycleHitGO(HitPoolType pType, engine::GameObject* t) {
    GiveBack(hitPools, static_cast<int>(pType), "HitPoolType", t);
}
void WeaponPool::RecycleAttackGO(AttackPoolType pType, engine::GameObject* t) {
    GiveBack(attackPools, static_cast<int>(pType), "AttackPoolType", t);
}
// Trails are not reused, which is why the kind is ignored. The test keeps a second call from
// requesting destruction again.
void WeaponPool::RecycleTrailGO(TrailPoolType, engine::GameObject* t) {
    if (t && !t->IsDestroyRequested()) engine::Destroy(t);
}

// Counts queue entries, including objects destroyed while idle, because Take drops those only when
// it reaches them.
size_t WeaponPool::IdleCount(WeaponPoolType pType) const {
    // A negative number turns into a huge one here, so the single comparison below covers both
    // ends. Before EnsurePools has run the size is 0 and so is the answer.
    const auto v = static_cast<size_t>(pType);
    return v < weaponPools.size() ? weaponPools[v].size() : 0;
}
size_t WeaponPool::IdleCount(HitPoolType pType) const {
    const auto v = static_cast<size_t>(pType);
    return v < hitPools.size() ? hitPools[v].size() : 0;
}
size_t WeaponPool::IdleCount(AttackPoolType pType) const {
    const auto v = static_cast<size_t>(pType);
    return v < attackPools.size() ? attackPools[v].size() : 0;
}

// ---- AttackPoolTick

void AttackPoolTick::OnEnable() {
    ShowFirstChild(transform());
}

// Both ways out, the expired countdown and an immediate DestorySelf, pass through here, so the
// delegate runs in either case.
void AttackPoolTick::GiveBack() {
    // Moved out and cleared before the call, so it runs once even if it calls DestorySelf(0)
    // itself. That inner call finds no delegate and returns the object; the outer one then returns
    // it a second time, which the pool ignores with a warning.
    if (auto action = std::move(delegateOnDestroy)) {
        delegateOnDestroy = nullptr;
        action();
    }
    // Stops Update from counting on; with no live pool the object is left where it is.
    isliving = false;
    if (WeaponPool* pool = WeaponPool::instance()) pool->RecycleAttackGO(selfType, &gameObject());
}

void AttackPoolTick::Update() {
    if (!isliving) return;
    destroyTime -= engine::Time::deltaTime();
    // Zero still counts as alive. With 0.05 seconds left and frames of 0.02 the rest goes 0.03,
    // 0.01, -0.01, and the object is returned on the third frame.
    if (destroyTime >= 0.0f) return;
    GiveBack();
}

// A positive s replaces the remaining time and does not add to it: with 5 seconds left,
// DestorySelf(2) leaves 2. Zero or less returns the object at once. The countdown runs only while
// isliving is set.
void AttackPoolTick::DestorySelf(float s) {
    if (s > 0.0f) {
        destroyTime = s;
        return;
    }
    GiveBack();
}

// ---- HitPoolTick

void HitPoolTick::OnEnable() {
    ShowFirstChild(transform());
}

void HitPoolTick::OnDisable() {
    // A re-parenting that has not happened yet is dropped with the effect.
    StopCoroutine("delayOut");
}

void HitPoolTick::GiveBack() {
    isliving = false;
    if (WeaponPool* pool = WeaponPool::instance()) pool->RecycleHitGO(selfType, &gameObject());
}

void HitPoolTick::Update() {
    if (!isliving) return;
    destroyTime -= engine::Time::deltaTime();
    if (destroyTime >= 0.0f) return;
    // Runs before GiveBack, so the action still finds the effect in its place and not yet shrunk
    // by Park. It is cleared first so that it does not fire again on a later use of the object.
    if (auto action = std::move(destroyAction)) {
        destroyAction = nullptr;
        action();
    }
    GiveBack();
}

// Unlike AttackPoolTick, an immediate return does not run destroyAction; that belongs to the
// countdown in Update.
void HitPoolTick::DestorySelf(float s) {
    if (s > 0.0f) {
        destroyTime = s;
        return;
    }
    GiveBack();
}

// The name must be the one OnDisable passes to StopCoroutine, or a pending step would outlive the
// effect's use.
void HitPoolTick::OutParentRootDelay(float t, engine::GameObject* newP) {
    StartCoroutine("delayOut", delayOut(t, engine::Ref<engine::GameObject>(newP)));
}

// The parent is held as a reference and not as a pointer, because it may be destroyed during the
// wait. If it is gone, the effect keeps the parent it has.
engine::Routine HitPoolTick::delayOut(float t, engine::Ref<engine::GameObject> newP) {
    co_await engine::WaitForSeconds(t);
    if (engine::GameObject* parent = newP.Get()) transform().SetParent(&parent->transform());
}

// ---- TrailPoolTick

void TrailPoolTick::GiveBack() {
    isliving = false;
    // The pool would only destroy the trail as well, so without a live pool that is done directly
    // and the trail does not stay behind in the scene.
    if (WeaponPool* pool = WeaponPool::instance())
        pool->RecycleTrailGO(selfType, &gameObject());
    else
        engine::Destroy(&gameObject());
}

void TrailPoolTick::Update() {
    if (!isliving) return;
    // Follows by copying the position each frame and not by parenting, so the trail is not
    // deactivated or destroyed along with its target. Once the target is gone or inactive, the
    // trail stays at the last position and runs out its time there.
    if (engine::GameObject* followed = traceTrans.Get(); followed && followed->activeInHierarchy())
        transform().SetPosition(followed->transform().position());
    destroyTime -= engine::Time::deltaTime();
    if (destroyTime >= 0.0f) return;
    // As with hit effects, the action runs when the time is up, ahead of the destruction, and not
    // on an immediate DestorySelf.
    if (auto action = std::move(destroyAction)) {
        destroyAction = nullptr;
        action();
    }
    GiveBack();
}

// Sets the target to follow and the time left in one call. The trail jumps to the target at once
// instead of waiting for the next Update. A null traceT leaves an earlier target in force.
void TrailPoolTick::DestorySelf(float s, engine::GameObject* traceT) {
    if (traceT) {
        traceTrans = traceT;
        transform().SetPosition(traceT->transform().position());
    }
    if (s > 0.0f) {
        destroyTime = s;
        return;
    }
    GiveBack();
}

void TrailPoolTick::SetTrailRenderTime(float t) {
    // The trail renderers are state holders still to come; the fade time is kept here.
    trailTime = t;
}

}  // namespace skills
