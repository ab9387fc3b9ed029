#include "skills/runes/ParseRuneSkill.h"

#include "skills/casting/SkillMain.h"
#include "skills/runes/RuneSkillData.h"

namespace skills {

namespace {
ParseRuneSkill::Compiler& Current() {
    static ParseRuneSkill::Compiler compiler;
    return compiler;
}
}  // namespace

std::shared_ptr<SkillMain> ParseRuneSkill::ParseRune(const std::string& ownerId, const RuneSkillData& dt) {
    if (Current()) {
        if (std::shared_ptr<SkillMain> main = Current()(ownerId, dt)) return main;
    }
    auto main = std::make_shared<SkillMain>();
    main->Init(dt.SkillId(), {}, false);
    return main;
}

void ParseRuneSkill::SetCompiler(Compiler compiler) {
    Current() = std::move(compiler);
}

}  // namespace skills
