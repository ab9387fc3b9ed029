#include "skills/runes/RuneSkillData.h"

namespace skills {

RuneSkillData::RuneSkillData(std::string skillId, int action, int elementRune, int buffRune, int property)
    : _skillId(std::move(skillId)), _actionId(action) {
    _elementData = std::make_shared<data::ElementRuneData>(elementRune, 0);
    _buffRuneData = std::make_shared<data::BuffRuneData>();
    _buffRuneData->Id = buffRune;
    _propertyData = std::make_shared<data::PropertyRuneData>();
    _propertyData->Id = property;
    const int kind = action / 1000;  // thousands digit: 1 Ball, 2 Area, 3 Special
    if (kind == 2) _skillType = data::RuneSkillType::Area;
    if (kind == 3) {
        _skillType = data::RuneSkillType::Special;
        _actionData = std::make_shared<data::SpecialRuneData>();
    } else {
        _actionData = std::make_shared<data::ActionRuneDataBase>();
    }
    _actionData->Id = action;
    _runeFxData = std::make_shared<data::RuneFxData>();
    GetBuffList();
}

void RuneSkillData::SetPropertyData(float pressTime, float /*customMaxScale*/) {
    PressTime = pressTime;
}

void RuneSkillData::CopyFrom(const RuneSkillData& dt, float /*addBaseSize*/, float /*addBaseRange*/,
                             float /*addBaseThrust*/, float /*addBaseDamage*/, float /*addBaseSpeed*/) {
    *this = dt;
}

}  // namespace skills
