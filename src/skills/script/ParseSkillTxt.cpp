/*
 * Turns skill scripts into statement slots and keeps the results in maps keyed by skill id.
 * ParseText does the cutting and Parse stores its result, while AddRuneSkillData checks a rune id
 * field by field before it builds and stores a description. The constructor hooks two outside
 * systems to this registry: timed effects return to the battle pool, and the rune skill table
 * resolves ids through AddRuneSkillData. Init runs its set-up once but empties the aim indicators
 * each time, and GetPointer then makes them again on demand. The maps have no lock, so calls must
 * not overlap across threads.
 */
#include "skills/script/ParseSkillTxt.h"

#include "battle/pools/GamePool.h"
#include "characters/PlayerCtrl.h"
#include "data/tables/RuneTables.h"
#include "data/tables/SkillTables.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "hud/FxDuration.h"
#include "skills/casting/SkillComponents.h"
#include "skills/script/TriggerType.h"

#include <cstdint>

namespace skills {

// Gives one entry per slot, empty slots included, so index i here and index i in Params belong to
// the same statement.
std::vector<std::string> SkillTxt::Names() const {
    std::vector<std::string> names;
    names.reserve(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) names.emplace_back(Name(i));
    return names;
}

std::vector<std::string> SkillTxt::Params() const {
    std::vector<std::string> params;
    params.reserve(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) params.emplace_back(Param(i));
    return params;
}

namespace {

// A fixed list rather than std::isspace, which depends on the locale and is undefined for negative
// char values such as bytes of non-ASCII text.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The result is always a view into the same buffer, even when nothing but blanks was given;
// ParseText relies on this to turn the view into an offset.
std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

void ReportStatement(const std::string& skillId, std::string_view statement, std::string_view why) {
    std::string line = "ParseSkillTxt.Parse: sub-skill ";
    line.append(skillId).append(", statement \"").append(statement).append("\": ").append(why);
    engine::Debug::LogError(line);
}

}  // namespace

ParseSkillTxt& ParseSkillTxt::Instance() {
    static ParseSkillTxt registry;
    return registry;
}

ParseSkillTxt::ParseSkillTxt() {
    RegisterSkillComponents();
    // Pooled effects whose FxDuration runs out go back to the effect pool they came from.
    hud::FxDuration::SetTakeBack([](engine::GameObject& go) {
        // Without a battle pool the effect is left alone and false is reported. Otherwise it goes
        // back under the name it has now, so renaming an effect changes where it is returned.
        battle::GamePool* pool = battle::GamePool::instance();
        if (!pool) return false;
        pool->RecycleGO(go.name(), &go);
        return true;
    });
    // The rune skill table finds a long id's row through its definition.
    data::RefRuneSkillDataList::SetDefinitionSource(
        [](std::string_view skillId) -> std::optional<data::RuneSkillIds> {
            // This lookup may itself build and store a description. It calls Instance(), so it
            // must not run before the constructor has finished: re-entering the initialisation of
            // a local static is undefined.
            const std::shared_ptr<RuneSkillData> dt = Instance().AddRuneSkillData(skillId);
            if (!dt || !dt->ElementData() || !dt->ActionData()) return std::nullopt;
            data::RuneSkillIds ids{dt->ElementData()->Id, dt->ActionData()->Id, std::nullopt};
            if (dt->BuffRuneData()) ids.buffRuneId = dt->BuffRuneData()->Id;
            return ids;
        });
}

void ParseSkillTxt::Init() {
    ++initCount;
    if (!_isInit) {
        specialSkillConfig.Init();
        WeaponSkill.Init();
        passiveSkillConfig.Init();
        // Set only after all three set-ups, so if one of them throws, the next call runs them all
        // again.
        _isInit = true;
    }
    data::RefPassiveDataList::Instance().Clear();
    // GetPointer ties each indicator to the local hero of the moment it is made, so those of the
    // last battle must not be handed out again.
    PointerDic.clear();
}

SkillTxt ParseSkillTxt::ParseText(const std::string& skillId, std::string text) {
    SkillTxt txt;
    txt.SkillId = skillId;
    // The text must reach its final owner before the view is taken. Slots hold offsets, not views,
    // so they stay right when the SkillTxt is moved, even for a short string stored inside the
    // object.
    txt.text = std::move(text);
    const std::string_view str = txt.text;
    // A script has one slot per ';'; texts past 4 GiB are not scripts (offsets are 32-bit).
    if (str.size() > UINT32_MAX) {
        ReportStatement(skillId, str.substr(0, 64), "script too long, dropped");
        return txt;
    }
    // The slots are gathered in a buffer kept from parse to parse (main thread only), then
    // copied at their exact number: one allocation, and no pass to count them first.
    static std::vector<SkillTxt::Slot> scratch;
    scratch.clear();
    // Valid only for views cut from str, since it subtracts two pointers into one buffer.
    auto at = [&](std::string_view part) { return static_cast<uint32_t>(part.data() - str.data()); };
    size_t start = 0;
    // With "Jump( 1,2 );;Aim()" and Jump a known name, slot 0 gets nameAt 0, nameSize 4, paramAt 6
    // and paramSize 3. Slot 1 stays empty, and "Aim()" is left as the tail without a slot.
    for (;;) {
        const size_t semi = str.find(';', start);
        if (semi == std::string_view::npos) break;
        const std::string_view statement = str.substr(start, semi - start);
        start = semi + 1;
        // The slot is added before any check, so every continue below leaves a default one in
        // place.
        SkillTxt::Slot& slot = scratch.emplace_back();
        if (statement.empty()) continue;  // two ';' in a row: an empty slot
        const size_t p = statement.find('(');
        // Searching from the end keeps inner parentheses in the argument text: "Jump(a(b))" gives
        // "a(b)".
        const size_t q = statement.rfind(')');
        if (p == std::string_view::npos) {
            ReportStatement(skillId, statement, "no '('");
            continue;
        }
        // For ")Jump(" q is 0 and p is 5, and q - p - 1 would wrap to a huge unsigned length.
        // "Jump()" passes with an empty argument text.
        if (q == std::string_view::npos || q < p) {
            ReportStatement(skillId, statement, "no ')' after its '('");
            continue;
        }
        const std::string_view n = Trim(statement.substr(0, p));
        if (n.empty()) {
            ReportStatement(skillId, statement, "no statement name");
            continue;
        }
        if (!TriggerTypeFromName(n)) {
            ReportStatement(skillId, statement, "unknown statement");
            continue;
        }
        const std::string_view param = Trim(statement.substr(p + 1, q - p - 1));
        slot.nameAt = at(n);
        slot.nameSize = static_cast<uint32_t>(n.size());
        slot.paramAt = at(param);
        slot.paramSize = static_cast<uint32_t>(param.size());
    }
    txt.slots.assign(scratch.begin(), scratch.end());
    // After a closing ';' start equals the text's size, which substr allows. Without any ';' the
    // tail is the whole text; blanks alone are not reported.
    const std::string_view tail = str.substr(start);
    if (!Trim(tail).empty()) ReportStatement(skillId, tail, "not ended by ';', dropped");
    return txt;
}

std::shared_ptr<const SkillTxt> ParseSkillTxt::Parse(const std::string& skillId, std::string str) {
    auto txt = std::make_shared<const SkillTxt>(ParseText(skillId, std::move(str)));
    // Replacing the entry drops only the map's reference, so a holder of the earlier parse keeps
    // it unchanged.
    SkillDic.insert_or_assign(skillId, txt);
    return txt;
}

void ParseSkillTxt::AddConfigStr(const std::string& skillId, std::string_view configStr) {
    // Every cast offers its texts again: the copy is made only for an id seen the first time.
    if (ConfigDic.find(skillId) == ConfigDic.end()) ConfigDic.emplace(skillId, configStr);
}

const std::string& ParseSkillTxt::GetConfigStr(const std::string& skillId) const {
    // The shared empty string gives a missing id something to refer to after the return.
    // References to stored texts survive later insertions, as unordered_map does not move its
    // elements.
    static const std::string kEmpty;
    auto it = ConfigDic.find(skillId);
    return it == ConfigDic.end() ? kEmpty : it->second;
}

std::shared_ptr<const SkillTxt> ParseSkillTxt::GetSkillTxt(const std::string& skillId) const {
    auto it = SkillDic.find(skillId);
    return it == SkillDic.end() ? nullptr : it->second;
}

std::shared_ptr<RuneSkillData> ParseSkillTxt::AddRuneSkillData(std::string_view skillId) {
    if (skillId.empty()) return nullptr;
    const std::string id(skillId);
    // Looked up before the format checks, so ids registered through AddDefinition are found
    // whatever their form.
    if (auto it = RuneSkillDic.find(id); it != RuneSkillDic.end()) return it->second;
    // A refusal stores nothing, so asking again for the same bad id repeats the checks and the
    // error.
    auto refuse = [&](const std::string& why) -> std::shared_ptr<RuneSkillData> {
        engine::Debug::LogError("ParseSkillTxt.AddRuneSkillData: skill id \"" + id +
                                "\" builds nothing: " + why);
        return nullptr;
    };
    if (id.size() != 16) return refuse("a rune skill id has sixteen digits");
    const std::optional<std::array<int, 4>> field = SplitRuneSkillId(id);
    if (!field) {
        // Scans again only to name the first bad field: "1001200a00000000" fails at index 7, which
        // is field 2. The length is already known to be 16, so a failed split always returns from
        // here and field can be dereferenced below.
        for (size_t f = 0; f < 4; ++f)
            for (size_t i = f * 4; i < f * 4 + 4; ++i)
                if (id[i] < '0' || id[i] > '9')
                    return refuse("field " + std::to_string(f + 1) + " is not four digits");
    }
    // The buff and property runes take no part in the definition, but an id naming runes
    // that do not exist would still make one more stored entry per variation.
    const data::RefRuneList& catalogue = data::RefRuneList::Instance();
    if ((*field)[2] != 0 && !catalogue.GetDataByID((*field)[2]) &&
        !data::RefBuffRuneDataList::Instance().GetDataByID((*field)[2]))
        return refuse("buff rune " + std::to_string((*field)[2]) +
                      " is neither 0 nor a rune of the catalogue");
    if ((*field)[3] != 0 && !catalogue.GetDataByID((*field)[3]) &&
        !data::RefPropertyRuneList::Instance().GetDataByID((*field)[3]))
        return refuse("property rune " + std::to_string((*field)[3]) +
                      " is neither 0 nor a rune of the catalogue");
    auto dt = std::make_shared<RuneSkillData>(id, (*field)[0], (*field)[1], (*field)[2], (*field)[3]);
    // Action and element ids are not checked above; a description that could not be built from
    // them is discarded here with its own error text.
    if (!dt->IsBuilt()) return refuse(dt->BuildError());
    RuneSkillDic.emplace(id, dt);
    return dt;
}

std::optional<std::array<int, 4>> ParseSkillTxt::SplitRuneSkillId(std::string_view id) {
    if (id.size() < 16) return std::nullopt;
    std::array<int, 4> field{};
    for (size_t f = 0; f < 4; ++f) {
        for (size_t i = f * 4; i < f * 4 + 4; ++i) {
            const char c = id[i];
            if (c < '0' || c > '9') return std::nullopt;
            // Leading zeros are harmless and each field stays within 0 to 9999: "0012" runs
            // through 0, 0, 1 and 12.
            field[f] = field[f] * 10 + (c - '0');
        }
    }
    return field;
}

std::shared_ptr<RuneSkillData> ParseSkillTxt::GetRuneSkillData(std::string_view skillId) const {
    auto it = RuneSkillDic.find(std::string(skillId));
    return it == RuneSkillDic.end() ? nullptr : it->second;
}

bool ParseSkillTxt::AddDefinition(const std::string& skillId, std::shared_ptr<RuneSkillData> definition) {
    if (!definition) return false;
    // emplace never overwrites, so an id already built by AddRuneSkillData also refuses a
    // definition.
    return RuneSkillDic.emplace(skillId, std::move(definition)).second;
}

std::shared_ptr<PointerBase> ParseSkillTxt::GetPointer(const RuneSkillData& dt) {
    // Only the id is compared: a second description with the same id gets the first indicator,
    // even if its skill type differs.
    if (auto it = PointerDic.find(dt.SkillId()); it != PointerDic.end()) return it->second;
    std::shared_ptr<PointerBase> pointer;
    switch (dt.SkillType()) {
        case data::RuneSkillType::Area:
            pointer = std::make_shared<Pointer_Area>();
            break;
        case data::RuneSkillType::Appoint:
            pointer = std::make_shared<Pointer_Appoint>();
            break;
        case data::RuneSkillType::Special:
            pointer = std::make_shared<Pointer_Special>();
            break;
        default:
            pointer = std::make_shared<Pointer_Fly>();
            break;
    }
    // Created before it is stored, so the map never holds an indicator that has not been set up.
    pointer->CreatePointer(characters::PlayerCtrl::LocalPlayerInstance(), dt);
    PointerDic.emplace(dt.SkillId(), pointer);
    return pointer;
}

}  // namespace skills
