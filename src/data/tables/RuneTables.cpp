/*
 * Turns the JSON rows of the rune tables into typed records and answers lookups on them. AddRows
 * builds one record per row, lets the record's Read fill it by member name, asks its Unusable for
 * a reason to drop it, and only then stores it and calls the table's OnRowAdded. Lookups return a
 * null pointer when no row matches. A long skill id is first split into an action id and an
 * element id, either by a process-wide definition source or by cutting digits, so a source has to
 * be set before the lookups that should use it.
 */
#include "data/tables/RuneTables.h"

#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace data {

// The views point at string literals, so they stay valid for the whole run and need no copy. The
// names are also the form in which RuneFxData rows carry their skill type as text.
std::string_view RuneSkillTypeName(RuneSkillType type) {
    switch (type) {
        case RuneSkillType::Ball:
            return "Ball";
        case RuneSkillType::Area:
            return "Area";
        case RuneSkillType::Special:
            return "Special";
        case RuneSkillType::Appoint:
            return "Appoint";
    }
    // Reached only by a value cast from a number outside the four enumerators.
    return "";
}

// ---- records

void ActionRuneDataBase::ReadAdditions(RowReader& in) {
    // Shared by the action records that call it from their own Read. The distance member is AddDis
    // here, while the performance and property records spell it AddDistance, so the JSON names are
    // not interchangeable.
    in.Float("AddDamage", AddDamage);
    in.Float("AddCritical", AddCritical);
    in.Float("AddScale", AddScale);
    in.Float("AddDis", AddDis);
    in.Float("AddSpeed", AddSpeed);
    in.Float("AddCooldown", AddCooldown);
}

void FlyRuneData::Read(RowReader& in) {
    in.Int("Id", Id);
    in.Int("Type", Type);
    in.Float("Speed", Speed);
    in.Float("ChainSpeed", ChainSpeed);
    in.Float("DivisionSpeed", DivisionSpeed);
    in.Float("Distance", Distance);
    in.Int("Count", Count);
    ReadAdditions(in);
}

// An empty text means the row is usable; anything else becomes the reason in the load log and
// AddRows drops the row. Type 5 passes, while 0 and 6 are both refused.
std::string FlyRuneData::Unusable() const {
    if (Type < 1 || Type > 5)
        return "member Type: flight path " + std::to_string(Type) + " cannot be compiled (1 to 5 only)";
    return {};
}

void AreaRune::Read(RowReader& in) {
    in.Int("Id", Id);
    // The constructor's argument is named actionType; the property it fills is Type. A row
    // may give either (Type wins when it gives both).
    const bool byConstructor = in.Has("actionType");
    // Read before Type, so that when a row gives both, the later read of Type overwrites this
    // value. With actionType 2 and Type 3 the record ends with 3; with actionType alone it ends
    // with 2.
    if (byConstructor) in.Int("actionType", Type);
    in.Int("AreaType", AreaType);
    in.Float("StartTime", StartTime);
    in.Float("SmallSize", SmallSize);
    in.Float("BigSize", BigSize);
    // Skipped only when actionType is the sole source, so the value taken from it stands. A row
    // with neither name still goes through this read.
    if (!byConstructor || in.Has("Type")) in.Int("Type", Type);
    ReadAdditions(in);
}

// The check looks at the step count held before the call, not at the new value, and it only logs:
// the new value is stored in either case.
void SpecialRuneData::SetMaxSkillStep(int value) {
    if (maxSkillStep == 2) engine::Debug::LogError(std::to_string(value) + "???????????");
    maxSkillStep = value;
}

// Every parameter is a text, so two swapped arguments compile without a complaint; keep the order
// target, type, time, interval, damage type, value, effect name, superposition.
// Start_FxDescription is not among them and keeps its value.
void SpecialRuneData::SetStartBuff(std::string target, std::string type, std::string time,
                                   std::string interval, std::string damageType, std::string value,
                                   std::string fxName, std::string superposition) {
    Start_BuffTarget = std::move(target);
    Start_BuffType = std::move(type);
    Start_BuffTime = std::move(time);
    Start_BuffInterval = std::move(interval);
    Start_BuffDamageType = std::move(damageType);
    Start_BuffValue = std::move(value);
    Start_FxName = std::move(fxName);
    Start_Superposition = std::move(superposition);
}

