/*
 * Turns a statement's text arguments into typed values, and adds helpers for finding a caster's
 * animator and reporting a miss. The readers all fetch their text through At, which keeps the
 * bounds check in one place.
 */
#include "skills/script/StatementArgs.h"

#include "characters/CharacterBaseCtrl.h"
#include "core/util/Check.h"
#include "core/util/ValueParseTool.h"
#include "engine/GameObject.h"
#include "engine/render/Animator.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/script/SkillTriggerBase.h"

namespace skills {

namespace args {

// The result refers into params, so it is valid only while that vector lives unchanged.
const std::string& At(const std::vector<std::string>& params, size_t i) {
    if (i >= params.size())
        throw ScriptError("argument " + std::to_string(i) + " is missing (" + std::to_string(params.size()) +
                          " given)");
    return params[i];
}

float Float(const std::vector<std::string>& params, size_t i) {
    return core::ValueParseTool::ToFloat(At(params, i));
}

int Int(const std::vector<std::string>& params, size_t i) {
    return core::ValueParseTool::ToInt(At(params, i));
}

// Reads through Int, so 0 and 2 both give false, while a missing argument still throws.
bool Flag(const std::vector<std::string>& params, size_t i) {
    return Int(params, i) == 1;
}

engine::Vec3 Vector(const std::vector<std::string>& params, size_t i) {
    return core::ValueParseTool::ToVector(At(params, i), '|');
}

std::string Trimmed(const std::vector<std::string>& params, size_t i) {
    const std::string& s = At(params, i);
    const char* blanks = " \t\r\n\v\f";
    const size_t b = s.find_first_not_of(blanks);
    // Empty or all-blank text ends here, since substr would throw on npos as a start.
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(blanks);
    // For " ab ", b is 1 and e is 2, giving length 2.
    return s.substr(b, e - b + 1);
}

}  // namespace args

engine::Animator* ModelAnimator(characters::CharacterBaseCtrl* caster) {
    if (!caster) return nullptr;
    // The model's own animator wins; the caster's object is the fallback when the model is absent
    // or has none.
    if (engine::GameObject* model = caster->characterAni.Get())
        if (engine::Animator* a = model->GetComponent<engine::Animator>()) return a;
    return caster->gameObject().GetComponent<engine::Animator>();
}

void ReportMiss(const SubSkillBase* subSkill, std::string_view where, std::string_view what) {
    std::string line = "sub-skill ";
    line.append(subSkill ? subSkill->SubSkillId() : std::string("?")).append(": ").append(what);
    core::ReportFault(where, line);
}

}  // namespace skills
