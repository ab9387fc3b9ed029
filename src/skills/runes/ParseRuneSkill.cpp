/*
 * Chooses the compiler for a rune definition and returns the cast it builds. A replacement set
 * through SetCompiler wins over everything; only without one is the shared front created and the
 * skill type looked at. The area compiler also reaches through this front for the fly compiler
 * when it builds chain links.
 */
#include "skills/runes/ParseRuneSkill.h"

#include "skills/casting/SkillMain.h"
#include "skills/runes/RuneSkillData.h"

namespace skills {

namespace {
// Made on first call, so it exists whenever SetCompiler runs; a default-constructed function is
// empty and tests false.
ParseRuneSkill::Compiler& Override() {
    static ParseRuneSkill::Compiler compiler;
    return compiler;
}
}  // namespace

ParseRuneSkill::ParseRuneSkill()
    : Fly(std::make_unique<ParseRune_Fly>()),
      Area(std::make_unique<ParseRune_Area>()),
      Appoint(std::make_unique<ParseRune_Appoint>()),
      Special(std::make_unique<ParseRune_Special>()) {}

ParseRuneSkill& ParseRuneSkill::Instance() {
    static ParseRuneSkill instance;
    return instance;
}

std::shared_ptr<SkillMain> ParseRuneSkill::ParseRune(const std::string& ownerId, const RuneSkillData& dt) {
    if (Override()) return Override()(ownerId, dt);
    ParseRuneSkill& front = Instance();
    switch (dt.SkillType()) {
        case data::RuneSkillType::Ball:
            return front.Fly->GetSkillMain(ownerId, dt);
        case data::RuneSkillType::Area:
            return front.Area->GetSkillMain(ownerId, dt);
        case data::RuneSkillType::Special:
            return front.Special->GetSkillMain(ownerId, dt);
        case data::RuneSkillType::Appoint:
            return front.Appoint->GetSkillMain(ownerId, dt);
    }
    return nullptr;
}

void ParseRuneSkill::SetCompiler(Compiler compiler) {
    Override() = std::move(compiler);
}

}  // namespace skills
