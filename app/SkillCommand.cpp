/*
 * Builds the definition a skill id stands for, compiles it to a cast and prints both as text or
 * JSON. RunSkillCommand sets up assets, tables, the skill registry and the random state in that
 * order, since each lookup needs what was loaded before it. A single id then goes through
 * Definition, CompileCast and Describe to the printing or JSON helpers. With --all, ids are
 * gathered from the tables and the weapon list, and each goes through the same steps while
 * failures are counted. Results go to stdout and problems to stderr; the exit code is 0 for
 * success, 1 for a failed skill and 2 for bad arguments.
 */
#include "SkillCommand.h"

#include "core/json/JsonValue.h"
#include "core/json/JsonWriter.h"
#include "core/util/NumberText.h"
#include "data/tables/MgrRefData.h"
#include "data/tables/RefTables.h"
#include "data/tables/RuneTables.h"
#include "data/tables/SkillTables.h"
#include "engine/Assets.h"
#include "core/util/RandomTool.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "skills/casting/SkillMain.h"
#include "skills/casting/WeaponSkillList.h"
#include "skills/runes/CastDescription.h"
#include "skills/runes/ParseRuneSkill.h"
#include "skills/runes/PointerBase.h"
#include "skills/runes/RuneScriptText.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/ParseSkillTxt.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace app {