// Same parameter order as SetStartBuff, applied to the Hit_ members. Hit_FxDescription is likewise
// left as it was.
void SpecialRuneData::SetHitBuff(std::string target, std::string type, std::string time, std::string interval,
                                 std::string damageType, std::string value, std::string fxName,
                                 std::string superposition) {
    Hit_BuffTarget = std::move(target);
    Hit_BuffType = std::move(type);
    Hit_BuffTime = std::move(time);
    Hit_BuffInterval = std::move(interval);
    Hit_BuffDamageType = std::move(damageType);
    Hit_BuffValue = std::move(value);
    Hit_FxName = std::move(fxName);
    Hit_Superposition = std::move(superposition);
}

// Sets the same three pointer members that CopyFrom hands to the constructor, so they are part of
// what a copied row carries.
void SpecialRuneData::SetPointer(int pointerType, float pointer_SmallSize, float pointer_CircleSize) {
    PointerType = pointerType;
    Pointer_SmallSize = pointer_SmallSize;
    Pointer_CircleSize = pointer_CircleSize;
}

void SpecialRuneData::Read(RowReader& in) {
    in.Int("Id", Id);
    in.Int("Type", Type);
    in.Float("Duration", Duration);
    in.Int("PointerType", PointerType);
    in.Float("Pointer_SmallSize", Pointer_SmallSize);
    in.Float("Pointer_CircleSize", Pointer_CircleSize);
    // The value passes through a local so that the setter, with its log check, runs only when the
    // row really changes the step count. A row that lacks the member or repeats the current value
    // leaves the local equal and skips the call.
    int step = maxSkillStep;
    in.Int("MaxSkillStep", step);
    if (step != maxSkillStep) SetMaxSkillStep(step);
    in.Float("StepTime", StepTime);
    in.Int("Mutiple", Mutiple);
    in.Float("MutipleInterval", MutipleInterval);
    in.Bool("CanStop", CanStop);
    in.Text("Start_BuffTarget", Start_BuffTarget);
    in.Text("Start_BuffType", Start_BuffType);
    in.Text("Start_BuffTime", Start_BuffTime);
    in.Text("Start_BuffInterval", Start_BuffInterval);
    in.Text("Start_BuffDamageType", Start_BuffDamageType);
    in.Text("Start_BuffValue", Start_BuffValue);
    in.Text("Start_FxName", Start_FxName);
    in.Text("Start_Superposition", Start_Superposition);
    in.Text("Start_FxDescription", Start_FxDescription);
    in.Text("Hit_BuffTarget", Hit_BuffTarget);
    in.Text("Hit_BuffType", Hit_BuffType);
    in.Text("Hit_BuffTime", Hit_BuffTime);
    in.Text("Hit_BuffInterval", Hit_BuffInterval);
    in.Text("Hit_BuffDamageType", Hit_BuffDamageType);
    in.Text("Hit_BuffValue", Hit_BuffValue);
    in.Text("Hit_FxName", Hit_FxName);
    in.Text("Hit_Superposition", Hit_Superposition);
    in.Text("Hit_FxDescription", Hit_FxDescription);
    ReadAdditions(in);
}

// The part shared by the fly and area performance rows; each of them calls this first and then
// reads its own members.
void PerformanceRuneDataBase::ReadBase(RowReader& in) {
    in.Int("Id", Id);
    in.Float("AddDamage", AddDamage);
    in.Float("AddCritical", AddCritical);
    in.Float("AddScale", AddScale);
    in.Float("AddDistance", AddDistance);
    in.Float("AddSpeed", AddSpeed);
    in.Float("AddCooldown", AddCooldown);
}

void FlyPerformanceRuneData::Read(RowReader& in) {
    ReadBase(in);
    in.Text("CheckLayer", CheckLayer);
    in.Int("Type", Type);
    in.Int("Count", Count);
    in.Int("Frequency", Frequency);
    in.Int("AcrossCount", AcrossCount);
}

