#pragma once
// The condition classes a rule may hold. Each parses its parameter once ("a|b"; an empty
// parameter or a first field "null" keeps the defaults) and is asked about its character
// whenever the rule engine considers the rule.

#include <string>

#include "ai/AIBase.h"
#include "engine/Handle.h"

namespace battle {
class WarLockScene;
}

namespace ai {

// BelowHp: health / maximum health at most the given percentage.
class ConditionHpLimit : public ConditionBase {
public:
    explicit ConditionHpLimit(const std::string& param);
    bool CheckCondition(characters::CharacterBaseCtrl* ctrl) override;
    float HpPercent() const { return _hpPercent; }

private:
    bool _isGreater = false;  // always false
    float _hpPercent = 0.0f;  // a fraction, 0..1
};

// FoundEnemy: a living enemy inside the radius (found 1), or living enemies all outside it.
class ConditionEnemy : public ConditionBase {
public:
    explicit ConditionEnemy(const std::string& param);
    bool CheckCondition(characters::CharacterBaseCtrl* ctrl) override;

private:
    int _radius = 0;  // world units, ground plane
    bool _isFound = false;
};

// BeAttack: the character was hit during the last second.
class ConditionBeAttack : public ConditionBase {
public:
    using ConditionBase::ConditionBase;
    bool CheckCondition(characters::CharacterBaseCtrl* ctrl) override;
};

// SkillCD: the skill is ready on the character's skill component and the character can attack.
class ConditionSkillCD : public ConditionBase {
public:
    explicit ConditionSkillCD(const std::string& param);
    bool CheckCondition(characters::CharacterBaseCtrl* ctrl) override;

private:
    std::string _skillID;
    bool _CDing = false;  // parsed, not read
};

// CanGoToPlan: in the lava with at least one intact tile.
class ConditionCanGoLand : public ConditionBase {
public:
    explicit ConditionCanGoLand(const std::string& param);
    bool CheckCondition(characters::CharacterBaseCtrl* ctrl) override;

private:
    engine::Ref<battle::WarLockScene> _warlockScene;
};

// HaveScore: a pickup strictly closer than the range on the ground plane.
class ConditionHaveScore : public ConditionBase {
public:
    explicit ConditionHaveScore(const std::string& param);
    bool CheckCondition(characters::CharacterBaseCtrl* ctrl) override;

private:
    float _range = 0.0f;  // world units
};

// LavaWillChange: the lava mode's drop clock reads 0, 1 or 2 (false under other modes).
class ConditionLavaWillChange : public ConditionBase {
public:
    using ConditionBase::ConditionBase;
    bool CheckCondition(characters::CharacterBaseCtrl* ctrl) override;
};

// ReceiveGuideMsg: one-shot; holds once the character's last tutorial message is the number.
class ConditionReceiveGuideMsg : public ConditionBase {
public:
    explicit ConditionReceiveGuideMsg(const std::string& param);
    bool CheckCondition(characters::CharacterBaseCtrl* ctrl) override;

private:
    bool _hasUse = false;
    int _receiveMsgNumber = 0;
};

}  // namespace ai
