#pragma once
// One skill of one character as its skill component holds it: the definition, the cooldown,
// the step of a multi-step skill, the local hero's aim indicator and the cast of its latest
// use. Every use compiles a new cast (ParseRuneSkill) and starts the current step.
//
// Cooldowns are on the scaled game clock: usable once the game time reaches the next usable
// time (0 at creation). SkillCd is the owner's summed addition; a normal skill uses it as a
// share of the cooldown, the other rows as seconds (kept as the game has always done).
//
//   SkillEntityBase (passives, charge)      next = now + cd - SkillCd
//   SkillEntity, immediately or not Special next = now + cd * (1 - SkillCd)
//   SkillEntity, Special, not immediately   step < MaxSkillStep: nothing; else now + cd - SkillCd
//   SkillEntity_AI                          as above, the last row adds (1 - 0.2 * AiLevel) * 3
//   SkillEntity_Occupation                  Special below MaxSkillStep: nothing; else gauge to 0

#include <memory>
#include <string>

#include "engine/Handle.h"
#include "engine/Transform.h"
#include "skills/buffs/PassiveSkillConfig.h"
#include "skills/casting/SkillTarget.h"

namespace engine {
class Object;
}
namespace characters {
class CharacterBaseCtrl;
}

namespace skills {

class RuneSkillData;
class SkillMain;
class PointerBase;

enum class SkillState : int { None = 0, Ready = 1, Execute = 2, Finish = 3 };

class SkillEntityBase {
public:
    explicit SkillEntityBase(float cdTime = 3.0f) : _cdTime(cdTime) {}
    virtual ~SkillEntityBase() = default;

    virtual void Init(characters::CharacterBaseCtrl* ctrl, const std::string& skillId);
    virtual void GoToCD(bool immediately);
    virtual bool IsInCD() const;
    virtual void UseSkill(const std::string& atkId, const SkillTarget& target);
    virtual void OnUpdate() {}
    virtual void Clear() {}

    SkillState State() const { return _state; }
    float NextSkillTime() const { return _nextSkillTime; }
    void SetNextSkillTime(float t) { _nextSkillTime = t; }
    float CDTime() const { return _cdTime; }
    const std::shared_ptr<RuneSkillData>& RuneskillData() const { return _runeSkillData; }
    float SkillRange() const { return _skillRange; }
    const std::shared_ptr<SkillMain>& GetSkillMain() const { return _skillMain; }
    characters::CharacterBaseCtrl* Ctrl() const;
    // The definition's id; "" without one.
    const std::string& RuneSkillId() const;

protected:
    static float Now();             // scaled game time, seconds
    float SkillCdAddition() const;  // the owner's summed SkillCd (not clamped)

    SkillState _state = SkillState::None;
    float _nextSkillTime = 0.0f;  // game time, seconds
    float _cdTime;                // seconds
    std::shared_ptr<RuneSkillData> _runeSkillData;
    float _skillRange = 0.0f;
    std::shared_ptr<SkillMain> _skillMain;
    engine::Ref<engine::Object> _ctrl;  // the owner (a CharacterBaseCtrl)
};

// A castable skill.
class SkillEntity : public SkillEntityBase {
public:
    using SkillEntityBase::SkillEntityBase;
    ~SkillEntity() override;

    void Init(characters::CharacterBaseCtrl* ctrl, const std::string& skillId) override;
    void GoToCD(bool immediately) override;
    void UseSkill(const std::string& atkId, const SkillTarget& target) override;
    // Key 110: casts the given definition at the current step; no state change, no cooldown.
    void UseSkillTest(const std::string& atkId, const SkillTarget& target,
                      const std::shared_ptr<RuneSkillData>& dt);
    void Clear() override;

    int SkillStep() const { return _skillStep; }
    void SetSkillStep(int step) { _skillStep = step; }
    // After a cast: a Special skill below MaxSkillStep keeps its step; anything else back to 0.
    void CheckStep();
    bool HasMultiStep() const;
    int MaxSkillStep() const;
    bool IsSpecial() const;
    void RefreshCd(float increaseCd) { _nextSkillTime -= increaseCd; }
    void StopSkill();
    const std::shared_ptr<PointerBase>& Pointer() const { return _pointer; }

    void MovePointer(const std::string& id, const engine::Vec2& dir);
    void UpdatePointer(const std::string& id);
    void ActivePointer(const bool& show, const std::string& id);

protected:
    // Sets the next usable time by the table above; false when nothing was started.
    bool StartCooldown(bool immediately);
    void Compile(const std::string& atkId, const SkillTarget& target, const RuneSkillData& dt);
    bool OwnerIsLocal() const;

    std::shared_ptr<PointerBase> _pointer;  // the local hero's only
    int _skillStep = 0;
    bool _listening = false;      // 109, 121, 108 registered
    bool _listeningTest = false;  // 110 registered
};

// A robot's castable skill: its own cooldown row, no button, no 119.
class SkillEntity_AI : public SkillEntity {
public:
    using SkillEntity::SkillEntity;
    void GoToCD(bool immediately) override;
};

// Usable when the owner's occupation gauge is full.
class SkillEntity_Occupation : public SkillEntity {
public:
    using SkillEntity::SkillEntity;
    bool IsInCD() const override;
    void GoToCD(bool immediately) override;
};

// The charge presentation that runs while the stick is held.
class SkillEntity_Charge : public SkillEntityBase {
public:
    using SkillEntityBase::SkillEntityBase;
    ~SkillEntity_Charge() override;

    // Takes the owner's weapon skill and its "_charge" skill, built by default when missing.
    void Init(characters::CharacterBaseCtrl* ctrl, const std::string& skillId) override;
    void UseSkill(const std::string& atkId, const SkillTarget& target) override;
    void Clear() override;
    // Finishes the charge cast's first step as succeeded and forgets it.
    void SkillSuccess();
    void ActivePointer(const bool& show, const std::string& id);
    const std::shared_ptr<PointerBase>& Pointer() const { return _pointer; }

    // The default charge skill of a weapon skill definition.
    static std::shared_ptr<RuneSkillData> DefaultChargeSkill(const RuneSkillData& weapon);

private:
    std::shared_ptr<PointerBase> _pointer;
    bool _listening = false;  // 108 registered
};

// A passive skill.
class SkillEntity_Passive : public SkillEntityBase {
public:
    using SkillEntityBase::SkillEntityBase;

    // Fails (Ready false) when the passive table or the rune skill registry lacks the id.
    void Init(characters::CharacterBaseCtrl* ctrl, const std::string& skillId) override;
    void UseSkill(const std::string& atkId, const SkillTarget& target) override;
    // Removes the owner's buffs made from its start buffs.
    void Clear() override;
    virtual void CancelSkill() {}

    const PassiveSkillConfig::PassiveConfigItem& ConfigItem() const { return _configItem; }
    bool Ready() const { return _ready; }

private:
    PassiveSkillConfig::PassiveConfigItem _configItem;
    bool _ready = false;
};

}  // namespace skills