// Guards against rows whose split or chain would produce more sub-skills than kMaxSubSkills. Types
// other than Division and Chain are not limited here.
std::string FlyPerformanceRuneData::Unusable() const {
    if (Type == static_cast<int>(FlyPerformanceType::Division)) {
        // c + c^2 + ... + c^f pieces, counted until it passes the cap.
        long long total = 0, level = 1;
        // Each round adds one level of the split tree: Count 3 and Frequency 3 give 3, then 3 + 9
        // = 12, then 12 + 27 = 39 pieces. Stopping as soon as the cap is passed keeps a large
        // Count or Frequency from growing the numbers further. A Frequency of 0 runs no round, so
        // the total stays 0 and the row passes.
        for (int f = 0; f < Frequency && total <= kMaxSubSkills; ++f) {
            level *= Count;
            total += level;
        }
        // Exactly kMaxSubSkills pieces are still accepted. When the loop stopped early the total
        // is only partial, which is why the message names Count and Frequency and not the total.
        if (total > kMaxSubSkills)
            return "members Count/Frequency: a split tree of " + std::to_string(Count) + " pieces over " +
                   std::to_string(Frequency) + " levels passes " + std::to_string(kMaxSubSkills) +
                   " sub-skills";
    }
    // A chain makes one sub-skill per hop, so its length is compared directly, without the sum a
    // split needs.
    if (Type == static_cast<int>(FlyPerformanceType::Chain) && Frequency > kMaxSubSkills)
        return "member Frequency: a chain of " + std::to_string(Frequency) + " hops passes " +
               std::to_string(kMaxSubSkills) + " sub-skills";
    return {};
}

void AreaPerformanceRune::Read(RowReader& in) {
    ReadBase(in);
    in.Int("Type", Type);
    in.Float("Duration", Duration);
    in.Int("Count", Count);
}

// For area rows the number of hops is in Count, whereas fly rows keep it in Frequency. A chain of
// exactly kMaxSubSkills hops is accepted.
std::string AreaPerformanceRune::Unusable() const {
    if (Type == static_cast<int>(AreaPerfType::Chain) && Count > kMaxSubSkills)
        return "member Count: a chain of " + std::to_string(Count) + " hops passes " +
               std::to_string(kMaxSubSkills) + " sub-skills";
    return {};
}

void ElementRuneData::Read(RowReader& in) {
    in.Int("Id", Id);
    in.Int("Type", Type);
}

// Takes the probability ahead of the eight values that SpecialRuneData's buff setters take, in
// otherwise the same order. All nine are texts, so the compiler cannot catch a swapped pair.
// Damage_FxDescription is not set here.
void BuffRuneData::SetDamageBuff(std::string probability, std::string target, std::string type,
                                 std::string time, std::string interval, std::string damageType,
                                 std::string value, std::string fxName, std::string superposition) {
    Damage_BuffProbability = std::move(probability);
    Damage_BuffTarget = std::move(target);
    Damage_BuffType = std::move(type);
    Damage_BuffTime = std::move(time);
    Damage_BuffInterval = std::move(interval);
    Damage_BuffDamageType = std::move(damageType);
    Damage_BuffValue = std::move(value);
    Damage_FxName = std::move(fxName);
    Damage_Superposition = std::move(superposition);
}

// The counterpart of SetDamageBuff for the Function_ members, with the same nine arguments in the
// same order. One row can hold both buffs, since neither setter touches the other's members.
void BuffRuneData::SetFunctionBuff(std::string probability, std::string target, std::string type,
                                   std::string time, std::string interval, std::string damageType,
                                   std::string value, std::string fxName, std::string superposition) {
    Function_BuffProbability = std::move(probability);
    Function_BuffTarget = std::move(target);
    Function_BuffType = std::move(type);
    Function_BuffTime = std::move(time);
    Function_BuffInterval = std::move(interval);
    Function_BuffDamageType = std::move(damageType);
    Function_BuffValue = std::move(value);
    Function_FxName = std::move(fxName);
    Function_Superposition = std::move(superposition);
}

void BuffRuneData::Read(RowReader& in) {
    in.Int("Id", Id);
    in.Text("Damage_BuffProbability", Damage_BuffProbability);
    in.Text("Damage_BuffTarget", Damage_BuffTarget);
    in.Text("Damage_BuffType", Damage_BuffType);
    in.Text("Damage_BuffTime", Damage_BuffTime);
    in.Text("Damage_BuffInterval", Damage_BuffInterval);
    in.Text("Damage_BuffDamageType", Damage_BuffDamageType);
    in.Text("Damage_BuffValue", Damage_BuffValue);
    in.Text("Damage_FxName", Damage_FxName);
    in.Text("Damage_Superposition", Damage_Superposition);
    in.Text("Damage_FxDescription", Damage_FxDescription);
    in.Text("Function_BuffProbability", Function_BuffProbability);
    in.Text("Function_BuffTarget", Function_BuffTarget);
    in.Text("Function_BuffType", Function_BuffType);
    in.Text("Function_BuffTime", Function_BuffTime);
    in.Text("Function_BuffInterval", Function_BuffInterval);
    in.Text("Function_BuffDamageType", Function_BuffDamageType);
    in.Text("Function_BuffValue", Function_BuffValue);
    in.Text("Function_FxName", Function_FxName);
    in.Text("Function_Superposition", Function_Superposition);
    in.Text("Function_FxDescription", Function_FxDescription);
}

