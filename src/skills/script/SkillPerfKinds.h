#pragma once
// The finish strategies the rune skill compilers attach, in their least form: each tears the
// sub-skill down as SkillPerfBase does and starts no follow-up yet. The class names and the
// family tree are the ones the compiled casts are checked by; their own endings (chains,
// splits, returns, follow-ups, the special endings) complete them in place.

#include "skills/script/SkillPerfBase.h"

namespace skills {

class SkillPerfFlyBase : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
};
class SkillPerfFly_NoSub : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
};
class SkillPerfFlyChain : public SkillPerfFlyBase {
public:
    using SkillPerfFlyBase::SkillPerfFlyBase;
};
class SkillPerfFlyDivision : public SkillPerfFlyBase {
public:
    using SkillPerfFlyBase::SkillPerfFlyBase;
};
class SkillPerfFlyDart : public SkillPerfFlyBase {
public:
    using SkillPerfFlyBase::SkillPerfFlyBase;
};
class SkillPerfFlyCurveFollow : public SkillPerfFlyBase {
public:
    using SkillPerfFlyBase::SkillPerfFlyBase;
};
class SkillPerfAreaBase : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
};
class SkillPerfAreaChain : public SkillPerfAreaBase {
public:
    using SkillPerfAreaBase::SkillPerfAreaBase;
};
class SkillPerfAreaDivision : public SkillPerfAreaBase {
public:
    using SkillPerfAreaBase::SkillPerfAreaBase;
};
class SkillPerfAppoint : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
};
class SkillPerfSpecial : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
};
class SkillPerfSpecial_Sprint : public SkillPerfSpecial {
public:
    using SkillPerfSpecial::SkillPerfSpecial;
};
class SkillPerfSpecial_Landmine : public SkillPerfSpecial {
public:
    using SkillPerfSpecial::SkillPerfSpecial;
};
class SkillPerfSpecial_Charge : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
};
class SkillPerfSpecial_NextSkill : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
};
class SkillPerfSpecial_Flash : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
};
class SkillPerfSpecial_LightJump : public SkillPerfSpecial_Flash {
public:
    using SkillPerfSpecial_Flash::SkillPerfSpecial_Flash;
};
class SkillPerfSpecialDivision : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
};
class SkillPerfSpecialInverseDivision : public SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
};

}  // namespace skills
