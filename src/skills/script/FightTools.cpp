/*
 * Works out what a hit deals: a value is read by its damage type, mostly against the caster's or
 * the target's health, as a float, and a separate step cuts a float to a whole int. No state is
 * kept between calls. Where a rule needs a character, a missing one gives 0, and a result that is
 * not finite is logged and replaced by 0.
 */
#include "skills/script/FightTools.h"

#include <cmath>
#include <limits>
#include <string>

#include "characters/CharacterBaseCtrl.h"
#include "core/util/Check.h"

namespace skills {

bool FightTools::ContainsLayer(int layer, const std::vector<int>& hitLayers) {
    for (int l : hitLayers)
        if (l == layer) return true;
    return false;
}

namespace {

// Lost health counts in per cent, not as a fraction: at 250 of 1000 health with value 2, 0.75 *
// 100 * 2 gives 150. Health above the maximum makes the result negative.
float LostPercent(const characters::CharacterBaseCtrl* c, float value, const char* who) {
    if (!c) return 0.0f;
    const int maxHealth = c->maxHealth();
    if (maxHealth == 0)
        return core::FailWith("FightTools.GetDamage",
                              std::string(who) + " " + c->OwnerID() + " has no maximum health; damage 0",
                              0.0f);
    const int lost = maxHealth - c->Health();
    return static_cast<float>(lost) / static_cast<float>(maxHealth) * 100.0f * value;
}

}  // namespace

float FightTools::GetDamage(DamageType type, const characters::CharacterBaseCtrl* self,
                            const characters::CharacterBaseCtrl* target, float value) {
    float result = 0.0f;
    switch (type) {
        case DamageType::Fixed:
            result = value;
            break;
        case DamageType::SelfHpPercent:
            result = self ? static_cast<float>(self->Health()) * value : 0.0f;
            break;
        case DamageType::TargetHpPercent:
            result = target ? static_cast<float>(target->Health()) * value : 0.0f;
            break;
        case DamageType::SelfLostHpPercent:
            result = LostPercent(self, value, "caster");
            break;
        case DamageType::TargetLostHpPercent:
            result = LostPercent(target, value, "target");
            break;
        case DamageType::SelfMaxHpPercent:
            result = self ? static_cast<float>(self->maxHealth()) * value : 0.0f;
            break;
        case DamageType::TargetMaxHpPercent:
            result = target ? static_cast<float>(target->maxHealth()) * value : 0.0f;
            break;
        default:
            break;
    }
    // Catches a value that came in infinite or NaN as well as a product that overflowed float.
    if (!std::isfinite(result))
        return core::FailWith(
            "FightTools.GetDamage",
            "damage of type " + std::to_string(static_cast<int>(type)) + " is not finite; damage 0", 0.0f);
    return result;
}

int FightTools::WholeDamage(float damage) {
    if (std::isnan(damage)) return 0;
    const float t = std::trunc(damage);
    // As a float the int maximum rounds up to 2147483648, which an int cannot hold, so the test is
    // >= and comes before the cast, which would be undefined there. Infinities end at the limits
    // too.
    if (t >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (t <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

}  // namespace skills
