#pragma once
// A compiled cast as plain records, for the runner and for checks: per step the top-level
// sub-skills with their id, kind and end strategy (by class name), channel flag, start delay,
// yaw offset, side, text and follow-ups.

#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace skills {

class SkillMain;
class SubSkillBase;

struct SubSkillDescription {
    std::string id;
    std::string kind;  // SubSkillBase, SubSkill_Fly, SubSkill_Area, SubSkill_Special_Landmine
    bool channel = false;
    float delay = 0.0f;  // seconds
    float yaw = 0.0f;    // degrees, the target's start Euler y
    int side = 0;        // SkillTargetEnum
    std::string perf;    // class name of the end strategy; "" for none
    std::string text;
    std::vector<SubSkillDescription> next;
};

struct CastDescription {
    std::string mainSkillId;
    // Steps 1 to 3; a step that is not set is absent (has_step false).
    std::vector<SubSkillDescription> steps[3];
    bool hasStep[3] = {false, false, false};
};

// The class name of an object without namespaces ("SkillPerfFlyChain").
std::string ClassNameOf(const void* object, const std::type_info& type);

SubSkillDescription Describe(const SubSkillBase& sub);
CastDescription Describe(const SkillMain& main);

// The effect names the texts take from the effect pool (start effects, effects at the
// caster, the charge effect, hit effects, trails, marks), follow-ups included.
void EffectNames(const std::string& text, std::set<std::string>& names);
void EffectNames(const std::vector<SubSkillDescription>& list, std::set<std::string>& names);

// Sub-skills in a description tree, follow-ups included.
int CountSubSkills(const std::vector<SubSkillDescription>& list);

}  // namespace skills
