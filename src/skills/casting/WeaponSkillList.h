#pragma once
// The weapon skill table, in its least form: the weapon attacks built in code are not
// registered yet, so Init leaves the rune skill registry as it is.

namespace skills {

class WeaponSkillList {
public:
    void Init() {}
};

}  // namespace skills
