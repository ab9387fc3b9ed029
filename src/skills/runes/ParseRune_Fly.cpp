/*
 * Turns a Ball rune definition into the projectiles of one cast, each a sub-skill with script text
 * and a performance object. GetSkillMain loads the row's hit count and layers, loops over shots
 * and fan places, has a script written for each projectile, then lets ParsePerformance hang the
 * follow-ups on it. Scripts are assembled in the shared buffer _text, so a sub-skill must get its
 * text through Init before anything else is written. The collider and hit writers read _hitCount
 * and _checkLayers, so their output depends on the last compilation. Follow-ups draw on the same
 * Reserve budget as the fan.
 */
#include "skills/runes/ParseRune_Fly.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "skills/runes/RuneScriptText.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/SkillPerf.h"

namespace skills {

using runetext::Put;

namespace {

// A definition without a performance record yields one shared default record, so callers read
// fields without testing for null. The static object outlives the call, which keeps the returned
// reference valid. ActionOf does the same for the action record.
const data::FlyPerformanceRuneData& PerfOf(const RuneSkillData& dt) {
    static const data::FlyPerformanceRuneData empty;
    const data::FlyPerformanceRuneData* perf = dt.FlyPerformance();
    return perf ? *perf : empty;
}

const data::FlyRuneData& ActionOf(const RuneSkillData& dt) {
    static const data::FlyRuneData empty;
    const data::FlyRuneData* action = dt.FlyAction();
    return action ? *action : empty;
}

// Sub-skills a split tree of `levels` levels holds: c + c^2 + ... + c^levels.
long long TreeSize(int count, int levels) {
    // For count 3 and two levels the sum is 3 + 9 = 12.
    long long total = 0, level = 1;
    for (int i = 0; i < levels; ++i) {
        level *= count;
        total += level;
        // Leaving at the first sum above the cap keeps the product from overflowing for large
        // counts. The value returned then is a partial sum, good just for telling that the tree is
        // too big.
        if (total > ParseRuneBase::kMaxSubSkillsPerCast) return total;
    }
    return total;
}

}  // namespace

std::shared_ptr<SkillMain> ParseRune_Fly::GetSkillMain(const std::string& ownerId, const RuneSkillData& dt) {
    BeginCompilation(ownerId);
    const int elementId = dt.ElementData() ? dt.ElementData()->Id : 0;
    // Reset at every compilation: a definition without a row writes its performance record's
    // values, not the row of whatever Ball was compiled before it.
    _hitCount = 0;
    _checkLayers.clear();
    // A missing row is no error: both members stay as reset above, and ParseCollider and
    // ParseHitTarget fall back to the performance record.
    if (std::shared_ptr<data::RefRuneSkillData> row =
            data::RefRuneSkillDataList::Instance().GetDataByRuneSkillId(dt.ActionId(), elementId)) {
        _hitCount = row->HitCount;
        _checkLayers = row->CheckLayer;
    }
    const data::FlyRuneData& action = ActionOf(dt);
    const data::FlyPerformanceRuneData& perf = PerfOf(dt);
    const data::RuneFxData& fx = FxOf(dt);
    // Chain, Division and Dart also have one shot; their Count or Frequency is spent on follow-ups
    // in ParsePerformance. A MultiShot with Count 0 gives an empty list.
    const int shots = perf.Type == static_cast<int>(data::FlyPerformanceType::MultiShot) ? perf.Count : 1;
    const bool curve = action.Type == 2;
    const std::string head = _ownerId + dt.SkillId();

    SubSkillList list;
    for (int i = 0; i < shots; ++i) {
        const int n = action.Count;
        // Integer division places the fan around the aim: three projectiles get -25, 0 and 25
        // degrees. An even count leans to the negative side, so four get -50, -25, 0 and 25.
        const int q = n / 2;
        const float delay = static_cast<float>(i) * 0.2f;
        for (int k = 0; k < n; ++k) {
            // A curve projectile and its twin are reserved together, so the budget never leaves
            // one without the other. The break ends just this fan; what was built before it stays
            // in the cast.
            if (!Reserve(dt, curve ? 2 : 1)) break;
            auto sub = std::make_shared<SubSkill_Fly>();
            _text.clear();
            WriteSubSkill(_text, dt, k, i + 1);
            // These ids are not unique: two shots of three projectiles give four sub-skills the id
            // ending in "_1_1". Init has to precede ParsePerformance, whose follow-up builders
            // clear and refill _text.
            sub->Init(dt.SkillId(), head + (k != 0 ? "_1_1" : i == 0 ? "_0_0" : "_0_1"), _text);
            SetStartTarget(*sub, static_cast<float>((k - q) * 25), fx.SkillTarget, true);
            sub->SetStartParam(delay);
            ParsePerformance(dt, perf, *sub);
            list.push_back(sub);
            if (curve) {
                // Written fresh at every cast, like every other text of the cast.
                auto twin = std::make_shared<SubSkill_Fly>();
                _text.clear();
                WriteCurve(_text, dt);
                twin->Init(dt.SkillId(), head + (k == 0 ? "_Curve0" : "_Curve1"), _text);
                // The twin starts at angle 0 whatever the angle of its projectile, but with the
                // same delay, so both belong to the same shot.
                SetStartTarget(*twin, 0.0f, fx.SkillTarget, true);
                twin->SetStartParam(delay);
                // The twin gets its own follow-up tree, so a Curve action with Chain or Division
                // uses up the budget twice as fast.
                ParsePerformance(dt, perf, *twin);
                list.push_back(twin);
            }
        }
    }
    auto main = std::make_shared<SkillMain>();
    main->Init(dt.SkillId(), std::move(list), false);
    return main;
}

void ParseRune_Fly::ParseCastFx(std::string&, const RuneSkillData&) {}

void ParseRune_Fly::ParseStartFx(std::string& strBuilder, const RuneSkillData& dt) {
    const data::RuneFxData& fx = FxOf(dt);
    // Flight path 5 starts from a fixed offset and ignores the position in the effect record.
    const std::string_view position = ActionOf(dt).Type == 5 ? std::string_view("3|0|3") : fx.Position;
    Put(strBuilder, "PlayStartFx(100, ", fx.FxDelay, ", , , , ", fx.Projectile, ", ", position, ", 0, 0, 0, ",
        dt.FxScale, ");\n");
}

void ParseRune_Fly::ParseAction(std::string& stringBuilder, const RuneSkillData& dt) {
    const data::FlyRuneData& action = ActionOf(dt);
    Put(stringBuilder, "PlayFly(103, , , , , ", action.Type, ",");
    // Path 4 is the one path that passes the action's Count on to the flight statement; the line
    // below leaves that slot blank.
    if (action.Type == 4) {
        Put(stringBuilder, dt.Speed, ",", dt.Distance, ",", action.Count, ", , ", ");\n");
        return;
    }
    if (action.Type < 1 || action.Type > 5) {
        // The flight statement needs speed and distance whatever the path: the line stays
        // readable, and the definition is reported.
        engine::Debug::LogError("ParseRune_Fly: skill " + dt.SkillId() + " has flight path " +
                                std::to_string(action.Type) + ", which Ball skills do not use");
    }
    Put(stringBuilder, dt.Speed, ",", dt.Distance, ", , , ", ");\n");
}

void ParseRune_Fly::ParseCollider(std::string& stringBuilder, const RuneSkillData& dt) {
    const std::string_view layers =
        !_checkLayers.empty() ? std::string_view(_checkLayers) : PerfOf(dt).CheckLayer;
    Put(stringBuilder, "CheckCollider(103, , , , , ", "1", ",", layers, ",", FxOf(dt).SkillTarget, ",", "0.3",
        ",", "0", ",", "0", ");\n");
}

void ParseRune_Fly::ParseHitTarget(std::string& stringBuilder, const RuneSkillData& dt) {
    // A row whose HitCount is 0 is treated like no row, and AcrossCount is written.
    const int hits = _hitCount != 0 ? _hitCount : PerfOf(dt).AcrossCount;
    Put(stringBuilder, "HitTarget(103, , , , , ", dt.DamageType, ",", dt.Damage, ",", hits, ",", FxOf(dt).Hit,
        ",", dt.Thrust, ");\n");
}

void ParseRune_Fly::WriteSubSkill(std::string& sb, const RuneSkillData& dt, int index, int shotCount) {
    // The fan plays its animation and sound once per shot, from its first projectile; writing them
    // for every index would repeat them for a wide fan.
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

// Builds into a string of its own and leaves _text alone, but the hit count and layers still come
// from the last GetSkillMain call.
std::string ParseRune_Fly::GetSubSkillString(const RuneSkillData& dt, int index, int shotCount) {
    std::string sb;
    WriteSubSkill(sb, dt, index, shotCount);
    return sb;
}

std::string ParseRune_Fly::GetChainLinkString(const RuneSkillData& link) {
    // The two members are set aside and cleared so that the writers fall back to the link's
    // performance record, then put back for the Ball compilation they belong to.
    const int hitCount = _hitCount;
    std::string layers = std::move(_checkLayers);
    _hitCount = 0;
    _checkLayers.clear();
    std::string sb;
    // Any index other than 0 leaves out animation and sound.
    WriteSubSkill(sb, link, 2, 1);
    _hitCount = hitCount;
    _checkLayers = std::move(layers);
    return sb;
}

void ParseRune_Fly::WriteCurve(std::string& sb, const RuneSkillData& dt) {
    const data::RuneFxData& fx = FxOf(dt);
    Put(sb, "PlayStartFx(100, ", fx.FxDelay, ", , , , ", fx.Projectile, ", -0.05|0|0, 0, 0, 0, ", dt.FxScale,
        ");\n");
    // The path is fixed at 2 here, since a twin is built just for Curve actions; the collider and
    // hit lines are the same as the projectile's.
    Put(sb, "PlayCurve(103, , , , , ", "2", ",", dt.Speed, ",", dt.Distance, ", , , );\n");
    ParseCollider(sb, dt);
    ParseHitTarget(sb, dt);
}

std::string ParseRune_Fly::GetCurveString(const RuneSkillData& dt, int) {
    std::string sb;
    WriteCurve(sb, dt);
    return sb;
}

// Follow-ups start without delay and at offset 0|0|0. fxScale multiplies the definition's own
// scale: a fragment of a skill with scale 2 gets 2 * 0.7 = 1.4.
void ParseRune_Fly::ParseNextSkillFx(std::string& stringBuilder, const RuneSkillData& dt, float fxScale) {
    Put(stringBuilder, "PlayStartFx(100, 0, , , , ", FxOf(dt).Projectile, ", 0|0|0, 0, 0, 0, ",
        dt.FxScale * fxScale, ");\n");
}

void ParseRune_Fly::ParseFixedLineAction(std::string& stringBuilder, const RuneSkillData& dt) {
    const data::FlyRuneData& action = ActionOf(dt);
    const int perf = PerfOf(dt).Type;
    // Chain links and fragments have speeds of their own in the action record; other types keep
    // the definition's speed. The distance comes from the action record, not from dt.Distance as
    // in the first flight.
    const float speed = perf == 3 ? action.ChainSpeed : perf == 4 ? action.DivisionSpeed : dt.Speed;
    Put(stringBuilder, "PlayFly(103, , , , , ", "1", ",", speed, ",", action.Distance, ", , , ", ");\n");
}

void ParseRune_Fly::WriteFixedLine(std::string& sb, const RuneSkillData& dt, float fxScale) {
    ParseNextSkillFx(sb, dt, fxScale);
    ParseFixedLineAction(sb, dt);
    ParseCollider(sb, dt);
    ParseHitTarget(sb, dt);
}

std::string ParseRune_Fly::GetFixedLineString(const RuneSkillData& dt, float fxScale) {
    std::string sb;
    WriteFixedLine(sb, dt, fxScale);
    return sb;
}

void ParseRune_Fly::ParseDartBack(std::string& stringBuilder, const RuneSkillData& dt) {
    // The way back is half as fast again, so speed 10 returns at 15.
    Put(stringBuilder, "PlayDarkBackFly(103, , , , , ", "3", ",", dt.Speed * 1.5f, ",", "99999", ");\n");
}

// Layers and count are constants here, so the row's _checkLayers and _hitCount, which limit the
// outward flight, have no effect on the return.
void ParseRune_Fly::ParseDartBackCollider(std::string& stringBuilder, const RuneSkillData& dt) {
    Put(stringBuilder, "CheckCollider(103, , , , , ", "1", ",", "12|13", ",", FxOf(dt).SkillTarget, ",",
        "999", ",", "0", ",", "0", ");\n");
}

void ParseRune_Fly::ParseDartBackHitTarget(std::string& stringBuilder, const RuneSkillData& dt) {
    Put(stringBuilder, "HitTarget(103, , , , , ", dt.DamageType, ",", dt.Damage, ",", "999", ",",
        FxOf(dt).Hit, ",", dt.Thrust, ");\n");
}

void ParseRune_Fly::WriteDartBack(std::string& sb, const RuneSkillData& dt) {
    ParseNextSkillFx(sb, dt, 1.0f);
    ParseDartBack(sb, dt);
    ParseDartBackCollider(sb, dt);
    ParseDartBackHitTarget(sb, dt);
}

std::string ParseRune_Fly::GetDartBackSkillString(const RuneSkillData& dt) {
    std::string sb;
    WriteDartBack(sb, dt);
    return sb;
}

void ParseRune_Fly::ParsePerformance(const RuneSkillData& dt, const data::FlyPerformanceRuneData& flyPerf,
                                     SubSkillBase& subSkill) {
    // MultiShot lands in the default case because its repetition was already done by the loop in
    // GetSkillMain. Division passes an id without the owner id, unlike Chain and Dart.
    switch (flyPerf.Type) {
        case 4:
            subSkill.SetSkillPerf(std::make_unique<SkillPerfFlyDivision>(subSkill));
            Division(subSkill, dt.SkillId() + "_0_1", flyPerf.Count, flyPerf.Frequency, dt);
            break;
        case 3:
            subSkill.SetSkillPerf(std::make_unique<SkillPerfFlyChain>(subSkill));
            Chain(subSkill, _ownerId + dt.SkillId() + "_0_1", flyPerf.Frequency, dt);
            break;
        case 5:
            subSkill.SetSkillPerf(std::make_unique<SkillPerfFlyDart>(subSkill));
            Dart(subSkill, _ownerId + dt.SkillId() + "_0_1", dt);
            break;
        default:
            subSkill.SetSkillPerf(std::make_unique<SkillPerfFlyBase>(subSkill));
            break;
    }
}

void ParseRune_Fly::Division(SubSkillBase& subSkill, const std::string& subSkillId, int count,
                             int remainFrequency, const RuneSkillData& dt) {
    // This also keeps a negative count away from the reserve call in DivisionLevels, where the
    // cast would turn it into a huge size.
    if (count <= 0) {
        subSkill.SetNextSkill({});
        return;
    }
    // As many whole levels as fit this cast's budget.
    const int wanted = std::max(1, remainFrequency);
    // Whole levels are dropped rather than single fragments. Count 3 with three levels needs 39
    // sub-skills; if 20 are left, two levels with 12 are built and the cap is reported.
    const long long budget = kMaxSubSkillsPerCast - Built();
    int levels = wanted;
    while (levels > 0 && TreeSize(count, levels) > budget) --levels;
    if (levels < wanted) ReportCap(dt);
    if (levels == 0) {
        subSkill.SetNextSkill({});
        return;
    }
    // The whole tree is booked at once, so DivisionLevels must not reserve again.
    Reserve(dt, static_cast<int>(TreeSize(count, levels)));
    DivisionLevels(subSkill, subSkillId, count, levels, dt);
}

void ParseRune_Fly::DivisionLevels(SubSkillBase& parent, const std::string& id, int count, int remain,
                                   const RuneSkillData& dt) {
    SubSkillList fragments;
    fragments.reserve(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        auto fragment = std::make_shared<SubSkill_Fly>();
        _text.clear();
        // The factor applies to the definition's scale at every depth, so fragments of fragments
        // do not shrink further.
        WriteFixedLine(_text, dt, 0.7f);
        fragment->Init(dt.SkillId(), id, _text);
        fragment->SetSkillPerf(std::make_unique<SkillPerfFlyDivision>(*fragment));
        // _text is already handed over at this point, so the recursion may overwrite it. Fragments
        // of the last level keep no next skill.
        if (remain - 1 >= 1) DivisionLevels(*fragment, id, count, remain - 1, dt);
        fragments.push_back(std::move(fragment));
    }
    parent.SetNextSkill(std::move(fragments));
}

void ParseRune_Fly::Chain(SubSkillBase& subSkill, const std::string& subSkillId, int remainFrequency,
                          const RuneSkillData& dt) {
    SubSkillBase* parent = &subSkill;
    // The test sits at the end, so a chain has at least one link: frequency 3 gives three links,
    // frequency 0 gives one. When the budget runs out, the links built so far remain.
    for (int remain = remainFrequency;; --remain) {
        if (!Reserve(dt, 1)) return;
        auto link = std::make_shared<SubSkill_Fly>();
        _text.clear();
        WriteFixedLine(_text, dt, 1.0f);
        link->Init(dt.SkillId(), subSkillId, _text);
        link->SetSkillPerf(std::make_unique<SkillPerfFlyChain>(*link));
        // The raw pointer must be taken before the move empties link; the parent's next-skill list
        // then keeps the object alive for the following round.
        SubSkillBase* next = link.get();
        parent->SetNextSkill({std::move(link)});
        parent = next;
        if (remain - 1 < 1) return;
    }
}

void ParseRune_Fly::Dart(SubSkillBase& subSkill, const std::string& subSkillId, const RuneSkillData& dt) {
    // Without budget the dart simply has no return flight.
    if (!Reserve(dt, 1)) return;
    auto back = std::make_shared<SubSkill_Fly>();
    _text.clear();
    WriteDartBack(_text, dt);
    back->Init(dt.SkillId(), subSkillId, _text);
    back->SetSkillPerf(std::make_unique<SkillPerfFlyDart>(*back));
    subSkill.SetNextSkill({std::move(back)});
}

}  // namespace skills
