/*
 * Writes the script lines that rune compilers have in common and keeps the budget of sub-skills
 * for one cast. A compilation starts with BeginCompilation, which resets owner, count and report
 * flag, and asks Reserve before it builds. The Parse methods only append to the string they are
 * given, so clearing it is the caller's job.
 */
#include "skills/runes/ParseRuneBase.h"

#include "engine/Log.h"
#include "skills/runes/RuneScriptText.h"
#include "skills/runes/RuneSkillData.h"

namespace skills {

using runetext::Put;

// The shared empty record lets callers read fields without a null check.
const data::RuneFxData& ParseRuneBase::FxOf(const RuneSkillData& dt) {
    static const data::RuneFxData empty;
    return dt.RuneFxData() ? *dt.RuneFxData() : empty;
}

void ParseRuneBase::ParseAnimation(std::string& strBuilder, const data::RuneFxData& fxData, int shotCount) {
    if (shotCount > 1 || fxData.Animation.empty()) return;
    strBuilder.append("PlayAnimation(100, 0, , , ,");
    std::string_view name = fxData.Animation;
    // Cuts out every occurrence, not just the first: "hero_skill01" is written as "hero_01".
    for (size_t at; (at = name.find("skill")) != std::string_view::npos;) {
        strBuilder.append(name.substr(0, at));
        name.remove_prefix(at + 5);
    }
    strBuilder.append(name);
    strBuilder.append(");\n");
}

void ParseRuneBase::ParseSound(std::string& stringBuilder, const data::RuneFxData& fxData, int shotCount) {
    if (shotCount > 1 || fxData.FxSound.empty()) return;
    Put(stringBuilder, "PlaySound(100, ", fxData.FxDelay, ", , , ,", fxData.FxSound, ", 1, 2);\n");
}

void ParseRuneBase::ParseCastFx(std::string&, const RuneSkillData&) {}

void ParseRuneBase::ParseStartFx(std::string& strBuilder, const RuneSkillData& dt) {
    const data::RuneFxData& fx = FxOf(dt);
    Put(strBuilder, "PlayStartFx(100, ", fx.FxDelay, ", , , , ", fx.Projectile, ", ", fx.Position,
        ", 0, 0, 0, ", dt.FxScale, ");\n");
}

// The hit effect name lands at argument [8], where EffectNames looks for it.
void ParseRuneBase::ParseHitTarget(std::string& stringBuilder, const RuneSkillData& dt) {
    Put(stringBuilder, "HitTarget(103, , , , , ", dt.DamageType, ",", dt.Damage, ",", "1", ",", FxOf(dt).Hit,
        ",", dt.Thrust, ");\n");
}

void ParseRuneBase::BeginCompilation(const std::string& ownerId) {
    _ownerId = ownerId;
    _built = 0;
    _capReported = false;
}

bool ParseRuneBase::Reserve(const RuneSkillData& dt, int count) {
    // Comparing with the remaining room avoids overflow for a huge count. With 1020 built, 4 more
    // fit and 5 do not; a refusal leaves the count unchanged, so a smaller request may still pass.
    // A negative count passes and adds nothing.
    if (count <= kMaxSubSkillsPerCast - _built) {
        _built += count < 0 ? 0 : count;
        return true;
    }
    ReportCap(dt);
    return false;
}

void ParseRuneBase::ReportCap(const RuneSkillData& dt) {
    if (!_capReported) {
        _capReported = true;
        engine::Debug::LogError("ParseRuneSkill: skill " + dt.SkillId() + " would build more than " +
                                std::to_string(kMaxSubSkillsPerCast) +
                                " sub-skills in one cast; the deeper levels are left out");
    }
}

// The sub-skill must already hold a target record, since it is dereferenced here without a test.
void SetStartTarget(SubSkillBase& sub, float yaw, int side, bool relativeEuler) {
    // A new sub-skill holds a target record of its own: fill it rather than make another.
    SkillTarget& target = *sub.GetSkillTarget();
    target.startRotation = engine::Vec3(0.0f, yaw, 0.0f);
    target.startPos = engine::Vec3(0.0f);
    target.targetId = "0";
    target.targetType = static_cast<SkillTargetEnum>(side);
    target.isRelativeRotation = relativeEuler;
}

}  // namespace skills