// Reads its own list instead of using ReadBase: property rows have no AddCritical, but do have
// AddDuration and AddThrust.
void PropertyRuneData::Read(RowReader& in) {
    in.Int("Id", Id);
    in.Float("AddDamage", AddDamage);
    in.Float("AddScale", AddScale);
    in.Float("AddDistance", AddDistance);
    in.Float("AddSpeed", AddSpeed);
    in.Float("AddCooldown", AddCooldown);
    in.Float("AddDuration", AddDuration);
    in.Float("AddThrust", AddThrust);
}

// Element, RuneSkillType and Action together are the key that GetDataByRune searches by; Id is the
// separate key of GetDataByID.
void RuneFxData::Read(RowReader& in) {
    in.Text("Cast", Cast);
    in.Text("Projectile", Projectile);
    in.Text("Hit", Hit);
    in.Float("Delay", Delay);
    in.Float("FxDelay", FxDelay);
    in.Text("Animation", Animation);
    in.Text("Position", Position);
    in.Int("SkillTarget", SkillTarget);
    in.Float("FxScale", FxScale);
    in.Int("Id", Id);
    in.Int("Element", Element);
    in.Text("RuneSkillType", RuneSkillType);
    in.Int("Action", Action);
    in.Text("AoeTag", AoeTag);
    in.Text("ChargeFx", ChargeFx);
    in.Text("FxSound", FxSound);
    in.Text("HitSound", HitSound);
}

void RefRune::Read(RowReader& in) {
    in.Int("itemId", itemId);
    in.Text("displayName", displayName);
    in.Text("description", description);
    in.Text("runeIcon", runeIcon);
    in.Int("runeValue", runeValue);
    // Decides which of RefRuneList's sublists the row joins. It has to be filled before OnRowAdded
    // runs, which AddRows ensures by calling Read first.
    in.Int("runeType", runeType);
    in.Int("baseRune", baseRune);
    in.Int("quality", quality);
}

// A row can be found by Id or by the pair of ActionId and ElementId. BuffIcon read here may later
// be replaced by the lookup that takes a skill id text.
void RefRuneSkillData::Read(RowReader& in) {
    in.Int("Id", Id);
    in.Text("Name", Name);
    in.Text("Desc", Desc);
    in.Int("FunctionType", FunctionType);
    in.Int("DamageType", DamageType);
    in.Float("DamageValue", DamageValue);
    in.Float("BaseCd", BaseCd);
    in.Int("ActionId", ActionId);
    in.Int("ElementId", ElementId);
    in.Int("PerformanceId", PerformanceId);
    in.Int("SpecialId", SpecialId);
    in.Text("Icon", Icon);
    in.Text("IconElement", IconElement);
    in.Int("DisenchantPrice", DisenchantPrice);
    in.Int("Thrust", Thrust);
    in.Int("Anger", Anger);
    in.Float("CastShakeDelay", CastShakeDelay);
    in.Float("CastShakeTime", CastShakeTime);
    in.Float("CastShakePower", CastShakePower);
    in.Float("FireShakeDelay", FireShakeDelay);
    in.Float("FireShakeTime", FireShakeTime);
    in.Float("FireShakePower", FireShakePower);
    in.Float("HitShakeDelay", HitShakeDelay);
    in.Float("HitShakeTime", HitShakeTime);
    in.Float("HitShakePower", HitShakePower);
    in.Text("Tag", Tag);
    in.Text("BuffIcon", BuffIcon);
    in.Int("HitCount", HitCount);
    in.Text("CheckLayer", CheckLayer);
    in.Text("LevelUp", LevelUp);
    in.Float("StartSize", StartSize);
}

// ---- tables

