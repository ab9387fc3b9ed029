/*
 * Turns a live compiled cast into plain records, then reads effect names and totals back out of
 * them. Describing a cast walks its steps and recurses through each sub-skill's follow-ups, so the
 * record tree keeps the shape of the cast. The name and count helpers work on the finished records
 * alone and need no live cast.
 */
#include "skills/runes/CastDescription.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "skills/casting/SkillMain.h"
#include "skills/casting/SubSkillBase.h"
#include "core/util/NumberText.h"
#include "skills/script/ParseSkillTxt.h"
#include "skills/script/SkillPerfBase.h"

namespace skills {

// __cxa_demangle returns a malloc'd buffer, or null on failure; the raw name then stands in and
// free(nullptr) does nothing. Cutting after the last "::" turns "skills::SubSkill_Fly" into
// "SubSkill_Fly".
std::string ClassNameOf(const void*, const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

SubSkillDescription Describe(const SubSkillBase& sub) {
    SubSkillDescription d;
    d.id = sub.SubSkillId();
    // typeid on a reference to a polymorphic object gives its runtime class, so a derived
    // sub-skill reports its own name.
    d.kind = ClassNameOf(&sub, typeid(sub));
    if (const auto* area = dynamic_cast<const SubSkill_Area*>(&sub)) d.channel = area->IsChannel();
    d.delay = sub.DelayTime();
    if (const std::shared_ptr<SkillTarget>& target = sub.GetSkillTarget()) {
        d.yaw = target->startRotation.y;
        d.side = static_cast<int>(target->targetType);
    }
    if (const SkillPerfBase* perf = sub.SkillPerf()) d.perf = ClassNameOf(perf, typeid(*perf));
    d.text = sub.ConfigStr();
    // The recursion ends only where a sub-skill has no follow-ups, so these must form a tree
    // without cycles.
    for (const std::shared_ptr<SubSkillBase>& next : sub.NextSubSkill())
        if (next) d.next.push_back(Describe(*next));
    return d;
}

CastDescription Describe(const SkillMain& main) {
    CastDescription d;
    d.mainSkillId = main.MainSkillId();
    const SubSkillList* steps[3] = {&main.SkillFirsts(), main.SkillSeconds(), main.SkillThirds()};
    for (int s = 0; s < 3; ++s) {
        if (!steps[s]) continue;
        // A step that is set but empty still counts as present; only a null list leaves it absent.
        d.hasStep[s] = true;
        for (const std::shared_ptr<SubSkillBase>& sub : *steps[s])
            if (sub) d.steps[s].push_back(Describe(*sub));
    }
    return d;
}

void EffectNames(const std::string& text, std::set<std::string>& names) {
    const SkillTxt txt = ParseSkillTxt::ParseText("", text);
    std::vector<std::string_view> args;
    for (size_t i = 0; i < txt.size(); ++i) {
        const std::string_view name = txt.Name(i);
        args.clear();
        std::string_view rest = txt.Param(i);
        // Blank arguments are kept so that positions hold: in "103, , , , , 1,50,1,Hit,0" the
        // effect name is at [8]. The views point into txt, while the set stores copies.
        for (;;) {
            const size_t comma = rest.find(',');
            args.push_back(core::numtext::TrimAsciiSpace(rest.substr(0, comma)));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        auto take = [&](size_t at) {
            if (at < args.size() && !args[at].empty()) names.emplace(args[at]);
        };
        if (name == "PlayStartFx" || name == "PlayStartFx_CustomDir" || name == "PlayFxAtAtkPos" ||
            name == "PlayFxByChargeAtk" || name == "SetUITab") {
            take(5);
        } else if (name == "DoubleFxFlyCurve") {
            take(5);
            // A prefix test, so any statement whose name begins with HitTarget is read this way.
            take(7);
        } else if (name.rfind("HitTarget", 0) == 0) {
            take(8);
        }
    }
}

void EffectNames(const std::vector<SubSkillDescription>& list, std::set<std::string>& names) {
    for (const SubSkillDescription& d : list) {
        EffectNames(d.text, names);
        EffectNames(d.next, names);
    }
}

// Each record counts as one plus its whole subtree: one sub-skill with two childless follow-ups
// gives 3.
int CountSubSkills(const std::vector<SubSkillDescription>& list) {
    int n = 0;
    for (const SubSkillDescription& d : list) n += 1 + CountSubSkills(d.next);
    return n;
}

}  // namespace skills
