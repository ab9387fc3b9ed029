/*
 * Turns physics contacts into hit messages for the sub-skill that owns the collider. Init ties the
 * two together; OnContact then filters by phase and layer, OnHitPlayer by side and by time since
 * the last hit, and OnHit broadcasts what is left. Until Init has run there is no sub-skill, so
 * contacts are dropped. The hit times belong to the sub-skill, not to this component.
 */
#include "skills/casting/SkillCollider.h"

#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "core/util/LayerManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "hud/FollowTarget.h"
#include "skills/casting/SkillTools.h"
#include "skills/script/FightTools.h"

namespace skills {

SkillCollider::ColliderInfo::ColliderInfo(characters::CharacterBaseCtrl* atkCtrl_, OnTriggerType type,
                                          std::vector<int> hitLayers, SkillTargetEnum targetSide,
                                          float checkInterval)
    : atkCtrl(atkCtrl_),
      Type(type),
      HitLayers(std::move(hitLayers)),
      TargetSide(targetSide),
      CheckInterval(checkInterval) {}

// Null when the attacker is gone or is not a character, so callers must test it.
characters::CharacterBaseCtrl* SkillCollider::ColliderInfo::AtkCtrl() const {
    return dynamic_cast<characters::CharacterBaseCtrl*>(atkCtrl.Get());
}

void SkillCollider::Register() {
    if (!engine::ComponentRegistry::Has(kTypeName))
        engine::ComponentRegistry::Register<SkillCollider>(kTypeName);
}

void SkillCollider::ApplyFields(const engine::FieldReader& fields) {
    rootPath = fields.String("Root");
    IsDart = fields.Bool("IsDart", false);
}

void SkillCollider::Awake() {
    // Needs the path read by ApplyFields. A Root that is already set is kept, and an empty path
    // leaves it unset without an error.
    if (rootPath.empty() || Root) return;
    if (engine::Transform* t = transform().Find(rootPath))
        Root = &t->gameObject();
    else
        engine::Debug::LogError("SkillCollider on " + gameObject().name() + ": no node \"" + rootPath +
                                "\" for Root");
}

void SkillCollider::Init(SubSkillBase& subSkill, const ColliderInfo& info) {
    _mainSkillId = subSkill.MainSkillId();
    // Held weakly, like the hit history, so a collider that outlives its sub-skill does not keep
    // it alive. The sub-skill must be owned by a shared_ptr, or this stays empty and contacts are
    // ignored.
    _subSkill = subSkill.weak_from_this();
    _colliderInfo = info;
    _hitHistory = subSkill.HitHistory();
    _lastHitPlayer = nullptr;
}

characters::CharacterBaseCtrl* SkillCollider::LastHitPlayer() const {
    return dynamic_cast<characters::CharacterBaseCtrl*>(_lastHitPlayer.Get());
}

void SkillCollider::OnContact(engine::Collider& other, OnTriggerType phase) {
    // Compares enum values: a collider whose Type has value 1 takes phases 0 and 1 and drops 2.
    // Reordering OnTriggerType would change which contacts count.
    if (static_cast<int>(_colliderInfo.Type) < static_cast<int>(phase)) return;
    if (!FightTools::ContainsLayer(other.gameObject().layer(), _colliderInfo.HitLayers)) return;
    // A sub-skill that is gone has no one to tell.
    if (_subSkill.expired()) return;
    if (OnHitPlayer(other)) OnHit(other);
}

bool SkillCollider::OnHitPlayer(engine::Collider& other) {
    // Other layers pass at once, so the side test and the hit interval apply to players alone.
    if (other.gameObject().layer() != core::LayerManager::LAYER_PLAYER) return true;
    auto* target = other.gameObject().GetComponent<characters::CharacterBaseCtrl>();
    if (!target ||
        !SkillTools::IsTargetByTargetEnum(_colliderInfo.TargetSide, _colliderInfo.AtkCtrl(), target))
        return false;
    std::shared_ptr<SubSkillBase::HitHistory_t> history = _hitHistory.lock();
    if (!history) return false;
    const float now = engine::Time::realtimeSinceStartup();
    auto it = history->find(target->OwnerID());
    if (it != history->end()) {
        // The stored value is the time after which the target can be hit again. With an interval
        // of 0.5, a hit at 10.0 stores 10.5; a contact at exactly 10.5 is refused, and one at 10.6
        // counts and stores 11.1.
        if (!(now > it->second)) return false;
        it->second = now + _colliderInfo.CheckInterval;
    } else {
        history->emplace(target->OwnerID(), now + _colliderInfo.CheckInterval);
    }
    _lastHitPlayer = target;
    return true;
}

void SkillCollider::OnHit(engine::Collider& other) {
    // The lock also keeps the sub-skill alive through the broadcast, even if a handler drops its
    // last other owner.
    std::shared_ptr<SubSkillBase> sub = _subSkill.lock();
    if (!sub) return;
    const engine::Vec3 point = other.ClosestPoint(transform().position());
    characters::CharacterBaseCtrl* caster = _colliderInfo.AtkCtrl();
    // The shake is for the local player's own hits. The null test comes first so that a missing
    // caster does not match a missing local player.
    if (caster && caster == characters::PlayerCtrl::LocalPlayerInstance())
        hud::FollowTarget::AtkShake(_mainSkillId, hud::SkillShakeType::Hit);
    engine::Collider* struck = &other;
    sub->Notify().broadcast(core::FightMsg::HitBroadcast, struck, point);
}

}  // namespace skills
