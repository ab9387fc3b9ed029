#pragma once
// Small helpers of the hit path: the hit-layer test and the damage a value of a DamageType
// comes to between two characters.

#include <vector>

#include "skills/script/DamageType.h"

namespace characters {
class CharacterBaseCtrl;
}

namespace skills {

class FightTools {
public:
    // Whether layer is one of hitLayers (linear scan).
    static bool ContainsLayer(int layer, const std::vector<int>& hitLayers);
    // The damage of value read as type (health fractions, per cent of lost health, or the
    // value itself); 0 for the types without a rule and for a missing character. Never
    // non-finite: a lost-health type against a maximum health of 0 gives 0 with a log line.
    static float GetDamage(DamageType type, const characters::CharacterBaseCtrl* self,
                           const characters::CharacterBaseCtrl* target, float value);
    // The whole damage a hit deals: truncated toward zero, within the int range (0 for NaN).
    static int WholeDamage(float damage);
};

}  // namespace skills
