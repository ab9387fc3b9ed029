/*
 * Builds one rune skill's numbers and effect lists, from ids looked up in the data tables or from
 * records handed in, and answers questions about how the skill behaves. Building loads the
 * records, parses the start effects, fills the Init values, then makes the hit effects and final
 * values; steps read members set by earlier ones, so their order matters. Final values are the
 * Init values plus what a charge record adds. Charging fills that record, may swap in other rows
 * and recomputes; resetting drops it. Missing records and bad charge lists end up in buildError,
 * while a bad effect item is only logged and skipped.
 */
#include "skills/runes/RuneSkillData.h"

#include "core/util/Check.h"
#include "core/util/ValueParseTool.h"
#include "engine/Log.h"
#include "skills/runes/PointerBase.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

// Contents: the special configuration table; buff lists to effects; building; final
// values; charging; copying; queries.

namespace skills {

namespace {

using data::ElementType;
using data::RuneSkillType;
using data::SpecialRuneType;
using PT = PointerBase::PointerType;

// ---- the special configuration table

// One effect of a configured list, as the texts its buff strings hold. A null target
// takes the list's default (the caster for start effects, the one hit for hit effects).
struct ConfigEffect {
    // All fields are text, numbers included, because they are joined into the same '|' strings a
    // table row holds and parsed later by AppendEffects. The defaults let an entry name only what
    // differs.
    const char* type = "0";
    const char* time = "0";
    const char* target = nullptr;
    const char* interval = "-1";
    const char* value = "0";
    const char* damageType = "0";
    const char* name = "";
    const char* stack = "1";
};

// Settings for one pair of special type and element. ConfigSpecialData takes the first entry that
// matches both, so a second entry for the same pair would never be reached.
struct SpecialConfig {
    SpecialRuneType type;
    ElementType element;
    PT pointer;
    float small, circle;
    // Can only switch stopping on: ConfigSpecialData writes true and leaves the record's own value
    // alone when this is false.
    bool canStop;
    // The order of the start effects counts: the first one's time becomes the skill's Duration, so
    // the ice shield lasts 3 and the fire sprint 0.5. An empty list leaves the record's own
    // strings in place.
    std::vector<ConfigEffect> start, hit;
};

const std::vector<SpecialConfig>& SpecialConfigTable() {
    using S = SpecialRuneType;
    using E = ElementType;
    // Jump 14, Invincible 5, RemoveDeBuff 19, HideSkin 51, Sprint 11, SprintAndAddSpeedArea 45,
    // Shove 6, Haul 15, Silent 13, ExchangePosition 10, HaulToPosition 48, DamageReduction 16,
    // Vacuum 26, RecoverHP 21, AddPassive 47, Athanasy 22, Honor 46, Freeze 4, Imprison 49.
    static const std::vector<SpecialConfig> table = {
        {S::Jump,
         E::Fire,
         PT::Direct,
         5,
         5,
         false,
         {{.type = "14", .time = "0.4"}, {.type = "5", .time = "0.4"}, {.type = "19", .time = "0.1"}},
         {}},
        {S::Jump,
         E::Ice,
         PT::Direct,
         2,
         5,
         false,
         {{.type = "14", .time = "0.5"}, {.type = "5", .time = "0.5"}, {.type = "19", .time = "0.1"}},
         {}},
        {S::Jump, E::Lightning, PT::Direct, 5, 5, false, {{.type = "19", .time = "0.1"}}, {}},
        {S::Jump,
         E::Light,
         PT::Direct,
         2,
         5,
         false,
         {{.type = "5", .time = "2"}, {.type = "51", .time = "2"}, {.type = "19", .time = "0.1"}},
         {}},
        {S::Jump,
         E::Dark,
         PT::Direct,
         2,
         7,
         false,
         {{.type = "5", .time = "0.6"}, {.type = "51", .time = "0.6"}, {.type = "19", .time = "0.1"}},
         {}},
        {S::Sprint,
         E::Fire,
         PT::Arrow,
         8,
         8,
         false,
         {{.type = "11", .time = "0.5", .interval = "0.01", .value = "12"},
          {.type = "5", .time = "0.5"},
          {.type = "19", .time = "0.1"}},
         {}},
        {S::Sprint,
         E::Ice,
         PT::Direct,
         8,
         8,
         false,
         {{.type = "45", .time = "0.8", .interval = "0.01", .value = "12"},
          {.type = "5", .time = "0.8"},
          {.type = "19", .time = "0.1"}},
         {}},
        {S::Sprint,
         E::Lightning,
         PT::Direct,
         8,
         8,
         false,
         {{.type = "11", .time = "0.7", .interval = "0.01", .value = "12"},
          {.type = "5", .time = "0.7"},
          {.type = "19", .time = "0.1"}},
         {{.type = "6", .time = "0.2", .interval = "0.01", .value = "20", .name = "0"},
          {.type = "14", .time = "0.5", .target = "0", .name = "0"}}},
        {S::Sprint,
         E::Light,
         PT::Direct,
         8,
         8,
         false,
         {{.type = "11", .time = "0.8", .interval = "0.01", .value = "12"},
          {.type = "5", .time = "0.8"},
          {.type = "19", .time = "0.1"}},
         {}},
        {S::Sprint,
         E::Dark,
         PT::Direct,
         8,
         8,
         false,
         {{.type = "11", .time = "0.9", .interval = "0.01", .value = "12"},
          {.type = "5", .time = "0.9"},
          {.type = "19", .time = "0.1"}},
         {}},
        {S::Control,
         E::Fire,
         PT::Sector,
         5,
         5,
         false,
         {},
         {{.type = "15", .time = "1", .interval = "0.01", .value = "15"},
          {.type = "13", .time = "1", .name = "Passive_Silence_1"}}},
        {S::Control, E::Ice, PT::Arrow, 12, 12, false, {}, {{.type = "10", .time = "1", .value = "15"}}},
        {S::Control,
         E::Lightning,
         PT::Arrow,
         12,
         12,
         false,
         {},
         {{.type = "48", .time = "-1", .target = "0", .interval = "0.02", .value = "16"},
          {.type = "5", .time = "-1", .target = "0"},
          {.type = "19", .time = "0.1", .target = "0"}}},
        {S::Control,
         E::Light,
         PT::Arrow,
         8,
         8,
         false,
         {},
         {{.type = "15", .time = "0.2", .interval = "0.01", .value = "2.5"}}},
        {S::Control,
         E::Dark,
         PT::TargetCircle,
         2,
         6,
         false,
         {},
         {{.type = "15", .time = "0.2", .interval = "0.01", .value = "1.5"}}},
        {S::Shield,
         E::Fire,
         PT::SelfCircle,
         0,
         2,
         false,
         {{.type = "16", .time = "3", .value = "0.5"}},
         {{.type = "6", .time = "0.3", .interval = "0.01", .value = "12"}}},
        {S::Shield,
         E::Ice,
         PT::SelfCircle,
         0,
         2,
         true,
         {{.type = "26", .time = "3", .value = "1", .name = "4003"},
          {.type = "5", .time = "3", .value = "1"},
          {.type = "21", .time = "3", .interval = "0.5", .value = "0.05", .damageType = "8"}},
         {}},
        {S::Shield,
         E::Lightning,
         PT::SelfCircle,
         0,
         2,
         false,
         {{.type = "16", .time = "3", .value = "0.5", .name = "4005"},
          {.type = "47", .time = "3", .value = "300001"}},
         {}},
        {S::Shield,
         E::Light,
         PT::SelfCircle,
         0,
         2,
         false,
         {{.type = "5", .time = "4.5", .value = "1", .name = "4001"}},
         {}},
        {S::Shield,
         E::Dark,
         PT::SelfCircle,
         0,
         2,
         false,
         {{.type = "22", .time = "3", .value = "1", .name = "4002"},
          {.type = "46", .time = "3", .value = "1"}},
         {}},
        {S::Landmine, E::Fire, PT::SelfCircle, 2, 0, false, {}, {}},
        {S::Landmine, E::Ice, PT::SelfCircle, 2, 0, false, {}, {{.type = "4", .time = "2"}}},
        {S::Landmine,
         E::Lightning,
         PT::SelfCircle,
         2,
         0,
         false,
         {},
         {{.type = "6", .time = "0.3", .interval = "0.01", .value = "12"}}},
        {S::Landmine,
         E::Light,
         PT::SelfCircle,
         2,
         0,
         false,
         {},
         {{.type = "49", .time = "2.5", .name = "B_011"}}},
        {S::Landmine,
         E::Dark,
         PT::SelfCircle,
         2,
         0,
         false,
         {},
         {{.type = "13", .time = "2", .name = "Passive_Silence_1"}}},
    };
    // The table is a function static, built on the first call and kept for the rest of the run, so
    // the reference stays valid.
    return table;
}

// The eight strings of a configured list: each column's items joined by '|'.
struct BuffStrings {
    // Position i in each string belongs to effect i, so all eight must hold the same number of
    // items.
    std::string target, type, time, interval, damageType, value, name, stack;
};

// Turns a configured list into the column form of the data rows. The start list of the fire jump
// gives type "14|5|19", time "0.4|0.4|0.1" and, with default target "0", target "0|0|0".
BuffStrings Join(const std::vector<ConfigEffect>& effects, const char* defaultTarget) {
    BuffStrings s;
    for (size_t i = 0; i < effects.size(); ++i) {
        const ConfigEffect& e = effects[i];
        // The separator goes before each item but the first, and is written for empty items too:
        // three effects without a name give "||", which still splits into three items.
        const char* sep = i == 0 ? "" : "|";
        s.target.append(sep).append(e.target ? e.target : defaultTarget);
        s.type.append(sep).append(e.type);
        s.time.append(sep).append(e.time);
        s.interval.append(sep).append(e.interval);
        s.damageType.append(sep).append(e.damageType);
        s.value.append(sep).append(e.value);
        s.name.append(sep).append(e.name);
        s.stack.append(sep).append(e.stack);
    }
    return s;
}

// ---- buff lists to effects

// The strings of one list; probability is null for the lists without one (always 100).
struct ListStrings {
    // The pointers refer to strings of a record the caller holds; they need to live only for the
    // one AppendEffects call.
    const char* list;  // for messages: "start", "hit", "function"
    const std::string* probability;
    const std::string* target;
    const std::string* type;
    const std::string* time;
    const std::string* interval;
    const std::string* damageType;
    const std::string* value;
    const std::string* name;
    const std::string* stack;
};

// Appends one effect per non-empty item of the type string. An effect whose strings are
// shorter than the type string, or whose items do not parse or name no kind, is skipped
// and reported; the others are kept.
void AppendEffects(const ListStrings& in, const std::string& skillId, RuneSkillData::EffectList& out) {
    // Empty items have to survive the split, or an effect without a name would shift the names of
    // all effects after it.
    const std::vector<std::string> type = core::SplitKeepEmpty(*in.type, '|');
    const std::vector<std::string> target = core::SplitKeepEmpty(*in.target, '|');
    const std::vector<std::string> time = core::SplitKeepEmpty(*in.time, '|');
    const std::vector<std::string> interval = core::SplitKeepEmpty(*in.interval, '|');
    const std::vector<std::string> damageType = core::SplitKeepEmpty(*in.damageType, '|');
    const std::vector<std::string> value = core::SplitKeepEmpty(*in.value, '|');
    const std::vector<std::string> name = core::SplitKeepEmpty(*in.name, '|');
    const std::vector<std::string> stack = core::SplitKeepEmpty(*in.stack, '|');
    std::vector<std::string> probability;
    if (in.probability) probability = core::SplitKeepEmpty(*in.probability, '|');

    for (size_t i = 0; i < type.size(); ++i) {
        // An empty type item is passed over without a message, and its place in the other strings
        // is still used up, so later effects keep their own columns.
        if (type[i].empty()) continue;
        auto skip = [&](const std::string& why) {
            engine::Debug::LogError("RuneSkillData " + skillId + ": " + in.list + " effect " +
                                    std::to_string(i + 1) + " skipped: " + why);
        };
        // Only the items up to this one are required. With types "14|5|19" and times "0.4|0.4",
        // effects 1 and 2 are kept and effect 3 is reported as skipped.
        const size_t need = i + 1;
        if (target.size() < need || time.size() < need || interval.size() < need ||
            damageType.size() < need || value.size() < need || name.size() < need || stack.size() < need ||
            (in.probability && probability.size() < need)) {
            skip("a buff string has fewer items than the type string");
            continue;
        }
        // Filled locally and appended only at the end, so an item that throws halfway leaves no
        // partly filled effect in the list.
        SkillEffect e;
        try {
            const int kind = core::ValueParseTool::ToInt(type[i]);
            const int who = core::ValueParseTool::ToInt(target[i]);
            const int damage = core::ValueParseTool::ToInt(damageType[i]);
            // The three numbers are checked before the casts below, so no effect carries an
            // enumeration value its check does not accept.
            if (!IsSkillEffectType(kind)) {
                skip("effect type " + type[i] + " is unknown");
                continue;
            }
            if (!SkillEffect::IsBuffTargetType(who)) {
                skip("target " + target[i] + " is unknown");
                continue;
            }
            if (!IsDamageType(damage)) {
                skip("damage type " + damageType[i] + " is unknown");
                continue;
            }
            e.skillId = skillId;
            e.effectType = static_cast<SkillEffectType>(kind);
            e.buffTarget = static_cast<SkillEffect::BuffTargetType>(who);
            e.effectInterval = core::ValueParseTool::ToFloat(interval[i]);
            e.effectTime = core::ValueParseTool::ToFloat(time[i]);
            // The one distance for all parsed effects; the strings have no column for it.
            e.effectDis = 4;
            e.damageType = static_cast<skills::DamageType>(damage);
            e.effectValue = core::ValueParseTool::ToFloat(value[i]);
            e.buffProbability = in.probability ? core::ValueParseTool::ToFloat(probability[i]) : 100.0f;
            e.FxName = name[i];
            e.SuperpositionMax = core::ValueParseTool::ToInt(stack[i]);
        } catch (const std::exception& ex) {
            // A number that fails to parse costs only this effect; the loop goes on with the next
            // item.
            skip(ex.what());
            continue;
        }
        out.push_back(std::move(e));
    }
}

bool IsFourDigits(int id) {
    return id >= 1000 && id <= 9999;
}

// The PerfCount and ActionCount rules raise the special id itself for special ids of four
// digits and ids of six characters (the weapon twins 810xxx).
bool RaisesSpecialId(int specialId) {
    // 4005 is raised, but the 40051 it turns into is not, having five digits. The length test
    // counts characters, so a minus sign would count as one.
    return (specialId >= 1 && IsFourDigits(specialId)) || std::to_string(specialId).size() == 6;
}

}  // namespace

// ---- building

RuneSkillData::RuneSkillData() : _buffList(std::make_shared<EffectList>()) {}

// Keeps the first reason only: later failures often follow from the first and would hide it.
void RuneSkillData::Fail(std::string why) {
    if (buildError.empty()) buildError = "rune skill " + _skillId + ": " + std::move(why);
}

// Builds from ids, returning at the first missing record with the reason in buildError and the
// later members left unfilled. The buff and property ids are ignored, so a skill built here has
// neither a function effect list nor a charge record at first.
RuneSkillData::RuneSkillData(std::string skillId, int action, int elementRune, int /*buffRune*/,
                             int /*property*/)
    : _skillId(std::move(skillId)), _buffList(std::make_shared<EffectList>()) {
    // The element and action records come first because their ids together are the key of the
    // skill row.
    if (!ParseElement(elementRune)) return;
    _actionId = action;
    if (!ParseAction()) return;
    const std::shared_ptr<data::RefRuneSkillData> row =
        data::RefRuneSkillDataList::Instance().GetDataByRuneSkillId(_actionData->Id, _elementData->Id);
    if (!row) {
        Fail("no \"RuneSkillData\" row for action " + std::to_string(_actionData->Id) + " and element " +
             std::to_string(_elementData->Id));
        return;
    }
    // ParsePerformance looks up by _performanceId, so the row's id must be stored before the call.
    _functionType = static_cast<data::FunctionType>(row->FunctionType);
    _performanceId = row->PerformanceId;
    if (!ParsePerformance()) return;
    PointerWidth = row->StartSize;
    // Has to run before GetStartBuffList, BaseValues and GetBuffList, which read the pointer sizes
    // and buff strings this writes into the action record. The static cast holds because
    // ParseAction loads a special's record from the special list.
    if (_skillType == RuneSkillType::Special) {
        auto& special = static_cast<data::SpecialRuneData&>(*_actionData);
        _stepTime = special.StepTime;
        ConfigSpecialData(row.get(), special, static_cast<ElementType>(_elementData->Type));
    }
    // An empty LevelUp leaves the skill without charge kinds, and SetPropertyData then reports and
    // changes nothing. "1|3" gives two kinds, applied in that order.
    if (!row->LevelUp.empty()) {
        std::vector<SkillLvlUp> lvls;
        for (const std::string& item : core::SplitKeepEmpty(row->LevelUp, '|')) {
            int n = 0;
            try {
                n = core::ValueParseTool::ToInt(item);
            } catch (const std::exception&) {
                {
                    Fail("\"RuneSkillData\" row " + std::to_string(row->Id) + ", member LevelUp \"" +
                         row->LevelUp + "\" is not numbers joined by '|'");
                    return;
                }
            }
            // Checked before the cast, so that a wrong number in the table stops the build here
            // instead of being silently passed over while charging.
            if (n < 1 || n > 6) {
                Fail("\"RuneSkillData\" row " + std::to_string(row->Id) + ", member LevelUp names " +
                     std::to_string(n) + ", no charge kind");
                return;
            }
            lvls.push_back(static_cast<SkillLvlUp>(n));
        }
        SetSkillLvls(std::move(lvls));
    }
    _specialId = row->SpecialId;
    if (!ParseRuneFx()) return;
    // BaseValues multiplies area sizes and some pointer sizes by this scale, so it must be set
    // before that call.
    InitFxScale = _runeFxData->FxScale;
    // Comes before BaseValues, which reads Duration from the first start effect.
    GetStartBuffList();
    BaseValues();
    InitCD = CD = row->BaseCd;
    DamageType = static_cast<skills::DamageType>(row->DamageType);
    // Element 4004 with action 3003 or 3103 starts from half the usual base damage.
    InitDamage = (elementRune == 4004 && (action == 3003 || action == 3103)) ? 5.0f : 10.0f;
    InitThrust = 10.0f;
    GetBuffList();
    // No charge record exists yet, so Damage, Thrust, FxScale, Distance and Speed simply take
    // their Init values here.
    GetFinalProperty();
}

// Builds from records the caller already has, without any lookup. It stores no _actionId or
// _performanceId, which is why ResetPropertyData tests those ids before loading rows again. A
// property record passed in takes effect at once through GetFinalProperty.
RuneSkillData::RuneSkillData(std::string skillId, std::shared_ptr<data::ElementRuneData> element,
                             std::shared_ptr<data::BuffRuneData> buffRune, data::RuneSkillType type,
                             data::FunctionType functionType, skills::DamageType damageType, float damage,
                             float cd, std::shared_ptr<data::ActionRuneDataBase> action,
                             std::shared_ptr<data::PerformanceRuneDataBase> perf,
                             std::shared_ptr<data::RuneFxData> fxDt,
                             std::shared_ptr<data::PropertyRuneData> property, int special)
    : _skillId(std::move(skillId)),
      _elementData(std::move(element)),
      _skillType(type),
      _functionType(functionType),
      _actionData(std::move(action)),
      _buffRuneData(std::move(buffRune)),
      _specialId(special),
      _performanceData(std::move(perf)),
      _propertyData(std::move(property)),
      _runeFxData(std::move(fxDt)),
      _buffList(std::make_shared<EffectList>()) {
    // A missing record is noted but does not end the build, so the steps below must cope with
    // null. If both are missing, buildError names the effect record.
    if (!_runeFxData) Fail("no effect record");
    if (!_actionData) Fail("no action record");
    // Without an effect record the scale is 0, so sizes multiplied by it in BaseValues become 0 as
    // well.
    InitFxScale = _runeFxData ? _runeFxData->FxScale : 0.0f;
    GetStartBuffList();
    if (_skillType == RuneSkillType::Special) {
        if (const data::SpecialRuneData* s = SpecialAction()) _stepTime = s->StepTime;
    }
    BaseValues();
    DamageType = damageType;
    Damage = damage;
    CD = InitCD = cd;
    InitDamage = 10.0f;
    InitThrust = 10.0f;
    GetBuffList();
    GetFinalProperty();
}

// On failure _elementData is null and buildError is set; the constructor must stop, since later
// lookups read the element's id.
bool RuneSkillData::ParseElement(int rune) {
    _elementData = data::RefElementRuneList::Instance().GetDataByID(rune);
    if (!_elementData) Fail("no \"ElementRune\" row " + std::to_string(rune));
    return _elementData != nullptr;
}

// Picks the skill kind from the action id and loads the matching record. ResetPropertyData calls
// it again to bring back the row that charging replaced, so it works from _actionId and not from
// the record held.
bool RuneSkillData::ParseAction() {
    const int action = _actionId;
    if (action < 1000 || action > 3999) {
        Fail("action rune " + std::to_string(action) + " is outside 1000 to 3999");
        return false;
    }
    // The thousands digit is the kind: 3103 / 1000 gives 3. The range check above limits this to
    // 1, 2 or 3.
    _skillType = static_cast<RuneSkillType>(action / 1000);
    switch (_skillType) {
        case RuneSkillType::Ball:
            _actionData = data::RefFlyRuneDataList::Instance().GetDataByID(action);
            if (!_actionData) Fail("no \"FlyRune\" row " + std::to_string(action));
            break;
        case RuneSkillType::Area:
            _actionData = data::RefAreaRuneList::Instance().GetDataByID(action);
            if (!_actionData) Fail("no \"AreaRune\" row " + std::to_string(action));
            break;
        default:
            _actionData = data::RefSpecialRuneDataList::Instance().GetDataByID(action);
            if (!_actionData) Fail("no \"SpecialRuneData\" row " + std::to_string(action));
            break;
    }
    return _actionData != nullptr;
}

// Loads the record for _performanceId from the list of the skill's kind. Like ParseAction it runs
// while building and again on reset, when it undoes a performance row raised by charging.
bool RuneSkillData::ParsePerformance() {
    switch (_skillType) {
        case RuneSkillType::Area:
            _performanceData = data::RefAreaPerformanceRuneList::Instance().GetDataByID(_performanceId);
            if (!_performanceData) Fail("no \"AreaPerformance\" row " + std::to_string(_performanceId));
            return _performanceData != nullptr;
        case RuneSkillType::Ball:
            _performanceData = data::RefFlyPerformanceRuneList::Instance().GetDataByID(_performanceId);
            if (!_performanceData) Fail("no \"FlyPerformanceRune\" row " + std::to_string(_performanceId));
            return _performanceData != nullptr;
        default:
            // Kinds other than area and ball have no performance record, and that is no error.
            // Code that reads the record must allow for null.
            _performanceData = nullptr;
            return true;
    }
}

// Needs the element and action records, because the row is found by element id, kind name and
// action id.
bool RuneSkillData::ParseRuneFx() {
    // Area skills have an effect record too: their compiler and base values need it.
    if (_skillType != RuneSkillType::Ball && _skillType != RuneSkillType::Special &&
        _skillType != RuneSkillType::Area) {
        _runeFxData = nullptr;
        return true;
    }
    const std::string_view typeName = data::RuneSkillTypeName(_skillType);
    _runeFxData =
        data::RefRuneFxDataList::Instance().GetDataByRune(_elementData->Id, typeName, _actionData->Id);
    if (!_runeFxData)
        Fail("no \"RuneFxData\" row for element " + std::to_string(_elementData->Id) + ", \"" +
             std::string(typeName) + "\", action " + std::to_string(_actionData->Id));
    return _runeFxData != nullptr;
}

// Overwrites parts of the special record with the configured settings for its type and element.
// When no entry matches, the record keeps what its row held.
void RuneSkillData::ConfigSpecialData(const data::RefRuneSkillData* /*row*/, data::SpecialRuneData& special,
                                      data::ElementType elementType) {
    for (const SpecialConfig& c : SpecialConfigTable()) {
        if (static_cast<int>(c.type) != special.Type || c.element != elementType) continue;
        special.SetPointer(static_cast<int>(c.pointer), c.small, c.circle);
        if (c.canStop) special.CanStop = true;
        if (!c.start.empty()) {
            // Start effects without a target go to "0", hit effects below to "1". An entry can
            // override that, as the lightning sprint does to put one hit effect on target "0".
            BuffStrings s = Join(c.start, "0");
            special.SetStartBuff(s.target, s.type, s.time, s.interval, s.damageType, s.value, s.name,
                                 s.stack);
        }
        if (!c.hit.empty()) {
            BuffStrings s = Join(c.hit, "1");
            special.SetHitBuff(s.target, s.type, s.time, s.interval, s.damageType, s.value, s.name, s.stack);
        }
        return;
    }
}

// Puts a new list in place instead of editing the old one, which copies made by CopyFrom may still
// share.
void RuneSkillData::SetSkillLvls(std::vector<SkillLvlUp> lvls) {
    _skillLvls = std::make_shared<std::vector<SkillLvlUp>>(std::move(lvls));
}

// Builds a new list and swaps it in at the end, so an object sharing the old one through CopyFrom
// keeps it unchanged.
void RuneSkillData::GetStartBuffList() {
    auto list = std::make_shared<EffectList>();
    if (_skillType == RuneSkillType::Special) {
        // The special's own effects go in before the function effects below, so when it has any,
        // the first of them sets Duration.
        if (const data::SpecialRuneData* s = SpecialAction(); s && !s->Start_BuffType.empty())
            AppendEffects({"start", nullptr, &s->Start_BuffTarget, &s->Start_BuffType, &s->Start_BuffTime,
                           &s->Start_BuffInterval, &s->Start_BuffDamageType, &s->Start_BuffValue,
                           &s->Start_FxName, &s->Start_Superposition},
                          _skillId, *list);
    }
    // Only these effects have a probability column; the special's pass null and get 100. A buff
    // record on a skill of another function type adds nothing.
    if (_buffRuneData && _functionType == data::FunctionType::Function) {
        const data::BuffRuneData& b = *_buffRuneData;
        AppendEffects({"function", &b.Function_BuffProbability, &b.Function_BuffTarget, &b.Function_BuffType,
                       &b.Function_BuffTime, &b.Function_BuffInterval, &b.Function_BuffDamageType,
                       &b.Function_BuffValue, &b.Function_FxName, &b.Function_Superposition},
                      _skillId, *list);
    }
    _startBuffList = std::move(list);
}

// Starts from an empty list each time, so repeated calls do not pile up knock-backs. A skill with
// no hit effects of its own still gets the knock-back.
void RuneSkillData::GetBuffList() {
    _buffList = std::make_shared<EffectList>();
    if (_skillType == RuneSkillType::Special) {
        if (const data::SpecialRuneData* s = SpecialAction(); s && !s->Hit_BuffType.empty())
            AppendEffects(
                {"hit", nullptr, &s->Hit_BuffTarget, &s->Hit_BuffType, &s->Hit_BuffTime, &s->Hit_BuffInterval,
                 &s->Hit_BuffDamageType, &s->Hit_BuffValue, &s->Hit_FxName, &s->Hit_Superposition},
                _skillId, *_buffList);
    }
    // The knock-back, always last; the hit statement writes its own thrust into it.
    SkillEffect shove;
    shove.effectType = SkillEffectType::WarlockShove;
    shove.effectInterval = 0.0001f;
    shove.effectTime = 1.0f;
    shove.buffProbability = 100.0f;
    shove.SuperpositionMax = 1;
    shove.buffTarget = SkillEffect::BuffTargetType::Beatker;
    // Takes Thrust as it stands at the call, so a change of Thrust reaches this effect only when
    // the list is built again.
    shove.effectValue = Thrust;
    shove.FxName = "HitBack";
    _buffList->push_back(std::move(shove));
}

// Fills InitDistance and InitSpeed from the action record, whose type decides what they hold. Only
// for a ball are they a distance and a speed; for areas and specials they carry a large and a
// small size. A missing record leaves both as they were, except that Appoint still sets the speed
// to 0.
void RuneSkillData::BaseValues() {
    switch (_skillType) {
        case RuneSkillType::Ball:
            if (const data::FlyRuneData* f = FlyAction()) {
                InitDistance = f->Distance;
                InitSpeed = f->Speed;
            }
            break;
        case RuneSkillType::Area:
            if (const data::AreaRune* a = AreaAction()) {
                // A BigSize of 6 with a scale of 1.5 gives 9. The scale is already included here,
                // so GetFinalProperty must not multiply by InitFxScale again.
                InitDistance = a->BigSize * InitFxScale;
                InitSpeed = a->SmallSize * InitFxScale;
            }
            break;
        case RuneSkillType::Special:
            if (const data::SpecialRuneData* s = SpecialAction()) {
                InitDistance = s->Pointer_CircleSize;
                // For straight pointers the small size is used as it is; for others it grows with
                // the effect, so 2 at scale 1.5 becomes 3.
                const bool flat = s->PointerType == static_cast<int>(PT::Direct) ||
                                  s->PointerType == static_cast<int>(PT::Arrow);
                InitSpeed = flat ? s->Pointer_SmallSize : s->Pointer_SmallSize * InitFxScale;
            }
            // The fire jump's first effect lasts 0.4, so Duration is 0.4. With no start effects
            // Duration keeps its earlier value.
            if (_startBuffList && !_startBuffList->empty()) Duration = _startBuffList->front().effectTime;
            break;
        case RuneSkillType::Appoint:
            if (const data::AppointAction* a = AppointActionData())
                InitDistance = static_cast<float>(a->BigSize);
            InitSpeed = 0.0f;
            break;
    }
}

// ---- final values

void RuneSkillData::GetFinalProperty() {
    // These five values start again from their Init values on each call, so charging twice does
    // not add the first charge to the second. The sums further down replace them only when a
    // charge record is present.
    Damage = InitDamage;
    Thrust = InitThrust;
    FxScale = InitFxScale;
    Distance = InitDistance;
    Speed = InitSpeed;
    // The uncharged case, reached after building from ids and after a reset: the final values stay
    // equal to the Init values and the stored property is cleared.
    if (!_propertyData) {
        _property = RuneSkillProperty();
        return;
    }
    const data::PropertyRuneData& p = *_propertyData;
    _property =
        RuneSkillProperty(p.AddCooldown, p.AddDamage, p.AddDuration, p.AddScale, p.AddDistance, p.AddSpeed);
    switch (_skillType) {
        case RuneSkillType::Ball:
            Distance = InitDistance + p.AddDistance;
            Speed = InitSpeed + p.AddSpeed;
            break;
        case RuneSkillType::Area:
            Distance = InitDistance + p.AddDistance;
            // For an area this is the small size, so the scale bonus applies too: 4 with no speed
            // bonus and an AddScale of 0.5 gives 6.
            Speed = (InitSpeed + p.AddSpeed) * (1.0f + p.AddScale);
            break;
        case RuneSkillType::Special: {
            Distance = InitDistance + p.AddDistance;
            const data::SpecialRuneData* s = SpecialAction();
            // The kind and the record can disagree when records are handed in. The speed then gets
            // the plain sum, and Duration and the start effects stay as they are.
            if (!s) {
                core::ReportFault("RuneSkillData.GetFinalProperty",
                                  _skillId + ": a special without a special record");
                Speed = InitSpeed + p.AddSpeed;
                break;
            }
            const int pt = s->PointerType;
            const bool flat = pt == static_cast<int>(PT::Direct) || pt == static_cast<int>(PT::Arrow) ||
                              pt == static_cast<int>(PT::MutiArrow_Angle_15) ||
                              pt == static_cast<int>(PT::MutiArrow_Angle_8);
            Speed = flat ? InitSpeed + p.AddSpeed : (InitSpeed + p.AddSpeed) * (1.0f + p.AddScale);
            if (_startBuffList) {
                if (p.AddDuration != 0.0f)
                    for (SkillEffect& e : *_startBuffList) e.effectTime += p.AddDuration;
                // Read after the loop so that it follows the lengthened effect: 3 with an
                // AddDuration of 0.5 gives 3.5.
                if (!_startBuffList->empty()) Duration = _startBuffList->front().effectTime;
            }
            break;
        }
        case RuneSkillType::Appoint:
            Distance = InitDistance + p.AddDistance;
            // Fixed at 0, so a speed charge has no effect on this kind.
            Speed = 0.0f;
            break;
    }
    // The bonus is added, not multiplied: a scale of 1 with an AddScale of 2.5 ends at 3.5.
    FxScale = InitFxScale + p.AddScale;
    Thrust = InitThrust + p.AddThrust;
    Damage = InitDamage + p.AddDamage;
}

// ---- charging

void RuneSkillData::SetPropertyData(float pressTime, float /*customMaxScale*/) {
    // Turns the time a charge was held into a new bonus record, then recomputes the final values.
    // Without charge kinds nothing changes, not even damage and thrust.
    if (!_skillLvls) {
        core::ReportFault("RuneSkillData.SetPropertyData", _skillId + ": no charge kinds; not charged");
        return;
    }
    // Holding longer than 5 gives nothing more, which also bounds the level below at 4.
    const float t = std::min(pressTime, 5.0f);
    auto p = std::make_shared<data::PropertyRuneData>();
    // Damage and thrust grow whatever kinds are listed. At the full 5, an InitDamage of 10 gains
    // 5, and thrust gains 10.
    p->AddDamage = t * InitDamage * 0.1f;
    p->AddThrust = 2.0f * t;
    // Nearest whole second, ties to the even one, as the level's base.
    const int rounded = static_cast<int>(std::nearbyint(t));
    // Integer division gives level 0 for 0 or 1 seconds, then 1, 2, 3 and 4 for 2, 3, 4 and 5. A
    // hold of 2.5 rounds to 2 and so reaches level 1.
    const int level = std::min(rounded, 5) * 4 / 5;
    for (SkillLvlUp kind : *_skillLvls) {
        switch (kind) {
            case SkillLvlUp::Size:
                // Uses the record's own scale, not InitFxScale, so a size bonus added by CopyFrom
                // does not enlarge the charge. A full charge at scale 1 adds 2.5.
                p->AddScale = 0.5f * t * (_runeFxData ? _runeFxData->FxScale : 0.0f);
                break;
            case SkillLvlUp::Distance:
                // A tenth of the base per second: a distance of 12 held for 5 gains 6.
                p->AddDistance = t * InitDistance * 0.1f;
                break;
            case SkillLvlUp::Speed:
                p->AddSpeed = t * InitSpeed * 0.1f;
                break;
            case SkillLvlUp::PerfCount:
                if (RaisesSpecialId(_specialId)) {
                    // Appends a digit from 1 to 5, so 4003 at level 4 becomes 40035.
                    // ResetPropertyData removes it again by dividing by 10.
                    _specialId = _specialId * 10 + 1 + level;
                } else if (_skillType == RuneSkillType::Ball) {
                    // Counts from _performanceId, which charging never changes, so the same level
                    // always leads to the same row. With id 1201, level 3 asks for 1204. If that
                    // row does not exist, the record in use stays.
                    const int id = _performanceId + level;
                    if (auto row = data::RefFlyPerformanceRuneList::Instance().GetDataByID(id))
                        _performanceData = row;
                    else
                        core::ReportFault("RuneSkillData.SetPropertyData",
                                          _skillId + ": no \"FlyPerformanceRune\" row " + std::to_string(id));
                }
                break;
            case SkillLvlUp::ActionCount:
                if (RaisesSpecialId(_specialId)) {
                    _specialId = std::stoi(std::to_string(_specialId).substr(0, 4)) * 10 + 1 + level;
                } else if (_skillType == RuneSkillType::Ball && _actionData) {
                    // Each level moves ten rows on, so 1001 at level 2 asks for 1021. The count
                    // starts from the record now held, which this step replaces, so
                    // ResetPropertyData must restore the original before the next charge.
                    const int id = _actionData->Id + 10 * level;
                    if (auto row = data::RefFlyRuneDataList::Instance().GetDataByID(id))
                        _actionData = row;
                    else
                        core::ReportFault("RuneSkillData.SetPropertyData",
                                          _skillId + ": no \"FlyRune\" row " + std::to_string(id));
                }
                break;
            default:
                break;
        }
    }
    // The record must be in place before GetFinalProperty reads it, and GetBuffList comes last so
    // that the knock-back carries the charged Thrust.
    _propertyData = std::move(p);
    GetFinalProperty();
    GetBuffList();
}

// Returns the skill to its uncharged values after a cast. Calling it on a skill that was not
// charged loads the same rows again and leaves a four-digit special id alone.
void RuneSkillData::ResetPropertyData() {
    if (!_skillLvls) {
        core::ReportFault("RuneSkillData.ResetPropertyData", _skillId + ": no charge kinds");
        return;
    }
    _propertyData = nullptr;
    // Drops the digit added by charging: 40035 / 10 gives 4003.
    if (_specialId > 9999) _specialId /= 10;
    for (SkillLvlUp kind : *_skillLvls) {
        // Only the kinds that swap records need a lookup. An id of 0 means there is no row to
        // load, so the record held stays in use.
        if (kind == SkillLvlUp::ActionCount && _actionId != 0) ParseAction();
        if (kind == SkillLvlUp::PerfCount && _performanceId != 0) ParsePerformance();
    }
    // With the charge record gone this copies the Init values back into the final ones.
    GetFinalProperty();
}

bool RuneSkillData::HasLevelUp(SkillLvlUp type) const {
    if (!_skillLvls) return false;
    for (SkillLvlUp k : *_skillLvls)
        if (k == type) return true;
    return false;
}

// ---- copying

void RuneSkillData::CopyFrom(const RuneSkillData& dt, float addBaseSize, float addBaseRange,
                             float addBaseThrust, float addBaseDamage, float addBaseSpeed) {
    // Takes over another skill's state and applies bonuses to the Init values only. The final
    // values are copied as they are, so the bonuses show once GetFinalProperty runs. Records and
    // lists are shared with the source through their pointers, not duplicated.
    _skillLvls = dt._skillLvls;
    DamageType = dt.DamageType;
    Damage = dt.Damage;
    CD = dt.CD;
    FxScale = dt.FxScale;
    Distance = dt.Distance;
    Duration = dt.Duration;
    Speed = dt.Speed;
    InitCD = dt.InitCD;
    InitCritical = dt.InitCritical;
    InitDuration = dt.InitDuration;
    _skillId = dt._skillId;
    _elementData = dt._elementData;
    _skillType = dt._skillType;
    _functionType = dt._functionType;
    _actionData = dt._actionData;
    _buffRuneData = dt._buffRuneData;
    _stepTime = dt._stepTime;
    _specialId = dt._specialId;
    _performanceData = dt._performanceData;
    _propertyData = dt._propertyData;
    _runeFxData = dt._runeFxData;
    _property = dt._property;
    _startBuffList = dt._startBuffList;
    _buffList = dt._buffList;
    _performanceId = dt._performanceId;
    _actionId = dt._actionId;
    // Damage, range, speed and thrust bonuses are fractions, so 0.2 turns 10 into 12, while the
    // size bonus is added as it is: 1 becomes 1.2.
    InitDamage = dt.InitDamage * (1.0f + addBaseDamage);
    InitFxScale = dt.InitFxScale + addBaseSize;
    InitDistance = dt.InitDistance * (1.0f + addBaseRange);
    InitSpeed = dt.InitSpeed * (1.0f + addBaseSpeed);
    InitThrust = dt.InitThrust * (1.0f + addBaseThrust);
    // A copy of a failed build counts as failed too, with the same reason.
    buildError = dt.buildError;
}

// ---- queries

const data::FlyRuneData* RuneSkillData::FlyAction() const {
    // Like the other record queries below, gives null both when no record is held and when it is
    // of another kind, so each caller has to test the result.
    return dynamic_cast<const data::FlyRuneData*>(_actionData.get());
}
const data::AreaRune* RuneSkillData::AreaAction() const {
    return dynamic_cast<const data::AreaRune*>(_actionData.get());
}
const data::SpecialRuneData* RuneSkillData::SpecialAction() const {
    return dynamic_cast<const data::SpecialRuneData*>(_actionData.get());
}
const data::AppointAction* RuneSkillData::AppointActionData() const {
    return dynamic_cast<const data::AppointAction*>(_actionData.get());
}
const data::FlyPerformanceRuneData* RuneSkillData::FlyPerformance() const {
    return dynamic_cast<const data::FlyPerformanceRuneData*>(_performanceData.get());
}
const data::AreaPerformanceRune* RuneSkillData::AreaPerformance() const {
    return dynamic_cast<const data::AreaPerformanceRune*>(_performanceData.get());
}

namespace {

// This and the three tests after it accept null and answer false, so the queries can pass a record
// in without checking it first.
bool IsSelfArea(const data::AreaRune* a) {
    return a && a->AreaType == static_cast<int>(data::AreaType::SelfArea);
}
bool IsSectorOrRectangle(const data::AreaRune* a) {
    return a && (a->Type == static_cast<int>(data::AreaActionType::Sector) ||
                 a->Type == static_cast<int>(data::AreaActionType::Rectangle));
}
bool PerfIs(const data::AreaPerformanceRune* p, data::AreaPerfType type) {
    return p && p->Type == static_cast<int>(type);
}
bool SpecialIs(const data::SpecialRuneData* s, SpecialRuneType type) {
    return s && s->Type == static_cast<int>(type);
}

}  // namespace

// For a special the answer is its CanStop flag. An area must be centred on the caster and also
// have the Continue performance; a ball never qualifies.
bool RuneSkillData::IsContinue() const {
    if (_skillType == RuneSkillType::Special) return SpecialAction() && SpecialAction()->CanStop;
    if (_skillType == RuneSkillType::Area)
        return IsSelfArea(AreaAction()) && PerfIs(AreaPerformance(), data::AreaPerfType::Continue);
    return false;
}

// A shield locks only when it can be stopped, as the ice one is configured, while a sprint always
// does. Areas lock only for sectors and rectangles around the caster that fire several shots or
// run on.
bool RuneSkillData::LockSkill() const {
    if (_skillType == RuneSkillType::Special) {
        const data::SpecialRuneData* s = SpecialAction();
        return SpecialIs(s, SpecialRuneType::Sprint) || (SpecialIs(s, SpecialRuneType::Shield) && s->CanStop);
    }
    if (_skillType == RuneSkillType::Area) {
        const data::AreaPerformanceRune* p = AreaPerformance();
        return IsSelfArea(AreaAction()) && IsSectorOrRectangle(AreaAction()) &&
               (PerfIs(p, data::AreaPerfType::MultiShot) || PerfIs(p, data::AreaPerfType::Continue));
    }
    return false;
}

bool RuneSkillData::IsJump() const {
    return _skillType == RuneSkillType::Special && SpecialIs(SpecialAction(), SpecialRuneType::Jump);
}

// Lists what cannot be reflected, so anything else can, including a special or area whose record
// is missing.
bool RuneSkillData::CanReflect() const {
    if (_skillType == RuneSkillType::Special) {
        const data::SpecialRuneData* s = SpecialAction();
        return !(SpecialIs(s, SpecialRuneType::Jump) || SpecialIs(s, SpecialRuneType::Landmine) ||
                 SpecialIs(s, SpecialRuneType::Sprint) || SpecialIs(s, SpecialRuneType::Shield));
    }
    if (_skillType == RuneSkillType::Area) return !PerfIs(AreaPerformance(), data::AreaPerfType::Continue);
    return true;
}

// A missing record answers false, so the caller is then treated as needing to turn.
bool RuneSkillData::CheckUnNeedTurn() const {
    switch (_skillType) {
        case RuneSkillType::Ball: {
            const data::FlyRuneData* f = FlyAction();
            return f && (f->Type == 3 || f->Type == 5);
        }
        case RuneSkillType::Special: {
            const data::SpecialRuneData* s = SpecialAction();
            return s && (s->PointerType == static_cast<int>(PT::SelfCircle) ||
                         s->PointerType == static_cast<int>(PT::FixedArrow) ||
                         s->PointerType == static_cast<int>(PT::FixedSquare));
        }
        case RuneSkillType::Area:
            return AreaAction() && AreaAction()->Type == static_cast<int>(data::AreaActionType::Circle);
        default:
            return false;
    }
}

// Gives 0 for anything without a running time of its own, which includes every ball. For a special
// that can stop, it is the Duration taken from the first start effect.
float RuneSkillData::GetDuration() const {
    if (_skillType == RuneSkillType::Area) {
        const data::AreaRune* a = AreaAction();
        const data::AreaPerformanceRune* p = AreaPerformance();
        // Each shot counts for 0.4, so five shots take 2.
        if (IsSelfArea(a) && IsSectorOrRectangle(a) && PerfIs(p, data::AreaPerfType::MultiShot))
            return static_cast<float>(p->Count) * 0.4f;
        if (PerfIs(p, data::AreaPerfType::Continue) && IsSectorOrRectangle(a)) return p->Duration;
        return 0.0f;
    }
    if (_skillType == RuneSkillType::Special && SpecialAction() && SpecialAction()->CanStop) return Duration;
    return 0.0f;
}

// Differs from GetDuration only in leaving out multi-shot areas, which give 0 here.
float RuneSkillData::GetContinueDuration() const {
    if (_skillType == RuneSkillType::Area) {
        const data::AreaPerformanceRune* p = AreaPerformance();
        if (PerfIs(p, data::AreaPerfType::Continue) && IsSectorOrRectangle(AreaAction())) return p->Duration;
        return 0.0f;
    }
    if (_skillType == RuneSkillType::Special && SpecialAction() && SpecialAction()->CanStop) return Duration;
    return 0.0f;
}

// Covers skills that fire several shots: areas around the caster at 0.4 a shot, as in GetDuration,
// and multi-shot specials at their own interval, where 3 shots at 0.2 give 0.6.
float RuneSkillData::GetMoveButRotateTime() const {
    if (_skillType == RuneSkillType::Area) {
        const data::AreaRune* a = AreaAction();
        const data::AreaPerformanceRune* p = AreaPerformance();
        if (IsSelfArea(a) && IsSectorOrRectangle(a) && PerfIs(p, data::AreaPerfType::MultiShot))
            return static_cast<float>(p->Count) * 0.4f;
        return 0.0f;
    }
    if (_skillType == RuneSkillType::Special) {
        const data::SpecialRuneData* s = SpecialAction();
        if (SpecialIs(s, SpecialRuneType::MutipleShot))
            return static_cast<float>(s->Mutiple) * s->MutipleInterval;
    }
    return 0.0f;
}

std::string RuneSkillData::ToString() const {
    // All three records are read below, so one missing is reported instead. Skills built from ids
    // as specials have no performance record and therefore take this path.
    if (!_elementData || !_actionData || !_performanceData)
        return core::FailWith<std::string>("RuneSkillData.ToString",
                                           _skillId + ": needs element, action and performance records", "");
    std::string text;
    text.append("形状符文id = ").append(std::to_string(_elementData->Id)).append("\n");
    text.append("类型符文id = ").append(data::RuneSkillTypeName(_skillType)).append("\n");
    text.append("行为符文id = ").append(std::to_string(_actionData->Id)).append("\n");
    text.append("表现符文id = ").append(std::to_string(_performanceData->Id)).append("\n");
    return text;
}

}  // namespace skills
