#pragma once
// The definition of one castable skill: its kind, element, action, performance and effect
// records, its base and final values, the effects it puts on the caster when it starts and
// on what it hits, and how holding the button (charging) raises its values.
//
// Contents
//   RuneSkillProperty   the additions last applied
//   RuneSkillData       the two ways to build one (a 16-digit rune skill id; records, for
//                       the skills written in code), final values, charging, copying, queries
//
// A definition built from a rune skill id is made once and shared through the skill
// registry; it shares its records with the tables (its special record is its own copy). A
// weapon cast works on a fresh copy (CopyFrom, then SetPropertyData) that shares every
// record and list with its source except what charging replaces.
//
// Building from an id can fail (a missing row, an unusable buff list): IsBuilt() is then
// false and BuildError() names the id and the row; the registry keeps no such definition.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/RuneTables.h"
#include "skills/events/SkillEffect.h"
#include "skills/script/DamageType.h"

namespace skills {

// The additions a definition's final values were computed with (all zero without property data).
class RuneSkillProperty {
public:
    RuneSkillProperty() = default;
    // Note the order: it differs from the fields'.
    RuneSkillProperty(float cdCoolDown, float addDamage, float addDuration, float addFxScale,
                      float addDistance, float addSpeed)
        : _cdCoolDown(cdCoolDown),
          _addDamage(addDamage),
          _addFxScale(addFxScale),
          _addDistance(addDistance),
          _addSpeed(addSpeed),
          _addDuration(addDuration) {}

    float CdCoolDown() const { return _cdCoolDown; }
    float AddDamage() const { return _addDamage; }
    float AddFxScale() const { return _addFxScale; }
    float AddDistance() const { return _addDistance; }
    float AddSpeed() const { return _addSpeed; }
    float AddDuration() const { return _addDuration; }

private:
    float _cdCoolDown = 0.0f;
    float _addDamage = 0.0f;
    float _addFxScale = 0.0f;
    float _addDistance = 0.0f;
    float _addSpeed = 0.0f;
    float _addDuration = 0.0f;
};

class RuneSkillData {
public:
    // What grows with the charge time.
    enum class SkillLvlUp : int {
        Size = 1,
        Distance = 2,
        Speed = 3,
        PerfCount = 4,
        ActionCount = 5,
        Size2 = 6
    };

    using EffectList = std::vector<SkillEffect>;

    skills::DamageType DamageType = skills::DamageType::Fixed;  // how the damage value is applied
    float Damage = 0.0f;                                        // final damage: InitDamage + damage addition
    float CD = 0.0f;                                            // cooldown, seconds
    float FxScale = 0.0f;                                       // final effect scale
    float Distance = 0.0f;    // Ball flight distance; Area big size; Special indicator circle; Appoint range
    float Duration = 0.0f;    // Special: time of its first start effect; otherwise 0
    float Speed = 0.0f;       // Ball projectile speed; Area small size; Special indicator small size
    float InitDamage = 0.0f;  // 10 (5 for element rune 4004 with action 3003 or 3103)
    float InitCD = 0.0f;
    float InitCritical = 0.0f;  // copied, not read
    float InitFxScale = 0.0f;   // the effect record's FxScale
    float InitDistance = 0.0f;
    float InitDuration = 0.0f;  // copied, not read
    float InitSpeed = 0.0f;
    float InitThrust = 0.0f;    // base knock-back, 10 unless a weapon builder sets its own
    float Thrust = 0.0f;        // final knock-back
    float PointerWidth = 0.0f;  // aim indicator width, from the rune skill row's StartSize

    // An empty definition with an empty hit list, to be filled by CopyFrom.
    RuneSkillData();
    // From the four rune ids of a rune skill id (the buff and property ids are not used).
    RuneSkillData(std::string skillId, int action, int elementRune, int buffRune, int property);
    // From records, for the skills built in code. The damage argument does not survive:
    // the final damage is InitDamage (10) plus the property's damage addition.
    RuneSkillData(std::string skillId, std::shared_ptr<data::ElementRuneData> element,
                  std::shared_ptr<data::BuffRuneData> buffRune, data::RuneSkillType type,
                  data::FunctionType functionType, skills::DamageType damageType, float damage, float cd,
                  std::shared_ptr<data::ActionRuneDataBase> action,
                  std::shared_ptr<data::PerformanceRuneDataBase> perf, std::shared_ptr<data::RuneFxData> fxDt,
                  std::shared_ptr<data::PropertyRuneData> property, int special);

