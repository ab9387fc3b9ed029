/*
 * Turns literal numbers and texts into skill records. A builder assembles the action, performance,
 * effect and buff parts its skill needs and hands them to Enter, which refuses a taken id, stores
 * the record in RuneSkillDic and, when given a Display, appends a row to the rune skill table.
 * Five of the hero abilities go through ClassAbility, which takes their texts from the skill list,
 * so that list has to be loaded before they run. The two global tables are the shared state; a
 * builder's result says whether its record went in.
 */
#include "skills/buffs/SpecialSkillConfig.h"

#include <memory>

#include "core/util/DebugGame.h"
#include "data/tables/RuneTables.h"
#include "data/tables/SkillTables.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/ParseSkillTxt.h"

namespace skills {

namespace {

using data::FunctionType;
using data::RuneSkillType;

// Holds bare pointers, so the texts must outlive the call to Enter; the builders pass string
// literals. With fromSkillList set, desc, name and tag are not read, and only the icon comes from
// here.
struct Display {
    const char* icon;
    const char* desc;
    const char* name;
    const char* tag;
    bool fromSkillList = false;  // texts from the skill list row of the same id
    // Empties the row's BuffIcon at the end of Enter; when false, the row keeps what a new
    // RefRuneSkillData starts with.
    bool clearBuffIcon = false;
};

// Shared by boss skills 2000012 and 2000014, so an edit changes the text of both.
constexpr const char* kBarrierDesc =
    "开启电磁屏障并冲锋，电磁屏障可以伤害并弹开靠近的敌人，并减少自己所受的伤害";

// The two floats are neighbours and swap without a compile error: delay comes first, then fxDelay.
// Boss skill 2000011 passes 1.5 and 0. The "0|0|0" and the closing 1.0 are the same for the skills
// built here.
std::shared_ptr<data::RuneFxData> Fx(const char* cast, const char* projectile, const char* hit, float delay,
                                     float fxDelay, const char* animation, int skillTarget) {
    return std::make_shared<data::RuneFxData>(cast, projectile, hit, delay, fxDelay, animation, "0|0|0",
                                              skillTarget, 1.0f);
}

// The result is left mutable because builders go on to set start buffs, steps or CanStop on it
// before the record is entered.
std::shared_ptr<data::SpecialRuneData> Special(int type, float duration, int pointerType, float smallSize,
                                               float circleSize) {
    return std::make_shared<data::SpecialRuneData>(0, type, duration, pointerType, smallSize, circleSize);
}

// Enters the record and its display row; false (logged) when the id is taken.
bool Enter(int id, RuneSkillType type, FunctionType function, DamageType damageType, float damage, float cd,
           int special, std::shared_ptr<data::ActionRuneDataBase> action,
           std::shared_ptr<data::PerformanceRuneDataBase> perf, std::shared_ptr<data::RuneFxData> fx,
           std::shared_ptr<data::BuffRuneData> buff, const Display* display) {
    const std::string key = std::to_string(id);
    auto& dic = ParseSkillTxt::Instance().RuneSkillDic;
    // Tested before anything is stored, so a repeated builder adds neither a record nor a second
    // display row; the push_back further down does no id check of its own.
    if (dic.count(key)) {
        core::DebugGame::LogError("SpecialSkillConfig: record " + key +
                                  " is already registered; the first stays");
        return false;
    }
    // A null buff is replaced by an empty BuffRuneData, so the record gets a buff object either
    // way. The performance part has no such stand-by: the Special skills pass null, and code
    // reading perf must allow for it.
    auto record =
        std::make_shared<RuneSkillData>(key, std::make_shared<data::ElementRuneData>(0, 0),
                                        buff ? buff : std::make_shared<data::BuffRuneData>(), type, function,
                                        damageType, damage, cd, std::move(action), std::move(perf),
                                        std::move(fx), std::make_shared<data::PropertyRuneData>(), special);
    dic.emplace(key, record);
    // Without a Display the record alone is entered, and that still counts as success. The dark
    // tower takes this way out.
    if (!display) return true;
    auto row = std::make_shared<data::RefRuneSkillData>();
    row->Id = id;
    row->Icon = display->icon;
    row->BaseCd = cd;
    if (display->fromSkillList) {
        // A missing list row costs the texts, not the skill: the error is logged, the display row
        // is still added with its id, icon and cooldown, and Enter returns true.
        if (const data::RefSkill* s = data::RefSkillList::Instance().GetRefSkillBySkillId(id)) {
            row->Desc = s->description;
            row->Name = s->displayName;
            row->Tag = s->skillTag;
        } else {
            core::DebugGame::LogError("SpecialSkillConfig: the skill list has no row " + key +
                                      "; texts left empty");
        }
    } else {
        row->Desc = display->desc;
        row->Name = display->name;
        row->Tag = display->tag;
    }
    if (display->clearBuffIcon) row->BuffIcon.clear();
    data::RefRuneSkillDataList::Instance().refList.push_back(row);
    return true;
}

// A class ability: Special, Function, Fixed, no damage, aim of type 3.
bool ClassAbility(int id, float cd, int special, const char* icon,
                  const std::shared_ptr<data::SpecialRuneData>& action) {
    // The two trues choose texts from the skill list and an emptied buff icon. The Display lives
    // on the stack, which is enough because Enter keeps no pointer to it.
    const Display d{icon, "", "", "", true, true};
    return Enter(id, RuneSkillType::Special, FunctionType::Function, DamageType::Fixed, 0.0f, cd, special,
                 action, nullptr, Fx("", "", "", 0.0f, 0.0f, "", 1), nullptr, &d);
}

}  // namespace

bool SpecialSkillConfig::BossSkill_2000011() {
    static const Display d{"boss_1", "蓄力发射两股强力的电磁脉冲", "电磁脉冲", "伤害"};
    return Enter(2000011, RuneSkillType::Area, FunctionType::Damage, DamageType::Fixed, 150.0f, 2.0f, 0,
                 std::make_shared<data::AreaRune>(0, 5, 1, 0.5f, 10.0f, 10.0f),
                 std::make_shared<data::AreaPerformanceRune>(1, 0.0f, 1),
                 Fx("Boss_01_Skill_004_Cast", "Boss_01_Skill_004", "Rune_2001_Hit", 1.5f, 0.0f, "4", 0),
                 nullptr, &d);
}

bool SpecialSkillConfig::BossSkill_2000012() {
    static const Display d{"boss_2", kBarrierDesc, "冲刺屏障", "冲锋"};
    return Enter(2000012, RuneSkillType::Area, FunctionType::Damage, DamageType::Fixed, 10.0f, 6.0f, 0,
                 std::make_shared<data::AreaRune>(0, 1, 1, 0.5f, 0.0f, 6.0f),
                 std::make_shared<data::AreaPerformanceRune>(5, 6.0f, 1),
                 Fx("", "Boss_01_Skill_001", "Rune_2001_Hit", 0.0f, 0.0f, "1", 0), nullptr, &d);
}

bool SpecialSkillConfig::BossSkill_2000013() {
    static const Display d{"boss_4", "引爆机体核心，对自身周围造成大量伤害", "自爆", "范围"};
    // BigSize and Type are not constructor arguments, so they are set on the finished objects
    // before Enter. The damage type differs from the other bosses too: 1.0 under SelfMaxHpPercent
    // is not on the scale of their Fixed 150, 10 or 30.
    auto action = std::make_shared<data::AppointAction>(0, 1);
    action->BigSize = 1;
    auto perf = std::make_shared<data::AppointPerformance>();
    perf->Type = 1;
    return Enter(2000013, RuneSkillType::Appoint, FunctionType::Damage, DamageType::SelfMaxHpPercent, 1.0f,
                 3.0f, 0, action, perf, Fx("", "", "", 0.0f, 0.0f, "3", 1), nullptr, &d);
}

bool SpecialSkillConfig::BossSkill_2000014() {
    static const Display d{"boss_1", kBarrierDesc, "冲刺屏障", "冲锋", false, true};
    auto action = Special(2, 3.0f, 1, 10.0f, 10.0f);
    action->CanStop = true;
    // One start effect, so the eight strings hold a single value each and no separator.
    action->SetStartBuff("0", "11", "3", "0.01", "0", "16", "", "1");
    return Enter(2000014, RuneSkillType::Special, FunctionType::Damage, DamageType::Fixed, 30.0f, 12.0f, 2006,
                 action, nullptr, Fx("", "Boss_01_Skill_002", "", 0.0f, 0.0f, "2", 0), nullptr, &d);
}

bool SpecialSkillConfig::DarkTower() {
    return Enter(2000015, RuneSkillType::Ball, FunctionType::Damage, DamageType::Fixed, 150.0f, 3.0f, 0,
                 std::make_shared<data::FlyRuneData>(0, 3, 4.0f, 6.0f, 6.0f, 20.0f, 1),
                 std::make_shared<data::FlyPerformanceRuneData>("12", 1, 1, 1, 1),
                 Fx("", "Skill_4001_Cast", "Skill_4001_Hit", 0.0f, 0.0f, "", 0), nullptr, nullptr);
}

bool SpecialSkillConfig::AssassinSkill() {
    auto action = Special(0, 0.5f, 3, 1.0f, 0.0f);
    // The strings are parallel lists split by "|", one column per effect. The second effect here
    // reads 0, 32, 3, -1, 0, 0.8, empty, 1. The list "||" is three empty entries, not a missing
    // one, so the columns still line up.
    action->SetStartBuff("0|0|0", "7|32|19", "3|3|1", "-1|-1|-1", "0|0|0", "0|0.8|0", "||", "1|1|1");
    return ClassAbility(10000010, 15.0f, 2007, "hero_ability_1", action);
}

bool SpecialSkillConfig::HunterSkill() {
    auto action = Special(0, 0.5f, 3, 1.0f, 0.0f);
    action->SetStartBuff("0", "29", "0.5", "-1", "0", "30", "", "1");
    return ClassAbility(10000011, 30.0f, 2008, "hero_ability_5", action);
}

bool SpecialSkillConfig::PriestSkill() {
    auto action = Special(0, 0.0f, 3, 1.0f, 0.0f);
    // The one ability here with several steps: two of them, with a StepTime of 5. Its special
    // number 2009 is also used by the warrior and the warlock, so that number does not identify an
    // ability; the record id does.
    action->SetMaxSkillStep(2);
    action->StepTime = 5.0f;
    action->SetStartBuff("0", "56", "-1", "-1", "0", "0", "0003", "1");
    return ClassAbility(10000012, 10.0f, 2009, "hero_ability_4", action);
}

bool SpecialSkillConfig::WarriorSkill() {
    auto action = Special(0, 0.0f, 3, 1.0f, 0.0f);
    // Four effects, so four columns in each string. "0004|||" gives the first effect its entry and
    // leaves the other three empty; dropping a separator would put the lists out of step.
    action->SetStartBuff("0|0|0|0", "41|23|22|24", "6|6|6|6", "-1|-1|-1|-1", "0|0|0|0", "1|0|0|0.3",
                         "0004|||", "1|1|1|1");
    return ClassAbility(10000013, 10.0f, 2009, "hero_ability_3", action);
}

bool SpecialSkillConfig::WarlockSkill() {
    auto action = Special(0, 0.0f, 3, 1.0f, 0.0f);
    action->SetStartBuff("0", "9", "2", "-1", "0", "0", "0005", "1");
    return ClassAbility(10000014, 15.0f, 2009, "hero_ability_2", action);
}

// Goes to Enter directly because it differs from the other hero abilities: an Area action, its own
// texts, damage 10 and a buff carried in the buff part instead of a start buff on the action. Its
// cooldown of 0 also becomes the display row's BaseCd.
bool SpecialSkillConfig::MageSkill() {
    static const Display d{"hero_ability_6", "使用变羊术，把周围的敌人都变成羊咩咩", "变羊术", "控制"};
    auto buff = std::make_shared<data::BuffRuneData>();
    // Takes nine strings, one more than SetStartBuff, so argument lists cannot be copied from one
    // to the other unchanged.
    buff->SetDamageBuff("100", "1", "58", "3", "-1", "0", "-0.8", "0", "1");
    return Enter(10000015, RuneSkillType::Area, FunctionType::Damage, DamageType::Fixed, 10.0f, 0.0f, 0,
                 std::make_shared<data::AreaRune>(0, 1, 1, 0.1f, 4.0f, 4.0f),
                 std::make_shared<data::AreaPerformanceRune>(1, 0.0f, 1),
                 Fx("", "SSSSheep_Cast", "SSSSheep_Hit", 0.0f, 0.0f, "1", 0), buff, &d);
}

}  // namespace skills
