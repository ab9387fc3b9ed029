/*
 * Compiles area and appoint rune definitions into casts whose sub-skills carry script text. An
 * area cast gets one sub-skill per repeat; each has its text written first, then its end strategy
 * and follow-ups, which are a row of flying links or one area fragment. Those follow-ups take
 * their values from fixed built-in definitions, and only the parent's element picks their effects.
 * An appoint cast is a single sub-skill. The text buffer and the sub-skill count are fields, so
 * one compilation must end before the next begins on the same compiler.
 */
#include "skills/runes/ParseRune_Area.h"

#include "skills/runes/ParseRuneSkill.h"
#include "skills/runes/ParseRune_Fly.h"
#include "skills/runes/RuneScriptText.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/SkillPerf.h"

namespace skills {

using runetext::Put;

namespace {

// Gives a shared default record when the definition has no area performance, so callers read
// fields without a null check; ActionOf does the same for the action.
const data::AreaPerformanceRune& PerfOf(const RuneSkillData& dt) {
    static const data::AreaPerformanceRune empty;
    const data::AreaPerformanceRune* perf = dt.AreaPerformance();
    return perf ? *perf : empty;
}

const data::AreaRune& ActionOf(const RuneSkillData& dt) {
    static const data::AreaRune empty;
    const data::AreaRune* action = dt.AreaAction();
    return action ? *action : empty;
}

// A missing element or a type outside 1 to 5 counts as 1, because the number becomes part of
// effect names.
int ElementTypeOf(const RuneSkillData& dt) {
    const int e = dt.ElementData() ? dt.ElementData()->Type : 0;
    return e >= 1 && e <= 5 ? e : 1;
}

std::shared_ptr<data::BuffRuneData> NoStartEffects() {
    return std::make_shared<data::BuffRuneData>();
}

}  // namespace

// A ball definition with zero damage and thrust. Element 3 gives "Rune_3001_Projectile_1" and
// "Rune_3001_Hit"; an element outside 1 to 5 uses the names of 1.
std::shared_ptr<RuneSkillData> ParseRune_Area::ChainLinkData(int elementType) {
    const std::string e = std::to_string(elementType >= 1 && elementType <= 5 ? elementType : 1);
    return std::make_shared<RuneSkillData>(
        "", std::make_shared<data::ElementRuneData>(0, 0), NoStartEffects(), data::RuneSkillType::Ball,
        data::FunctionType::Damage, DamageType::Fixed, 0.0f, 0.0f,
        std::make_shared<data::FlyRuneData>(0, 1, 8.0f, 8.0f, 8.0f, 18.0f, 1),
        std::make_shared<data::FlyPerformanceRuneData>("12", 3, 3, 3, 1),
        std::make_shared<data::RuneFxData>("", "Rune_" + e + "001_Projectile_1", "Rune_" + e + "001_Hit",
                                           0.0f, 0.0f, "", "0|0|0", 0, 1.0f),
        std::make_shared<data::PropertyRuneData>(), 0);
}

// An area definition with an empty skill id, so the caller supplies the parent's. Element 3 gives
// "Rune_explosion_003" and "Rune_3001_Hit".
std::shared_ptr<RuneSkillData> ParseRune_Area::DivisionData(int elementType) {
    const std::string e = std::to_string(elementType >= 1 && elementType <= 5 ? elementType : 1);
    return std::make_shared<RuneSkillData>(
        "", std::make_shared<data::ElementRuneData>(0, 0), NoStartEffects(), data::RuneSkillType::Area,
        data::FunctionType::Damage, DamageType::Fixed, 0.0f, 0.0f,
        std::make_shared<data::AreaRune>(0, 1, 2, 0.0f, 0.0f, 2.0f),
        std::make_shared<data::AreaPerformanceRune>(1, 0.0f, 1),
        std::make_shared<data::RuneFxData>("", "Rune_explosion_00" + e, "Rune_" + e + "001_Hit", 0.0f, 0.2f,
                                           "", "0|-1|0", 0, 1.0f),
        std::make_shared<data::PropertyRuneData>(), 0);
}

std::shared_ptr<SkillMain> ParseRune_Area::GetSkillMain(const std::string& ownerId, const RuneSkillData& dt) {
    BeginCompilation(ownerId);
    const data::AreaPerformanceRune& perf = PerfOf(dt);
    const data::AreaRune& action = ActionOf(dt);
    // Only MultiShot repeats. A count of 0 or less leaves the loop without a pass and the cast
    // with an empty list.
    const int repeats = perf.Type == static_cast<int>(data::AreaPerfType::MultiShot) ? perf.Count : 1;
    const bool channel = perf.Type == static_cast<int>(data::AreaPerfType::Continue);
    const bool quick = action.AreaType == static_cast<int>(data::AreaType::SelfArea) &&
                       (action.Type == static_cast<int>(data::AreaActionType::Sector) ||
                        action.Type == static_cast<int>(data::AreaActionType::Rectangle));
    SubSkillList list;
    for (int i = 0; i < repeats; ++i) {
        // At the cap the shots already built are kept and the cast goes out shorter.
        if (!Reserve(dt, 1)) break;
        auto sub = std::make_shared<SubSkill_Area>(channel);
        // WriteSubSkill appends, so without this each shot would also carry the text of the shots
        // before it.
        _text.clear();
        WriteSubSkill(_text, dt, i, i + 1);
        // The first shot has the plain skill id and all later ones share one id: "2001", "2001_1",
        // "2001_1".
        sub->Init(dt.SkillId(), i == 0 ? dt.SkillId() : dt.SkillId() + "_1", _text);
        SetStartTarget(*sub, 0.0f, 0, true);
        // Staggers the shots by index: the third gets 1.4, or 0.8 when quick.
        sub->SetStartParam(static_cast<float>(i) * (quick ? 0.4f : 0.7f));
        // Must follow Init, since a division clears and rewrites _text for its fragment.
        ParsePerformance(*sub, dt);
        list.push_back(std::move(sub));
    }
    auto main = std::make_shared<SkillMain>();
    main->Init(dt.SkillId(), std::move(list), false);
    return main;
}

void ParseRune_Area::ParseCastFx(std::string&, const RuneSkillData&) {}
void ParseRune_Area::ParseAction(std::string&, const RuneSkillData&) {}

void ParseRune_Area::ParseStartFx(std::string& strBuilder, const RuneSkillData& dt) {
    const data::RuneFxData& fx = FxOf(dt);
    // Argument [7] is 1 only for a self area; the base version writes 0 there and also 0 instead
    // of the duration in [8].
    const int attach = ActionOf(dt).AreaType == static_cast<int>(data::AreaType::SelfArea) ? 1 : 0;
    Put(strBuilder, "PlayStartFx(100, ", fx.FxDelay, ", , , , ", fx.Projectile, ", ", fx.Position, ", ",
        attach, ", ", PerfOf(dt).Duration, ", 0,", dt.FxScale, ");\n");
}

void ParseRune_Area::ParseCollider(std::string& stringBuilder, const RuneSkillData& dt) {
    const bool continuous = PerfOf(dt).Type == static_cast<int>(data::AreaPerfType::Continue);
    // A Continue area writes 0.3 at [8] and 0 at [10]; every other type writes 999 and 1.
    Put(stringBuilder, "CheckCollider(103, , , , , ", "2", ",", "12|13", ",", FxOf(dt).SkillTarget, ",",
        continuous ? "0.3" : "999", ",", ActionOf(dt).StartTime, ",", continuous ? "0" : "1", ");\n");
}

void ParseRune_Area::ParseHitTarget(std::string& stringBuilder, const RuneSkillData& dt) {
    // Differs from the base line only in the hit count, 999 instead of 1.
    Put(stringBuilder, "HitTarget(103, , , , , ", dt.DamageType, ",", dt.Damage, ",", "999", ",",
        FxOf(dt).Hit, ",", dt.Thrust, ");\n");
}

void ParseRune_Area::WriteSubSkill(std::string& sb, const RuneSkillData& dt, int index, int shotCount) {
    // Only the first shot writes animation and sound. The sound gets a fixed 1, so shotCount can
    // suppress the animation but not the sound.
    if (index == 0) {
        ParseAnimation(sb, FxOf(dt), shotCount);
        ParseSound(sb, FxOf(dt), 1);
        ParseCastFx(sb, dt);
    }
    ParseStartFx(sb, dt);
    ParseAction(sb, dt);
    ParseCollider(sb, dt);
    ParseHitTarget(sb, dt);
}

std::string ParseRune_Area::GetSubSkillString(const RuneSkillData& dt, int index, int shotCount) {
    std::string sb;
    WriteSubSkill(sb, dt, index, shotCount);
    return sb;
}

// Every area sub-skill gets an end strategy here; types 3 and 4 also get follow-ups, and any other
// type gets the plain one.
void ParseRune_Area::ParsePerformance(SubSkillBase& parentSkill, const RuneSkillData& dt) {
    const data::AreaPerformanceRune& perf = PerfOf(dt);
    switch (perf.Type) {
        case 4:
            parentSkill.SetSkillPerf(std::make_unique<SkillPerfAreaDivision>(parentSkill));
            Division(parentSkill, dt.SkillId() + "_0_1", dt);
            break;
        case 3:
            parentSkill.SetSkillPerf(std::make_unique<SkillPerfAreaChain>(parentSkill));
            Chain(parentSkill, dt.SkillId() + "_0_1", perf.Count, dt);
            break;
        default:
            parentSkill.SetSkillPerf(std::make_unique<SkillPerfAreaBase>(parentSkill));
            break;
    }
}

// Builds a line, not a fan: each link is the only follow-up of the one before. A count of 3 makes
// three links, and a count of 0 or less still makes one. All share the same id and text source.
// They count against this compiler's cap, not the fly compiler's, and at the cap the chain simply
// ends early.
void ParseRune_Area::Chain(SubSkillBase& parentSkill, const std::string& subSkillId, int remainCount,
                           const RuneSkillData& parentDt) {
    const std::shared_ptr<RuneSkillData> link = ChainLinkData(ElementTypeOf(parentDt));
    ParseRune_Fly& fly = *ParseRuneSkill::Instance().Fly;
    SubSkillBase* parent = &parentSkill;
    for (int remain = remainCount;; --remain) {
        if (!Reserve(parentDt, 1)) return;
        auto sub = std::make_shared<SubSkill_Fly>();
        sub->Init(parentDt.SkillId(), subSkillId, fly.GetChainLinkString(*link));
        sub->SetSkillPerf(std::make_unique<SkillPerfFlyChain>(*sub));
        // Taken before the move empties sub; the pointer stays usable because the parent now holds
        // the link.
        SubSkillBase* next = sub.get();
        parent->SetNextSkill({std::move(sub)});
        parent = next;
        if (remain - 1 < 1) return;
    }
}

void ParseRune_Area::Division(SubSkillBase& parentSkill, const std::string& subSkillId,
                              const RuneSkillData& parentDt) {
    if (!Reserve(parentDt, 1)) return;
    const std::shared_ptr<RuneSkillData> fragment = DivisionData(ElementTypeOf(parentDt));
    auto sub = std::make_shared<SubSkill_Area>(false);
    _text.clear();
    // Index 2 skips the animation and sound lines, which belong to the first shot.
    // ParsePerformance is not run for the fragment, so it does not divide again.
    WriteSubSkill(_text, *fragment, 2, 1);
    sub->Init(parentDt.SkillId(), subSkillId, _text);
    parentSkill.SetNextSkill({std::move(sub)});
}

// ---- Appoint

std::shared_ptr<SkillMain> ParseRune_Appoint::GetSkillMain(const std::string& ownerId,
                                                           const RuneSkillData& dt) {
    BeginCompilation(ownerId);
    // The result can be ignored: the count was just reset, so one sub-skill always fits.
    Reserve(dt, 1);
    auto sub = std::make_shared<SubSkillBase>();
    _text.clear();
    ParseStartFx(_text, dt);
    ParseAction(_text, dt);
    ParseHitTarget(_text, dt);
    sub->Init(dt.SkillId(), dt.SkillId() + "_0", _text);
    sub->SetSkillPerf(std::make_unique<SkillPerfAppoint>(*sub));
    // Unlike an area shot, the side comes from the effect record and the rotation is not relative.
    SetStartTarget(*sub, 0.0f, FxOf(dt).SkillTarget, false);
    auto main = std::make_shared<SkillMain>();
    main->Init(dt.SkillId(), {std::move(sub)}, false);
    return main;
}

void ParseRune_Appoint::ParseStartFx(std::string& strBuilder, const RuneSkillData& dt) {
    const data::RuneFxData& fx = FxOf(dt);
    Put(strBuilder, "PlayStartFx(100, ", fx.FxDelay, ", , , , ", fx.Projectile, ", ", fx.Position,
        ", 1, 1, 0, ", dt.FxScale, ");\n");
}

void ParseRune_Appoint::ParseCollider(std::string&, const RuneSkillData&) {}

// The action type is argument [5]; a definition without an appoint action writes 0.
void ParseRune_Appoint::ParseAction(std::string& stringBuilder, const RuneSkillData& dt) {
    const data::AppointAction* action = dt.AppointActionData();
    Put(stringBuilder, "Aim(103, , , , , ", action ? action->Type : 0, ");\n");
}

// Repeats the statement order of GetSkillMain in a string of its own, so a change to one must be
// made in the other. Index and shot count play no part.
std::string ParseRune_Appoint::GetSubSkillString(const RuneSkillData& dt, int, int) {
    std::string sb;
    ParseStartFx(sb, dt);
    ParseAction(sb, dt);
    ParseHitTarget(sb, dt);
    return sb;
}

}  // namespace skills
