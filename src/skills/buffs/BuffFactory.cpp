// The buff factory: the buff class of every effect type, and the buffs a newcomer clears.

#include <memory>

#include "characters/CharacterBaseCtrl.h"
#include "core/util/DebugGame.h"
#include "skills/buffs/BuffControl.h"
#include "skills/buffs/BuffHealth.h"
#include "skills/buffs/BuffManager.h"
#include "skills/buffs/BuffProperty.h"
#include "skills/buffs/BuffSaveSelfState.h"
#include "skills/script/SkillHelper.h"

namespace skills {

namespace {

using T = SkillEffectType;

// Picks the class for an effect type and, for motion types, first clears the motions it may not
// run beside. Null means no buff of this type starts. The object comes back without its owner or
// effect data; CreateBuff supplies those through Init, so nothing here may rely on them.
std::unique_ptr<BuffBase> Make(characters::CharacterBaseCtrl& c, T type, const std::string& buffId) {
    BuffManager& m = c.BuffManager();
    switch (type) {
        case T::Poison:
            return std::make_unique<BuffPoison>();
        // These types differ only in which counter they raise, which BuffJustTimer looks up from
        // the type through StateOf. A new type added to this group needs an entry there too, or it
        // counts as Normal.
        case T::Freeze:
        case T::Invincible:
        case T::Invisible:
        case T::Reflect:
        case T::SuperReflect:
        case T::Silent:
        case T::Jump:
        case T::STOP:
        case T::Athanasy:
        case T::ImmuneDeBuff:
        case T::Vacuum:
        case T::Shield:
        case T::Honor:
        case T::Imprison:
        case T::HideSkin:
        case T::Stun:
            return std::make_unique<BuffJustTimer>();
        case T::Shove:
            // A running pull wins over a new push. The test stands before the removal, so a
            // refused shove leaves the pushes already on the owner alone.
            if (m.IsBuffExistByType(T::Haul) || m.IsBuffExistByType(T::HaulToPosition)) return nullptr;
            // Either kind of push gives way to the new one; otherwise two of them would move the
            // same owner at once.
            m.RemoveBuffByTypes({T::Shove, T::WarlockShove});
            return std::make_unique<BuffShove>();
        case T::ExchangePosition:
            return std::make_unique<BuffExchangePosition>();
        case T::Sprint:
            // Both sprint types drive the same mover, so a new one replaces whichever is running.
            m.RemoveBuffByTypes({T::Sprint, T::SprintAndAddSpeedArea});
            return std::make_unique<BuffSprint>();
        case T::SelfIgnition:
            return std::make_unique<BuffSelfIgnition>();
        case T::Haul:
        case T::HaulToPosition:
            // A new pull replaces an older pull and ends both pushes. With the refusals in the
            // push cases this keeps pulls and pushes from running together, whichever comes first.
            m.RemoveBuffByType(T::Haul);
            m.RemoveBuffByType(T::HaulToPosition);
            m.RemoveBuffByType(T::Shove);
            m.RemoveBuffByType(T::WarlockShove);
            if (type == T::Haul) return std::make_unique<BuffHaul>();
            return std::make_unique<BuffHaulToPosition>();
        case T::DamageReduction:
            return std::make_unique<BuffDamageReduction>();
        case T::RemoveDeBuff:
            return std::make_unique<BuffRemoveDebuff>();
        case T::RecoverHP:
            return std::make_unique<BuffRecoverHP>();
        case T::BeDamageInCrease:
            return std::make_unique<BuffBeDamageInCrease>();
        case T::GroupDot:
            return std::make_unique<BuffGroupDot>();
        // One class serves these four; its StartLogic reads the type again to choose the message.
        // RemoveSpecialSkillBuff has no message there, so it sends nothing.
        case T::RefreshCd:
        case T::RefreshOtherSkillCd:
        case T::RefreshCurCd:
        case T::RemoveSpecialSkillBuff:
            return std::make_unique<BuffRefreshCD>();
        case T::ReUseSkill:
            return std::make_unique<BuffReUseSkill>();
        case T::SpeedUp:
        case T::SpeedDown:
            return std::make_unique<BuffSpeedChange>();
        case T::BloodRage:
            return std::make_unique<BuffBloodRage>();
        case T::SkillDamageUp:
            return std::make_unique<BuffSkillDamageUp>();
        case T::SkillDamageUp_Special:
            return std::make_unique<BuffSkillDamageUp_Special>();
        case T::SkillDamageAdditionalByHealth:
            return std::make_unique<BuffSkillDamageAdditionByHealth>();
        case T::SkillDamageAdditionalByDebuff:
            return std::make_unique<BuffSkillDamageAdditionByDebuff>();
        case T::SuckBlood:
            return std::make_unique<BuffSuckBlood>();
        case T::SkillCriticalUp:
            return std::make_unique<BuffSkillCriticalUp>();
        case T::MaxHealthUp:
            return std::make_unique<BuffMaxHealthUp>();
        case T::SkillCdCoolDown:
            return std::make_unique<BuffSkillCdCoolDownUp>();
        case T::ExpSpeedUp:
            return std::make_unique<BuffExpSpeedUp>();
        case T::SprintAndAddSpeedArea:
            m.RemoveBuffByTypes({T::Sprint, T::SprintAndAddSpeedArea});
            return std::make_unique<BuffSprintAndAddSpeedArea>();
        case T::AddPassive:
            return std::make_unique<BuffAddPassive>();
        case T::Flash:
            return std::make_unique<BuffFlash>();
        // No behaviour beyond the common base: these run with its timing and effects alone.
        case T::SuckBloodOnce:
        case T::LavaDamage:
            return std::make_unique<BuffBase>();
        case T::ReflectDamage:
            return std::make_unique<BuffReflectDamage>();
        case T::SaveSelfState:
            return std::make_unique<BuffSaveSelfState>();
        case T::WarlockShove:
            // Same rule as for Shove: no push while a pull is running, tested before anything is
            // removed.
            if (m.IsBuffExistByType(T::Haul) || m.IsBuffExistByType(T::HaulToPosition)) return nullptr;
            m.RemoveBuffByType(T::Shove);
            // Unlike the plain shove, this removal is also given the new buff's id.
            m.RemoveBuffByType(T::WarlockShove, buffId);
            return std::make_unique<BuffWarlockShove>();
        case T::BecomeSheep:
            return std::make_unique<BuffBecomeSheep>();
        case T::ModelSize:
            return std::make_unique<BuffScale>();
        case T::SkillSize:
            return std::make_unique<BuffFxScale>();
        default:
            return nullptr;  // 0, 1, 2, 17 HolyLight, 18 RemoveBuff, 27 Attraction, out of range
    }
}

}  // namespace

// Refusals come first, then the choice of class, then Init. The caller owns the result and has to
// expect null: for a missing character, a refused effect, a type without a class, or a push during
// a pull.
std::unique_ptr<BuffBase> SkillHelper::CreateBuff(characters::CharacterBaseCtrl* c, const std::string& buffId,
                                                  const SkillEffect& info) {
    if (!c) return nullptr;
    // Immunity is a counter, so it holds while at least one source is left. It blocks new debuffs
    // only; those already on the character stay.
    if (c->StateCount(characters::PlayerState::ImmuneDeBuff) >= 1 && BuffManager::IsDeBuff(info.effectType)) {
        core::DebugGame::Log("已免疫减益状态", core::DebugColor::Blue);
        return nullptr;
    }
    // A permanent invincibility that belongs to a haul which has already ended would never end.
    if (info.effectType == T::Invincible && info.effectTime == -1.0f &&
        c->BuffManager().HaulEnded(info.skillId))
        return nullptr;
    // Make may remove running buffs, so it has to come after the refusals above. Called earlier, a
    // debuff the character is immune to could still end its sprint or haul.
    std::unique_ptr<BuffBase> buff = Make(*c, info.effectType, buffId);
    // Init hands over the owner, id and effect data that the buff's own methods read, so it comes
    // before the buff is returned.
    if (buff) buff->Init(c, buffId, info);
    return buff;
}

}  // namespace skills
