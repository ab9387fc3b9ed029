// What the hero shows on and around its body: pooled hit and attack effects placed by their
// pool type, pooled objects for the numbered skill events, the hurt reaction, the freeze and
// slow look, the buff display switch, chat faces, the attack animation and the stop of a
// continuous skill.
//
// Contents: placement helpers; hit effects; attack effects; pooled objects; hurt and state
// look; buff display and status effects; faces; attack animation; smoke areas.
//
// Placement words: "parented, scale one" puts the object under the anchor (keeping its world
// placement) and then sets local scale one, so it grows with the hero; "scale one, then
// parented" sets the scale first, so its world size stays one whatever the hero's size.

#include "characters/PlayerCtrl.h"

#include "battle/pools/BuildingPool.h"
#include "battle/pools/GamePool.h"
#include "core/events/FightMsg.h"
#include "core/util/DebugGame.h"
#include "data/tables/SkillInfoTables.h"
#include "engine/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "hud/FollowTarget.h"
#include "hud/HpUIRoot.h"
#include "hud/PlayerButtonEventReg.h"
#include "net/NetworkView.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace characters {

using skills::AttackPoolType;
using skills::HitPoolType;

namespace {

// How long HurtShow keeps _beAtk set before it clears the flag and refreshes the look a second
// time.
constexpr float kHurtFlashSeconds = 0.3f;
// Counted from the moment the face appears, so the half second of growing in FaceShow is part of
// it.
constexpr float kFaceSeconds = 3.0f;

// An object without a network view counts as not owned. For such a hero CreateOneAttackEffect
// hides effects while it is invisible, and the attack stop leaves isAttack as it is.
bool OwnedHere(const engine::GameObject& go) {
    const net::NetworkView* view = net::NetworkView::Get(go);
    return view && view->IsMine();
}

// Puts `go` under `parent` (null: the scene root) keeping its world placement, then local scale.
void ParentThenScale(engine::GameObject& go, engine::Transform* parent, float scale) {
    // SetParent rewrites the local scale to hold the world size, so the scale has to be set after
    // it. Under a hero of scale 2, a scale of 1 gives a world size of 2.
    go.transform().SetParent(parent, true);
    go.transform().SetLocalScale(engine::Vec3(scale));
}

// Sets the scale first, then puts `go` under `parent`: its world size stays `scale`.
void ScaleThenParent(engine::GameObject& go, engine::Transform* parent) {
    // With the order turned round, SetParent does the compensation: under a parent of scale 2 the
    // local scale becomes 0.5 and the world size stays 1.
    go.transform().SetLocalScale(engine::Vec3(1.0f));
    go.transform().SetParent(parent, true);
}

// A face name becomes a pool name only when it is letters, digits and underscores.
bool IsPoolName(std::string_view name) {
    // The empty name needs its own test because all_of is true for an empty range. The explicit
    // ranges do not depend on the locale and are defined for negative char values, which
    // std::isalnum is not.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Names of the hit types without a placement of their own (the rest never reach the log).
const char* DefaultHitName(HitPoolType type) {
    // CreateOneHitEffect asks for a name only when PlaceHit reports the type as unknown. A type
    // that gains a placement there no longer needs its entry here.
    switch (type) {
        case HitPoolType::SKILL_ID_1001:
            return "SKILL_ID_1001";
        case HitPoolType::SKILL_ID_1002:
            return "SKILL_ID_1002";
        case HitPoolType::SKILL_ID_6002:
            return "SKILL_ID_6002";
        case HitPoolType::SKILL_ID_3002:
            return "SKILL_ID_3002";
        case HitPoolType::SKILL_ID_4003_3:
            return "SKILL_ID_4003_3";
        case HitPoolType::SKILL_ID_1003:
            return "SKILL_ID_1003";
        case HitPoolType::SKILL_ID_6004:
            return "SKILL_ID_6004";
        case HitPoolType::SKILL_ID_6008:
            return "SKILL_ID_6008";
        case HitPoolType::HERO_DEATH:
            return "HERO_DEATH";
        case HitPoolType::HERO_DECELERATION:
            return "HERO_DECELERATION";
        case HitPoolType::HERO_SILENT:
            return "HERO_SILENT";
        case HitPoolType::SKILL_SHOVE_EFFECT:
            return "SKILL_SHOVE_EFFECT";
        case HitPoolType::SKILL_ID_6106:
            return "SKILL_ID_6106";
        case HitPoolType::SKILL_ID_6107:
            return "SKILL_ID_6107";
        case HitPoolType::SKILL_ID_2102:
            return "SKILL_ID_2102";
        case HitPoolType::SKILL_ID_6108:
            return "SKILL_ID_6108";
        case HitPoolType::SKILL_ID_9001:
            return "SKILL_ID_9001";
        case HitPoolType::SKILL_ID_6007:
            return "SKILL_ID_6007";
        case HitPoolType::SKILL_ID_4101:
            return "SKILL_ID_4101";
        case HitPoolType::Skill_SuperMan_Cast:
            return "Skill_SuperMan_Cast";
        default:
            // The caller then logs the plain number instead of a name.
            return nullptr;
    }
}

// Where a hit effect goes: under the world-space holder at the given point, or under the
// hero's effect anchor at the shot-height offset; plus a shift and the stay in seconds.
struct HitPlacement {
    bool inWorld = false;      // under effectStay_T at the given position
    bool scaleFirst = false;   // world size one
    engine::Vec3 shift{0.0f};  // added to the position or the offset
    float stay = 1.0f;
    bool known = true;  // false: the default placement, logged
};

// A pure lookup that CreateOneHitEffect carries out. The braces fill HitPlacement by position
// (inWorld, scaleFirst, shift, stay, known), so reordering the fields of the struct would silently
// change every row here.
HitPlacement PlaceHit(HitPoolType type) {
    using H = HitPoolType;
    switch (type) {
        case H::HIT_EFFECT_NONE:
        case H::SKILL_ID_2101:
            // These appear at the reported hit point and do not follow the hero afterwards.
            return {true, false, {}, 1.0f, true};
        case H::SKILL_ID_2001:
        case H::SKILL_ID_1005:
        case H::SKILL_ID_0011:
        case H::SKILL_ID_2003:
            return {false, false, {0.0f, 0.5f, 0.0f}, 1.0f, true};
        case H::SKILL_ID_0009:
        case H::SKILL_ID_4003_1:
        case H::SKILL_ID_4003_2:
        case H::SKILL_ID_3005:
        case H::SKILL_ID_2104:
        case H::SKILL_ID_6010:
        case H::SKILL_ID_4002:
        case H::SKILL_ID_6009:
        case H::SKILL_ID_6001:
        case H::SKILL_ID_7001:
        case H::SKILL_ID_3101:
        case H::SKILL_ID_7004:
        case H::SKILL_ID_3103:
        case H::SKILL_ID_9007:
        case H::SKILL_ID_80009_Hit2:
        case H::SKILL_ID_1101:
        case H::SKILL_ID_6108_1:
        case H::SKILL_ID_6104:
        case H::SKILL_ID_6004_Hit1:
        case H::SKILL_ID_2103:
        case H::SKILL_ID_7003:
        case H::SKILL_ID_4005:
        case H::SKILL_ID_4007:
        case H::SKILL_ID_4004:
            return {false, false, {}, 1.0f, true};
        case H::SKILL_ID_7005:
            // Half a unit above the shot-height offset for 3.7 seconds. The stay must outlast the
            // 1.5 second delay that CreateOneHitEffect sets for this type.
            return {false, false, {0.0f, 0.5f, 0.0f}, 3.7f, true};
        case H::SKILL_ID_80009_Hit1:
        case H::SKILL_ID_80005:
            return {false, false, {0.0f, 1.0f, 0.0f}, 3.0f, true};
        case H::SKILL_ID_80003:
        case H::SKILL_ID_7002:
        case H::SKILL_ID_80008:
            return {false, false, {}, 2.0f, true};
        case H::SKILL_ID_80006:
            return {false, true, {}, 5.0f, true};
        case H::CaptureTowerLight:
            // World placement with the scale set first, so the size stays one even if the holder
            // itself is scaled.
            return {true, true, {}, 2.0f, true};
        case H::Chronosphere:
            return {true, false, {0.0f, -1.0f, 0.0f}, 1.0f, true};
        case H::SKILL_ID_80004_Speed:
        case H::SKILL_ID_80004_Blood:
        case H::SKILL_ID_80004_Attack:
            return {false, false, {0.0f, -0.5f, 0.0f}, 3.0f, true};
        case H::SKILL_BurningEffect:
            return {false, true, {}, 3.0f, true};
        default:
            // Same placement as the plain group above; only the false flag differs, and it makes
            // the caller write a log line while the effect is still shown.
            return {false, false, {}, 1.0f, false};
    }
}

}  // namespace

// ---- placement helpers

engine::Transform& PlayerCtrl::EffectObjAnchor() {
    // The child is looked up on first use and kept in effectObj. When the hero has no such child
    // its own transform serves, so callers get a valid reference and need no null test.
    if (!effectObj) effectObj = FindChild("EffectObj");
    engine::GameObject* anchor = effectObj.Get();
    return anchor ? anchor->transform() : transform();
}

// ---- hit effects

void PlayerCtrl::CreateOneHitEffect(engine::Vec3 position, int32_t hpType,
                                    const std::string& /*fromplayerID*/) {
    // An invincible hero shows no hit at all, and leaving here also skips the log line and the
    // pool request.
    if (StateCount(PlayerState::Invincible) > 0) return;
    const auto type = static_cast<HitPoolType>(hpType);
    const HitPlacement place = PlaceHit(type);
    if (!place.known) {
        // hpType comes in as a plain number, so its range is checked before it is looked up as a
        // type. A number outside the range is logged as digits.
        const char* name = hpType >= 0 && hpType < static_cast<int32_t>(HitPoolType::LENGTH)
                               ? DefaultHitName(type)
                               : nullptr;
        core::DebugGame::Log(std::string(kUndefinedHit) +
                             (name ? std::string(name) : std::to_string(hpType)));
    }
    skills::WeaponPool* pool = skills::WeaponPool::instance();
    engine::GameObject* go = pool ? pool->GetHitGO(type) : nullptr;
    if (!go) return;
    // This type is handed straight back to the pool, before any parenting, so nothing of it
    // appears on the hero.
    if (type == HitPoolType::SKILL_ID_2008) {
        pool->RecycleHitGO(type, go);
        return;
    }
    // Without a stay holder the parent is null, which puts the effect at the scene root.
    engine::GameObject* stayHolder = effectStay_T.Get();
    engine::Transform* parent =
        place.inWorld ? (stayHolder ? &stayHolder->transform() : nullptr) : &EffectObjAnchor();
    if (place.scaleFirst)
        ScaleThenParent(*go, parent);
    else
        ParentThenScale(*go, parent, 1.0f);
    if (place.inWorld) {
        // The position is set after parenting, in world space, so the holder's own placement does
        // not shift it.
        go->transform().SetPosition(position + place.shift);
    } else {
        const engine::GameObject* shot = bulletShotPoint_T.Get();
        // The reported position plays no part on this branch. With the hero at height 1, the shot
        // point at 1.5 and a shift of 0.5, the local height is 0.5 + 0.5 = 1. Without a shot point
        // only the shift remains.
        const float shotHeight = shot ? shot->transform().position().y : transform().position().y;
        go->transform().SetLocalPosition(engine::Vec3(0.0f, shotHeight - transform().position().y, 0.0f) +
                                         place.shift);
    }
    // The tick component ends the effect after its stay, so it is needed before any time can be
    // set.
    auto* tick = go->GetComponent<skills::HitPoolTick>();
    if (!tick) {
        core::DebugGame::Log(kNoPoolTick);
        return;
    }
    tick->DestorySelf(place.stay);
    if (type == HitPoolType::SKILL_ID_7005) tick->OutParentRootDelay(1.5f, stayHolder);
}

// ---- attack effects

engine::GameObject* PlayerCtrl::CreateOneAttackEffect(AttackPoolType type, engine::Vec3 position,
                                                      float stay) {
    using A = AttackPoolType;
    // On other players' screens an invisible hero must not be given away by its attack effects, so
    // only its owner gets them; ATK_SKILL_ID_4002 is shown to everybody. Callers must expect null
    // here and when the pool has nothing.
    if (!OwnedHere(gameObject()) && IsInvisible() && type != A::ATK_SKILL_ID_4002) return nullptr;
    skills::WeaponPool* pool = skills::WeaponPool::instance();
    engine::GameObject* go = pool ? pool->GetAttackGO(type) : nullptr;
    if (!go) return nullptr;

    engine::Transform& self = transform();
    const engine::Vec3 hero = self.position();
    const engine::GameObject* shot = bulletShotPoint_T.Get();
    // Many cases below want the hero's x and z with the height of the shot point; atShot holds
    // that mix, and falls back to the hero's own height without a shot point.
    const float shotHeight = shot ? shot->transform().position().y : hero.y;
    const engine::Vec3 atShot(hero.x, shotHeight, hero.z);
    engine::GameObject* body = characterAni.Get();
    engine::Transform& bodyNode = body ? body->transform() : self;
    engine::GameObject* stayHolder = effectStay_T.Get();
    engine::Transform* inWorld = stayHolder ? &stayHolder->transform() : nullptr;
    engine::GameObject* aniAnchor = effectObjInPlayerAni.Get();
    // The fallback runs from the anchor inside the model to the model and then to the hero itself,
    // so the reference is valid even on a bare hero.
    engine::Transform& onModel = aniAnchor ? aniAnchor->transform() : bodyNode;
    engine::Transform& anchor = EffectObjAnchor();
    // Cases that leave this true get the model's rotation after the switch. A case that needs
    // another rotation, or wants to keep the one it has, must set it to false or its rotation is
    // overwritten.
    bool modelRotation = true;

    switch (type) {
        case A::ATK_SKILL_ID_2001:
        case A::ATK_SKILL_ID_1001:
            // Three times the usual size, fixed at the given point in the world.
            ParentThenScale(*go, inWorld, 3.0f);
            go->transform().SetPosition(position);
            break;
        case A::ATK_SKILL_ID_6002: {
            // The point on the ground plane is the caller's, but the height is that of the shot
            // point.
            const engine::Vec3 at(position.x, shotHeight, position.z);
            ParentThenScale(*go, inWorld, 1.0f);
            go->transform().SetPosition(at);
            // A second object comes from the general pool. It is parented to the hero and moves
            // with it, while the first one stays in the world; its 0.8 seconds do not depend on
            // the stay argument.
            if (engine::GameObject* extra = pool->GetGO(skills::WeaponPoolType::SKILL_ID_6002, nullptr)) {
                ParentThenScale(*extra, &self, 1.0f);
                extra->transform().SetPosition(at);
                if (auto* tick = extra->GetComponent<battle::PoolTick>()) tick->DestorySelf(0.8f);
            }
            break;
        }
        case A::ATK_SKILL_ID_6003:
            ParentThenScale(*go, &anchor, 1.0f);
            // The height 0.02 is an absolute world height, not an offset from the hero, so the
            // effect lies at the same level wherever the hero stands.
            go->transform().SetPosition(engine::Vec3(hero.x, 0.02f, hero.z));
            break;
        case A::ATK_SKILL_ID_4002:
            ParentThenScale(*go, &self, 1.0f);
            go->transform().SetPosition(atShot);
            modelRotation = false;
            break;
        case A::ATK_SKILL_ID_3003:
            ParentThenScale(*go, &anchor, 1.0f);
            go->transform().SetPosition(atShot);
            modelRotation = false;
            break;
        case A::ATK_SKILL_ID_4004:
            ScaleThenParent(*go, &bodyNode);
            // This case takes the full position of the shot point, including x and z, where its
            // neighbours take only the height.
            go->transform().SetPosition(shot ? shot->transform().position() : hero);
            break;
        case A::ATK_SKILL_ID_6006:
            ScaleThenParent(*go, &onModel);
            go->transform().SetPosition(atShot);
            break;
        case A::ATK_SKILL_ID_2101:
            ParentThenScale(*go, inWorld, 1.0f);
            // The tick is kept in a member so that code outside this call can reach the running
            // effect before its stay is over.
            Skill2101_EffectPoolTick = go->GetComponent<skills::AttackPoolTick>();
            go->transform().SetPosition(position - engine::Vec3(0.0f, 0.6f, 0.0f));
            break;
        case A::ATK_SKILL_ID_6105:
            ScaleThenParent(*go, &onModel);
            go->transform().SetPosition(atShot + engine::Vec3(0.0f, 0.4f, 0.0f));
            break;
        case A::ATK_SKILL_ID_6102_1:
            ScaleThenParent(*go, inWorld);
            go->transform().SetPosition(atShot - engine::Vec3(0.0f, 0.5f, 0.0f));
            break;
        case A::ATK_SKILL_ID_6102_2:
            ScaleThenParent(*go, inWorld);
            go->transform().SetPosition(atShot);
            break;
        case A::ATK_SKILL_ID_3104: {
            ScaleThenParent(*go, &anchor);
            go->transform().SetPosition(atShot);
            const PlayerCtrl* local = LocalPlayerInstance();
            const engine::Camera* main = engine::Camera::main();
            if (local && main) {
                // The direction runs from the local player, not from this hero, to the camera, so
                // on one screen all effects of this type face the same way.
                engine::Vec3 toCamera = main->transform().position() - local->transform().position();
                // Dropping the height keeps the effect upright: an offset of (0, 10, -8) turns
                // into (0, 0, -8). A camera straight above leaves a zero vector, which has no
                // direction, hence the length test.
                toCamera.y = 0.0f;
                if (glm::length(toCamera) > 0.0f) go->transform().SetRotation(engine::LookRotation(toCamera));
            }
            modelRotation = false;
            break;
        }
        case A::ATK_SKILL_ID_80007:
        case A::ATK_SKILL_ID_80001:
            ScaleThenParent(*go, &anchor);
            go->transform().SetPosition(atShot - engine::Vec3(0.0f, 0.5f, 0.0f));
            modelRotation = false;
            break;
        default:  // ATK_SKILL_ID_7001, SKILL_THUNDER_PUNISH, MAP_CRYSTAL_UP and later kinds
            ParentThenScale(*go, inWorld, 1.0f);
            go->transform().SetPosition(position);
            break;
    }
    // World rotation, set after parenting so that the parent's own rotation does not add to it.
    if (modelRotation) go->transform().SetRotation(bodyNode.rotation());
    if (auto* tick = go->GetComponent<skills::AttackPoolTick>())
        tick->DestorySelf(stay);
    else
        core::DebugGame::Log(kNoPoolTick);
    return go;
}

// ---- pooled objects

engine::GameObject* PlayerCtrl::CreateOneObj(engine::GameObject* obj, engine::Transform* parent, float stay,
                                             engine::Vec3 adjust, engine::Vec3 basePos, float scale) {
    // A null object passes through, so a pool result can be handed in without a test before the
    // call.
    if (!obj) return nullptr;
    obj->transform().SetParent(parent, true);
    // Set after parenting, so the object's world size is this scale times that of the parent.
    obj->transform().SetLocalScale(engine::Vec3(scale));
    obj->transform().SetPosition(basePos + adjust);
    obj->transform().SetRotation(transform().rotation());
    // A stay of zero or less sets no timer; the caller then decides when the object goes.
    if (stay > 0.0f) {
        // Objects from the general pool and from the attack pool carry different tick types, so
        // both are tried, the general one first.
        if (auto* general = obj->GetComponent<battle::PoolTick>())
            general->DestorySelf(stay);
        else if (auto* attack = obj->GetComponent<skills::AttackPoolTick>())
            attack->DestorySelf(stay);
        else
            core::DebugGame::Log(kNoPoolTick);
    }
    return obj;
}

// ---- hurt reaction and state look

void PlayerCtrl::RPC_HitBulletEffectShow() {
    // Same routine and same coroutine name as PlayerHurtShow, so the remote and the direct call
    // give one reaction.
    StartCoroutine("HurtShow", HurtShow());
}

void PlayerCtrl::PlayerHurtShow() {
    StartCoroutine("HurtShow", HurtShow());
}

// Sets the hurt flag, refreshes, waits and undoes it. The refresh on each side of the wait lets
// the look follow the change of _beAtk.
engine::Routine PlayerCtrl::HurtShow() {
    if (bodyShown) {
        if (engine::Animator* ani = BodyAnimator()) ani->SetTrigger(Trigger_hit);
        _beAtk = true;
    } else {
        // A hit reveals a hidden hero: its invisibility is cleared whoever holds it.
        SetStateCount(PlayerState::Invisible, 0);
    }
    Base_RefreshState(false);
    // Only the player's own hero shakes the camera; robots and the heroes of others do not.
    if (LocalPlayerInstance() == this && !_isRobot && hud::FollowTarget::instance)
        hud::FollowTarget::instance->ShakeCamera_BeAtk();
    co_await engine::WaitForSeconds(kHurtFlashSeconds);
    _beAtk = false;
    Base_RefreshState(false);
}

// Leaving the freeze resets the material only if it is still the frozen one, so a material set by
// something else in the meantime survives.
void PlayerCtrl::PlayerFreezeShow(bool frozen) {
    if (frozen)
        bodyMaterial = "freeze";
    else if (bodyMaterial == "freeze")
        bodyMaterial = "normal";
}

void PlayerCtrl::Base_RefreshState(bool /*attacking*/) {
    if (engine::Animator* ani = BodyAnimator()) {
        // The order of the tests is the priority: a hero both frozen and slowed stands still at
        // speed 0 rather than moving at 0.6. The states are counters, so each lasts until its
        // count is back at zero.
        if (StateCount(PlayerState::Vacuum) > 0 || StateCount(PlayerState::Freeze) > 0)
            ani->speed = 0.0f;
        else if (StateCount(PlayerState::EffectSeftDeceleration) > 0)
            ani->speed = 0.6f;
        else
            ani->speed = 1.0f;
    }
    // Vacuum stops the animation above but does not give the frozen look; only Freeze does.
    if (StateCount(PlayerState::Freeze) > 0) {
        PlayerFreezeShow(true);
    } else {
        PlayerFreezeShow(false);
        SetHurtMaterial(false);
    }
}

// ---- buff display and status effects

void PlayerCtrl::SetBuffObjActive(bool on) {
    for (engine::GameObject* anchor : {effectObj.Get() ? effectObj.Get() : FindChild("EffectObj"),
                                       effectObjInPlayerAni.Get(), effectObjInPlayerBone.Get()}) {
        if (!anchor) continue;
        for (engine::Transform* child : anchor->transform().children()) {
            // The children of an anchor are mounts. Only the first object under each is switched
            // and the mount itself stays active, so an empty mount has nothing to do.
            if (child->childCount() == 0) continue;
            engine::GameObject& first = child->GetChild(0)->gameObject();
            if (first.activeSelf() != on) first.SetActive(on);
        }
    }
}

void PlayerCtrl::Delay_Hero_Deceleration() {
    // One mark at a time: while the reference is set, further calls change nothing.
    // Delay_Hero_Death clears it, which allows a new mark in the next life.
    if (decelerationEffectPoolTick) return;
    skills::WeaponPool* pool = skills::WeaponPool::instance();
    engine::GameObject* go = pool ? pool->GetHitGO(HitPoolType::HERO_DECELERATION) : nullptr;
    if (!go) return;
    // No stay is set here, so this reference is the way to end the mark later.
    decelerationEffectPoolTick = go->GetComponent<skills::HitPoolTick>();
    ParentThenScale(*go, &EffectObjAnchor(), 1.0f);
    const engine::GameObject* shot = bulletShotPoint_T.Get();
    const engine::Vec3 hero = transform().position();
    go->transform().SetPosition(engine::Vec3(hero.x, shot ? shot->transform().position().y : hero.y, hero.z));
    const engine::GameObject* body = characterAni.Get();
    go->transform().SetRotation(body ? body->transform().rotation() : transform().rotation());
}

void PlayerCtrl::Delay_Hero_Silent() {
    // The same single-mark rule as for the slow-down, with its own reference, so both marks can be
    // on the hero together.
    if (silentEffectPoolTick) return;
    skills::WeaponPool* pool = skills::WeaponPool::instance();
    engine::GameObject* go = pool ? pool->GetHitGO(HitPoolType::HERO_SILENT) : nullptr;
    if (!go) return;
    silentEffectPoolTick = go->GetComponent<skills::HitPoolTick>();
    ParentThenScale(*go, &EffectObjAnchor(), 1.0f);
    const engine::GameObject* shot = bulletShotPoint_T.Get();
    const engine::Vec3 hero = transform().position();
    // Raised by 0.75 above the shot height, which keeps it apart from the slow-down mark: a shot
    // point at 1.2 puts it at 1.95.
    const float height = (shot ? shot->transform().position().y : hero.y) + 0.75f;
    go->transform().SetPosition(engine::Vec3(hero.x, height, hero.z));
    const engine::GameObject* body = characterAni.Get();
    go->transform().SetRotation(body ? body->transform().rotation() : transform().rotation());
}

// ---- faces

void PlayerCtrl::RPC_FaceShow(int32_t type, const std::string& text) {
    // Type 2 carries chat text and type 1 a face name; other values are ignored.
    if (type == 2) {
        if (hud::PlayerButtonEventReg* controls = hud::PlayerButtonEventReg::Instance())
            controls->AddChatMsg(text);
        return;
    }
    if (type != 1) return;
    // The text is used as a pool name further on, so anything else is dropped before it gets
    // there.
    if (!IsPoolName(text)) {
        core::DebugGame::LogWarning("RPC_FaceShow: dropped a face name that is not a pool name for " +
                                    _ownerID);
        return;
    }
    // The earlier face must be stopped completely. If its routine ran on, a second face shown one
    // second later could be switched off after two seconds when the pool hands out the same
    // object.
    if (faceTweener.IsActive()) faceTweener.Kill();
    StopCoroutine(Method_FaceShow);
    StartCoroutine(Method_FaceShow, FaceShow(text));
}

// The name is taken by value because the routine outlives the call that started it; a reference to
// the RPC's text could dangle after the first wait.
engine::Routine PlayerCtrl::FaceShow(std::string name) {
    hud::HpItem* bar = Hp();
    battle::GamePool* pool = battle::GamePool::instance();
    if (bar && pool) {
        // The old face goes back under its own name, which may differ from the new one.
        if (engine::GameObject* old = bar->face.Get()) pool->RecycleGO(old->name(), old);
        if (engine::GameObject* face = pool->GetGO(name, true)) {
            bar->SetFace(face);
            face->SetActive(true);
            face->transform().SetLocalScale(engine::Vec3(0.0f));
            // Dividing by the hero's scale evens out its size: at a rate of 2 the face ends at
            // local scale 0.5. A rate of zero or less counts as 1, which also prevents a division
            // by zero.
            const float rate = _ppData->playerScaleRate > 0.0f ? _ppData->playerScaleRate : 1.0f;
            faceTweener = engine::Tweens::Scale(face->transform(), 1.0f / rate, 0.5f);
            faceTweener.SetEase(engine::Ease::OutBack);
            // The face can be destroyed during the wait, so it is held through a Ref and tested
            // again before use.
            const engine::Ref<engine::GameObject> shown(face);
            co_await engine::WaitForSeconds(kFaceSeconds);
            if (engine::GameObject* still = shown.Get()) still->SetActive(false);
        }
    }
    co_await engine::WaitForEndOfFrame();
}

// ---- attack animation and continuous skills

void PlayerCtrl::BeginAttackAni(int skillId) {
    // An unknown skill is logged and leaves the animation and isAttack untouched.
    const data::RefSkillInfo* row = data::RefSkillInfoList::Instance().GetRefSkillInfoBySkillId(skillId);
    if (!row) {
        core::DebugGame::Log(std::string(kNoSkillInfo) + std::to_string(skillId));
        return;
    }
    isAttack = row->skillDoNotMoveWhenAttack;
    // The skill number selects the animation and is set on this copy only; the RPC below then
    // fires the attack trigger on all copies.
    if (engine::Animator* ani = BodyAnimator()) ani->SetInteger(Integer_skill, row->skillAniNum);
    if (_netSycn) _netSycn->SendRpcToServer(Method_RPC_AttackTrigger, net::RpcTarget::All, {});
    // These three skills hold their animation for the continue time of the row, the others for the
    // attack delay.
    const bool continuing = skillId == 1005 || skillId == 2008 || skillId == 3103;
    StartCoroutine(StopAttackAni(continuing ? row->skillContinueTime : row->skillAttackDelayTimes));
}

engine::Routine PlayerCtrl::StopAttack() {
    return StopAttackAni(0.4f);
}

// Waits, then returns the animator to no skill and tells all copies to run. isAttack is cleared
// only on the owner's copy.
engine::Routine PlayerCtrl::StopAttackAni(float delay) {
    co_await engine::WaitForSeconds(delay);
    if (engine::Animator* ani = BodyAnimator()) ani->SetInteger(Integer_skill, 0);
    if (_netSycn) _netSycn->SendRpcToServer(Method_RPC_RunTrigger, net::RpcTarget::All, {});
    if (OwnedHere(gameObject())) isAttack = false;
}

// The receiving end of BeginAttackAni.
void PlayerCtrl::RPC_AttackTrigger() {
    if (engine::Animator* ani = BodyAnimator()) ani->SetTrigger(Trigger_attack);
}

void PlayerCtrl::Base_ContinueSkillStop() {
    if (continueSkillBreakOffCallback) {
        // The callback is moved out and the member emptied before the call, so it may safely
        // re-enter this method or register a new callback without that one being wiped. A
        // moved-from std::function has no specified content, hence the explicit null.
        std::function<void()> breakOff = std::move(continueSkillBreakOffCallback);
        continueSkillBreakOffCallback = nullptr;
        breakOff();
    }
    // The same ending as StopAttackAni, but without a wait.
    if (engine::Animator* ani = BodyAnimator()) ani->SetInteger(Integer_skill, 0);
    if (_netSycn) _netSycn->SendRpcToServer(Method_RPC_RunTrigger, net::RpcTarget::All, {});
    if (OwnedHere(gameObject())) isAttack = false;
}

// ---- smoke areas

void PlayerCtrl::PlayerChangeAreaForFireSmoke(const std::string& targetArea, bool isEnter) {
    // The list holds each area at most once: entering twice adds one entry and a single leave
    // removes it. Leaving an area that is not listed does nothing, which matters because death
    // empties the list.
    const auto it = std::find(AreaNumberList.begin(), AreaNumberList.end(), targetArea);
    if (isEnter) {
        if (it == AreaNumberList.end()) AreaNumberList.push_back(targetArea);
    } else if (it != AreaNumberList.end()) {
        AreaNumberList.erase(it);
    }
}

}  // namespace characters
