#pragma once
// The collider check and the hit statements of the skill script.
//
// CheckCollider switches the effect object's hit collider on (with the rules it counts
// contacts by) once the effect is ready, optionally after a delay, and a one-shot collider
// finishes the sub-skill 15 frames after it came on. The hit statements hear the collider's
// reports (103) and apply each hit: effect and sound on every client, damage and effects on
// the master, the finish once the hit count is used up. Every hit works on copies of the
// skill's effects: the registered description is never written.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/timers/TimerSystem.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "skills/casting/SkillCollider.h"
#include "skills/events/SkillEffect.h"
#include "skills/script/DamageType.h"
#include "skills/script/SkillTriggerBase.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine
namespace characters {
class CharacterBaseCtrl;
}

namespace skills {

class SkillTrigger_CheckCollider : public SkillTriggerBase {
public:
    static constexpr int kFrameBudget = 15;

    ~SkillTrigger_CheckCollider() override;
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void Action() override;
    void End() override;

    int FramesLeft() const { return _frame; }
    const SkillCollider::ColliderInfo& Info() const { return _colliderInfo; }

private:
    void SwitchOn();
    engine::Collider* EngineCollider() const;

    SkillCollider::ColliderInfo _colliderInfo;
    float _startTime = 0.0f;  // seconds before the collider comes on
    int _frame = 30;          // frames left of a one-shot collider
    bool _useFrame = false;
    engine::Ref<engine::Object> _collider;  // the effect's trigger collider (engine::Collider)
    core::TimerSystem::TimerPtr _timer;     // the pending start delay
    bool _listening = false;
};

class SkillTrigger_Hit : public SkillTriggerBase {
public:
    ~SkillTrigger_Hit() override;
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override { _triggerState = TriggerState::Running; }
    void Action() override {}
    void End() override;
    virtual void ReceiveHit(engine::Collider* collider, const engine::Vec3& point);
    // Prepares a per-hit copy of an effect for sending.
    virtual void BuffSet(SkillEffect& effect);

    int HitCount() const { return _hitCount; }

    // The draws of the effect probabilities (0..99); tests script them (empty restores).
    static void SetDrawSource(std::function<int()> source);

protected:
    static int Draw();
    // The effects that pass their draws, as prepared copies; `prepare` fills each copy.
    std::vector<SkillEffect> DrawEffects(const std::function<void(SkillEffect&)>& prepare);
    // The pooled hit effect (null for an empty name or a missing template).
    engine::GameObject* TakeHitFx() const;
    // Gives the hit effect back 300 ms later; with `unlessTimed`, only when it does not take
    // itself back.
    void ReturnHitFxLater(engine::GameObject* hitFx, bool unlessTimed) const;
    void PlayHitSound(const characters::CharacterBaseCtrl* caster,
                      const characters::CharacterBaseCtrl* target) const;
    // The breakable box on a struck "NPC" object takes one hit (master only).
    void HitBox(engine::Collider& collider, const characters::CharacterBaseCtrl* caster) const;
    // The numeric skill id sent with the damage.
    int NumericSkillId(bool sevenDigits) const;
    void SetHitPlayerPos(const engine::Vec3& pos) const;
    void Finish(bool byHit) const;
    // The struck hero takes this hit's damage from the caster, sent as `shooter`'s, with
    // `effects` (may be null); the caller checks that this is the master.
    void DamageTarget(const SubSkillBase& sub, characters::CharacterBaseCtrl& caster,
                      characters::CharacterBaseCtrl& target, const std::string& shooter,
                      std::vector<SkillEffect>* effects) const;
    // Counts one hit off; the last one records where it struck and finishes the skill.
    void CountHitAndFinish(const engine::Vec3& hitPos);
    void Release();

    float _damage = 0.0f;
    int _hitCount = 0;
    std::string _hitFxName;
    DamageType _damageType = DamageType::Fixed;
    std::vector<SkillEffect> _buffList;  // the skill's effects, copied when read
    float _thrust = 0.0f;
    std::string _hitSound;
    bool _listening = false;
};

class SkillTrigger_Hit_NullBuff : public SkillTrigger_Hit {
public:
    void ReceiveHit(engine::Collider* collider, const engine::Vec3& point) override;
};
class SkillTrigger_Hit_FireSprint : public SkillTrigger_Hit {
public:
    void ReceiveHit(engine::Collider* collider, const engine::Vec3& point) override;
};
class SkillTrigger_Hit_NormalSprint : public SkillTrigger_Hit {
public:
    void ReceiveHit(engine::Collider* collider, const engine::Vec3& point) override;

protected:
    // A character hit: what the lightning form adds.
    virtual void AfterCharacterHit() {}
};
class SkillTrigger_Hit_LightningSprint : public SkillTrigger_Hit_NormalSprint {
protected:
    void AfterCharacterHit() override;
};
class SkillTrigger_Hit_FireControl : public SkillTrigger_Hit {
public:
    void ReceiveHit(engine::Collider* collider, const engine::Vec3& point) override;
};
class SkillTrigger_Hit_LightningControl : public SkillTrigger_Hit {
public:
    void ReceiveHit(engine::Collider* collider, const engine::Vec3& point) override;
};
class SkillTrigger_Hit_LightControl : public SkillTrigger_Hit {};
class SkillTrigger_Hit_Landmine : public SkillTrigger_Hit {
public:
    void ReceiveHit(engine::Collider* collider, const engine::Vec3& point) override;
};
class SkillTrigger_DartHit : public SkillTrigger_Hit {
public:
    void ReceiveHit(engine::Collider* collider, const engine::Vec3& point) override;
};

// A hit budget of an effect object: -1 is unlimited. No statement uses it.
class HitParamBase {
public:
    HitParamBase(engine::GameObject* fx, int count) : _fx(fx), _count(count) {}
    virtual ~HitParamBase() = default;
    // Spends one hit: whether hits remain afterwards (always true when unlimited, false when
    // already spent).
    bool GetHitResult() {
        if (_count <= 0) return _count == -1;
        --_count;
        HitEvent();
        return _count > 0;
    }
    int Count() const { return _count; }

protected:
    virtual void HitEvent() {}
    engine::Ref<engine::GameObject> _fx;
    int _count;
};
class HitParamCross : public HitParamBase {
public:
    using HitParamBase::HitParamBase;
};
class HitParamReflect : public HitParamBase {
public:
    using HitParamBase::HitParamBase;
};

// Enters the collider check and the hit statements' classes in the statement factory.
void RegisterHitTriggers();

}  // namespace skills
