#pragma once
// The finish strategies: what follows when a sub-skill ends (T = teardown, H = hit effect).
//
//   SkillPerfFly_NoSub                 T, H, give back
//   SkillPerfFlyBase                   by hit: T, every next starts with this record; else T, H
//     SkillPerfFlyChain                by hit: the flight goes on, then after clamp(4/speed x
//                                      200, 0, 200) ms hops to the nearest other character
//                                      with the effect; else T, H, give back
//     SkillPerfFlyDivision             by hit: nexts fanned 15 degrees apart, sharing one hit
//                                      history; else T, H
//     SkillPerfFlyDart                 return leg from where the dart stopped, same effect
//     SkillPerfFlyCurveFollow          by hit: nexts aimed at the character hit last
//   SkillPerfAreaBase                  T, area give-back, un-silence
//     SkillPerfAreaChain               a chain projectile from every character the area hit
//     SkillPerfAreaDivision            a copy of the next area at every character it hit
//   SkillPerfAppoint                   T; the effect goes back 2000 ms later
//   SkillPerfSpecial                   T, give back, start buffs off, un-silence (local hero)
//     SkillPerfSpecial_Landmine        the mine's own end, then SkillPerfSpecial
//     SkillPerfSpecial_Sprint          SkillPerfSpecial, then the robot's AI on, "SkillNum" 0
//   SkillPerfSpecial_Charge            as the plain strategy
//   SkillPerfSpecial_Flash             T; nexts start at the caster; give back
//     SkillPerfSpecial_LightJump       start buffs off, then SkillPerfSpecial_Flash
//   SkillPerfSpecial_NextSkill(End)    T; nexts start where the effect is; give back
//   SkillPerfSpecialDivision           by hit: nexts turned by the effect's yaw, at the effect
//   SkillPerfSpecialInverseDivision    the same, but only when not ended by a hit
//
// An effect object is handed on to at most one next sub-skill; everything else gives it
// back once. Delayed steps hold handles and skip what has gone meanwhile.

#include <memory>

#include "skills/script/SkillPerfBase.h"

namespace skills {

class SkillTriggerBase;

class SkillPerfFly_NoSub : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
    void SkillFinish(bool FinishByHit) override;
};

class SkillPerfFlyBase : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
    void SkillFinish(bool FinishByHit) override;
};

class SkillPerfFlyChain : public SkillPerfFlyBase {
public:
    using SkillPerfFlyBase::SkillPerfFlyBase;
    void SkillFinish(bool FinishByHit) override;
    // The hop's delay in milliseconds for a rune speed.
    static int HopDelay(float speed);

private:
    void Hop(SkillTriggerBase* flight);
    bool _finishiByHit = false;
};

class SkillPerfFlyDivision : public SkillPerfFlyBase {
public:
    using SkillPerfFlyBase::SkillPerfFlyBase;
    void SkillFinish(bool FinishByHit) override;
};

class SkillPerfFlyDart : public SkillPerfFlyBase {
public:
    using SkillPerfFlyBase::SkillPerfFlyBase;
    void SkillFinish(bool FinishByHit) override;
};

class SkillPerfFlyCurveFollow : public SkillPerfFlyBase {
public:
    using SkillPerfFlyBase::SkillPerfFlyBase;
    void SkillFinish(bool FinishByHit) override;
};

class SkillPerfAreaBase : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
    void SkillFinish(bool FinishByHit) override;
};

class SkillPerfAreaChain : public SkillPerfAreaBase {
public:
    using SkillPerfAreaBase::SkillPerfAreaBase;
    void SkillFinish(bool FinishByHit) override;
    // Copies the rest of the template's chain behind `copy`, one new link per level.
    static void GetNext(SubSkillBase& templateLink, SubSkillBase& copy);
};

class SkillPerfAreaDivision : public SkillPerfAreaBase {
public:
    using SkillPerfAreaBase::SkillPerfAreaBase;
    void SkillFinish(bool FinishByHit) override;
};

class SkillPerfAppoint : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
    void SkillFinish(bool FinishByHit) override;
};

class SkillPerfSpecial : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
    void SkillFinish(bool FinishByHit) override;
};

class SkillPerfSpecial_Landmine : public SkillPerfSpecial {
public:
    using SkillPerfSpecial::SkillPerfSpecial;
    void SkillFinish(bool FinishByHit) override;
};

class SkillPerfSpecial_Sprint : public SkillPerfSpecial {
public:
    using SkillPerfSpecial::SkillPerfSpecial;
    void SkillFinish(bool FinishByHit) override;
};

class SkillPerfSpecial_Charge : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
};

class SkillPerfSpecial_Flash : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
    void SkillFinish(bool FinishByHit) override;
};

class SkillPerfSpecial_LightJump : public SkillPerfSpecial_Flash {
public:
    using SkillPerfSpecial_Flash::SkillPerfSpecial_Flash;
    void SkillFinish(bool FinishByHit) override;
};

class SkillPerfSpecial_NextSkill : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
    void SkillFinish(bool FinishByHit) override;
};

// Never attached by the compiler; ends like SkillPerfSpecial_NextSkill.
class SkillPerfSpecial_NextSkillEnd : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
    void SkillFinish(bool FinishByHit) override;
};

class SkillPerfSpecialDivision : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
    void SkillFinish(bool FinishByHit) override;
};

class SkillPerfSpecialInverseDivision : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
    void SkillFinish(bool FinishByHit) override;
};

}  // namespace skills
