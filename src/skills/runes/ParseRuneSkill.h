#pragma once
// The rune skill compiler front: one compiler of each kind, made on first use and kept for
// the life of the process. ParseRune picks the compiler by skill type (Ball, Area, Special,
// Appoint) and returns the new cast; any other type gives null and no compiler runs.
//
// Compilation runs on the main thread, one at a time: the compilers keep the values of the
// compilation under way in fields.

#include <functional>
#include <memory>
#include <string>

#include "skills/runes/ParseRune_Area.h"
#include "skills/runes/ParseRune_Fly.h"
#include "skills/runes/ParseRune_Special.h"

namespace skills {

class RuneSkillData;
class SkillMain;

class ParseRuneSkill {
public:
    using Compiler =
        std::function<std::shared_ptr<SkillMain>(const std::string& ownerId, const RuneSkillData& dt)>;

    static ParseRuneSkill& Instance();

    // A new cast for this use of the definition; null for a skill type outside 1 to 4.
    static std::shared_ptr<SkillMain> ParseRune(const std::string& ownerId, const RuneSkillData& dt);
    // Replaces the compilers for tests of the callers (empty: the compilers again).
    static void SetCompiler(Compiler compiler);

    // Made in this order.
    std::unique_ptr<ParseRune_Fly> Fly;
    std::unique_ptr<ParseRune_Area> Area;
    std::unique_ptr<ParseRune_Appoint> Appoint;
    std::unique_ptr<ParseRune_Special> Special;

private:
    ParseRuneSkill();
};

}  // namespace skills
