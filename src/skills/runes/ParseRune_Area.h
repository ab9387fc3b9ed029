#pragma once
// The Area and Appoint compilers.
//
// Area: effect areas around the caster or at the aimed point, repeated for a MultiShot
// performance (0.4 s apart for a self-centred sector or rectangle, 0.7 s otherwise), with
// chain lightning (Ball links written by the Ball compiler) or a split explosion as
// follow-ups whose definitions are built here at every compilation. Ids: the first area
// SkillId, repeats SkillId + "_1", links and fragments SkillId + "_0_1".
//
// Appoint: one SubSkillBase (SkillId + "_0") that aims at the cast's target and hits it.

#include <memory>
#include <string>

#include "skills/runes/ParseRuneBase.h"

namespace skills {

class ParseRune_Area : public ParseRuneBase {
public:
    std::shared_ptr<SkillMain> GetSkillMain(const std::string& ownerId,
                                            const RuneSkillData& runeSkillData) override;
    void ParseCastFx(std::string& strBuilder, const RuneSkillData& dt) override;
    void ParseStartFx(std::string& strBuilder, const RuneSkillData& dt) override;
    void ParseCollider(std::string& stringBuilder, const RuneSkillData& dt) override;
    // Hit count 999.
    void ParseHitTarget(std::string& stringBuilder, const RuneSkillData& dt) override;
    std::string GetSubSkillString(const RuneSkillData& runeSkillData, int index, int shotCount) override;
    // Writes nothing.
    void ParseAction(std::string& stringBuilder, const RuneSkillData& dt) override;

    void ParsePerformance(SubSkillBase& parentSkill, const RuneSkillData& dt);
    void Chain(SubSkillBase& parentSkill, const std::string& subSkillId, int remainCount,
               const RuneSkillData& parentDt);
    void Division(SubSkillBase& parentSkill, const std::string& subSkillId, const RuneSkillData& parentDt);

    // The follow-up definitions of an area of element type e (Fire's names outside 1 to 5).
    static std::shared_ptr<RuneSkillData> ChainLinkData(int elementType);
    static std::shared_ptr<RuneSkillData> DivisionData(int elementType);

private:
    void WriteSubSkill(std::string& sb, const RuneSkillData& dt, int index, int shotCount);
};

class ParseRune_Appoint : public ParseRuneBase {
public:
    std::shared_ptr<SkillMain> GetSkillMain(const std::string& ownerId,
                                            const RuneSkillData& runeSkillData) override;
    void ParseStartFx(std::string& strBuilder, const RuneSkillData& dt) override;
    // Writes nothing.
    void ParseCollider(std::string& stringBuilder, const RuneSkillData& dt) override;
    // Index and shot count are not used.
    std::string GetSubSkillString(const RuneSkillData& runeSkillData, int index, int shotCount) override;
    // The aim line.
    void ParseAction(std::string& stringBuilder, const RuneSkillData& dt) override;
};

}  // namespace skills
