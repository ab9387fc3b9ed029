#pragma once
// The skill component of AI-driven characters. Its castable ids (Skills) are filled by the
// rule set-up before Init builds one AI skill entity per id; the weapon's entity is WponSkill.
// Every frame it charges the weapon like a held button and, once the charge counts, starts the
// charge skill on all clients and sets ReadyFire; the casts come back as FightMsg 102 and 125.

#include <string>
#include <vector>

#include "skills/casting/SkillComponentBase.h"

namespace characters {
class PlayerCtrl;
}

namespace skills {

class AISkillComponent : public SkillComponentBase {
public:
    static constexpr float kMaxPressTime = 5.35f;  // seconds of charge

    ~AISkillComponent() override;
    // The ids given are not read: the entities come from Skills.
    void Init(characters::CharacterBaseCtrl* ctrl, std::vector<std::string> skillIds) override;
    void Clear() override;
    void OnUpdate() override;
    void UseSkill(const std::string& skillId, const SkillTarget& skillTarget, const int& skillStep) override;
    void UsePassiveSkill(const std::string& skillId, const SkillTarget& skillTarget) override;
    void UseChargeSkill(const SkillTarget& skillTarget) override;
    void UseSkillNoCondition(const std::string& skillId, const SkillTarget& skillTarget,
                             const int& skillStep) override;
    // The first entity whose skill id is idStr.
    SkillEntityBase* GetSkillItemBySkillId(const std::string& idStr) const override;
    void AddPassive(const std::string& subPassiveId) override;
    void RemovePassive(const std::string& subPassiveId) override;

    bool IsInit() const { return _isInit; }

    std::vector<std::string> Skills;   // rune skill ids the robot may cast (weapon, move skill)
    SkillEntity* WponSkill = nullptr;  // one of the active entities, or null
    bool ReadyFire = false;            // charging, and may cast

private:
    bool _isInit = false;
    bool _listening = false;
    bool _guideRoom = false;                  // the tutorial room (11), read once at Init
    characters::PlayerCtrl* _hero = nullptr;  // the owner when it is a hero (it owns this component)
};

}  // namespace skills
