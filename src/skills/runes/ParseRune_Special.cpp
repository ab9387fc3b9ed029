/*
 * Compiles a special skill into up to three steps, choosing for the definition's SpecialId a
 * builder that mixes fixed script lines with the definition's values. GetSkillMain puts the first
 * step into the main skill and attaches a second and third when the action record asks for them. A
 * builder opens a sub-skill with Top, appends lines to the shared _text, and closes it with
 * Finish, which takes the performance type and the id. Two-part skills then open a Follow and link
 * it with SetNextSkill. Because both parts write to _text, the first must be finished before the
 * second is opened.
 */
#include "skills/runes/ParseRune_Special.h"

#include "core/util/Check.h"
#include "engine/Log.h"
#include "skills/runes/RuneScriptText.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/SkillPerf.h"

namespace skills {

using runetext::Put;

std::shared_ptr<SkillMain> ParseRune_Special::GetSkillMain(const std::string& ownerId,
                                                           const RuneSkillData& dt) {
    BeginCompilation(ownerId);
    SubSkillList list;
    // This is the overload that fills a list; the one taking an index reports a fault.
    GetSubSkillString(dt, list);
    auto main = std::make_shared<SkillMain>();
    main->Init(dt.SkillId(), std::move(list), false);
    const data::SpecialRuneData* action = dt.SpecialAction();
    if (!action) {
        engine::Debug::LogError("ParseRune_Special: skill " + dt.SkillId() +
                                " has no special action record; only its first step is built");
        return main;
    }
    // MaxSkillStep 1 leaves just the list given to Init, 2 adds the second step, 3 adds both. The
    // null test above must stay ahead of these reads.
    if (action->MaxSkillStep() > 1) main->SetSkillSecond(SetSecondSkill(dt));
    if (action->MaxSkillStep() > 2) main->SetSkillThird(SetThirdSkill(dt));
    return main;
}

// Nothing is written here because the builders compose their start lines themselves, mostly
// through StartTail.
void ParseRune_Special::ParseStartFx(std::string&, const RuneSkillData&) {}

// Special skills have no common collider or action line to write, so a call through the base
// interface is reported with the skill id.
void ParseRune_Special::ParseCollider(std::string&, const RuneSkillData& dt) {
    core::ReportFault("ParseRune_Special.ParseCollider", "not supported (skill " + dt.SkillId() + ")");
}

void ParseRune_Special::ParseAction(std::string&, const RuneSkillData& dt) {
    core::ReportFault("ParseRune_Special.ParseAction", "not supported (skill " + dt.SkillId() + ")");
}

std::string ParseRune_Special::GetSubSkillString(const RuneSkillData& dt, int, int) {
    // A special skill is built as a whole list of sub-skills, so no text belongs to an index.
    return core::FailWith("ParseRune_Special.GetSubSkillString",
                          "not supported by index (skill " + dt.SkillId() + ")", std::string());
}

SubSkillList ParseRune_Special::SetSecondSkill(const RuneSkillData& dt) {
    SubSkillList list;
    GetSubSkillString_Second(dt, list);
    return list;
}

// The third step reuses the first step's builder. For 2009 the steps are therefore Special_2009_1,
// Special_2009_2, Special_2009_1; for other ids all steps are built alike.
SubSkillList ParseRune_Special::SetThirdSkill(const RuneSkillData& dt) {
    SubSkillList list;
    GetSubSkillString(dt, list);
    return list;
}

void ParseRune_Special::GetSubSkillString_Second(const RuneSkillData& dt, SubSkillList& skillList) {
    // 2009 is the one id whose second step differs from its first. Another such id needs its
    // branch here, as the main switch does not know which step it is building.
    if (dt.SpecialId() == 2009)
        Special_2009_2(dt, skillList);
    else
        GetSubSkillString(dt, skillList);
}

void ParseRune_Special::GetSubSkillString_Third(const RuneSkillData& dt, SubSkillList& skillList) {
    GetSubSkillString(dt, skillList);
}

void ParseRune_Special::GetSubSkillString(const RuneSkillData& dt, SubSkillList& skillList) {
    const int id = dt.SpecialId();
    // The cases append to skillList and return at once, so the range tests below are reached just
    // by ids without a case of their own.
    switch (id) {
        case 1:
            return Special_1(dt, skillList);
        case 1001:
            return Special_1001(dt, skillList);
        case 1002:
            return Special_1002(dt, skillList);
        case 1003:
            return Special_1003_1(dt, skillList);
        case 1004:
            return Special_1004(dt, skillList);
        case 1005:
            return Special_1005(dt, skillList);
        case 2001:
            return Special_2001(dt, skillList);
        case 2002:
            return Special_2002(dt, skillList);
        case 2003:
            return Special_2003(dt, skillList);
        case 2004:
            return Special_2004(dt, skillList);
        case 2005:
            return Special_2005(dt, skillList);
        case 2006:
            return Special_2006(dt, skillList);
        case 2007:
            return Special_2007(dt, skillList);
        case 2008:
            return Special_2008(dt, skillList);
        case 2009:
            return Special_2009_1(dt, skillList);
        case 2010:
            return Special_2010(dt, skillList);
        case 2011:
            return Special_2011(dt, skillList);
        case 3001:
            return Special_3001(dt, skillList);
        case 3002:
            return Special_3002(dt, skillList);
        case 3003:
            return Special_3003(dt, skillList);
        case 3004:
            return Special_3004(dt, skillList);
        case 3005:
            return Special_3005(dt, skillList);
        case 310004:
            return Special_310004(dt, skillList);
        case 4001:
            return Special_4001(dt, skillList);
        case 4002:
            return Special_4002(dt, skillList);
        case 4003:
            return Special_4003(dt, skillList);
        case 4004:
            return Special_4004(dt, skillList);
        case 4005:
            return Special_4005(dt, skillList);
        // Five ids share one builder, which does not look at the id; they differ through the
        // values in their definitions.
        case 5001:
        case 5002:
        case 5003:
        case 5004:
        case 5005:
            return Special_5001(dt, skillList);
        case 8001:
            return Special_8001(dt, skillList);
        case 8002:
            return Special_8002(dt, skillList);
        case 8003:
            return Special_8003(dt, skillList);
        case 8005:
            return Special_8005(dt, skillList);
        case 8006:
            return Special_8006(dt, skillList);
        case 8008:
            return Special_8008(dt, skillList);
        case 8010:
            return Special_8010(dt, skillList);
        case 8011:
            return Special_8011(dt, skillList);
        case 8012:
            return Special_8012(dt, skillList);
        case 8013:
            return Special_8013(dt, skillList);
        case 8014:
            return Special_8014(dt, skillList);
        case 8017:
            return Special_8017(dt, skillList);
        case 8018:
            return Special_8018(dt, skillList);
        case 8019:
            return Special_8019(dt, skillList);
        case 8020:
            return Special_8020(dt, skillList);
        case 8022:
            return Special_8022(dt, skillList);
        case 8023:
            return Special_8023(dt, skillList);
        case 80041:
            return Special_80041(dt, skillList);
        case 80042:
            return Special_80042(dt, skillList);
        case 80043:
            return Special_80043(dt, skillList);
        case 80044:
            return Special_80044(dt, skillList);
        case 80045:
            return Special_80045(dt, skillList);
        case 80071:
            return Special_80071(dt, skillList);
        case 80072:
            return Special_80072(dt, skillList);
        case 80073:
            return Special_80073(dt, skillList);
        case 80074:
            return Special_80074(dt, skillList);
        case 80075:
            return Special_80075(dt, skillList);
        case 810003:
            return Special_810003(dt, skillList);
        case 810008:
            return Special_810008(dt, skillList);
        case 810013:
            return Special_810013(dt, skillList);
        case 810019:
            return Special_810019(dt, skillList);
        case 810022:
            return Special_810022(dt, skillList);
        case 810023:
            return Special_810023(dt, skillList);
        default:
            break;
    }
    // In these ranges the last digit picks the variant, passed on as 1 to 5: 80153 gives 3.
    if (id >= 80151 && id <= 80155) return Special_8015x(dt, skillList, id - 80150);
    if (id >= 80161 && id <= 80165) return Special_8016x(dt, skillList, id - 80160, false);
    // The longer ids use the same builder with the flag set, so 8100163 and 80163 both pass 3 and
    // differ in the flag alone.
    if (id >= 8100161 && id <= 8100165) return Special_8016x(dt, skillList, id - 8100160, true);
    if (id >= 80211 && id <= 80215) return Special_8021x(dt, skillList, id - 80210, false);
    if (id >= 8100211 && id <= 8100215) return Special_8021x(dt, skillList, id - 8100210, true);
    // Any other id builds nothing: that step starts nothing.
}

// ---- recurring lines

void ParseRune_Special::Sound(const RuneSkillData& dt) {
    ParseSound(_text, FxOf(dt), 1);
}

void ParseRune_Special::Animation(const RuneSkillData& dt, int shotCount) {
    ParseAnimation(_text, FxOf(dt), shotCount);
}

// tail is everything between the position and the effect scale. It has to begin and end with its
// own comma, since nothing is put around it: ", 0, 3, 0, " is followed directly by FxScale.
void ParseRune_Special::StartTail(const RuneSkillData& dt, std::string_view tail) {
    const data::RuneFxData& fx = FxOf(dt);
    Put(_text, "PlayStartFx(100, ", fx.FxDelay, ", , , , ", fx.Projectile, ", ", fx.Position, tail,
        dt.FxScale, ");\n");
}

// For tails with a computed number in the middle: ", 1, " with value 5 and ", 0, " puts 1, 5 and 0
// between position and scale.
void ParseRune_Special::StartTail(const RuneSkillData& dt, std::string_view tailHead, float value,
                                  std::string_view tailEnd) {
    const data::RuneFxData& fx = FxOf(dt);
    Put(_text, "PlayStartFx(100, ", fx.FxDelay, ", , , , ", fx.Projectile, ", ", fx.Position, tailHead, value,
        tailEnd, dt.FxScale, ");\n");
}

// head must end in the comma before the damage type, and count must carry a comma on both sides,
// as in ", 999, ", because it is written straight between the damage and the hit effect.
void ParseRune_Special::HitLine(const RuneSkillData& dt, std::string_view head, std::string_view count) {
    Put(_text, head, dt.DamageType, ",", dt.Damage, count, FxOf(dt).Hit, ", ", dt.Thrust, ");\n");
}

void ParseRune_Special::JumpCollider() {
    // A fixed line for the hitting part of the jumps; nothing in it comes from the definition, so
    // changing it changes 1001, 1002, 1004 and 1005 together.
    _text.append("CheckCollider(103, , , , , 2, 12|13, 0, 999, 0, 1);\n");
}

// ---- charge attack

void ParseRune_Special::Special_1(const RuneSkillData& dt, SubSkillList& skillList) {
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    const data::RuneFxData& fx = FxOf(dt);
    Put(_text, "PlayFxByChargeAtk(100, ", fx.FxDelay, ", , , , ", fx.Projectile, ");\n");
    _text.append("CheckCollider(103, , , , , 2, 12, 0, 0.5, 0, 0);\n");
    // Fixed numbers: the charge attack hits for 10 with a thrust of 12 whatever the definition says.
    Put(_text, "HitTarget(103, , , , ,", "0", ",", "10", ", 999, ", fx.Hit, ", ", "12", ");\n");
    // This id starts with the owner id, while the other builders in this file use the skill id
    // alone.
    Finish<SkillPerfSpecial_Charge>(*sub, dt, _ownerId + dt.SkillId() + "0");
}

// ---- jumps

void ParseRune_Special::Special_1001(const RuneSkillData& dt, SubSkillList& skillList) {
    // The effect and the hit come first and the jump is the follow-up; Special_1002 has the two
    // parts the other way round.
    auto top = Top<SubSkillBase>(dt, skillList, 0.0f);
    Sound(dt);
    StartTail(dt, ", 0, 0.1, 0, ");
    JumpCollider();
    // Differs from HitLine just in having no space before the thrust.
    Put(_text, "HitTarget(103, , , , ,", dt.DamageType, ",", dt.Damage, ", 999, ", FxOf(dt).Hit, ",",
        dt.Thrust, ");\n");
    Finish<SkillPerfSpecial_NextSkill>(*top, dt, dt.SkillId() + "0");
    // Opened after Finish on the first part, since the jump line goes into the same _text.
    auto follow = Follow<SubSkillBase>(dt);
    Put(_text, "Jump(100, 0, , , , 0|0|1, ", dt.Distance, ", 0.4);\n");
    Finish<SkillPerfBase>(*follow, dt, dt.SkillId() + "_1");
    top->SetNextSkill({follow});
}

void ParseRune_Special::Special_1002(const RuneSkillData& dt, SubSkillList& skillList) {
    // Jumps first and strikes in the follow-up, so the effect and the collider belong to the
    // landing.
    auto top = Top<SubSkillBase>(dt, skillList, 0.0f);
    Sound(dt);
    Put(_text, "Jump(100, 0, , , , 0|0|1, ", dt.Distance, ", 0.4);\n");
    Finish<SkillPerfSpecial_Flash>(*top, dt, dt.SkillId() + "0");
    auto follow = Follow<SubSkillBase>(dt);
    StartTail(dt, ", 0, 1, 0, ");
    JumpCollider();
    HitLine(dt, "HitTarget(103, , , , ,", ", 999, ");
    Finish<SkillPerfBase>(*follow, dt, dt.SkillId() + "_1");
    top->SetNextSkill({follow});
}

void ParseRune_Special::Special_1003_1(const RuneSkillData& dt, SubSkillList& skillList) {
    // Times the flash between two effects: the start effect at 0, the flash at 0.05, the end
    // effect at 0.1. It writes no collider and no hit line, so this skill does no damage by
    // itself.
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    const data::RuneFxData& fx = FxOf(dt);
    Sound(dt);
    Put(_text, "PlayFxAtAtkPos(100, 0, , , , 1005_1_Start, ", fx.Position, ", 0, 1, 0);\n");
    Put(_text, "Flash(100, 0.05, , , , ", dt.Distance, ");\n");
    Put(_text, "PlayFxAtAtkPos(100, 0.1, , , , 1005_2_End, ", fx.Position, ", 1, 1, 0);\n");
    Finish<SkillPerfSpecial>(*sub, dt, dt.SkillId() + "0");
}

void ParseRune_Special::JumpFollow1004(const RuneSkillData& dt, std::shared_ptr<SubSkillBase>& top) {
    auto follow = Follow<SubSkillBase>(dt);
    // Sets back to 1 what the first parts of 1004 and 1005 set to 0; without this line the pair
    // would be left incomplete.
    _text.append("ActiveSelf(100, 0, , , , 1);\n");
    StartTail(dt, ", 1, 3, 0, ");
    JumpCollider();
    HitLine(dt, "HitTarget(103, , , , ,", ", 999, ");
    Finish<SkillPerfBase>(*follow, dt, dt.SkillId() + "_1");
    // The caller must have finished top before coming here, because the lines above were written
    // to the buffer top used.
    top->SetNextSkill({follow});
}

void ParseRune_Special::Special_1004(const RuneSkillData& dt, SubSkillList& skillList) {
    auto top = Top<SubSkillBase>(dt, skillList, 0.0f);
    Sound(dt);
    Put(_text, "DoubleFxFlyCurve(100, 0, , , , 1001_1_Trail, 1|0|0, 1001_2_Trail, -1|0|0, ", dt.Distance,
        ");\n");
    // Needs the matching line with 1 in JumpFollow1004.
    _text.append("ActiveSelf(100, 0, , , , 0);\n");
    Finish<SkillPerfSpecial_LightJump>(*top, dt, dt.SkillId() + "0");
    JumpFollow1004(dt, top);
}

void ParseRune_Special::Special_1005(const RuneSkillData& dt, SubSkillList& skillList) {
    auto top = Top<SubSkillBase>(dt, skillList, 0.0f);
    Sound(dt);
    _text.append("PlayFxAtAtkPos(100, 0, , , , 1002, 0|0|0, 0, 0.7);\n");
    _text.append("ActiveSelf(100, 0, , , , 0);\n");
    // The flash waits 0.6 after the effect and the ActiveSelf line, which both run at 0. The
    // landing part is the one 1004 uses.
    Put(_text, "Flash(100, 0.6, , , , ", dt.Distance, ");\n");
    Finish<SkillPerfSpecial_Flash>(*top, dt, dt.SkillId() + "0");
    JumpFollow1004(dt, top);
}

// ---- sprints

void ParseRune_Special::SprintSpecial(const RuneSkillData& dt, SubSkillList& skillList, std::string_view head,
                                      bool lightning) {
    // The sprints share this text; head selects the hit statement and so the element's effect on
    // the target. It must include the opening fields up to the comma before the damage type.
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    // The duration comes from the definition itself, whereas 2006 and 2007 take it from the action
    // record.
    StartTail(dt, lightning ? ", 1," : ", 1, ", dt.Duration, ", 0, ");
    _text.append("CheckCollider(103, , , , , 2, 10|12|13|16, 0, 0.3, 0.1, 0);\n");
    HitLine(dt, head, ", 999, ");
    // Follows the hit line, and is written for 2003 alone.
    if (lightning) _text.append("JumpToBegin(103, , , , ,);\n");
    Finish<SkillPerfSpecial_Sprint>(*sub, dt, dt.SkillId() + "0");
}

void ParseRune_Special::Special_2001(const RuneSkillData& dt, SubSkillList& skillList) {
    SprintSpecial(dt, skillList, "HitTarget_FireSprint(103, , , , ,", false);
}
void ParseRune_Special::Special_2002(const RuneSkillData& dt, SubSkillList& skillList) {
    SprintSpecial(dt, skillList, "HitTarget_NormalSprint(103, , , , ,", false);
}
void ParseRune_Special::Special_2003(const RuneSkillData& dt, SubSkillList& skillList) {
    SprintSpecial(dt, skillList, "HitTarget_LightningSprint(103, , , , ,", true);
}
// Produces the same script lines as 2002 and 2005; the three are told apart by their definitions'
// values.
void ParseRune_Special::Special_2004(const RuneSkillData& dt, SubSkillList& skillList) {
    SprintSpecial(dt, skillList, "HitTarget_NormalSprint(103, , , , ,", false);
}
void ParseRune_Special::Special_2005(const RuneSkillData& dt, SubSkillList& skillList) {
    SprintSpecial(dt, skillList, "HitTarget_NormalSprint(103, , , , ,", false);
}

// ---- config specials

namespace {
// Reads the action record's Duration, not the definition's. Without a record the result is 0, so
// the first step can still be built before GetSkillMain reports the missing record.
float SpecialDuration(const RuneSkillData& dt) {
    const data::SpecialRuneData* action = dt.SpecialAction();
    return action ? action->Duration : 0.0f;
}
}  // namespace

void ParseRune_Special::Special_2006(const RuneSkillData& dt, SubSkillList& skillList) {
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    StartTail(dt, ", 1, ", SpecialDuration(dt), ", 0, ");
    _text.append("CheckCollider(103, , , , , 2, 10|12|13|16, 0, 0.3, 0.1, 0);\n");
    // Damage type 0 and damage 20 are fixed, so the definition's damage has no influence here; its
    // hit effect and thrust still count.
    Put(_text, "HitTarget_FireSprint(103, , , , , 0, 20, 999, ", FxOf(dt).Hit, ", ", dt.Thrust, ");\n");
    Finish<SkillPerfSpecial_Sprint>(*sub, dt, dt.SkillId() + "0");
}

void ParseRune_Special::Special_2007(const RuneSkillData& dt, SubSkillList& skillList) {
    // Only a start effect that lasts for the action's duration: no collider, hit, animation or
    // sound line.
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    StartTail(dt, ", 1, ", SpecialDuration(dt), ", 0, ");
    Finish<SkillPerfBase>(*sub, dt, dt.SkillId() + "0");
}

void ParseRune_Special::Special_2008(const RuneSkillData& dt, SubSkillList& skillList) {
    Special_2007(dt, skillList);
}

void ParseRune_Special::Special_2009_1(const RuneSkillData& dt, SubSkillList& skillList) {
    // Used for the first and the third step of 2009; the second is built below.
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    _text.append("PlayFxAtAtkPos(100, 0, , , , , 0|0|0, 0, 1);\n");
    Finish<SkillPerfBase>(*sub, dt, dt.SkillId() + "0");
}

void ParseRune_Special::Special_2009_2(const RuneSkillData& dt, SubSkillList& skillList) {
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    Put(_text, "PlayStartFx(100, 0, , , , 0003_1, 0|0|0, 1, 1, 0, ", dt.FxScale, ");\n");
    // The return is written in the second step, so it needs a MaxSkillStep of at least 2 to be
    // reached. Both lines have delay 0.
    _text.append("ReturnToBeforeState(100, 0, , , , );\n");
    Finish<SkillPerfBase>(*sub, dt, dt.SkillId() + "0");
}

void ParseRune_Special::Special_2010(const RuneSkillData& dt, SubSkillList& skillList) {
    // Adds no script line of its own, yet still puts a sub-skill in the list. An id unknown to the
    // switch leaves the list empty instead.
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    Finish<SkillPerfBase>(*sub, dt, dt.SkillId() + "0");
}

void ParseRune_Special::Special_2011(const RuneSkillData& dt, SubSkillList& skillList) {
    Special_2010(dt, skillList);
}

// ---- controls

void ParseRune_Special::ControlHead(const RuneSkillData& dt) {
    // The opening lines shared by the controls 3001, 3002, 3003 and 3005. 3004 writes its own,
    // because its effect name is a parameter and not the record's projectile.
    Animation(dt, 1);
    Sound(dt);
    StartTail(dt, ", 0, 3, 0, ");
}

void ParseRune_Special::Special_3001(const RuneSkillData& dt, SubSkillList& skillList) {
    // This control has no flight line, so its effect and collider stay where they start.
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    ControlHead(dt);
    _text.append("CheckCollider(103, , , , , 2, 12|13, 0, 999, 0.7, 1);\n");
    HitLine(dt, "HitTarget_FireControl(103, , , , ,", ", 999, ");
    Finish<SkillPerfSpecial_NextSkill>(*sub, dt, dt.SkillId() + "0");
}

void ParseRune_Special::Special_3002(const RuneSkillData& dt, SubSkillList& skillList) {
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    ControlHead(dt);
    // Speed 10 and distance 12 are constants; the definition's Speed and Distance are not read.
    // The hit count of 1 below goes with the moving shot, where 3001 has 999.
    Put(_text, "PlayFly(103, , , , , ", "1", ",", "10", ",", "12", ", , , );\n");
    _text.append("CheckCollider(103, , , , , 1, 12|13, 0, 999, 0, 0);\n");
    HitLine(dt, "HitTarget(103, , , , ,", ", 1, ");
    Finish<SkillPerfSpecial_NextSkill>(*sub, dt, dt.SkillId() + "0");
}

void ParseRune_Special::Special_3003(const RuneSkillData& dt, SubSkillList& skillList) {
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    ControlHead(dt);
    // Twice the speed of 3002 over the same distance. The collider also takes in layer 10, which
    // 3001 and 3002 leave out.
    Put(_text, "PlayFly(103, , , , , ", "1", ",", "20", ",", "12", ", , , );\n");
    _text.append("CheckCollider(103, , , , , 1, 10|12|13, 0, 999, 0, 0);\n");
    HitLine(dt, "HitTarget_LightningControl(103, , , , ,", ", 1, ");
    Finish<SkillPerfSpecial_NextSkill>(*sub, dt, dt.SkillId() + "0");
}

void ParseRune_Special::Control3004(const RuneSkillData& dt, SubSkillList& skillList, std::string_view fx,
                                    std::string_view explo) {
    // Named rec because fx is already the effect name passed in. That name replaces the record's
    // projectile, while delay, position, sound and hit effect still come from the record.
    const data::RuneFxData& rec = FxOf(dt);
    auto top = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    // Its own sound line (kind 1), written even with no sound id.
    Put(_text, "PlaySound(100, ", rec.FxDelay, ", , , ,", rec.FxSound, ", 1, 1);\n");
    Put(_text, "PlayStartFx(100, ", rec.FxDelay, ", , , , ", fx, ", ", rec.Position, ", 0, 4, 0, ",
        dt.FxScale, ");\n");
    // The first part creeps forward at speed 2.5 over a distance of 8 and hits repeatedly for the
    // plain damage.
    Put(_text, "PlayFly(103, , , , , ", "1", ",", "2.5", ",", "8", ", , , );\n");
    _text.append("CheckCollider(103, , , , , 2, 12|13, 0, 0.2, 0.1, 0);\n");
    // The hit effect slot is left blank here; the record's hit effect is kept for the explosion.
    Put(_text, "HitTarget_LightControl(103, , , , ,", dt.DamageType, ",", dt.Damage, ", 999, , ", dt.Thrust,
        ");\n");
    Finish<SkillPerfSpecial_NextSkill>(*top, dt, dt.SkillId() + "0");
    auto follow = Follow<SubSkill_Area>(dt, false);
    Put(_text, "PlayStartFx(100, 0, , , , ", explo, ", 0|0|0, 0, 3, 0, ", dt.FxScale, ");\n");
    _text.append("CheckCollider(103, , , , , 2, 12|13, 0, 999, 0, 1);\n");
    // The explosion deals five times the definition's damage, so 10 per hit in the first part
    // becomes 50 here.
    Put(_text, "HitTarget(103, , , , ,", dt.DamageType, ",", dt.Damage * 5.0f, ", 999, ", rec.Hit, ", ",
        dt.Thrust, ");\n");
    Finish<SkillPerfAreaBase>(*follow, dt, dt.SkillId() + "_1");
    // The link is set last, when both parts have their text, performance and id.
    top->SetNextSkill({follow});
}

void ParseRune_Special::Special_3004(const RuneSkillData& dt, SubSkillList& skillList) {
    Control3004(dt, skillList, "3001", "3001_1_Explo");
}

void ParseRune_Special::Special_310004(const RuneSkillData& dt, SubSkillList& skillList) {
    // The same skill as 3004 with the "_up" effects; speed, distance and damage factor are shared,
    // so a change in Control3004 reaches both.
    Control3004(dt, skillList, "3001_up", "3001_1_Explo_up");
}

void ParseRune_Special::Special_3005(const RuneSkillData& dt, SubSkillList& skillList) {
    // Built like 3004 in two parts, but without a flight line, so the first part stays in place.
    auto top = Top<SubSkillBase>(dt, skillList, 0.0f);
    ControlHead(dt);
    _text.append("CheckCollider(103, , , , , 2, 12|13, 0, 0.3, 0.1, 0);\n");
    Put(_text, "HitTarget_LightControl(103, , , , ,", dt.DamageType, ",", dt.Damage, ", 999, , ", dt.Thrust,
        ");\n");
    Finish<SkillPerfSpecial_NextSkill>(*top, dt, dt.SkillId() + "0");
    auto follow = Follow<SubSkill_Area>(dt, false);
    Put(_text, "PlayStartFx(100, 0, , , , 3002_1, 0|0|0, 0, 3, 0, ", dt.FxScale, ");\n");
    _text.append("CheckCollider(103, , , , , 2, 12|13, 0, 999, 0, 1);\n");
    // Also five times the damage, but through HitTarget_NullBuff instead of the plain hit
    // statement of 3004.
    Put(_text, "HitTarget_NullBuff(103, , , , ,", dt.DamageType, ",", dt.Damage * 5.0f, ", 999, ",
        FxOf(dt).Hit, ", ", dt.Thrust, ");\n");
    Finish<SkillPerfAreaBase>(*follow, dt, dt.SkillId() + "_1");
    top->SetNextSkill({follow});
}

// ---- shields

void ParseRune_Special::ShieldStart(const RuneSkillData& dt) {
    // The definition's Duration goes into the start line, so the length of a shield is set there
    // and not in the action record.
    StartTail(dt, ", 1, ", dt.Duration, ", 0, ");
}

void ParseRune_Special::Special_4001(const RuneSkillData& dt, SubSkillList& skillList) {
    // The one shield here with a collider and a hit line; 4002 to 4005 write none and hurt nobody
    // by themselves.
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    ShieldStart(dt);
    _text.append("CheckCollider(103, , , , , 2, 12|13, 0, 0.5, 0.1, 0);\n");
    HitLine(dt, "HitTarget(103, , , , ,", ", 999, ");
    Finish<SkillPerfSpecial>(*sub, dt, dt.SkillId() + "0");
}

void ParseRune_Special::Special_4002(const RuneSkillData& dt, SubSkillList& skillList) {
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    ShieldStart(dt);
    // The closing effect starts 0.3 before the shield runs out: a Duration of 5 gives a delay of
    // 4.7. This presumes a Duration of at least 0.3.
    Put(_text, "PlayFxAtAtkPos(100, ", dt.Duration - 0.3f, ", , , , 4003_1, ", FxOf(dt).Position,
        ", 0, 1.5, 0);\n");
    Finish<SkillPerfSpecial>(*sub, dt, dt.SkillId() + "0");
}

void ParseRune_Special::Special_4003(const RuneSkillData& dt, SubSkillList& skillList) {
    // Also serves 4004 and 4005, so an edit here changes all three shields.
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    ShieldStart(dt);
    Finish<SkillPerfSpecial>(*sub, dt, dt.SkillId() + "0");
}
void ParseRune_Special::Special_4004(const RuneSkillData& dt, SubSkillList& skillList) {
    Special_4003(dt, skillList);
}
void ParseRune_Special::Special_4005(const RuneSkillData& dt, SubSkillList& skillList) {
    Special_4003(dt, skillList);
}

// ---- land mines

void ParseRune_Special::Special_5001(const RuneSkillData& dt, SubSkillList& skillList) {
    // Uses a sub-skill type of its own, and a matching performance type in Finish; the two should
    // be changed together.
    auto sub = Top<SubSkill_Special_Landmine>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    StartTail(dt, ", 0, 12, 0, ");
    // The effect is hidden 1.5 after it appears, hence the added FxDelay: a delay of 0.2 gives
    // 1.7. The collider line below holds the same 1.5 as plain text, without the delay.
    Put(_text, "HideFx(100,  ", FxOf(dt).FxDelay + 1.5f, ", , , );\n");
    _text.append("CheckCollider(103, , , , , 2, 12|13, 0, 1, 1.5, 0);\n");
    // With a count of 1 the mine is used up by its first hit, unlike the 999 of most area effects
    // here.
    HitLine(dt, "HitTarget_Landmine(103, , , , ,", ", 1, ");
    Finish<SkillPerfSpecial_Landmine>(*sub, dt, dt.SkillId() + "0");
}

}  // namespace skills
