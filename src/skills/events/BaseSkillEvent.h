#pragma once
// The classic numbered skill events, in their least form: one component per numeric skill
// id on a hero, holding the id and the hero. Playing a numbered skill on a copy
// (SkillActionFromRPC), their projectiles and their break-off actions come with the
// numbered skills themselves.

#include <string_view>

#include "engine/Component.h"
#include "skills/events/SkillParameterData.h"

namespace characters {
class PlayerCtrl;
}

namespace skills {

class BaseSkillEvent : public engine::Component {
public:
    virtual void Init(int skillid, characters::PlayerCtrl* pc) {
        skillId = skillid;
        owner = pc;
    }
    // Plays the numbered skill's cast on this copy; nothing yet.
    virtual void SkillActionFromRPC(const SkillParameterData& /*data*/) {}
    int SkillId() const { return skillId; }
    characters::PlayerCtrl* Owner() const { return owner; }

protected:
    int skillId = 0;
    characters::PlayerCtrl* owner = nullptr;  // the hero whose object carries this component
};

class SkillEvent_Shot : public BaseSkillEvent {};
class SkillEvent_CircleSK : public BaseSkillEvent {};
class SkillEvent_OnlyEffectSK : public BaseSkillEvent {};
class SkillEvent_ContinueSK : public BaseSkillEvent {};
class SkillEvent_ID1002 : public BaseSkillEvent {};
class SkillEvent_ID1007 : public BaseSkillEvent {};
class SkillEvent_ID2003 : public BaseSkillEvent {};
class SkillEvent_ID4001 : public BaseSkillEvent {};
class SkillEvent_ID6002 : public BaseSkillEvent {};
class SkillEvent_ID6006 : public BaseSkillEvent {};
class SkillEvent_ID6008 : public BaseSkillEvent {};

}  // namespace skills
