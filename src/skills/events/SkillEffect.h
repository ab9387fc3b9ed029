#pragma once
// One effect a skill, hit, pickup, trap or hazard applies to a character: its kind,
// strength, duration, tick interval, stack limit and who receives it. It is the payload of
// the buff message "RPC_BuffAdd" (as escaped JSON text) and the element of every effect list.

#include <optional>
#include <string>
#include <string_view>

#include "core/json/JsonValue.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "skills/events/SkillEffectType.h"
#include "skills/script/DamageType.h"

namespace engine {
class GameObject;
}

namespace skills {

class SkillEffect {
public:
    // Who receives the effect.
    enum class BuffTargetType : int {
        Atker = 0,    // the character that applies it (caster, shooter)
        Beatker = 1,  // the character hit
        All = 2,      // both
    };
    static bool IsBuffTargetType(int value) { return value >= 0 && value <= 2; }

    std::string shoterID = "0";  // owner id of the character that caused it
    SkillEffectType effectType = SkillEffectType::None;
    float effectValue = 0.0f;     // strength, read by the buff of its kind
    int effectDis = 0;            // a distance the effect uses (GroupDot's radius)
    float effectInterval = 0.0f;  // seconds between ticks; -1 no ticks
    float effectTime = 0.0f;      // seconds; -1 permanent
    BuffTargetType buffTarget = BuffTargetType::Atker;
    engine::Vec3 targetPos{0.0f};               // a world position the effect refers to
    DamageType damageType = DamageType::Fixed;  // how effectValue becomes damage
    std::string skillId = "0";                  // the skill that applies it
    engine::Ref<engine::GameObject> SourceFx;   // effect object it came from; never sent
    std::string FxName;                         // pooled visual effect; empty: none
    float buffProbability = 0.0f;               // percent; never sent
    int SuperpositionMax = 0;                   // largest stack count

    SkillEffect() = default;
    // The defaults, then every member of the JSON form that is present. A member that
    // cannot be read keeps its default and is reported to the engine log.
    explicit SkillEffect(const core::JsonValue& json);

    // The JSON form, every key in writing order (buffProbability and SourceFx are not sent).
    core::JsonValue ToJson() const;

    // The checked readers for what arrives from outside: no record (and an engine error
    // naming the key) when a member cannot be read, an enumeration is out of range or a
    // number is not finite; FromTransport also refuses text that does not parse.
    static std::optional<SkillEffect> FromJson(const core::JsonValue& json);
    static std::optional<SkillEffect> FromTransport(std::string_view escapedText);
    // ToJson written and escaped for a remote call argument.
    std::string ToTransport() const;
};

}  // namespace skills