    bool IsBuilt() const { return buildError.empty(); }
    const std::string& BuildError() const { return buildError; }

    // Rebuild the start effects, the hit effects (the knock-back always last) and the final values.
    void GetStartBuffList();
    void GetBuffList();
    void GetFinalProperty();

    // The lookup steps of building from a rune skill id; false (and BuildError set) when a row is missing.
    bool ParseElement(int rune);
    bool ParseAction();
    bool ParsePerformance();
    bool ParseRuneFx();
    // The indicator, the start and hit buff strings and CanStop of a special, by its type and element.
    void ConfigSpecialData(const data::RefRuneSkillData* row, data::SpecialRuneData& special,
                           data::ElementType elementType);

    // Charging: applied to the per-cast copy of a weapon skill with the press time in seconds.
    void SetPropertyData(float pressTime, float customMaxScale);
    // Undoes charging (nothing in the game calls it).
    void ResetPropertyData();
    bool HasLevelUp(SkillLvlUp type) const;
    // Fills this definition from dt with the caster's bonuses.
    void CopyFrom(const RuneSkillData& dt, float addBaseSize, float addBaseRange, float addBaseThrust,
                  float addBaseDamage, float addBaseSpeed);

    bool IsContinue() const;
    bool LockSkill() const;
    bool IsJump() const;
    bool CanReflect() const;
    bool CheckUnNeedTurn() const;
    bool CanDragThumb() const { return true; }
    float GetDuration() const;
    float GetContinueDuration() const;
    float GetMoveButRotateTime() const;

    // Four lines: element rune id, type name, action rune id, performance rune id.
    std::string ToString() const;

    const std::string& SkillId() const { return _skillId; }
    const std::shared_ptr<data::ElementRuneData>& ElementData() const { return _elementData; }
    data::RuneSkillType SkillType() const { return _skillType; }
    int ActionId() const { return _actionId; }
    int PerformanceId() const { return _performanceId; }
    data::FunctionType FunctionType() const { return _functionType; }
    const std::shared_ptr<data::ActionRuneDataBase>& ActionData() const { return _actionData; }
    const std::shared_ptr<data::BuffRuneData>& BuffRuneData() const { return _buffRuneData; }
    float StepTime() const { return _stepTime; }
    const std::shared_ptr<std::vector<SkillLvlUp>>& SkillLvls() const { return _skillLvls; }
    void SetSkillLvls(std::vector<SkillLvlUp> lvls);
    int SpecialId() const { return _specialId; }
    const std::shared_ptr<data::PerformanceRuneDataBase>& PerformanceData() const { return _performanceData; }
    const std::shared_ptr<data::PropertyRuneData>& PropertyData() const { return _propertyData; }
    const std::shared_ptr<data::RuneFxData>& RuneFxData() const { return _runeFxData; }
    const RuneSkillProperty& Property() const { return _property; }
    // Null until built; shared by copies.
    const std::shared_ptr<EffectList>& StartBuffList() const { return _startBuffList; }
    const std::shared_ptr<EffectList>& BuffList() const { return _buffList; }

    // The action record as its kind, or null when it is another kind.
    const data::FlyRuneData* FlyAction() const;
    const data::AreaRune* AreaAction() const;
    const data::SpecialRuneData* SpecialAction() const;
    const data::AppointAction* AppointActionData() const;
    const data::FlyPerformanceRuneData* FlyPerformance() const;
    const data::AreaPerformanceRune* AreaPerformance() const;

private:
    void BaseValues();
    void Fail(std::string why);

    std::string _skillId;
    std::shared_ptr<data::ElementRuneData> _elementData;
    data::RuneSkillType _skillType = data::RuneSkillType::Ball;
    int _actionId = 0;
    int _performanceId = 0;
    data::FunctionType _functionType = data::FunctionType::Damage;
    std::shared_ptr<data::ActionRuneDataBase> _actionData;
    std::shared_ptr<data::BuffRuneData> _buffRuneData;
    float _stepTime = 0.0f;
    std::shared_ptr<std::vector<SkillLvlUp>> _skillLvls;
    int _specialId = 0;
    std::shared_ptr<data::PerformanceRuneDataBase> _performanceData;
    std::shared_ptr<data::PropertyRuneData> _propertyData;
    std::shared_ptr<data::RuneFxData> _runeFxData;
    RuneSkillProperty _property;
    std::shared_ptr<EffectList> _startBuffList;
    std::shared_ptr<EffectList> _buffList;

    std::string buildError;
};

}  // namespace skills