namespace {

using skills::RuneSkillData;

// Floats in the text output go through this one formatter, so a value reads the same in the
// definition, its effects and the cast.
std::string Num(float v) {
    return core::numtext::FormatFloat(v);
}

// The range check guards the array index, so its upper bound of 7 must move with the eight names.
// A type outside it prints as "?".
const char* ElementName(int type) {
    static const char* const names[] = {"None", "Fire", "Ice", "Lightning", "Light", "Dark", "Green", "Blue"};
    return type >= 0 && type <= 7 ? names[type] : "?";
}

// A type without a name is given as its number in text, so the JSON member is a string in both
// cases.
std::string TypeName(data::RuneSkillType type) {
    const std::string_view name = data::RuneSkillTypeName(type);
    return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}

const char* FunctionName(data::FunctionType type) {
    return type == data::FunctionType::Function ? "Function" : "Damage";
}

// Named types start at 1; the entry at index 0 only fills the gap so that the type can be used as
// the index.
const char* SpecialTypeName(int type) {
    static const char* const names[] = {"?",      "Jump",     "Sprint",     "Control",
                                        "Shield", "Landmine", "MutipleShot"};
    return type >= 1 && type <= 6 ? names[type] : "?";
}

// The switch has no default label, so a compiler can warn when a new charge kind is not handled; a
// value outside the enum falls through to "?".
const char* LvlName(RuneSkillData::SkillLvlUp l) {
    switch (l) {
        case RuneSkillData::SkillLvlUp::Size:
            return "Size";
        case RuneSkillData::SkillLvlUp::Distance:
            return "Distance";
        case RuneSkillData::SkillLvlUp::Speed:
            return "Speed";
        case RuneSkillData::SkillLvlUp::PerfCount:
            return "PerfCount";
        case RuneSkillData::SkillLvlUp::ActionCount:
            return "ActionCount";
        case RuneSkillData::SkillLvlUp::Size2:
            return "Size2";
    }
    return "?";
}

// The name is a bare pointer and is not owned, so it must point to text that outlives the query,
// as the literals in Queries do.
struct Query {
    const char* name;
    std::string value;
};

// These are the text forms for PrintDefinition. DefinitionJson lists the same queries again with
// their real types, so a query added to one belongs in the other too.
std::vector<Query> Queries(const RuneSkillData& dt) {
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    return {{"IsContinue", b(dt.IsContinue())},
            {"LockSkill", b(dt.LockSkill())},
            {"IsJump", b(dt.IsJump())},
            {"CanReflect", b(dt.CanReflect())},
            {"CheckUnNeedTurn", b(dt.CheckUnNeedTurn())},
            {"CanDragThumb", b(dt.CanDragThumb())},
            {"GetDuration", Num(dt.GetDuration())},
            {"GetContinueDuration", Num(dt.GetContinueDuration())},
            {"GetMoveButRotateTime", Num(dt.GetMoveButRotateTime())}};
}

// Fields at their neutral value are left out to keep the line short: an interval of -1, a value of
// 0, fixed damage and a probability of 100. A probability of 50 is therefore printed, while a line
// without a percentage means 100.
std::string EffectText(const skills::SkillEffect& e) {
    static const char* const targets[] = {"caster", "hit", "both"};
    std::string s = std::string(skills::SkillEffectTypeName(e.effectType)) + " (" +
                    std::to_string(static_cast<int>(e.effectType)) + ") " + Num(e.effectTime) + " s";
    if (e.effectInterval != -1.0f) s += ", every " + Num(e.effectInterval) + " s";
    if (e.effectValue != 0.0f) s += ", value " + Num(e.effectValue);
    if (e.damageType != skills::DamageType::Fixed)
        s += ", damage type " + std::to_string(static_cast<int>(e.damageType));
    // The target's number is used directly as the index, so the names above must stay in the order
    // of the enum and cover all its values.
    s += std::string(", on ") + targets[static_cast<int>(e.buffTarget)];
    if (!e.FxName.empty()) s += ", effect \"" + e.FxName + "\"";
    if (e.buffProbability != 100.0f) s += ", " + Num(e.buffProbability) + "%";
    return s;
}

// A missing list gives an empty array, so a reader of the JSON can loop over it without a null
// check. The probability is added to the members that the effect writes for itself.
core::JsonValue EffectsJson(const std::vector<skills::SkillEffect>* list) {
    core::JsonValue array = core::JsonValue::Array();
    if (!list) return array;
    for (const skills::SkillEffect& e : *list) {
        core::JsonValue json = e.ToJson();
        json.Add("buffProbability", e.buffProbability);
        array.Add(json);
    }
    return array;
}

// Ids come from the linked table rows where they exist. Without a row, the element's id and type
// become 0, while action and performance fall back to the ids stored in the definition.
// PrintDefinition follows the same fallbacks, so both outputs agree.
core::JsonValue DefinitionJson(const RuneSkillData& dt) {
    core::JsonValue j;
    j.Add("skillId", dt.SkillId());
    j.Add("skillType", TypeName(dt.SkillType()));
    j.Add("elementId", dt.ElementData() ? dt.ElementData()->Id : 0);
    j.Add("elementType", dt.ElementData() ? dt.ElementData()->Type : 0);
    j.Add("actionId", dt.ActionData() ? dt.ActionData()->Id : dt.ActionId());
    j.Add("performanceId", dt.PerformanceData() ? dt.PerformanceData()->Id : dt.PerformanceId());
    j.Add("functionType", FunctionName(dt.FunctionType()));
    j.Add("specialId", dt.SpecialId());
    j.Add("damageType", static_cast<int>(dt.DamageType));
    j.Add("damage", dt.Damage);
    j.Add("initDamage", dt.InitDamage);
    j.Add("cd", dt.CD);
    j.Add("fxScale", dt.FxScale);
    j.Add("distance", dt.Distance);
    j.Add("speed", dt.Speed);
    j.Add("duration", dt.Duration);
    j.Add("thrust", dt.Thrust);
    j.Add("initThrust", dt.InitThrust);
    j.Add("pointerWidth", dt.PointerWidth);
    j.Add("stepTime", dt.StepTime());
    // A skill without special data counts as having one step and gets a null pointer member, so
    // both keys are set for every skill.
    const data::SpecialRuneData* special = dt.SpecialAction();
    j.Add("maxSkillStep", special ? special->MaxSkillStep() : 1);
    if (special) {
        core::JsonValue pointer;
        pointer.Add("type", skills::PointerBase::PointerTypeName(special->PointerType));
        pointer.Add("small", special->Pointer_SmallSize);
        pointer.Add("circle", special->Pointer_CircleSize);
        j.Add("pointer", pointer);
    } else {
        j.Add("pointer", core::JsonValue(nullptr));
    }
    // Stays an empty array when the skill has no charge kinds.
    core::JsonValue lvls = core::JsonValue::Array();
    if (dt.SkillLvls())
        for (RuneSkillData::SkillLvlUp l : *dt.SkillLvls()) lvls.Add(LvlName(l));
    j.Add("skillLvls", lvls);
    j.Add("startEffects", EffectsJson(dt.StartBuffList().get()));
    j.Add("hitEffects", EffectsJson(dt.BuffList().get()));
    core::JsonValue queries;
    const RuneSkillData& d = dt;
    queries.Add("IsContinue", d.IsContinue());
    queries.Add("LockSkill", d.LockSkill());
    queries.Add("IsJump", d.IsJump());
    queries.Add("CanReflect", d.CanReflect());
    queries.Add("CheckUnNeedTurn", d.CheckUnNeedTurn());
    queries.Add("CanDragThumb", d.CanDragThumb());
    queries.Add("GetDuration", d.GetDuration());
    queries.Add("GetContinueDuration", d.GetContinueDuration());
    queries.Add("GetMoveButRotateTime", d.GetMoveButRotateTime());
    j.Add("queries", queries);
    return j;
}

// The name belongs to the pair of action and element, so both must be present. Otherwise, or when
// the table has no row for the pair, the result is empty and the callers print no name.
std::string RowName(const RuneSkillData& dt) {
    if (!dt.ElementData() || !dt.ActionData()) return {};
    const auto row = data::RefRuneSkillDataList::Instance().GetDataByRuneSkillId(dt.ActionData()->Id,
                                                                                 dt.ElementData()->Id);
    return row ? row->Name : std::string();
}

void PrintDefinition(const RuneSkillData& dt, std::FILE* out) {
    const std::string name = RowName(dt);
    std::fprintf(out, "skill %s%s%s\n", dt.SkillId().c_str(), name.empty() ? "" : " ", name.c_str());
    const int elementType = dt.ElementData() ? dt.ElementData()->Type : 0;
    std::fprintf(out, "  kind     %s, element %d (%s), action %d, performance %d, %s, special id %d\n",
                 TypeName(dt.SkillType()).c_str(), dt.ElementData() ? dt.ElementData()->Id : 0,
                 ElementName(elementType), dt.ActionData() ? dt.ActionData()->Id : dt.ActionId(),
                 dt.PerformanceData() ? dt.PerformanceData()->Id : dt.PerformanceId(),
                 FunctionName(dt.FunctionType()), dt.SpecialId());
    std::fprintf(
        out,
        "  values   damage %s (base %s, type %d), cd %s, fx scale %s, distance %s, speed %s, duration %s, "
        "thrust %s (base %s)\n",
        Num(dt.Damage).c_str(), Num(dt.InitDamage).c_str(), static_cast<int>(dt.DamageType),
        Num(dt.CD).c_str(), Num(dt.FxScale).c_str(), Num(dt.Distance).c_str(), Num(dt.Speed).c_str(),
        Num(dt.Duration).c_str(), Num(dt.Thrust).c_str(), Num(dt.InitThrust).c_str());
    const data::SpecialRuneData* special = dt.SpecialAction();
    std::fprintf(out, "  steps    StepTime %s, MaxSkillStep %d\n", Num(dt.StepTime()).c_str(),
                 special ? special->MaxSkillStep() : 1);
    if (special)
        std::fprintf(out, "  pointer  %s, small %s, circle %s, width %s (%s%s)\n",
                     skills::PointerBase::PointerTypeName(special->PointerType),
                     Num(special->Pointer_SmallSize).c_str(), Num(special->Pointer_CircleSize).c_str(),
                     Num(dt.PointerWidth).c_str(), SpecialTypeName(special->Type),
                     special->CanStop ? ", can stop" : "");
    else
        std::fprintf(out, "  pointer  none, width %s\n", Num(dt.PointerWidth).c_str());
    // The charge line is left out for a skill that cannot be charged, whether its list is missing
    // or empty.
    if (dt.SkillLvls() && !dt.SkillLvls()->empty()) {
        std::string lvls;
        for (RuneSkillData::SkillLvlUp l : *dt.SkillLvls())
            lvls += (lvls.empty() ? "" : ", ") + std::string(LvlName(l));
        std::fprintf(out, "  charge   %s\n", lvls.c_str());
    }
    // A missing list and an empty one both print as "none", just as both become an empty array in
    // the JSON.
    const auto printList = [out](const char* title, const std::vector<skills::SkillEffect>* list) {
        if (!list || list->empty()) {
            std::fprintf(out, "  %s none\n", title);
            return;
        }
        std::fprintf(out, "  %s\n", title);
        for (const skills::SkillEffect& e : *list) std::fprintf(out, "    %s\n", EffectText(e).c_str());
    };
    printList("start effects", dt.StartBuffList().get());
    printList("hit effects", dt.BuffList().get());
    std::string queries;
    for (const Query& q : Queries(dt))
        queries += (queries.empty() ? "" : ", ") + std::string(q.name) + " " + q.value;
    std::fprintf(out, "  queries  %s\n", queries.c_str());
}

// ---- the compiled cast

// Built with the engine's JSON: an unset step is the null literal, which the game's own writer
// does not write.
engine::Json SubSkillJson(const skills::SubSkillDescription& d) {
    // Calls itself for the follow-ups, so the JSON nests as deeply as the cast does.
    engine::Json j = engine::Json::object();
    j["id"] = d.id;
    j["kind"] = d.kind;
    j["channel"] = d.channel;
    // Through the script's number form, so a float reads as written (0.2, not 0.20000000298).
    j["delay"] = std::stod(skills::runetext::FloatText(d.delay));
    j["yaw"] = std::stod(skills::runetext::FloatText(d.yaw));
    j["side"] = d.side;
    // An empty end strategy becomes null here; PrintSubSkill words the same case as "no end
    // strategy".
    j["perf"] = d.perf.empty() ? engine::Json(nullptr) : engine::Json(d.perf);
    j["text"] = d.text;
    engine::Json next = engine::Json::array();
    for (const skills::SubSkillDescription& n : d.next) next.push_back(SubSkillJson(n));
    j["next"] = std::move(next);
    return j;
}

// The array has three entries whatever the cast holds, so an index always means the same step.
// Null marks a step the cast does not have, while an empty array is a step that exists without
// sub-skills.
engine::Json StepsJson(const skills::CastDescription& cast) {
    engine::Json steps = engine::Json::array();
    for (int s = 0; s < 3; ++s) {
        if (!cast.hasStep[s]) {
            steps.push_back(nullptr);
            continue;
        }
        engine::Json list = engine::Json::array();
        for (const skills::SubSkillDescription& d : cast.steps[s]) list.push_back(SubSkillJson(d));
        steps.push_back(std::move(list));
    }
    return steps;
}

// The definition's JSON with members added after it.
engine::Json WithMembers(const core::JsonValue& definition) {
    // Writes the definition with one JSON library and parses it with the other, because the steps
    // are built as engine JSON and can only be attached to an object of that kind.
    return engine::Json::parse(core::JsonWriter::Write(definition));
}

// Each level is indented two more spaces, starting from four: depth 0 gives 4 and depth 2 gives 8.
// Follow-ups are also marked with ">".
void PrintSubSkill(const skills::SubSkillDescription& d, int depth, std::FILE* out) {
    const std::string indent(static_cast<size_t>(4 + 2 * depth), ' ');
    std::fprintf(out, "%s%s%s %s%s, delay %s, yaw %s, side %d, %s\n", indent.c_str(), depth ? "> " : "",
                 d.id.c_str(), d.kind.c_str(), d.channel ? " (channel)" : "", Num(d.delay).c_str(),
                 Num(d.yaw).c_str(), d.side, d.perf.empty() ? "no end strategy" : d.perf.c_str());
    std::string_view text = d.text;
    // Prints the script text line by line so that each line gets the indent. For "ab\ncd" the
    // first pass finds the break at 2, prints "ab" and drops three characters. The second finds no
    // break, so the minimum picks the remaining length of 2, prints "cd" and stops. A final
    // newline leaves nothing behind and adds no blank line. The explicit length is needed because
    // a view does not end in a null character.
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::fprintf(out, "%s  %.*s\n", indent.c_str(), static_cast<int>(std::min(end, text.size())),
                     text.data());
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    for (const skills::SubSkillDescription& n : d.next) PrintSubSkill(n, depth + 1, out);
}

// Steps are numbered from 1 in the text but from 0 in the array. A step the cast lacks is skipped,
// so the printed numbers can have gaps.
void PrintCast(const skills::CastDescription& cast, std::FILE* out) {
    for (int s = 0; s < 3; ++s) {
        if (!cast.hasStep[s]) continue;
        std::fprintf(out, "  step %d   %zu top-level sub-skills, %d with their follow-ups\n", s + 1,
                     cast.steps[s].size(), skills::CountSubSkills(cast.steps[s]));
        for (const skills::SubSkillDescription& d : cast.steps[s]) PrintSubSkill(d, 0, out);
    }
}

// The cast the skill entity would start: weapon skills compile a charged copy.
std::shared_ptr<skills::SkillMain> CompileCast(const std::string& owner, const RuneSkillData& dt) {
    // The result can be null for a skill type that compiles to nothing, so callers check it before
    // describing the cast.
    return skills::ParseRuneSkill::ParseRune(owner, dt);
}

// The source tree's assets are used only when the environment variable is unset and the current
// root is not a directory; a variable that is set is respected even if it names no directory. The
// error code overload keeps a failed check from throwing. This must run before the tables are
// loaded.
void UseAssets() {
    std::error_code ec;
    if (std::getenv("LAVA_ARENA_ASSETS") == nullptr &&
        !std::filesystem::is_directory(engine::Assets::Root(), ec))
        engine::Assets::SetRoot(std::filesystem::path(LAVA_SOURCE_DIR) / "assets");
}

// A weapon skill: one the weapon table names or one of the weapon attacks built in code.
bool IsWeaponSkill(const std::string& id) {
    if (data::RefWeaponList::Instance().IsWeapon(id)) return true;
    for (const skills::WeaponSkillList::Def& def : skills::WeaponSkillList::Table())
        if (id == def.id) return true;
    return false;
}

// The definition for a skill id: a cached or rune-built one; for a code-built skill with
// charge kinds and a press time, the per-cast copy charged as a cast would charge it.
std::shared_ptr<RuneSkillData> Definition(const std::string& id, std::optional<float> press) {
    // The registry is asked for a ready definition first and builds one from the id only when it
    // has none. If that fails too, the result is null and the caller reports it.
    skills::ParseSkillTxt& registry = skills::ParseSkillTxt::Instance();
    std::shared_ptr<RuneSkillData> dt = registry.GetRuneSkillData(id);
    if (!dt) dt = registry.AddRuneSkillData(id);
    if (!dt) return nullptr;
    if (IsWeaponSkill(id)) {
        // As the skill entity casts a weapon skill: a copy, charged for the press time.
        auto copy = std::make_shared<RuneSkillData>();
        // The registry's definition is shared, so charging it in place would leak into later
        // lookups of the same id. With --all a weapon skill is defined once at 0 s and once at 5
        // s, and both must start from the same uncharged values.
        copy->CopyFrom(*dt, 0, 0, 0, 0, 0);
        copy->SetPropertyData(press.value_or(0.0f), 1.0f);
        return copy;
    }
    // Weapon skills have already returned above, so this warns only about other skills. It goes to
    // stderr to keep JSON on stdout readable.
    if (press && !dt->SkillLvls())
        std::fprintf(
            stderr,
            "lava-arena skill: %s has no charge kinds (only weapon skills charge); --press changes nothing\n",
            id.c_str());
    // A skill outside the weapon list that still has charge kinds is copied for the same reason,
    // but only when a press time was given.
    if (press && dt->SkillLvls()) {
        auto copy = std::make_shared<RuneSkillData>();
        copy->CopyFrom(*dt, 0, 0, 0, 0, 0);
        copy->SetPropertyData(*press, 1.0f);
        return copy;
    }
    return dt;
}

}  // namespace

