#pragma once
// The skill definitions written in code: four boss skills, a dark tower's ball and six
// hero-class abilities. Each builder makes one definition from ready rune records, enters
// it in the skill registry's record map and (all but the dark tower) a display row in the
// rune skill table. Init registers none of them; the builders stay callable. A builder run
// a second time logs and keeps the first record.

#include <string>

namespace skills {

class SpecialSkillConfig {
public:
    SpecialSkillConfig() = default;
    // Registers nothing: no hero's skill list holds a class ability in this design.
    void Init() {}

    // Each returns false when its record was already registered (the first one stays).
    bool BossSkill_2000011();
    bool BossSkill_2000012();
    bool BossSkill_2000013();
    bool BossSkill_2000014();
    bool DarkTower();      // record 2000015, no display row
    bool AssassinSkill();  // 10000010
    bool HunterSkill();    // 10000011
    bool PriestSkill();    // 10000012
    bool WarriorSkill();   // 10000013
    bool WarlockSkill();   // 10000014
    bool MageSkill();      // 10000015
};

}  // namespace skills
