#include "battle/arena/ArenaZones.h"

#include "battle/arena/LavaArena.h"
#include "characters/PlayerCtrl.h"
#include "engine/Serialization.h"
#include "skills/events/SkillEffect.h"

namespace battle {

void DownSpeedSystem::ApplyFields(const engine::FieldReader& fields) {
    _buffId = fields.Int("_buffId", _buffId);
    _aredId = fields.Int("_aredId", _aredId);
    addDeBuff = fields.Bool("addDeBuff", addDeBuff);
}

void DownSpeedSystem::OnTriggerStay(engine::Collider& other) {
    characters::PlayerCtrl* hero = HeroOf(other);
    if (!hero) return;
    skills::SkillEffect slow;
    slow.effectType = skills::SkillEffectType::SpeedDown;
    slow.effectValue = -0.3f;
    slow.effectTime = 0.1f;
    slow.FxName = "B_001";
    slow.damageType = static_cast<skills::DamageType>(8);
    slow.SuperpositionMax = 1;
    slow.effectInterval = -1.0f;
    slow.buffTarget = skills::SkillEffect::BuffTargetType::Atker;
    slow.buffProbability = 100.0f;
    hero->SkillEffectSelfCheck({slow});
}

}  // namespace battle
