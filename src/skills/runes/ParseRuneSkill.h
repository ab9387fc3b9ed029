#pragma once
// The rune skill compiler, in its least form: every use compiles to an empty cast (no
// sub-skills), so nothing runs yet. A test or a later compiler can replace the build.

#include <functional>
#include <memory>
#include <string>

namespace skills {

class RuneSkillData;
class SkillMain;

class ParseRuneSkill {
public:
    using Compiler =
        std::function<std::shared_ptr<SkillMain>(const std::string& ownerId, const RuneSkillData& dt)>;

    // A new cast for this use of the definition.
    static std::shared_ptr<SkillMain> ParseRune(const std::string& ownerId, const RuneSkillData& dt);
    // Replaces the build (empty: back to the empty cast).
    static void SetCompiler(Compiler compiler);
};

}  // namespace skills
