#pragma once
// The common base of the four rune skill compilers. A compilation turns one definition into
// a new SkillMain whose sub-skills carry freshly written script text; the base writes the
// lines several compilers share (animation, sound, start effect, hit) and keeps the values of
// the compilation under way.
//
// Text: one statement per line, "Name(" arguments ");\n"; argument [0] the start condition
// (100 after the delay in [1], 103 started by the sub-skill's own events), [2] to [4] blank
// (a single space after the comma), the statement's own arguments from [5]. Numbers through
// runetext (RuneScriptText.h).
//
// Every sub-skill a compilation builds counts against kMaxSubSkillsPerCast: a split tree or a
// chain that would pass it is reported (naming the skill) and built only as deep as fits.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/RuneTables.h"
#include "skills/casting/SkillMain.h"
#include "skills/casting/SubSkillBase.h"

namespace skills {

class RuneSkillData;

class ParseRuneBase {
public:
    static constexpr int kMaxSubSkillsPerCast = 1024;

    virtual ~ParseRuneBase() = default;

    // The whole cast; every compiler sets _ownerId first.
    virtual std::shared_ptr<SkillMain> GetSkillMain(const std::string& ownerId,
                                                    const RuneSkillData& runeSkillData) = 0;
    // Nothing when shotCount is above 1 or the animation is empty; "skill" (lower case) is cut out.
    virtual void ParseAnimation(std::string& strBuilder, const data::RuneFxData& fxData, int shotCount);
    // Nothing when shotCount is above 1 or the sound is empty.
    virtual void ParseSound(std::string& stringBuilder, const data::RuneFxData& fxData, int shotCount);
    // Writes nothing, whatever the cast effect name holds.
    virtual void ParseCastFx(std::string& strBuilder, const RuneSkillData& dt);
    virtual void ParseStartFx(std::string& strBuilder, const RuneSkillData& dt);
    virtual void ParseCollider(std::string& stringBuilder, const RuneSkillData& dt) = 0;
    // Hit count 1.
    virtual void ParseHitTarget(std::string& stringBuilder, const RuneSkillData& dt);
    virtual std::string GetSubSkillString(const RuneSkillData& runeSkillData, int index, int shotCount) = 0;
    virtual void ParseAction(std::string& stringBuilder, const RuneSkillData& dt) = 0;

    // The caster of the compilation under way (part of most sub-skill ids).
    const std::string& OwnerId() const { return _ownerId; }

    // The effect record of a definition; an empty record when it has none.
    static const data::RuneFxData& FxOf(const RuneSkillData& dt);

protected:
    // Starts the count of sub-skills for a new compilation.
    void BeginCompilation(const std::string& ownerId);
    // Whether `count` more sub-skills fit this compilation; false (reported once per
    // compilation, naming the skill) when they do not.
    bool Reserve(const RuneSkillData& dt, int count);
    int Built() const { return _built; }

    // Reports (once per compilation) that the skill would pass the cap.
    void ReportCap(const RuneSkillData& dt);

    std::string _ownerId;
    int _hitCount = 0;         // Ball compiler only: the rune skill row's hit count (0: none)
    std::string _checkLayers;  // Ball compiler only: the rune skill row's layers ("": none)
    std::string _text;         // the text being written, reused from sub-skill to sub-skill

private:
    int _built = 0;
    bool _capReported = false;
};

// The start target every compiler gives a top-level sub-skill: start Euler (0, yaw, 0), start
// position zero, target id "0". Written into the sub-skill's own new target record.
void SetStartTarget(SubSkillBase& sub, float yaw, int side, bool relativeEuler);

}  // namespace skills
