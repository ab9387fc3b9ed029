#pragma once
// Reading a statement's own arguments (positions from SkillHelper::ParamCount on). A missing
// position is a ScriptError naming it, never a read past the end; a number that does not
// parse is core::FormatError.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Transform.h"

namespace engine {
class Animator;
}
namespace characters {
class CharacterBaseCtrl;
}

namespace skills {

class SubSkillBase;

namespace args {

const std::string& At(const std::vector<std::string>& params, size_t i);
float Float(const std::vector<std::string>& params, size_t i);
int Int(const std::vector<std::string>& params, size_t i);
// True exactly when the argument reads as the integer 1.
bool Flag(const std::vector<std::string>& params, size_t i);
// Three floats separated by '|'.
engine::Vec3 Vector(const std::vector<std::string>& params, size_t i);
// Blanks, tabs and line breaks removed at both ends.
std::string Trimmed(const std::vector<std::string>& params, size_t i);

}  // namespace args

// The animator on the caster's model; null when it has none.
engine::Animator* ModelAnimator(characters::CharacterBaseCtrl* caster);
// "sub-skill <id>: <what>" through the check-log-return helper.
void ReportMiss(const SubSkillBase* subSkill, std::string_view where, std::string_view what);

}  // namespace skills
