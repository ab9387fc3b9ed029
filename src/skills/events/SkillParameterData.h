#pragma once
// One cast of a numbered skill: which skill, where its object is born and aims, how long it
// lives and the few shape values some skills read. It is the payload of "RPC_SkillAction"
// (as escaped JSON text), rebuilt from the text on every client.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/JsonValue.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace engine {
class Transform;
}

namespace skills {

class SkillParameterData {
public:
    int skillID = 0;                                 // numeric skill id; selects the event
    int64_t instanceID = 0;                          // id of this cast's object
    engine::Vec3 bornV3{0.0f};                       // where the skill object is born
    engine::Vec3 skillAngle{0.0f};                   // Euler angles in degrees of its rotation
    engine::Vec3 targetPos{0.0f};                    // the point it aims at
    float stayTime = 0.0f;                           // life of the object, seconds
    bool isReflect = false;                          // a reflection or repeat of another cast
    std::string playerID = "0";                      // owner id of the caster
    std::string targetPlayerID = "0";                // owner id of a target character; "0" none
    int distance = 0;                                // degrees between the projectiles of a fan
    float radius = 0.0f;                             // distance of a fan's projectiles from its centre
    int width = 0;                                   // half the opening of a fan, degrees
    int center = 0;                                  // heading of a fan's middle, degrees
    int step = 0;                                    // stage of a multi-stage skill (1 the first)
    float adjustScale = 1.0f;                        // multiplier of the spawned object's scale
    float damageRate = 1.0f;                         // multiplier of the skill's damage
    float moveSpeedEveryFrame = 0.2f;                // forward movement per physics step
    engine::Ref<engine::Transform> effectStay_Tran;  // never sent; nothing sets or reads it

    SkillParameterData() = default;
    // The defaults, then every member of the JSON form that is present. A member that
    // cannot be read keeps its default and is reported to the engine log.
    explicit SkillParameterData(const core::JsonValue& json);

    core::JsonValue ToJson() const;

    // Checked readers for what arrives from outside, as SkillEffect's.
    static std::optional<SkillParameterData> FromJson(const core::JsonValue& json);
    static std::optional<SkillParameterData> FromTransport(std::string_view escapedText);
    std::string ToTransport() const;
};

// Carry no behaviour; nothing uses them.
struct SkillID {
    static constexpr int _1001 = 1001;
};
struct SkillLevelUpInfo {};

}  // namespace skills
