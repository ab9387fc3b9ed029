/*
 * Carries the parameters of one cast to JSON and back, and to the escaped text of a remote call.
 * Both ways of building a record from JSON run the same Read over a record that holds its
 * defaults. After a fault the constructor keeps what it could read and logs the member, while
 * FromJson, and FromTransport through it, returns nothing.
 */
#include "skills/events/SkillParameterData.h"

#include "core/json/JsonUtilityPlus.h"
#include "engine/Log.h"
#include "skills/events/RecordJson.h"

#include <exception>

namespace skills {

namespace {

// Missing members keep defaults that are not all zero: a text without adjustScale, damageRate and
// moveSpeedEveryFrame still gives 1, 1 and 0.2. A new field needs its key both here and in ToJson,
// or it is lost on the way.
void Read(RecordReader& in, SkillParameterData& d) {
    in.Int("skillID", d.skillID);
    // A 64-bit id, read with Long: an id above 2147483647 would not fit Int and would count as a
    // fault.
    in.Long("instanceID", d.instanceID);
    in.Float("stayTime", d.stayTime);
    in.Bool("isReflect", d.isReflect);
    in.String("playerID", d.playerID);
    in.String("targetPlayerID", d.targetPlayerID);
    in.Int("distance", d.distance);
    in.Float("radius", d.radius);
    in.Int("width", d.width);
    in.Int("center", d.center);
    in.Int("step", d.step);
    in.Float("adjustScale", d.adjustScale);
    in.Float("damageRate", d.damageRate);
    in.Float("moveSpeedEveryFrame", d.moveSpeedEveryFrame);
    in.Vec3("bornV3List", d.bornV3);
    in.Vec3("skillAngleList", d.skillAngle);
    in.Vec3("targetPosList", d.targetPos);
}

// Writes the three-number array that RecordReader::Vec3 accepts; an array of another length would
// be passed over on reading without a fault.
core::JsonValue VectorJson(const engine::Vec3& v) {
    core::JsonValue array = core::JsonValue::Array();
    array.Add(v.x).Add(v.y).Add(v.z);
    return array;
}

}  // namespace

SkillParameterData::SkillParameterData(const core::JsonValue& json) {
    RecordReader in(json);
    Read(in, *this);
    if (in.Failed()) engine::Debug::LogError("SkillParameterData: member " + in.Fault() + "; default kept");
}

core::JsonValue SkillParameterData::ToJson() const {
    core::JsonValue json;
    json.Add("skillID", skillID);
    json.Add("instanceID", instanceID);
    json.Add("stayTime", stayTime);
    json.Add("isReflect", isReflect);
    json.Add("playerID", playerID);
    json.Add("targetPlayerID", targetPlayerID);
    json.Add("distance", distance);
    json.Add("radius", radius);
    json.Add("width", width);
    json.Add("center", center);
    json.Add("step", step);
    json.Add("adjustScale", adjustScale);
    json.Add("damageRate", damageRate);
    json.Add("moveSpeedEveryFrame", moveSpeedEveryFrame);
    json.Add("bornV3List", VectorJson(bornV3));
    json.Add("skillAngleList", VectorJson(skillAngle));
    json.Add("targetPosList", VectorJson(targetPos));
    return json;
}

std::optional<SkillParameterData> SkillParameterData::FromJson(const core::JsonValue& json) {
    // An array or a plain value has no members to read, so it is refused here instead of passing
    // as a record full of defaults.
    if (!json.IsObject()) {
        engine::Debug::LogError("SkillParameterData: the record is not a JSON object; dropped");
        return std::nullopt;
    }
    SkillParameterData data;
    RecordReader in(json);
    Read(in, data);
    if (in.Failed()) {
        engine::Debug::LogError("SkillParameterData: member " + in.Fault() + "; record dropped");
        return std::nullopt;
    }
    return data;
}

std::optional<SkillParameterData> SkillParameterData::FromTransport(std::string_view escapedText) {
    core::JsonValue json;
    // Only the parse is guarded: its exception becomes an empty result, so callers have one way of
    // failing to test for.
    try {
        json = core::JsonUtilityPlus::ToObjectFromJS(escapedText);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("SkillParameterData: text does not parse (") + e.what() +
                                "); record dropped");
        return std::nullopt;
    }
    return FromJson(json);
}

std::string SkillParameterData::ToTransport() const {
    return core::JsonUtilityPlus::ToStringForJS(ToJson());
}

}  // namespace skills
