#pragma once
// The base of every buff: a timed effect on one character, built from one SkillEffect.
// It owns the life cycle: start, stacking onto a running buff of the same id, interval
// ticks (master client only, game time), expiry (real time since start-up, so a paused
// game still ends buffs) and finish. Subclasses change the character while they run.
//
// A buff lives in its owner's BuffManager. Finishing takes it out of the list, but the
// object stays valid until the manager's next frame, so a buff may finish itself (or be
// finished by a neighbour) while one of its own calls is still on the stack.

#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "skills/events/SkillEffect.h"
#include "skills/script/DamageType.h"

namespace engine {
class GameObject;
}
namespace characters {
class CharacterBaseCtrl;
}

namespace skills {

// A plain record of a buff's settings; buffs read their SkillEffect itself.
class BuffInfo {
public:
    BuffInfo(SkillEffect::BuffTargetType buffTarget, SkillEffectType buffType, float intervalTime,
             float buffTime, DamageType damageType, float buffValue, std::string fxName,
             int superpositionCount)
        : _buffTarget(buffTarget),
          _buffType(buffType),
          _intervalTime(intervalTime),
          _buffTime(buffTime),
          _damageType(damageType),
          _buffValue(buffValue),
          _fxName(std::move(fxName)),
          _superpositionMax(superpositionCount) {}
    SkillEffect::BuffTargetType BuffTarget() const { return _buffTarget; }
    SkillEffectType BuffType() const { return _buffType; }
    float BuffTime() const { return _buffTime; }
    float BuffValue() const { return _buffValue; }
    const std::string& FxName() const { return _fxName; }
    int SuperpositionMax() const { return _superpositionMax; }
    DamageType BuffDamageType() const { return _damageType; }
    float IntervalTime() const { return _intervalTime; }

private:
    SkillEffect::BuffTargetType _buffTarget;
    SkillEffectType _buffType;
    float _intervalTime, _buffTime;
    DamageType _damageType;
    float _buffValue;
    std::string _fxName;
    int _superpositionMax;
};

class BuffBase {
public:
    BuffBase() = default;
    BuffBase(const BuffBase&) = delete;
    BuffBase& operator=(const BuffBase&) = delete;
    virtual ~BuffBase() = default;

    // Binds the buff to its owner; acts once.
    void Init(characters::CharacterBaseCtrl* ctrl, std::string id, SkillEffect info);

    const std::string& Id() const { return _id; }
    int CurSuperpositionCount() const { return _curSuperpositionCount; }
    const SkillEffect& Info() const { return _info; }
    SkillEffectType Type() const { return _info.effectType; }
    bool IsOver() const { return _isOver; }
    float BuffValue() const { return _buffValue; }
    float FxBaseScale() const { return _fxBaseScale; }
    engine::GameObject* Fx() const { return _fx.Get(); }
    characters::CharacterBaseCtrl* Owner() const { return _owner; }
    // The character that sent the effect; null when it is not (or no longer) in the room.
    characters::CharacterBaseCtrl* Atker() const;

    virtual bool IgnoreSuperposition() const { return false; }
    virtual void StartLogic();
    virtual void FxInit();
    virtual void FxOver();
    virtual void RefreshSuperposition();
    virtual void IntervalTrigger() {}
    virtual void Interrupt() { Finish(); }
    virtual void Finish();

    // Restarts the duration from now (real time).
    void RefreshTime();
    // The per-frame step, called by the manager.
    void UpdateLogic();

    // Whether this client runs the ticks. The engine's master client unless a test says otherwise.
    static bool IsMaster();
    using MasterCheck = bool (*)();
    static void SetMasterCheck(MasterCheck check) { masterCheck = check; }
    // Whether the effect name stays inside the effect folder: not empty, no "..", no
    // absolute path, no backslash, no NUL.
    static bool IsSafeFxName(std::string_view name);

protected:
    // The pooled effect object of the descriptor's FxName, active; null for none.
    engine::GameObject* TakeFx() const;
    // Gives an effect object back to the pool under its own name (unless it removes itself).
    static void ReturnFx(engine::GameObject* fx);
    // Whether the owner's object is controlled by this client.
    bool OwnerIsMine() const;
    void RefreshOwnerState() const;

    std::string _id;
    bool _hasInit = false;
    bool _isOver = false;
    engine::Ref<characters::CharacterBaseCtrl> _atker;
    characters::CharacterBaseCtrl* _owner = nullptr;  // owns the manager that owns this buff
    engine::Ref<engine::GameObject> _fx;
    float _endTime = 0.0f;       // real seconds since start-up at which the buff expires
    float _intervalTime = 0.0f;  // game seconds gathered towards the next tick
    int _curSuperpositionCount = 0;
    float _buffValue = 0.0f;
    float _fxBaseScale = 1.0f;
    SkillEffect _info;

private:
    static inline MasterCheck masterCheck = nullptr;
};

}  // namespace skills