template <class T, class Row>
void RuneRowTable<T, Row>::AddRows(const nlohmann::json& rows, TableLoadLog& log) {
    // The callback captures nothing and gets the table back through the context pointer, so the
    // type cast to inside must stay the type of the pointer passed as the last argument.
    ForEachRowObject(
        rows, log,
        [](const nlohmann::json& obj, int index, TableLoadLog& lg, void* ctx) {
            auto* self = static_cast<RuneRowTable<T, Row>*>(ctx);
            auto row = std::make_shared<Row>();
            RowReader reader(obj, index, lg);
            row->Read(reader);
            // Checked after Read, since the limits apply to the filled values. A refused row is
            // logged with its index and skipped, and the rows after it still load.
            if (std::string why = row->Unusable(); !why.empty()) {
                lg.Fault("row " + std::to_string(index) + ", " + why + "; left out");
                return;
            }
            // The row enters the full list before the hook sees it. Both get the same shared
            // pointer, so a sublist filled by the hook refers to the same object and not to a
            // copy.
            self->refList.push_back(row);
            self->OnRowAdded(row);
        },
        this);
}

// AddRows is defined in this source file and not in the header, so each table type needs its
// instantiation here, after the definition. A new table without one fails at link time.
template class RuneRowTable<RefRuneList, RefRune>;
template class RuneRowTable<RefRuneSkillDataList, RefRuneSkillData>;
template class RuneRowTable<RefRuneFxDataList, RuneFxData>;
template class RuneRowTable<RefElementRuneList, ElementRuneData>;
template class RuneRowTable<RefFlyRuneDataList, FlyRuneData>;
template class RuneRowTable<RefFlyPerformanceRuneList, FlyPerformanceRuneData>;
template class RuneRowTable<RefAreaRuneList, AreaRune>;
template class RuneRowTable<RefAreaPerformanceRuneList, AreaPerformanceRune>;
template class RuneRowTable<RefSpecialRuneDataList, SpecialRuneData>;
template class RuneRowTable<RefBuffRuneDataList, BuffRuneData>;
template class RuneRowTable<RefPropertyRuneList, PropertyRuneData>;

// Sorts each accepted rune into the sublist of its type, in load order. A type outside the four
// cases joins no sublist, but the row is still in refList and can be found by GetDataByID.
void RefRuneList::OnRowAdded(const std::shared_ptr<RefRune>& row) {
    switch (static_cast<RuneType>(row->runeType)) {
        case RuneType::Element:
            ElementDataList.push_back(row);
            break;
        case RuneType::BuffRune:
            BuffRuneList.push_back(row);
            break;
        case RuneType::Action:
            ActionList.push_back(row);
            break;
        case RuneType::Property:
            PropertyList.push_back(row);
            break;
        default:
            break;
    }
}

// Rune rows name their id itemId, unlike the other tables here, which match on Id.
std::shared_ptr<RefRune> RefRuneList::GetDataByID(int id) const {
    return FindFirst([id](const RefRune& r) { return r.itemId == id; });
}

std::shared_ptr<RefRuneSkillData> RefRuneSkillDataList::GetDataByID(int id) const {
    return FindFirst([id](const RefRuneSkillData& r) { return r.Id == id; });
}

// Both ids must match. The arguments are the action first and the element second, the reverse of
// the order in RuneSkillIds, and as both are plain ints a swap would compile and find the wrong
// row or none.
std::shared_ptr<RefRuneSkillData> RefRuneSkillDataList::GetDataByRuneSkillId(int actionId,
                                                                             int elementId) const {
    return FindFirst(
        [=](const RefRuneSkillData& r) { return r.ElementId == elementId && r.ActionId == actionId; });
}

