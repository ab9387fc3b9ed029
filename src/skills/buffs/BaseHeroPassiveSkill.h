#pragma once
// A hero's own passive, in its least form: the component keeps its hero and passive id.
// What the passives 80004, 80006 and 80009 do comes with the hero passives.

#include "engine/Component.h"

namespace characters {
class PlayerCtrl;
}

namespace skills {

class BaseHeroPassiveSkill : public engine::Component {
public:
    virtual void Init(characters::PlayerCtrl* ctrl, int passive) {
        hero = ctrl;
        passiveId = passive;
    }
    characters::PlayerCtrl* Hero() const { return hero; }
    int PassiveId() const { return passiveId; }

protected:
    characters::PlayerCtrl* hero = nullptr;  // the hero whose object carries this component
    int passiveId = 0;
};

class HeroPassive_80004 : public BaseHeroPassiveSkill {};
class HeroPassive_80006 : public BaseHeroPassiveSkill {};
class HeroPassive_80009 : public BaseHeroPassiveSkill {};

}  // namespace skills
