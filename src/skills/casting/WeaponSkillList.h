#pragma once
// The weapon attacks, written in code rather than composed from runes: 39 skills (21 base
// ids 3000xxxx and 18 twins 3100xxxx with "_up" effects), each registered once per process
// as a description in the skill registry and as a row of the rune skill reference table.
// Every weapon skill is a Special whose special id picks its script; the other values set
// its aim indicator, range, speed, knock-back, shots, cooldown, charge growth, effects and
// sounds.

#include <string>
#include <vector>

namespace skills {

class WeaponSkillList {
public:
    // One weapon skill's values (what its builder writes).
    struct Def {
        const char* id;
        int specialId;
        int elementType;
        int specialKind;  // 0 or MutipleShot 6
        int pointerType;
        float smallSize, circleSize;
        int shots;
        float shotInterval;  // seconds
        float damage;        // the records constructor's damage argument
        float cd;            // seconds
        int thrust;
        float startSize;
        std::vector<int> lvls;  // RuneSkillData::SkillLvlUp values in order
        const char* cast;
        const char* projectile;
        const char* hit;
        const char* position;  // "x|y|z"
        const char* fxSound;
        const char* hitSound;
        const char* icon;
    };

    // The 39 in build order.
    static const std::vector<Def>& Table();

    // Builds and registers the 39 in the table's order.
    void Init();

    void SKill_30000002();
    void SKill_30000003();
    void SKill_30000004();
    void SKill_30000005();
    void SKill_30000006();
    void SKill_30000007();
    void SKill_30000008();
    void SKill_30000010();
    void SKill_30000011();
    void SKill_30000012();
    void SKill_30000013();
    void SKill_30000014();
    void SKill_30000015();
    void SKill_30000016();
    void SKill_30000017();
    void SKill_30000018();
    void SKill_30000019();
    void SKill_30000020();
    void SKill_30000021();
    void SKill_30000022();
    void SKill_30000023();
    void SKill_31000002();
    void SKill_31000003();
    void SKill_31000004();
    void SKill_31000006();
    void SKill_31000007();
    void SKill_31000008();
    void SKill_31000011();
    void SKill_31000012();
    void SKill_31000013();
    void SKill_31000015();
    void SKill_31000016();
    void SKill_31000017();
    void SKill_31000018();
    void SKill_31000019();
    void SKill_31000020();
    void SKill_31000021();
    void SKill_31000022();
    void SKill_31000023();

private:
    // Steps 1-10 of one skill; 30000014 adds its pointer change and start buffs.
    static void Build(const Def& def);
};

}  // namespace skills