namespace {

// A static inside a function is created on first use, so the source can be set even while other
// globals are still being initialised. There is one source for the whole process, not one per
// table.
RefRuneSkillDataList::DefinitionSource& Source() {
    static RefRuneSkillDataList::DefinitionSource source;
    return source;
}

// Accepts a text only when all of it is one decimal int. "0012" gives 12 and "-5" gives -5, while
// "12a", "+5", " 5", the empty text and a number too large for int give nothing.
std::optional<int> DecimalInt(std::string_view text) {
    int value = 0;
    if (text.empty()) return std::nullopt;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// Replaces the source for all later lookups. Passing an empty function brings back the cutting of
// digits.
void RefRuneSkillDataList::SetDefinitionSource(DefinitionSource source) {
    Source() = std::move(source);
}

// Accepts two forms of id. Up to eight characters are the row's own Id in decimal; nine or more
// describe the action and the element the skill is made of, and the row is searched by that pair.
std::shared_ptr<RefRuneSkillData> RefRuneSkillDataList::GetDataByRuneSkillId(std::string_view id) {
    // The limit is what tells the forms apart: "10012003" has eight characters and is looked up as
    // the single number 10012003, while "100120030007" is split.
    if (id.size() < 9) {
        const std::optional<int> number = DecimalInt(id);
        if (!number) {
            engine::Debug::LogError("RuneSkillData: skill id \"" + std::string(id) + "\" is no number");
            return nullptr;
        }
        return GetDataByID(*number);
    }
    std::optional<RuneSkillIds> ids;
    if (Source()) {
        // Once a source is set it alone decides. When it returns nothing the lookup ends with null
        // and the digits are not tried.
        ids = Source()(id);
    } else if (id.size() >= 8) {
        // The first four characters are the action and the next four the element: "100120030007"
        // gives action 1001 and element 2003, and the remaining "0007" is ignored.
        const std::optional<int> action = DecimalInt(id.substr(0, 4));
        const std::optional<int> element = DecimalInt(id.substr(4, 4));
        // The element comes first in this initialiser. The buff rune id is left unset, so a skill
        // found by cutting digits keeps its row's BuffIcon. If either part is no number, ids stays
        // empty.
        if (action && element) ids = RuneSkillIds{*element, *action, std::nullopt};
    }
    // Unlike a short id that is no number, a long id that cannot be split returns null without a
    // log entry.
    if (!ids) return nullptr;
    std::shared_ptr<RefRuneSkillData> row = GetDataByRuneSkillId(ids->actionId, ids->elementId);
    // The icon number is the remainder by 5000: id 5012 gives "Skill_12", 5000 gives "Skill_0" and
    // 4999 gives "Skill_4999". The text goes into the row that is returned, in place of the
    // BuffIcon the table gave it.
    if (row && ids->buffRuneId) row->BuffIcon = "Skill_" + std::to_string(*ids->buffRuneId % 5000);
    return row;
}

std::shared_ptr<RuneFxData> RefRuneFxDataList::GetDataByID(int id) const {
    return FindFirst([id](const RuneFxData& r) { return r.Id == id; });
}

// All three parts must match. The skill type is compared exactly, so "Ball" finds a row that
// "ball" would not.
std::shared_ptr<RuneFxData> RefRuneFxDataList::GetDataByRune(int element, std::string_view skillType,
                                                             int action) const {
    return FindFirst([&](const RuneFxData& r) {
        return r.Element == element && r.Action == action && r.RuneSkillType == skillType;
    });
}

std::shared_ptr<ElementRuneData> RefElementRuneList::GetDataByID(int id) const {
    return FindFirst([id](const ElementRuneData& r) { return r.Id == id; });
}

std::shared_ptr<FlyRuneData> RefFlyRuneDataList::GetDataByID(int id) const {
    return FindFirst([id](const FlyRuneData& r) { return r.Id == id; });
}

std::shared_ptr<FlyPerformanceRuneData> RefFlyPerformanceRuneList::GetDataByID(int id) const {
    return FindFirst([id](const FlyPerformanceRuneData& r) { return r.Id == id; });
}

std::shared_ptr<AreaRune> RefAreaRuneList::GetDataByID(int id) const {
    return FindFirst([id](const AreaRune& r) { return r.Id == id; });
}

std::shared_ptr<AreaPerformanceRune> RefAreaPerformanceRuneList::GetDataByID(int id) const {
    return FindFirst([id](const AreaPerformanceRune& r) { return r.Id == id; });
}

// Returns a new object on every call, so a caller that changes the result, for example through the
// buff setters, leaves the table's row as it was loaded. Two calls with the same id give two
// independent objects.
std::shared_ptr<SpecialRuneData> RefSpecialRuneDataList::GetDataByID(int id) const {
    const std::shared_ptr<SpecialRuneData> row =
        FindFirst([id](const SpecialRuneData& r) { return r.Id == id; });
    return row ? CopyFrom(*row) : nullptr;
}

// Carries over only the six values passed here. The buff texts, the step members and the additions
// are not taken from the source row and start as the constructor leaves them.
std::shared_ptr<SpecialRuneData> RefSpecialRuneDataList::CopyFrom(const SpecialRuneData& dt) {
    return std::make_shared<SpecialRuneData>(dt.Id, dt.Type, dt.Duration, dt.PointerType,
                                             dt.Pointer_SmallSize, dt.Pointer_CircleSize);
}

std::shared_ptr<BuffRuneData> RefBuffRuneDataList::GetDataByID(int id) const {
    return FindFirst([id](const BuffRuneData& r) { return r.Id == id; });
}

std::shared_ptr<PropertyRuneData> RefPropertyRuneList::GetDataByID(int id) const {
    return FindFirst([id](const PropertyRuneData& r) { return r.Id == id; });
}

}  // namespace data
