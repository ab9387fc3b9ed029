/*
 * Carries a SkillEffect to JSON and back, and to the escaped text a remote call takes. Incoming
 * text goes through FromTransport, which parses it, and then FromJson, which checks it;
 * ToTransport goes the other way through ToJson. The constructor and FromJson share Read and
 * differ in what a fault does: the constructor logs it and keeps the default, FromJson drops the
 * whole record.
 */
#include "skills/events/SkillEffect.h"

#include "core/json/JsonUtilityPlus.h"
#include "engine/Log.h"
#include "skills/events/RecordJson.h"

#include <exception>

namespace skills {

namespace {

// The keys must match those ToJson writes, letter for letter: a misspelt one counts as missing,
// which is no fault, so the field would silently keep its default.
void Read(RecordReader& in, SkillEffect& e) {
    in.String("shoterID", e.shoterID);
    // Valid numbers run from 0 to 61. A 62 differs from the default 0, fails IsSkillEffectType and
    // becomes the record's fault.
    in.Enum("effectType", e.effectType, IsSkillEffectType);
    in.Float("effectValue", e.effectValue);
    in.Int("effectDis", e.effectDis);
    in.Float("effectInterval", e.effectInterval);
    in.Float("effectTime", e.effectTime);
    in.String("skillId", e.skillId);
    in.Enum("buffTarget", e.buffTarget, SkillEffect::IsBuffTargetType);
    in.Enum("damageType", e.damageType, IsDamageType);
    in.String("FxName", e.FxName);
    in.Int("SuperpositionMax", e.SuperpositionMax);
    in.Vec3("targetPosList", e.targetPos);
}

}  // namespace

// The member initialisers have run before the body, so Read starts from the defaults of the class.
SkillEffect::SkillEffect(const core::JsonValue& json) {
    RecordReader in(json);
    Read(in, *this);
    if (in.Failed()) engine::Debug::LogError("SkillEffect: member " + in.Fault() + "; default kept");
}

core::JsonValue SkillEffect::ToJson() const {
    core::JsonValue json;
    json.Add("shoterID", shoterID);
    json.Add("effectType", static_cast<int>(effectType));
    json.Add("effectValue", effectValue);
    json.Add("effectDis", effectDis);
    json.Add("effectInterval", effectInterval);
    json.Add("effectTime", effectTime);
    json.Add("skillId", skillId);
    json.Add("buffTarget", static_cast<int>(buffTarget));
    json.Add("damageType", static_cast<int>(damageType));
    json.Add("FxName", FxName);
    json.Add("SuperpositionMax", SuperpositionMax);
    // The order x, y, z and the length of three are what RecordReader::Vec3 expects under the same
    // key.
    core::JsonValue pos = core::JsonValue::Array();
    pos.Add(targetPos.x).Add(targetPos.y).Add(targetPos.z);
    json.Add("targetPosList", pos);
    return json;
}

std::optional<SkillEffect> SkillEffect::FromJson(const core::JsonValue& json) {
    if (!json.IsObject()) {
        engine::Debug::LogError("SkillEffect: the record is not a JSON object; dropped");
        return std::nullopt;
    }
    SkillEffect effect;
    RecordReader in(json);
    Read(in, effect);
    if (in.Failed()) {
        engine::Debug::LogError("SkillEffect: member " + in.Fault() + "; record dropped");
        return std::nullopt;
    }
    return effect;
}

std::optional<SkillEffect> SkillEffect::FromTransport(std::string_view escapedText) {
    core::JsonValue json;
    // Parsing reports bad text by an exception, and it is turned into an empty result here.
    // FromJson stays outside the try because it reports faults by its return value.
    try {
        json = core::JsonUtilityPlus::ToObjectFromJS(escapedText);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("SkillEffect: text does not parse (") + e.what() +
                                "); record dropped");
        return std::nullopt;
    }
    return FromJson(json);
}

std::string SkillEffect::ToTransport() const {
    return core::JsonUtilityPlus::ToStringForJS(ToJson());
}

}  // namespace skills
