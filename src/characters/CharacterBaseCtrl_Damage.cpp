// The damage pipeline every character shares.
//
// Contents: OnDamage (on the master: double roll, damage factor, reduction, booking,
// lifesteal, reflection, the damage call and the effects as buffs); the receivers
// RPC_ReceiveDamage / IE_ReceiveDamage (shield, occupation, health under Honor and
// Athanasy, kill credit, passive conditions, death), RPC_SuckBlood, RPC_BuffAdd,
// RPC_HitEffectShow and RPC_RunTrigger.

#include "characters/CharacterBaseCtrl.h"

#include <cmath>
#include <limits>

#include "battle/modes/GameModeManager.h"
#include "characters/ArmouredComBase.h"
#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "data/profile/GameDataManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/render/Animator.h"
#include "hud/FollowTarget.h"
#include "match/RoomDataManager.h"
#include "net/NetworkView.h"
#include "skills/script/ParseSkillTxt.h"
#include "skills/script/SkillHelper.h"

namespace characters {

namespace {

using skills::ConditionType;
using skills::SkillEffect;
using skills::SkillEffectType;

constexpr const char* kUseSkillNoCondition = "RPC_UseSkillNoConditgion";

// Clamp as the phone engine's maths does it: a value below `lo` becomes `lo`, else a value
// above `hi` becomes `hi` (no precondition on lo <= hi).
int ClampInt(int value, int lo, int hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

// Gives null for an unknown id or for a room character of another class, so callers must test the
// result.
CharacterBaseCtrl* ShooterById(const std::string& id) {
    // Environmental damage ("0" for the lava and blasts) carries ids of two characters or fewer.
    if (id.size() <= 2) return nullptr;
    match::RoomDataManager* rooms = match::RoomDataManager::instance();
    return rooms ? dynamic_cast<CharacterBaseCtrl*>(rooms->GetPlayerCtrl(id)) : nullptr;
}

const std::string& LocalOwnerId() {
    // Returned by reference when there is no local hero, so the empty string has to outlive the
    // call. Callers test for empty before comparing, or a missing hero would match an empty
    // shooter id.
    static const std::string none;
    PlayerCtrl* local = PlayerCtrl::LocalPlayerInstance();
    return local ? local->OwnerID() : none;
}

skills::PassiveItemParam ConditionParam(std::vector<std::string> params, const engine::Vec3& pos,
                                        std::string targetId, match::SkillTargetEnum type,
                                        std::string selfId) {
    match::SkillTarget target;
    target.startPos = pos;
    target.targetId = std::move(targetId);
    target.targetType = type;
    return skills::PassiveItemParam(std::move(params), target, "0", std::move(selfId));
}

// Keeps one entry per attacker in order of first hit: hits of 30 and 20 from the same id leave a
// single entry of 50.
void AddToDamageList(match::PlayerPrivateData& record, const std::string& id, int amount) {
    for (auto& [who, dealt] : record.DamageList)
        if (who == id) {
            dealt += amount;
            return;
        }
    record.DamageList.emplace_back(id, amount);
}

}  // namespace

// Run from the constructor, so the calls are known before Init. The senders pass untyped argument
// lists, so their order and types must follow the receivers' parameters: RPC_ReceiveDamage takes
// int, string, string, float.
void CharacterBaseCtrl::RegisterDamageRpcs() {
    RegisterRpc(Method_RPC_ReceiveDamage, &CharacterBaseCtrl::RPC_ReceiveDamage);
    RegisterRpc(Method_RPC_SuckBlood, &CharacterBaseCtrl::RPC_SuckBlood);
    RegisterRpc(Method_RPC_BuffAdd, &CharacterBaseCtrl::RPC_BuffAdd);
    RegisterRpcFunction<>(Method_RPC_HitBulletEffectShow, [this] { RPC_HitBulletEffectShow(); });
    RegisterRpc(Method_RPC_HitEffectShow, &CharacterBaseCtrl::RPC_HitEffectShow);
    RegisterRpc(Method_RPC_RunTrigger, &CharacterBaseCtrl::RPC_RunTrigger);
}

engine::Animator* CharacterBaseCtrl::BodyAnimator() const {
    engine::GameObject* body = characterAni.Get();
    return body ? body->GetComponent<engine::Animator>() : nullptr;
}

// With no game mode, or a mode without an event table, the condition is dropped silently.
void CharacterBaseCtrl::RaiseCondition(ConditionType type, const skills::PassiveItemParam& param) {
    battle::GameModeManager* modes = battle::GameModeManager::Instance();
    battle::GameModeBase* mode = modes ? modes->GameMode() : nullptr;
    if (mode && mode->Notify()) mode->Notify()->broadcast(core::FightMsg::CheckPassive, type, param);
}

int CharacterBaseCtrl::HealthCap() const {
    return _characterType == CharacterType::Player ? _ppData->playerMaxHealth : maxhealth;
}

void CharacterBaseCtrl::OnDamage(int damage, const std::string& shoterID,
                                 const std::vector<SkillEffect>* skillEffectList, int skillId,
                                 engine::GameObject* shoter, float thrust) {
    // Ends the whole call, so an invincible or dead victim also gets none of the skill's effects
    // as buffs.
    if (health < 1 || StateCount(PlayerState::Invincible) > 0) return;
    // Shooter and double damage (the roll only for a shooter given by its object).
    CharacterBaseCtrl* shooter = nullptr;
    if (shoter) {
        shooter = shoter->GetComponent<CharacterBaseCtrl>();
        const float r = engine::Random::value();
        if (shooter) {
            const float rate = shooter->ppData()->playerDoubleRate;
            // Needs a skill id of at least 1, so a reflected hit, which carries id 0, is not
            // doubled. The doubling comes before the factor and the reduction and is scaled by
            // both.
            if (rate > 0.0f && r <= rate && skillId >= 1) damage *= 2;
        }
    } else {
        shooter = ShooterById(shoterID);
    }
    // Damage factor, for skill hits only.
    float f = 1.0f;
    if (skillId >= 1000000) {
        f = shooter ? shooter->ppData()->playerApRate : 1.0f;
        const skills::BufferAddition& mine = _totalAddition->Add();
        // The bonuses add up instead of multiplying: a rate of 1.2 with additions of 0.3 and 0.1
        // gives 1.6.
        f += mine.BeDamageInCreaseValue;
        if (shooter) {
            const skills::BufferAddition& theirs = shooter->TotalAddition().Add();
            if (HasDebuff()) f += theirs.DamageByDebuff;
            float byHealth = 0.0f;
            // The bonus grows with the health the victim has lost: at 40 of 100 health, 60 percent
            // is missing, and a DamageByHealth of 0.01 adds 0.6 to the factor. The test on
            // maxhealth prevents a division by zero.
            if (shooter->StateCount(PlayerState::SkillDamageAdditionByHealth) >= 1 && maxhealth != 0) {
                byHealth = static_cast<float>(maxhealth - health) / static_cast<float>(maxhealth) * 100.0f *
                           theirs.DamageByHealth;
                f += byHealth;
            }
            f += theirs.SkillDamagePer;
            // One text shared by all characters, overwritten by each skill hit that has a shooter.
            PlayerCtrl::AddtionalContent =
                "总伤害加成=" + std::to_string(f) + "，基础伤害=" + std::to_string(damage) +
                ",技能伤害提升=" + std::to_string(theirs.SkillDamagePer) +
                ",攻击者debuff造成的额外伤害=" + std::to_string(theirs.DamageByDebuff) +
                ",根据对方损失血量造成额外伤害=" + std::to_string(byHealth);
        }
    }
    // Products in single precision before the ceiling (10 x 1.2 gives 12, not 13).
    const float product = static_cast<float>(damage) * f;
    int a = static_cast<int>(std::ceil(product));
    const float reduction = _totalAddition->Add().DamageReductionValue;
    if (reduction > 0.0f) {
        // Rounded up again, so 10 with a reduction of 0.25 gives 7.5 and then 8. A hit of at least
        // 1 therefore stays at least 1 under a reduction below 1.
        const float reduced = static_cast<float>(a) * (1.0f - reduction);
        a = static_cast<int>(std::ceil(reduced));
    }
    // A reduction of 1 or more would book negative damage (a negative credit): no damage instead.
    a = std::max(a, 0);
    // Books no more than the health that was left: a hit of 50 on a victim with 30 books 30. The
    // victim's health itself changes later, in IE_ReceiveDamage.
    AddToDamageList(*_ppData, shoterID, std::min(health, a));
    if (shooter) _ppData->lastHitPlayerID = shoterID;
    if (shooter && shooter->NetSync()) {
        const float suck = shooter->TotalAddition().Add().SuckBlood;
        // Sends the share and the damage separately; the shooter's RPC_SuckBlood multiplies them.
        // The lasting share and each SuckBloodOnce effect are separate calls, and each is rounded
        // up by itself.
        if (suck > 0.0f)
            shooter->NetSync()->SendRpcToServer(Method_RPC_SuckBlood, net::RpcTarget::All,
                                                net::RpcArgs{net::RpcValue(suck), net::RpcValue(a)});
        if (skillEffectList)
            for (const SkillEffect& e : *skillEffectList)
                if (e.effectType == SkillEffectType::SuckBloodOnce &&
                    e.buffTarget == SkillEffect::BuffTargetType::Atker)
                    shooter->NetSync()->SendRpcToServer(
                        Method_RPC_SuckBlood, net::RpcTarget::All,
                        net::RpcArgs{net::RpcValue(e.effectValue), net::RpcValue(a)});
    }
    // Reaches SetFightState through the listener added in Init, which stamps the time of the hit.
    if (a > 0 && _notify) _notify->broadcast(core::FightMsg::BeAttackState, ai::AIFightState::BeAttack);
    if (a >= 1) {
        // Skill reflection: a super-reflecting victim casts a shooter's rune skill back, once.
        if (skillId > 10000000 && StateCount(PlayerState::SuperReflect) >= 1) {
            const std::string runeId = std::to_string(skillId) + "00000000";
            std::shared_ptr<skills::RuneSkillData> data =
                skills::ParseSkillTxt::Instance().AddRuneSkillData(runeId);
            // Shooter and skill together form the key, so the same skill from another shooter can
            // still be reflected.
            const std::string key = shoterID + runeId;
            if (data &&
                std::find(ReflectionSkills.begin(), ReflectionSkills.end(), key) == ReflectionSkills.end() &&
                data->CanReflect()) {
                const engine::Vec3 here = transform().position();
                float yaw = transform().eulerAngles().y;
                if (shooter) {
                    const engine::Vec3 d = shooter->transform().position() - here;
                    // Turns the cast toward the shooter on the ground plane, converting radians to
                    // degrees: a shooter straight along +x gives 90. When both stand on the same
                    // spot there is no direction, and the victim's own yaw is kept.
                    if (d.x != 0.0f || d.z != 0.0f) yaw = std::atan2(d.x, d.z) * 57.29578f;
                }
                if (_netSycn)
                    _netSycn->SendRpcToServer(
                        kUseSkillNoCondition, net::RpcTarget::All,
                        net::RpcArgs{net::RpcValue(runeId), net::RpcValue(here),
                                     net::RpcValue(engine::Vec3(0.0f, yaw, 0.0f)),
                                     net::RpcValue(shooter ? shooter->OwnerID() : std::string("0")),
                                     net::RpcValue(static_cast<int32_t>(match::SkillTargetEnum::Enemy)),
                                     net::RpcValue(int32_t{1})});
                // Recorded so that the next hit by this skill from this shooter finds the key and
                // is not cast back.
                ReflectionSkills.push_back(key);
            }
        }
        // Damage reflection: skill id 0, so the reflected hit is neither boosted nor reflected again.
        const float reflect = _totalAddition->Add().ReflectDamage;
        // Calls the shooter's own OnDamage with the roles swapped, so its reductions and
        // invincibility apply. Id 0 fails the test here on the way back, which ends the exchange
        // when both sides reflect. The amount is cut to a whole number: half of 15 gives 7.
        if (reflect > 0.0f && skillId >= 1 && shooter)
            shooter->OnDamage(static_cast<int>(static_cast<float>(a) * reflect), _ownerID, nullptr, 0,
                              &gameObject(), 0.0f);
        if (_netSycn) {
            _netSycn->SendRpcToServer(
                Method_RPC_ReceiveDamage, net::RpcTarget::AllBuffered,
                net::RpcArgs{net::RpcValue(a), net::RpcValue(shoterID),
                             net::RpcValue(std::to_string(skillId)), net::RpcValue(thrust)});
            _netSycn->SendRpcToServer(Method_RPC_HitBulletEffectShow, net::RpcTarget::All, {});
        }
    }
    // The effects become buffs, also when no damage landed.
    if (!skillEffectList) return;
    for (const SkillEffect& e : *skillEffectList) {
        // Already sent above as a heal, so it must not become a buff as well.
        if (e.effectType == SkillEffectType::SuckBloodOnce) continue;
        const std::string type = std::to_string(static_cast<int>(e.effectType));
        // A buff for the attacker goes out through the attacker's own sender, so it lands on that
        // character. Its id has no counter, so repeated hits reuse the same id.
        if (e.buffTarget == SkillEffect::BuffTargetType::Atker && shooter && shooter->NetSync()) {
            shooter->NetSync()->SendRpcToServer(
                Method_RPC_BuffAdd, net::RpcTarget::All,
                net::RpcArgs{net::RpcValue(shoterID + "_" + type), net::RpcValue(e.ToTransport())});
        } else if (e.buffTarget == SkillEffect::BuffTargetType::Beatker) {
            if (_netSycn)
                _netSycn->SendRpcToServer(
                    Method_RPC_BuffAdd, net::RpcTarget::All,
                    net::RpcArgs{net::RpcValue(shoterID + "_" + type + "_" + std::to_string(skillCount)),
                                 net::RpcValue(e.ToTransport())});
            // The counter is part of the victim-side id, so two hits with the same effect give ids
            // such as 1234_5_0 and 1234_5_1. It starts again at 0 before it can overflow.
            skillCount = skillCount + 1 >= std::numeric_limits<int>::max() ? 0 : skillCount + 1;
        }
    }
}

// Runs as a routine because the hit may have to wait for set-up. The strings are moved into it,
// since it can outlive this call.
void CharacterBaseCtrl::RPC_ReceiveDamage(int32_t damage, std::string shoterID, std::string skillId,
                                          float thrust) {
    StartCoroutine(IE_ReceiveDamage(damage, std::move(shoterID), std::move(skillId), thrust));
}

engine::Routine CharacterBaseCtrl::IE_ReceiveDamage(int damage, std::string shoterID, std::string skillId,
                                                    float thrust) {
    while (!InitDown) co_await engine::WaitForEndOfFrame();
    // The suit takes the whole hit and the routine ends: shield, occupation, kill credit and
    // conditions are skipped, and damage beyond the suit's health does not carry over to the
    // wearer.
    if (ArmouredComBase* suit = armouredCom.Get()) {
        suit->OnDamage(damage);
        co_return;
    }
    // Tested after the wait, because the character may have died meanwhile. Zero damage passes and
    // still raises the hit conditions.
    if (_hasDead || health < 1 || damage < 0) co_return;
    const bool isSkill = skillId != "0";
    // A shield stops a skill hit entirely, whatever its size, and the broadcast tells listeners to
    // cancel it. Hits with skill id 0, such as reflected damage, go through.
    if (isSkill && StateCount(PlayerState::Shield) >= 1) {
        if (_notify)
            _notify->broadcast(core::FightMsg::CancelPassiveByBuffType, SkillEffectType::Shield, true);
        co_return;
    }
    PlayerCtrl* local = PlayerCtrl::LocalPlayerInstance();
    const bool isLocal = local == this;
    const net::NetworkView* view = net::NetworkView::Get(gameObject());
    // Charged only on the victim's own client: 20 damage adds 150, up to _maxOccupation. It uses
    // the full damage, even when the health left is smaller.
    if (isLocal && view && view->IsMine() && isSkill)
        _ppData->Occupation = std::clamp(_ppData->Occupation + static_cast<float>(damage) * 7.5f, 0.0f,
                                         static_cast<float>(_maxOccupation));
    // Must stay ahead of the health change, so the mode still sees the health from before the hit.
    OnGameModeDamageReceive(damage, shoterID, skillId, thrust);
    const int cap = HealthCap();
    const engine::Vec3 here = transform().position();
    const std::string& me = _ownerID;
    using E = match::SkillTargetEnum;
    // Honor is tested first and so wins over Athanasy. It turns the hit into healing: 60 health
    // and 30 damage with a cap of 80 gives 80.
    if (StateCount(PlayerState::Honor) >= 1) {
        health = ClampInt(health + damage, health, cap);
    } else if (StateCount(PlayerState::Athanasy) >= 1) {
        // The floor of 1 keeps the character alive: 10 health and 30 damage gives 1, so the death
        // branch below is not reached.
        health = ClampInt(health - damage, 1, cap);
    } else {
        // Raised before the subtraction and only on the shooter's client. Health is read again
        // afterwards, so a change made during the broadcast still counts.
        if (health - damage <= 0 && !LocalOwnerId().empty() && shoterID == LocalOwnerId())
            RaiseCondition(ConditionType::WillKillPlayer, ConditionParam({me}, here, me, E::Enemy, shoterID));
        health = ClampInt(health - damage, 0, cap);
    }
    // Kill credit: a player keeps it for an environmental death within 5 s of its last hit.
    const int now = static_cast<int>(data::GameDataManager::LocalServerTime());
    // A hero's id replaces the credit at once and restarts the time. A short environmental id
    // takes over only once more than 5 seconds have passed: after a hit at 100, lava at 104 leaves
    // the credit with the hero, and lava at 106 takes it.
    if (shoterID.size() >= 4) {
        _ppData->wasKilledby_ID = shoterID;
        _ppData->wasKilledTime = now;
    } else if (_ppData->wasKilledby_ID.size() >= 4 && now - _ppData->wasKilledTime > 5) {
        _ppData->wasKilledby_ID = shoterID;
    }
    const bool byLocal = !LocalOwnerId().empty() && shoterID == LocalOwnerId();
    // This routine runs on every copy, so the attacker's conditions are raised only where the
    // attacker is the local hero and the victim's only where the victim is. Without these tests
    // each client would raise them.
    if (isSkill && byLocal) {
        RaiseCondition(ConditionType::HitPlayer, ConditionParam({me}, here, me, E::Enemy, shoterID));
        RaiseCondition(ConditionType::HitPlayerWhenHeSlowDown,
                       ConditionParam({me}, here, me, E::Enemy, shoterID));
    }
    if (isSkill && isLocal)
        RaiseCondition(ConditionType::BeHit, ConditionParam({}, here, shoterID, E::Enemy, me));
    // Raised after each hit that the local hero survives; no threshold is compared here, so that
    // is left to whoever handles the condition.
    if (health > 0 && isLocal)
        RaiseCondition(ConditionType::BelowHp, ConditionParam({me}, here, shoterID, E::Self, me));
    // The clamp has a floor of 0, so a killing blow lands exactly on 0 however large it is.
    if (health == 0) {
        if (byLocal)
            RaiseCondition(ConditionType::KillPlayer, ConditionParam({me}, here, me, E::Enemy, shoterID));
        // Unlike KillPlayer, this is raised on every client, with the local hero as the one
        // concerned, so each client can judge the death for its own hero.
        RaiseCondition(ConditionType::SomeoneDeadInRange,
                       ConditionParam({me}, here, me, E::Self, LocalOwnerId()));
        Base_RefreshState(false);
        // Started as a routine of its own, so this one ends without waiting for the death to play
        // out.
        StartCoroutine("OnDeath", OnDeath(shoterID));
    }
}

engine::Routine CharacterBaseCtrl::OnDeath(std::string /*shoterID*/) {
    // A character without a death of its own only stops.
    _hasDead = true;
    co_return;
}

void CharacterBaseCtrl::RPC_SuckBlood(float suckBlood, int32_t value) {
    const net::NetworkView* view = net::NetworkView::Get(gameObject());
    // The call reaches every copy, but only the owner's heals, so the health is added once. A
    // character that died in the meantime is not brought back.
    if (!view || !view->IsMine() || _hasDead || health <= 0) return;
    const float heal = static_cast<float>(value) * suckBlood;
    // A product that is infinite or not a number has no defined conversion to int, so it is
    // dropped first.
    if (!std::isfinite(heal)) return;
    // Rounded up, so a small share still heals: 0.1 of 25 damage gives 2.5 and then 3.
    Base_AddBlood(static_cast<int>(std::ceil(heal)), false);
}

void CharacterBaseCtrl::RPC_BuffAdd(std::string buffId, std::string jsonStr) {
    // A buff that arrives before set-up is dropped, whereas damage waits for InitDown.
    if (!InitDown || _hasDead) return;
    std::optional<SkillEffect> effect = SkillEffect::FromTransport(jsonStr);
    if (!effect) {
        engine::Debug::LogWarning("RPC_BuffAdd: dropped an unreadable effect for buff " + buffId);
        return;
    }
    const int type = static_cast<int>(effect->effectType);
    // The type comes from the transported text and could be any number, so it is checked before a
    // buff is built from it.
    if (type < 3 || type > 61) {
        engine::Debug::LogWarning("RPC_BuffAdd: effect type " + std::to_string(type) + " makes no buff (" + buffId +
                                  ")");
        return;
    }
    // Set before the buff is created, so it names the request even when CreateBuff returns none.
    lastBuffId = buffId;
    if (std::unique_ptr<skills::BuffBase> buff = skills::SkillHelper::CreateBuff(this, buffId, *effect))
        _buffManager->AddBuff(std::move(buff));
}

void CharacterBaseCtrl::RPC_HitEffectShow(engine::Vec3 pos, int32_t hpType, std::string fromPlayerID,
                                          int32_t skillId) {
    // The attacker's camera shakes when the attacker is the local hero.
    if (const PlayerCtrl* local = PlayerCtrl::LocalPlayerInstance();
        skillId != -1 && local && local->OwnerID() == fromPlayerID)
        hud::FollowTarget::AtkShake(static_cast<int>(skillId), hud::SkillShakeType::Hit);
    // Runs on every copy, also when the camera does not shake; a skill id of -1 suppresses only
    // the shake.
    CreateOneHitEffect(pos, hpType, fromPlayerID);
}

void CharacterBaseCtrl::CreateOneHitEffect(engine::Vec3 /*position*/, int32_t /*hpType*/,
                                           const std::string& /*fromplayerID*/) {
    // The pooled hit effects are not built yet.
}

void CharacterBaseCtrl::RPC_RunTrigger() {
    engine::Animator* ani = BodyAnimator();
    if (!ani) return;
    ani->SetTrigger(Trigger_run);
    // The order of the tests decides: a speed buff wins over Freeze and Vacuum. Those two leave
    // the speed as it is, because setting it to 1 would set a halted body moving again; the run
    // trigger has been set by then in either case.
    if (StateCount(PlayerState::EffectSelfSpeed) > 0)
        ani->speed = 1.5f;
    else if (StateCount(PlayerState::Freeze) > 0 || StateCount(PlayerState::Vacuum) > 0)
        return;
    else
        ani->speed = 1.0f;
}

}  // namespace characters
