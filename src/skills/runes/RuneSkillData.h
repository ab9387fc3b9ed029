#pragma once
// The description of one skill as composed from runes, in its least form: the ids, the
// values the casting reads and the records it looks into, filled by whoever builds it
// (tests, code-built skills). Reading the rune tables comes with the rune skills.

#include <memory>
#include <string>
#include <vector>

#include "skills/events/SkillEffect.h"

namespace data {

enum class RuneSkillType : int { Ball = 1, Area = 2, Special = 3, Appoint = 4 };
enum class ElementType : int {
    None = 0,
    Fire = 1,
    Ice = 2,
    Lightning = 3,
    Light = 4,
    Dark = 5,
    Green = 6,
    Blue = 7
};

class ElementRuneData {
public:
    ElementRuneData() = default;
    ElementRuneData(int id, int type) : Id(id), Type(type) {}
    int Id = 0;
    int Type = 0;  // ElementType
};

class ActionRuneDataBase {
public:
    virtual ~ActionRuneDataBase() = default;
    int Id = 0;
};

class SpecialRuneData : public ActionRuneDataBase {
public:
    int Type = 0;
    int MaxSkillStep() const { return maxSkillStep; }
    void SetMaxSkillStep(int value) { maxSkillStep = value < 1 ? 1 : value; }

private:
    int maxSkillStep = 1;
};

class BuffRuneData {
public:
    int Id = 0;
};

class PropertyRuneData {
public:
    int Id = 0;
};

class RuneFxData {
public:
    int Id = 0;
    std::string Hit;      // hit effect name
    int SkillTarget = 0;  // SkillTargetEnum
};

}  // namespace data

namespace skills {

class RuneSkillData {
public:
    using EffectList = std::vector<SkillEffect>;

    float Damage = 0.0f;
    float CD = 0.0f;  // cooldown, seconds
    float FxScale = 0.0f;
    float Distance = 0.0f;
    float Speed = 0.0f;
    float Thrust = 0.0f;
    float PressTime = 0.0f;  // the charge a cast was held for (SetPropertyData)
    bool Locked = false;     // what LockSkill answers

    RuneSkillData() = default;
    RuneSkillData(std::string skillId, int action, int elementRune, int buffRune, int property);

    bool IsBuilt() const { return true; }
    const std::string& BuildError() const { return buildError; }

    void GetBuffList() {
        if (!_buffList) _buffList = std::make_shared<EffectList>();
    }
    void SetPropertyData(float pressTime, float customMaxScale);
    void CopyFrom(const RuneSkillData& dt, float addBaseSize, float addBaseRange, float addBaseThrust,
                  float addBaseDamage, float addBaseSpeed);
    bool LockSkill() const { return Locked; }

    const std::string& SkillId() const { return _skillId; }
    const std::shared_ptr<data::ElementRuneData>& ElementData() const { return _elementData; }
    data::RuneSkillType SkillType() const { return _skillType; }
    int ActionId() const { return _actionId; }
    const std::shared_ptr<data::ActionRuneDataBase>& ActionData() const { return _actionData; }
    const std::shared_ptr<data::BuffRuneData>& BuffRuneData() const { return _buffRuneData; }
    const std::shared_ptr<data::PropertyRuneData>& PropertyData() const { return _propertyData; }
    const std::shared_ptr<data::RuneFxData>& RuneFxData() const { return _runeFxData; }
    const std::shared_ptr<EffectList>& StartBuffList() const { return _startBuffList; }
    const std::shared_ptr<EffectList>& BuffList() const { return _buffList; }
    const data::SpecialRuneData* SpecialAction() const {
        return dynamic_cast<const data::SpecialRuneData*>(_actionData.get());
    }

    // Set-up for what builds a description in code.
    void SetSkillId(std::string id) { _skillId = std::move(id); }
    void SetSkillType(data::RuneSkillType type) { _skillType = type; }
    void SetElementData(std::shared_ptr<data::ElementRuneData> e) { _elementData = std::move(e); }
    void SetActionData(std::shared_ptr<data::ActionRuneDataBase> a) { _actionData = std::move(a); }
    void SetRuneFxData(std::shared_ptr<data::RuneFxData> fx) { _runeFxData = std::move(fx); }
    void SetStartBuffList(std::shared_ptr<EffectList> list) { _startBuffList = std::move(list); }

private:
    std::string _skillId;
    std::shared_ptr<data::ElementRuneData> _elementData;
    data::RuneSkillType _skillType = data::RuneSkillType::Ball;
    int _actionId = 0;
    std::shared_ptr<data::ActionRuneDataBase> _actionData;
    std::shared_ptr<data::BuffRuneData> _buffRuneData;
    std::shared_ptr<data::PropertyRuneData> _propertyData;
    std::shared_ptr<data::RuneFxData> _runeFxData;
    std::shared_ptr<EffectList> _startBuffList;
    std::shared_ptr<EffectList> _buffList;
    std::string buildError;
};

}  // namespace skills