int RunSkillCommand(int argc, char** argv) {
    CLI::App cli{"Prints the definition a skill id becomes and the cast it compiles to.", "lava-arena skill"};
    std::string id;
    std::string owner = "p1";
    std::optional<float> press;
    int seed = 0;
    bool json = false, all = false;
    cli.add_option("ID", id, "A 16-digit rune skill id (action, element, buff, property rune ids)");
    // A press time outside 0 to 3600 s is a parse error, so it ends the run with code 2 before
    // anything is loaded.
    cli.add_option("--press", press, "Seconds the button was held: a weapon skill is copied and charged")
        ->check(CLI::Range(0.0f, 3600.0f));
    cli.add_option("--owner", owner, "Owner id of the caster the cast is compiled for (default p1)");
    cli.add_option("--seed", seed, "Seed of the engine's random generator (default 0)");
    cli.add_flag("--json", json, "One JSON object (or, with --all, one per line)");
    cli.add_flag("--all", all,
                 "Every composed pair, move skill, AI skill and weapon skill, a line each; fails on an "
                 "empty cast or an effect without a template");
    try {
        // The help request is a kind of parse error in CLI11, so it has to be caught first;
        // otherwise --help would print an error and return 2.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", cli.help().c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "lava-arena skill: %s (see --help)\n", e.what());
        return 2;
    }
    // Exactly one of the two must be given. With both, the test compares true with true, and with
    // neither, false with false; either way the run stops.
    if (all == !id.empty()) {
        std::fprintf(stderr, "lava-arena skill: give one skill ID or --all (see --help)\n");
        return 2;
    }

    UseAssets();
    // Engine errors (a missing row, an id that builds nothing) go to stderr.
    engine::Debug::SetSink([](engine::LogLevel level, std::string_view text) {
        // Lower levels are dropped so that ordinary log output does not bury the problems. The
        // view is copied to a string because %s needs a terminating null.
        if (level == engine::LogLevel::Error || level == engine::LogLevel::Exception)
            std::fprintf(stderr, "%s\n", std::string(text).c_str());
    });
    data::MgrRefData& tables = data::MgrRefData::CreateInstance();
    // Loading comes after the sink is set, so errors raised while reading tables are seen. A table
    // with problems is only reported; the run continues with what was loaded and the exit code is
    // not affected.
    tables.Init();
    tables.StartLoad2(nullptr);
    for (const data::TableLoadResult& r : tables.LastLoadProblems())
        std::fprintf(stderr, "lava-arena skill: table %s did not load cleanly\n", r.asset.c_str());
    // The battle start's set-up: the weapon skills and the special configs join the registry.
    skills::ParseSkillTxt::Instance().Init();
    // The random state is set after the registry's set-up and before the first compile, so draws
    // made during set-up do not shift those made for the cast.
    engine::Random::InitState(seed);
    core::RandomTool::ResetSeed();

    if (!all) {
        const std::shared_ptr<RuneSkillData> dt = Definition(id, press);
        if (!dt) {
            std::fprintf(stderr, "lava-arena skill: %s builds nothing\n", id.c_str());
            return 1;
        }
        // A definition without a cast is still a valid answer for a single id: "steps" becomes
        // null or the text says "none", and the command returns 0. With --all the same case counts
        // as a failure.
        const std::shared_ptr<skills::SkillMain> main = CompileCast(owner, *dt);
        if (json) {
            engine::Json j = WithMembers(DefinitionJson(*dt));
            j["steps"] = main ? StepsJson(skills::Describe(*main)) : engine::Json(nullptr);
            std::printf("%s\n", j.dump().c_str());
        } else {
            PrintDefinition(*dt, stdout);
            if (main)
                PrintCast(skills::Describe(*main), stdout);
            else
                std::printf("  cast     none (skill type %d compiles to nothing)\n",
                            static_cast<int>(dt->SkillType()));
        }
        return 0;
    }

    // Every pair the skill test panel composes, then the heroes' move skills and the AI's skills.
    // Each id once, in that order, with every source that names it ("pair+move+ai").
    std::vector<std::pair<std::string, std::string>> ids;
    // Searches the list from the start rather than using a map, which keeps the order in which ids
    // were first added.
    auto add = [&](const std::string& skill, const char* source) {
        for (auto& [known, sources] : ids)
            if (known == skill) {
                // Both sides are wrapped in "+" so that only whole source names match. Without
                // that, "ai" would be found inside "pair" and never be added; with it, "+pair+"
                // does not contain "+ai+" and the sources become "pair+ai".
                if (("+" + sources + "+").find(std::string("+") + source + "+") == std::string::npos)
                    sources += std::string("+") + source;
                return;
            }
        ids.emplace_back(skill, source);
    };
    // Pads a rune id with zeros to four digits, so 42 becomes "0042". Four such fields make up the
    // 16 digits of a skill id; a longer number is left as it is.
    auto field = [](int rune) {
        const std::string text = std::to_string(rune);
        return text.size() < 4 ? std::string(4 - text.size(), '0') + text : text;
    };
    const data::RefRuneList& runes = data::RefRuneList::Instance();
    // Combines every action with every element and leaves the last two rune fields zero. Action 12
    // and element 34 give "0012003400000000".
    for (const auto& action : runes.ActionList)
        for (const auto& element : runes.ElementDataList)
            add(field(action->itemId) + field(element->itemId) + "00000000", "pair");
    for (const data::ModelData& hero : data::RefModelList::Instance().refList) add(hero.MoveSkillId, "move");
    // These parameters may hold something other than a skill, so only the part before the first
    // "|" is taken, and only if it is 16 characters long. Without a "|" the whole text is tested.
    for (const data::AIData& rule : data::AIDataList::Instance().refList)
        for (const std::string* text : {&rule.ActionParam1, &rule.Con2Param}) {
            const std::string first = text->substr(0, text->find('|'));
            if (first.size() == 16) add(first, "ai");
        }
    // Weapon rows may have no skill. An id that appears both here and in the code-built list below
    // is merged by add and runs once.
    for (const data::WeaponData& weapon : data::RefWeaponList::Instance().refList)
        if (!weapon.SkillId.empty()) add(weapon.SkillId, "weapon");
    for (const skills::WeaponSkillList::Def& def : skills::WeaponSkillList::Table()) add(def.id, "weapon");
    // Counts failures rather than ids, so one skill can add several: a weapon skill whose casts
    // are both empty adds two.
    int failed = 0;
    // Shared by all ids, so that an effect used by many skills counts as one failure.
    std::set<std::string> missing;
    for (const auto& [skill, source] : ids) {
        const std::shared_ptr<RuneSkillData> dt = Definition(skill, press);
        if (!dt) {
            ++failed;
            std::fprintf(stderr, "lava-arena skill: %s (%s) builds nothing\n", skill.c_str(), source.c_str());
            continue;
        }
        // Weapon skills at no charge and held for 5 s; every other skill once.
        const bool weapon = IsWeaponSkill(skill);
        // With an explicit press time there is only one cast, since dt is already charged for that
        // time.
        std::vector<std::shared_ptr<RuneSkillData>> casts{dt};
        if (weapon && !press) casts.push_back(Definition(skill, 5.0f));
        std::vector<engine::Json> castsJson;
        int subSkills = 0;
        for (const std::shared_ptr<RuneSkillData>& cast : casts) {
            // A skill that compiles to nothing is treated as an empty description, so the checks
            // below need no case of their own for it.
            const std::shared_ptr<skills::SkillMain> main = cast ? CompileCast(owner, *cast) : nullptr;
            const skills::CastDescription d = main ? skills::Describe(*main) : skills::CastDescription{};
            // Only the first step decides whether a cast is empty. The printed total adds up both
            // casts of a weapon skill, so counts of 3 and 5 show as 8.
            const int count = skills::CountSubSkills(d.steps[0]);
            subSkills += count;
            if (count == 0) {
                ++failed;
                std::fprintf(stderr, "lava-arena skill: %s (%s, special id %d) compiles to an empty cast\n",
                             skill.c_str(), source.c_str(), cast ? cast->SpecialId() : 0);
            }
            // The names of all three steps are gathered into one set, so an effect repeated within
            // a cast is looked up and reported once.
            std::set<std::string> names;
            for (int s = 0; s < 3; ++s) skills::EffectNames(d.steps[s], names);
            for (const std::string& name : names) {
                if (engine::Resources::HasTemplate("Kq_Skill/NewEffect/" + name)) continue;
                // The insert succeeds only the first time a name is seen. An effect missing from
                // three skills is thus reported for each of them but adds one failure.
                if (missing.insert(name).second) ++failed;
                std::fprintf(stderr,
                             "lava-arena skill: %s (%s) writes effect \"%s\", which has no template\n",
                             skill.c_str(), source.c_str(), name.c_str());
            }
            // Added in the order of the casts, which the code below relies on: the first entry is
            // the plain cast and the second, if there is one, the cast held for 5 s.
            if (json) castsJson.push_back(main ? StepsJson(d) : engine::Json(nullptr));
        }
        if (json) {
            // The source is added before the conversion and the steps after it, because the two
            // objects belong to different JSON libraries.
            core::JsonValue definition = DefinitionJson(*dt);
            definition.Add("source", source);
            engine::Json line = WithMembers(definition);
            line["steps"] = castsJson.front();
            // A weapon skill's cast held for 5 s.
            if (castsJson.size() > 1) line["stepsHeld5"] = castsJson[1];
            std::printf("%s\n", line.dump().c_str());
            continue;
        }
        // The values in this line come from the first definition, so a weapon skill shows them
        // uncharged unless a press time was given, while its sub-skill total also covers the held
        // cast.
        const data::SpecialRuneData* special = dt->SpecialAction();
        std::printf(
            "%s %-12s %-7s %-20s special %-6d damage %-3s cd %-3s distance %-5s speed %-5s duration %-4s "
            "start %zu hit %zu sub-skills %d%s%s\n",
            skill.c_str(), source.c_str(), TypeName(dt->SkillType()).c_str(), RowName(*dt).c_str(),
            dt->SpecialId(), Num(dt->Damage).c_str(), Num(dt->CD).c_str(), Num(dt->Distance).c_str(),
            Num(dt->Speed).c_str(), Num(dt->Duration).c_str(),
            dt->StartBuffList() ? dt->StartBuffList()->size() : 0, dt->BuffList()->size(), subSkills,
            special ? " pointer " : "",
            special ? skills::PointerBase::PointerTypeName(special->PointerType) : "");
    }
    // The summary goes to stderr, leaving stdout with one line per skill that can be piped into
    // another tool.
    std::fprintf(stderr,
                 "lava-arena skill: %zu ids, %d failed (built nothing, compiled to nothing or named a "
                 "missing effect)\n",
                 ids.size(), failed);
    // A single failure of any kind makes the whole run return 1, so a script can use --all as a
    // check.
    return failed == 0 ? 0 : 1;
}

}  // namespace app
