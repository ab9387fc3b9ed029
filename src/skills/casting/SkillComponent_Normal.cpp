/*
 * Connects a hero's skill entities to the skill messages of its event table. Init registers the
 * handlers and builds one entity per usable id; each message then looks up its entity and runs it,
 * and Clear releases the same bindings. SkillComponent_Normal wraps the cast in cooldown, start
 * buffs and mode broadcasts, while its base class plays it directly. _skills owns the entities,
 * and the active and passive lists hold raw pointers into it, so an entity has to leave those
 * lists before it is destroyed.
 */
#include "skills/casting/SkillComponent_Normal.h"

#include <algorithm>
#include <charconv>

#include "battle/modes/FightTaskManager.h"
#include "battle/modes/GameModeBase.h"
#include "battle/modes/GameModeManager.h"
#include "characters/CharacterBaseCtrl.h"
#include "core/events/FightMsg.h"
#include "core/events/ModeMsg.h"
#include "net/NetworkView.h"
#include "skills/buffs/BuffManager.h"
#include "skills/casting/SkillEntity.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/SkillTriggerCondition.h"

namespace skills {

namespace {

// Null outside a game mode, so callers test the result before they broadcast.
core::EventNotifyBase<uint16_t>* ModeNotify() {
    battle::GameModeManager* modes = battle::GameModeManager::Instance();
    battle::GameModeBase* mode = modes ? modes->GameMode() : nullptr;
    return mode ? mode->Notify() : nullptr;
}

SkillTarget ZeroTarget(std::string targetId, SkillTargetEnum side) {
    return MakeSkillTarget(engine::Vec3(0.0f), engine::Vec3(0.0f), std::move(targetId), side, false);
}

// Succeeds only when the whole text is one number that fits: "123a", "" and an overflowing value
// all fail. For "123a" out has already been set to 123, so it may be read only after a true
// result.
bool ParseInt(const std::string& s, long long& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

// Joins skill id and effect number, so skill "101001" with effect type 7 gives "101001_7". The two
// cancel methods remove start buffs by this id.
std::string BuffId(const RuneSkillData& dt, const SkillEffect& e) {
    return dt.SkillId() + "_" + std::to_string(static_cast<int>(e.effectType));
}

}  // namespace

// ---- SkillComponent_Normal_Third

SkillComponent_Normal_Third::IdKind SkillComponent_Normal_Third::ClassifyId(const std::string& id) {
    // Both bounds are exclusive: "15000000" is an occupation skill, but "10000000" falls through
    // to Castable because it has 8 characters. "101001" has 6 and is a passive, while any
    // 7-character id is castable, whether or not it is a number.
    long long value = 0;
    if (id.size() == 8 && ParseInt(id, value) && value > 10000000 && value < 20000000)
        return IdKind::Occupation;
    if (id.size() < 7) return (id.empty() || id == "0") ? IdKind::None : IdKind::Passive;
    return IdKind::Castable;
}

void SkillComponent_Normal_Third::Init(characters::CharacterBaseCtrl* ctrl,
                                       std::vector<std::string> skillIds) {
    SkillComponentBase::Init(ctrl, skillIds);
    Dic.clear();
    // The flag keeps a second Init from adding the same four listeners again, which would run each
    // cast twice.
    if (ctrl && ctrl->Notify() && !_registered) {
        auto& n = *ctrl->Notify();
        // A pointer to a virtual member still dispatches virtually, so on a SkillComponent_Normal
        // this binding runs the override with the cooldown test.
        n.add(core::FightMsg::UseSkill, core::Bind(this, &SkillComponent_Normal_Third::UseSkill));
        n.add(core::FightMsg::UseChargeSkill, core::Bind(this, &SkillComponent_Normal_Third::UseChargeSkill));
        n.add(core::FightMsg::UsePassiveSkill,
              core::Bind(this, &SkillComponent_Normal_Third::UsePassiveSkill));
        n.add(core::FightMsg::UseSkillNoCondition,
              core::Bind(this, &SkillComponent_Normal_Third::UseSkillNoCondition));
        _registered = true;
    }
    // The pointer lists are emptied along with their owner, since their entries would otherwise
    // point at destroyed entities.
    _skills.clear();
    _activeSkills.clear();
    _passiveSkills.clear();
    // Entities are created in the order of the ids, and that order has meaning:
    // SkillComponent_Normal::UseSkill treats the second entity in _skills as the move skill.
    for (const std::string& id : skillIds) {
        switch (ClassifyId(id)) {
            case IdKind::Occupation:
                AddCastable(std::make_shared<SkillEntity_Occupation>(3.0f), id);
                break;
            case IdKind::Passive:
                // This call is virtual, so a SkillComponent_Normal also does its own bookkeeping
                // for passives that arrive through Init.
                AddPassive(id);
                break;
            case IdKind::None:
                break;
            case IdKind::Castable:
                AddCastable(std::make_shared<SkillEntity>(3.0f), id);
                break;
        }
    }
    // The charge entity stays outside _skills, so lookups by id never return it and UseChargeSkill
    // reaches it directly.
    _skillCharge = std::make_shared<SkillEntity_Charge>(3.0f);
    _skillCharge->Init(ctrl, "");
}

// The class is named in the call because a destructor no longer dispatches to derived overrides.
// After a SkillComponent_Normal this is a second Clear, and the cleared _registered flag makes its
// release step do nothing.
SkillComponent_Normal_Third::~SkillComponent_Normal_Third() {
    SkillComponent_Normal_Third::Clear();
}

// Each release repeats the key and the binding given to add in Init, so a handler added there
// needs its counterpart here. The flag drops only after the release, which lets a later Init
// register again.
void SkillComponent_Normal_Third::ReleaseOwnerKeys() {
    characters::CharacterBaseCtrl* c = Owner();
    if (!_registered || !c || !c->Notify()) return;
    auto& n = *c->Notify();
    n.release(core::FightMsg::UseSkill, core::Bind(this, &SkillComponent_Normal_Third::UseSkill));
    n.release(core::FightMsg::UseChargeSkill, core::Bind(this, &SkillComponent_Normal_Third::UseChargeSkill));
    n.release(core::FightMsg::UsePassiveSkill,
              core::Bind(this, &SkillComponent_Normal_Third::UsePassiveSkill));
    n.release(core::FightMsg::UseSkillNoCondition,
              core::Bind(this, &SkillComponent_Normal_Third::UseSkillNoCondition));
    _registered = false;
}

// Does nothing once the owner is gone. The entities are cleared but stay in _skills until the next
// Init or destruction.
void SkillComponent_Normal_Third::Clear() {
    if (!Owner()) return;
    ReleaseOwnerKeys();
    for (const auto& e : _skills) e->Clear();
    // The charge entity's own listener goes too, so a replaced component leaves none behind.
    if (_skillCharge) _skillCharge->Clear();
}

// Plays a cast without asking for the cooldown. An id that Init did not receive gets its entity on
// demand: more than 6 characters make a castable one, the rest a passive.
void SkillComponent_Normal_Third::UseSkill(const std::string& skillId, const SkillTarget& skillTarget,
                                           const int& skillStep) {
    SkillEntityBase* entity = GetSkillItemBySkillId(skillId);
    if (!entity) {
        if (skillId.size() > 6) {
            auto e = std::make_shared<SkillEntity>(3.0f);
            AddCastable(e, skillId);
        } else if (auto p = std::make_shared<SkillEntity_Passive>(3.0f)) {
            p->Init(Owner(), skillId);
            _passiveSkills.push_back(p.get());
            _skills.push_back(p);
        }
        // The lookup is repeated because it skips entities without rune data; if the new one has
        // none, the cast ends here.
        entity = GetSkillItemBySkillId(skillId);
        if (!entity) return;
    }
    if (auto* castable = dynamic_cast<SkillEntity*>(entity)) {
        castable->SetSkillStep(skillStep);
        castable->UseSkill(OwnerId(), skillTarget);
        // The step belongs to this cast only, so it returns to 0 instead of carrying over to the
        // next.
        castable->SetSkillStep(0);
        return;
    }
    entity->UseSkill(OwnerId(), skillTarget);
}

// A castable skill triggered as a passive runs at step 1 and then has its step checked; a passive
// entity is simply used.
void SkillComponent_Normal_Third::UsePassiveSkill(const std::string& skillId,
                                                  const SkillTarget& skillTarget) {
    SkillEntityBase* entity = GetSkillItemBySkillId(skillId);
    if (!entity) return;
    if (auto* castable = dynamic_cast<SkillEntity*>(entity)) {
        castable->SetSkillStep(1);
        castable->UseSkill(OwnerId(), skillTarget);
        castable->CheckStep();
        return;
    }
    if (dynamic_cast<SkillEntity_Passive*>(entity)) entity->UseSkill(OwnerId(), skillTarget);
}

void SkillComponent_Normal_Third::UseChargeSkill(const SkillTarget& skillTarget) {
    if (_skillCharge) _skillCharge->UseSkill(OwnerId(), skillTarget);
}

// Casts through a temporary entity that never enters _skills, so the cast neither tests nor starts
// the cooldown of a stored entity with the same id. Clear runs before the temporary goes out of
// scope.
void SkillComponent_Normal_Third::UseSkillNoCondition(const std::string& skillId,
                                                      const SkillTarget& skillTarget, const int& skillStep) {
    SkillEntity entity(3.0f);
    entity.SetSkillStep(skillStep);
    entity.Init(Owner(), skillId);
    entity.UseSkill(OwnerId(), skillTarget);
    entity.Clear();
}

// Ready is tested before the entity joins either list, so a failed one is destroyed on return and
// leaves no pointer behind.
std::shared_ptr<SkillEntity_Passive> SkillComponent_Normal_Third::MakePassive(const std::string& id) {
    auto p = std::make_shared<SkillEntity_Passive>(3.0f);
    p->Init(Owner(), id);
    if (!p->Ready()) return nullptr;
    _passiveSkills.push_back(p.get());
    _skills.push_back(p);
    return p;
}

void SkillComponent_Normal_Third::AddPassive(const std::string& subPassiveId) {
    MakePassive(subPassiveId);
}

// Removes one entity, the newest with that id. The raw pointer leaves _passiveSkills first,
// because erasing from _skills can destroy the entity.
void SkillComponent_Normal_Third::RemovePassive(const std::string& subPassiveId) {
    auto* passive = dynamic_cast<SkillEntity_Passive*>(GetSkillItemBySkillId(subPassiveId));
    if (!passive) return;
    _passiveSkills.erase(std::remove(_passiveSkills.begin(), _passiveSkills.end(), passive),
                         _passiveSkills.end());
    _skills.erase(
        std::remove_if(_skills.begin(), _skills.end(), [&](const auto& e) { return e.get() == passive; }),
        _skills.end());
}

void SkillComponent_Normal_Third::StopSkill(const std::string& skillId) {
    if (auto* castable = dynamic_cast<SkillEntity*>(GetSkillItemBySkillId(skillId))) castable->StopSkill();
}

// ---- SkillComponent_Normal

SkillComponent_Normal::~SkillComponent_Normal() {
    // Runs while the derived part still exists, so the three listeners of this class are released
    // before the base destructor handles its own.
    SkillComponent_Normal::Clear();
}

void SkillComponent_Normal::Init(characters::CharacterBaseCtrl* ctrl, std::vector<std::string> skillIds) {
    SkillComponent_Normal_Third::Init(ctrl, std::move(skillIds));
    // A separate flag is needed because _registered covers only the four messages of the base
    // class.
    if (!ctrl || !ctrl->Notify() || _registeredOwn) return;
    auto& n = *ctrl->Notify();
    n.add(core::FightMsg::RefreshCd, core::Bind(this, &SkillComponent_Normal::RefreshCd));
    n.add(core::FightMsg::CancelPassive, core::Bind(this, &SkillComponent_Normal::CancelPassive));
    n.add(core::FightMsg::CancelPassiveByBuffType,
          core::Bind(this, &SkillComponent_Normal::CancelPassiveByBuffType));
    _registeredOwn = true;
}

void SkillComponent_Normal::Clear() {
    characters::CharacterBaseCtrl* c = Owner();
    SkillComponent_Normal_Third::Clear();
    if (!_registeredOwn || !c || !c->Notify()) return;
    auto& n = *c->Notify();
    n.release(core::FightMsg::RefreshCd, core::Bind(this, &SkillComponent_Normal::RefreshCd));
    n.release(core::FightMsg::CancelPassive, core::Bind(this, &SkillComponent_Normal::CancelPassive));
    n.release(core::FightMsg::CancelPassiveByBuffType,
              core::Bind(this, &SkillComponent_Normal::CancelPassiveByBuffType));
    _registeredOwn = false;
}

// Writes the owner's id into the stored effects themselves, then hands the character a copied
// list, so changes to that list's entries do not reach the skill's data. Without an owner, rune
// data or start buffs nothing happens.
void SkillComponent_Normal::ApplyStartBuffs(SkillEntityBase& entity) {
    characters::CharacterBaseCtrl* c = Owner();
    const auto& dt = entity.RuneskillData();
    if (!c || !dt || !dt->StartBuffList() || dt->StartBuffList()->empty()) return;
    std::vector<SkillEffect> list;
    for (SkillEffect& e : *dt->StartBuffList()) {
        e.shoterID = c->OwnerID();
        list.push_back(e);
    }
    c->SkillEffectSelfCheck(list);
}

// Unlike the base version, an unknown id is ignored rather than given a new entity. The order is
// cooldown, move-skill message, start buffs, mode broadcasts, then the cast itself, so the buffs
// are handed over before the entity runs.
void SkillComponent_Normal::UseSkill(const std::string& skillId, const SkillTarget& skillTarget,
                                     const int& skillStep) {
    SkillEntityBase* entity = GetSkillItemBySkillId(skillId);
    if (!entity || entity->IsInCD()) return;
    characters::CharacterBaseCtrl* c = Owner();
    auto* castable = dynamic_cast<SkillEntity*>(entity);
    if (castable) {
        _curUseSkillId = castable->RuneSkillId();
        castable->SetSkillStep(skillStep);
    }
    entity->GoToCD(false);
    // The move skill is known by position alone. Ids that create no entity do not count: with the
    // ids "0", A, B, both castable, _skills holds A and B, and casting B sends the message.
    if (_skills.size() >= 2 && _skills[1].get() == entity && c && c->Notify())
        c->Notify()->broadcast(core::FightMsg::UseMoveSkill, true);
    if (castable) {
        ApplyStartBuffs(*castable);
        const auto& dt = castable->RuneskillData();
        // Without a game mode or rune data the broadcasts are skipped, but the cast below still
        // goes ahead. A skill without element data reports element 0.
        if (core::EventNotifyBase<uint16_t>* mode = ModeNotify(); mode && dt) {
            const int element = dt->ElementData() ? static_cast<int>(dt->ElementData()->Type) : 0;
            mode->broadcast(core::ModeMsg::CalculateFightTask,
                            std::make_shared<battle::FightTaskInfoBase>(battle::TaskType::UseRuneSkillOneGame,
                                                                        element, 10));
            const std::string self = OwnerId();
            // A Ball skill announces UseSkillBall in addition to the two general conditions that
            // follow, so one cast sends three checks.
            if (dt->SkillType() == data::RuneSkillType::Ball)
                mode->broadcast(core::FightMsg::CheckPassive, ConditionType::UseSkillBall,
                                PassiveItemParam({}, ZeroTarget("0", SkillTargetEnum::Self), "0", self));
            mode->broadcast(core::FightMsg::CheckPassive, ConditionType::UseSkill,
                            PassiveItemParam({}, ZeroTarget("0", SkillTargetEnum::Self), "0", self));
            mode->broadcast(core::FightMsg::CheckPassive, ConditionType::UseSkillCount,
                            PassiveItemParam({"1"}, ZeroTarget("0", SkillTargetEnum::Enemy), "0", self));
        }
        // Stored before the cast, so code that runs during it already reads the new target through
        // CurSkillTarget.
        _curSkillTarget = skillTarget;
    }
    entity->UseSkill(OwnerId(), skillTarget);
    if (castable) castable->CheckStep();
}

// A passive entity obeys its cooldown and brings its start buffs. A castable one triggered this
// way skips both, runs at step 1 and is set back to 0.
void SkillComponent_Normal::UsePassiveSkill(const std::string& skillId, const SkillTarget& skillTarget) {
    SkillEntityBase* entity = GetSkillItemBySkillId(skillId);
    if (!entity) return;
    if (auto* passive = dynamic_cast<SkillEntity_Passive*>(entity)) {
        if (passive->IsInCD()) return;
        passive->GoToCD(false);
        ApplyStartBuffs(*passive);
        passive->UseSkill(OwnerId(), skillTarget);
        return;
    }
    if (auto* castable = dynamic_cast<SkillEntity*>(entity)) {
        castable->SetSkillStep(1);
        castable->UseSkill(OwnerId(), skillTarget);
        castable->SetSkillStep(0);
    }
}

void SkillComponent_Normal::AddPassive(const std::string& subPassiveId) {
    std::shared_ptr<SkillEntity_Passive> p = MakePassive(subPassiveId);
    if (!p) return;
    long long value = 0;
    // Only numeric ids in this inclusive range are also listed as sub-skill passives: "101001" is,
    // "100999" is not.
    if (ParseInt(subPassiveId, value) && value >= 101001 && value <= 199999)
        _subSkillPassive.push_back(p.get());
    // A Reborn passive is sent out as soon as it is added, with the owner as its target, instead
    // of waiting for a condition check.
    if (p->ConfigItem().Type == ConditionType::Reborn) {
        const std::string self = OwnerId();
        SyncPassiveSkill(*p, PassiveItemParam({}, ZeroTarget(self, SkillTargetEnum::Self), "0", self));
    }
}

void SkillComponent_Normal::RemovePassive(const std::string& subPassiveId) {
    SkillComponent_Normal_Third::RemovePassive(subPassiveId);
}

void SkillComponent_Normal::CheckPassive(ConditionType type, const PassiveItemParam& param) {
    // Iterates over a copy, so a passive added or removed by a handler does not invalidate the
    // loop.
    const std::vector<SkillEntity_Passive*> passives = _passiveSkills;
    for (SkillEntity_Passive* p : passives) {
        const auto& item = p->ConfigItem();
        if (item.Type != type || !item.Condition) continue;
        // The condition takes the parameters of this event before it is tested. A failed test is
        // not neutral: it cancels the passive's skill.
        item.Condition->Init(param.ConditionParams);
        if (item.Condition->CheckCondition())
            SyncPassiveSkill(*p, param);
        else
            p->CancelSkill();
    }
}

// Does not run the passive here but sends the use to all clients as a remote call, which needs a
// NetworkView on the owner's object.
void SkillComponent_Normal::SyncPassiveSkill(SkillEntity_Passive& passive, const PassiveItemParam& param) {
    characters::CharacterBaseCtrl* c = Owner();
    const auto& dt = passive.RuneskillData();
    if (!c || !dt) return;
    const int side = dt->RuneFxData() ? dt->RuneFxData()->SkillTarget : 0;
    // A side of 0, also used when there is no effect data, keeps the target id of the event; any
    // other side replaces it with SelfId.
    const std::string targetId = side != 0 ? param.SelfId : param.Target.targetId;
    net::NetworkView* view = net::NetworkView::Get(c->gameObject());
    if (!view) return;
    view->SendRpc("RPC_UsePassiveSkill", net::RpcTarget::All, dt->SkillId(), param.Target.startPos,
                  param.Target.startRotation, targetId, static_cast<SkillTargetEnum>(side));
}

// Takes the start buffs of each passive with this condition type off the owner. The cooldown is
// started even when there was no owner or no buff to remove.
void SkillComponent_Normal::CancelPassive(const ConditionType& type, const bool& goToCD) {
    characters::CharacterBaseCtrl* c = Owner();
    for (SkillEntity_Passive* p : _passiveSkills) {
        if (p->ConfigItem().Type != type) continue;
        const auto& dt = p->RuneskillData();
        if (c && dt && dt->StartBuffList())
            for (const SkillEffect& e : *dt->StartBuffList()) c->BuffManager().RemoveBuffById(BuffId(*dt, e));
        if (goToCD) p->GoToCD(false);
    }
}

// Selects by the effect type of the start buffs, not by condition. For a passive with effects 3
// and 5, cancelling type 5 removes only the buff ending in "_5", and only passives with a match go
// on cooldown.
void SkillComponent_Normal::CancelPassiveByBuffType(const SkillEffectType& type, const bool& goToCD) {
    characters::CharacterBaseCtrl* c = Owner();
    for (SkillEntity_Passive* p : _passiveSkills) {
        const auto& dt = p->RuneskillData();
        if (!c || !dt || !dt->StartBuffList()) continue;
        bool found = false;
        for (const SkillEffect& e : *dt->StartBuffList()) {
            if (e.effectType != type) continue;
            c->BuffManager().RemoveBuffById(BuffId(*dt, e));
            found = true;
        }
        if (found && goToCD) p->GoToCD(false);
    }
}

// Moves the next cast time of castable skills earlier: 20 with an increaseCd of 3 becomes 17, and
// a negative value delays it. "cur" means the skill last cast through UseSkill, and a str other
// than the three words changes nothing. Passives and the charge entity are not touched.
void SkillComponent_Normal::RefreshCd(const std::string& str, const float& increaseCd) {
    for (SkillEntity* e : _activeSkills) {
        const bool cur = e->RuneSkillId() == _curUseSkillId;
        if (str == "all" || (str == "cur" && cur) || (str == "other" && !cur))
            e->SetNextSkillTime(e->NextSkillTime() - increaseCd);
    }
}

}  // namespace skills
