#pragma once
// The Ball compiler: projectiles thrown from the caster. One SubSkill_Fly per projectile of a
// fan (25 degrees apart), fans repeated for the shots of a MultiShot (0.2 s apart), a curve
// twin beside each projectile of a Curve action, and follow-up trees for Chain, Division and
// Dart, all built before the cast starts.
//
// Ids: shot 1's first projectile _ownerId + SkillId + "_0_0", later shots' first "_0_1",
// the other projectiles of a fan "_1_1", curve twins "_Curve0" / "_Curve1", chain links and
// the dart return "_0_1"; division fragments SkillId + "_0_1" (no owner id).
//
// The rune skill row of (action, element) gives the hit count and the collider layers; both
// are reset at each compilation, so without a row the performance record's AcrossCount and
// CheckLayer are written.

#include <memory>
#include <string>

#include "skills/runes/ParseRuneBase.h"

namespace skills {

class ParseRune_Fly : public ParseRuneBase {
public:
    std::shared_ptr<SkillMain> GetSkillMain(const std::string& ownerId,
                                            const RuneSkillData& runeSkillData) override;
    void ParseCastFx(std::string& strBuilder, const RuneSkillData& dt) override;
    void ParseStartFx(std::string& strBuilder, const RuneSkillData& dt) override;
    void ParseCollider(std::string& stringBuilder, const RuneSkillData& dt) override;
    void ParseHitTarget(std::string& stringBuilder, const RuneSkillData& dt) override;
    // The script of one fan projectile: index its place in the fan (0 first), shotCount the
    // number of the shot (1 first).
    std::string GetSubSkillString(const RuneSkillData& runeSkillData, int index, int shotCount) override;
    void ParseAction(std::string& stringBuilder, const RuneSkillData& dt) override;

    // Follow-up texts (the curve's index is not used).
    std::string GetCurveString(const RuneSkillData& dt, int index);
    std::string GetFixedLineString(const RuneSkillData& runeSkillData, float fxScale);
    std::string GetDartBackSkillString(const RuneSkillData& runeSkillData);
    // The text of an area's chain link: a Ball script without animation and sound whose
    // collider and hit lines take the link's own layers and count, never what the last Ball
    // compilation left.
    std::string GetChainLinkString(const RuneSkillData& link);

    void ParseNextSkillFx(std::string& stringBuilder, const RuneSkillData& dt, float fxScale);
    void ParseFixedLineAction(std::string& stringBuilder, const RuneSkillData& dt);
    void ParseDartBack(std::string& stringBuilder, const RuneSkillData& dt);
    void ParseDartBackCollider(std::string& stringBuilder, const RuneSkillData& dt);
    void ParseDartBackHitTarget(std::string& stringBuilder, const RuneSkillData& dt);

    void ParsePerformance(const RuneSkillData& runeSkillData, const data::FlyPerformanceRuneData& flyPerf,
                          SubSkillBase& subSkill);
    void Chain(SubSkillBase& subSkill, const std::string& subSkillId, int remainFrequency,
               const RuneSkillData& runeSkillData);
    void Division(SubSkillBase& subSkill, const std::string& subSkillId, int count, int remainFrequency,
                  const RuneSkillData& runeSkillData);
    void Dart(SubSkillBase& subSkill, const std::string& subSkillId, const RuneSkillData& runeSkillData);

    int HitCount() const { return _hitCount; }
    const std::string& CheckLayers() const { return _checkLayers; }

private:
    void WriteSubSkill(std::string& sb, const RuneSkillData& dt, int index, int shotCount);
    void WriteCurve(std::string& sb, const RuneSkillData& dt);
    void WriteFixedLine(std::string& sb, const RuneSkillData& dt, float fxScale);
    void WriteDartBack(std::string& sb, const RuneSkillData& dt);
    void DivisionLevels(SubSkillBase& parent, const std::string& id, int count, int remain,
                        const RuneSkillData& dt);
};

}  // namespace skills
