/*
 * Turns a skill definition into running casts and a next usable time for one owner. Init binds the
 * owner, takes the definition from the ParseSkillTxt registry and, for castable and charge skills,
 * adds handlers to the owner's event table. UseSkill has ParseRuneSkill build a SkillMain and
 * starts it, while GoToCD moves the time or gauge that IsInCD tests. For Special skills both
 * depend on _skillStep, which is advanced from outside through SetSkillStep. Handlers are bound to
 * the raw entity, so Clear has to release them before the entity goes; the castable and charge
 * destructors call it.
 */
#include "skills/casting/SkillEntity.h"

#include "battle/modes/GameModeBase.h"
#include "battle/modes/GameModeManager.h"
#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "core/util/DebugGame.h"
#include "data/tables/RefTables.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "skills/buffs/BuffManager.h"
#include "skills/casting/SkillMain.h"
#include "skills/runes/ParseRuneSkill.h"
#include "skills/runes/PointerBase.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/ConditionType.h"
#include "skills/script/ParseSkillTxt.h"

namespace skills {

namespace {

// 111 on the current game mode's table with a self-addressed, zero target.
void SendCheckPassive(ConditionType type, const std::string& ownerId) {
    // Without a mode or its event table the notice is dropped, so callers need no check of their
    // own.
    battle::GameModeManager* modes = battle::GameModeManager::Instance();
    battle::GameModeBase* mode = modes ? modes->GameMode() : nullptr;
    if (!mode || !mode->Notify()) return;
    PassiveItemParam param(
        {}, MakeSkillTarget(engine::Vec3(0.0f), engine::Vec3(0.0f), "0", SkillTargetEnum::Self, false), "0",
        ownerId);
    mode->Notify()->broadcast(core::FightMsg::CheckPassive, type, param);
}

}  // namespace

// ---- SkillEntityBase

characters::CharacterBaseCtrl* SkillEntityBase::Ctrl() const {
    // Null when the reference yields nothing or an object of another type, so callers test the
    // result before using it.
    return dynamic_cast<characters::CharacterBaseCtrl*>(_ctrl.Get());
}

const std::string& SkillEntityBase::RuneSkillId() const {
    // A static empty string lets the method return a reference even when there is no definition.
    static const std::string kNone;
    return _runeSkillData ? _runeSkillData->SkillId() : kNone;
}

float SkillEntityBase::Now() {
    return engine::Time::time();
}

float SkillEntityBase::SkillCdAddition() const {
    characters::CharacterBaseCtrl* c = Ctrl();
    return c ? c->TotalAddition().Add().SkillCd : 0.0f;
}

void SkillEntityBase::Init(characters::CharacterBaseCtrl* ctrl, const std::string& /*skillId*/) {
    _ctrl = ctrl;
}

void SkillEntityBase::GoToCD(bool /*immediately*/) {
    // SkillCd counts as seconds here: at time 10 with a cooldown of 3 and an addition of 0.5 the
    // skill is usable at 12.5. An addition above the cooldown gives a time already past, so the
    // skill is ready at once.
    _nextSkillTime = Now() + _cdTime - SkillCdAddition();
}

bool SkillEntityBase::IsInCD() const {
    // The comparison is strict: at exactly _nextSkillTime the skill is usable again.
    return Now() < _nextSkillTime;
}

void SkillEntityBase::UseSkill(const std::string& /*atkId*/, const SkillTarget& /*target*/) {
    _state = SkillState::Execute;
}

// ---- SkillEntity

SkillEntity::~SkillEntity() {
    // The qualified call names the version that runs, since a destructor does not dispatch to
    // derived classes. It takes the handlers bound to this entity off the owner's table while the
    // entity still exists.
    SkillEntity::Clear();
}

bool SkillEntity::OwnerIsLocal() const {
    characters::CharacterBaseCtrl* c = Ctrl();
    // The null test comes first so that a missing owner does not match a missing local player.
    return c && c == characters::PlayerCtrl::LocalPlayerInstance();
}

void SkillEntity::Init(characters::CharacterBaseCtrl* ctrl, const std::string& skillId) {
    // The base must store the owner first: OwnerIsLocal below and Clear later both read it through
    // Ctrl.
    SkillEntityBase::Init(ctrl, skillId);
    // Without a definition the entity keeps its constructor cooldown and a range of 0, and
    // UseSkill casts nothing.
    _runeSkillData = ParseSkillTxt::Instance().AddRuneSkillData(skillId);
    if (_runeSkillData) {
        _cdTime = _runeSkillData->CD;
        _skillRange = _runeSkillData->Distance;
    }
    if (!ctrl || !ctrl->Notify()) return;
    auto& notify = *ctrl->Notify();
    // Only the local hero aims on this machine, so other owners get no indicator and no pointer
    // handlers. _listening records that the three were added, which tells Clear what to release.
    if (OwnerIsLocal() && _runeSkillData) {
        _pointer = ParseSkillTxt::Instance().GetPointer(*_runeSkillData);
        notify.add(core::FightMsg::MovePointer, core::Bind(this, &SkillEntity::MovePointer));
        notify.add(core::FightMsg::UpdatePointer, core::Bind(this, &SkillEntity::UpdatePointer));
        notify.add(core::FightMsg::ActivePointer, core::Bind(this, &SkillEntity::ActivePointer));
        _listening = true;
    }
    // Registered for every owner with an event table, even without a definition, because
    // UseSkillTest is handed its own.
    notify.add(core::FightMsg::UseSkillTest, core::Bind(this, &SkillEntity::UseSkillTest));
    _listeningTest = true;
}

void SkillEntity::Clear() {
    // If the owner or its table is gone there is nothing to release from, and the flags stay as
    // they are. Otherwise each flag drops after its release, so a second Clear does nothing.
    characters::CharacterBaseCtrl* c = Ctrl();
    if (!c || !c->Notify()) return;
    auto& notify = *c->Notify();
    if (_listening) {
        notify.release(core::FightMsg::MovePointer, core::Bind(this, &SkillEntity::MovePointer));
        notify.release(core::FightMsg::UpdatePointer, core::Bind(this, &SkillEntity::UpdatePointer));
        notify.release(core::FightMsg::ActivePointer, core::Bind(this, &SkillEntity::ActivePointer));
        _listening = false;
    }
    if (_listeningTest) {
        notify.release(core::FightMsg::UseSkillTest, core::Bind(this, &SkillEntity::UseSkillTest));
        _listeningTest = false;
    }
}

bool SkillEntity::IsSpecial() const {
    return _runeSkillData && _runeSkillData->SkillType() == data::RuneSkillType::Special;
}

// Falls back to 1 without a definition or special data, so the step comparisons below work without
// null checks.
int SkillEntity::MaxSkillStep() const {
    if (!_runeSkillData) return 1;
    const data::SpecialRuneData* special = _runeSkillData->SpecialAction();
    return special ? special->MaxSkillStep() : 1;
}

bool SkillEntity::StartCooldown(bool immediately) {
    const float skillCd = SkillCdAddition();
    if (immediately || !IsSpecial()) {
        // SkillCd is a share here: a cooldown of 10 and an addition of 0.2 give 8 seconds. An
        // addition of 1 or more makes the skill usable at once.
        _nextSkillTime = Now() + _cdTime * (1.0f - skillCd);
        return true;
    }
    // With three steps, a Special skill at step 1 or 2 returns here with its next usable time
    // untouched, so the following step can be cast straight away.
    if (_skillStep < MaxSkillStep()) return false;
    // The same cooldown of 10 and addition of 0.2 give 9.8 seconds here, as the addition is
    // subtracted as seconds.
    _nextSkillTime = Now() + _cdTime - skillCd;
    return true;
}

void SkillEntity::GoToCD(bool immediately) {
    // The passive check is raised only when a cooldown really started, not between the steps of a
    // Special skill. OwnerIsLocal has already proved the owner exists, so Ctrl() can be
    // dereferenced below.
    if (!StartCooldown(immediately)) return;
    // No skill button is linked to an entity, so there is no clock to start here.
    if (OwnerIsLocal()) SendCheckPassive(ConditionType::WhenSkillCD, Ctrl()->OwnerID());
}

void SkillEntity::Compile(const std::string& atkId, const SkillTarget& target, const RuneSkillData& dt) {
    characters::CharacterBaseCtrl* c = Ctrl();
    // The cast is built under the owner's id, with atkId as the fallback when there is no owner;
    // atkId itself still goes to the cast's UseSkill. The new cast replaces the last one without
    // stopping it, so StopSkill reaches only the latest.
    _skillMain = ParseRuneSkill::ParseRune(c ? c->OwnerID() : atkId, dt);
    if (_skillMain) _skillMain->UseSkill(atkId, target, _skillStep);
}

void SkillEntity::UseSkill(const std::string& atkId, const SkillTarget& target) {
    // The state changes even when no definition exists and nothing is cast.
    _state = SkillState::Execute;
    if (!_runeSkillData) return;
    characters::CharacterBaseCtrl* c = Ctrl();
    // Weapon skills cast from a copy scaled by the owner's additions; other skills, and any skill
    // without an owner, cast the stored definition directly.
    if (c && data::RefWeaponList::Instance().IsWeapon(_runeSkillData->SkillId())) {
        auto* hero = dynamic_cast<characters::PlayerCtrl*>(c);
        if (!hero) {
            // The charged copy needs a hero's maximum effect scale: another owner casts the
            // stored definition uncharged.
            engine::Debug::LogWarning("weapon skill " + _runeSkillData->SkillId() + " of a non-hero owner " +
                                      c->OwnerID() + " casts uncharged");
            Compile(atkId, target, *_runeSkillData);
            return;
        }
        const auto& add = c->TotalAddition().Add();
        // A fresh copy for each use keeps the registry's shared definition unscaled; scaling that
        // one would add up from cast to cast.
        auto copy = std::make_shared<RuneSkillData>();
        copy->CopyFrom(*_runeSkillData, add.AddSkillSize, add.AddSkillRange, add.AddSkillThrust,
                       add.AddSkillDamage, add.AddSkillSpeed);
        // Press time belongs to this one use, so it goes into the copy and does not carry over to
        // the next cast.
        copy->SetPropertyData(target.pressTime, hero->CustomMaxFxScale);
        Compile(atkId, target, *copy);
        return;
    }
    Compile(atkId, target, *_runeSkillData);
}

void SkillEntity::UseSkillTest(const std::string& atkId, const SkillTarget& target,
                               const std::shared_ptr<RuneSkillData>& dt) {
    // The given definition is cast as it is: even for a weapon skill no copy is made and no owner
    // additions are applied.
    if (dt) Compile(atkId, target, *dt);
}

void SkillEntity::CheckStep() {
    // With three steps, step 2 is kept for the next cast while step 3 returns to 0.
    if (IsSpecial() && _skillStep < MaxSkillStep()) return;
    _skillStep = 0;
}

bool SkillEntity::HasMultiStep() const {
    // True while at least one more step would follow the next one: with three steps, at 0 and 1
    // but not at 2.
    return IsSpecial() && _skillStep + 1 < MaxSkillStep();
}

void SkillEntity::StopSkill() {
    if (_skillMain) _skillMain->StopSkill();
    _skillStep = 0;
    // Sets the cooldown whatever the step was, with SkillCd as seconds even for a normal skill. It
    // bypasses GoToCD, so no passive check is raised.
    _nextSkillTime = Now() + _cdTime - SkillCdAddition();
}

void SkillEntity::MovePointer(const std::string& id, const engine::Vec2& dir) {
    // The owner's skills listen on the same event table, so the id decides which entity's
    // indicator reacts.
    if (_pointer && id == RuneSkillId()) _pointer->OnMove(dir);
}

void SkillEntity::UpdatePointer(const std::string& id) {
    if (_pointer && id == RuneSkillId()) _pointer->OnUpdate();
}

void SkillEntity::ActivePointer(const bool& show, const std::string& id) {
    if (!_pointer || id != RuneSkillId()) return;
    if (show)
        _pointer->Show();
    else
        _pointer->Hide();
}

// ---- SkillEntity_AI

void SkillEntity_AI::GoToCD(bool immediately) {
    if (!immediately && IsSpecial() && _skillStep < MaxSkillStep()) return;
    characters::CharacterBaseCtrl* c = Ctrl();
    // Level 5 makes the extra term zero, so an entity without an owner gets the plain cooldown.
    // Level 0 adds 3 seconds, level 2 adds 1.8, and a level above 5 shortens the wait.
    const int aiLevel = c ? c->AiLevel : 5;
    _nextSkillTime = Now() + _cdTime + (1.0f - 0.2f * static_cast<float>(aiLevel)) * 3.0f - SkillCdAddition();
}

// ---- SkillEntity_Occupation

bool SkillEntity_Occupation::IsInCD() const {
    auto* hero = dynamic_cast<characters::PlayerCtrl*>(Ctrl());
    // An owner that is not a hero, or has no ppData, counts as in cooldown, so the skill stays
    // unusable. _nextSkillTime plays no part in this class.
    if (!hero || !hero->ppData()) return true;
    return hero->ppData()->Occupation < static_cast<float>(hero->MaxOccupation());
}

void SkillEntity_Occupation::GoToCD(bool /*immediately*/) {
    // The immediate flag is ignored, so even an immediate call leaves the gauge alone until the
    // last step is reached.
    if (IsSpecial() && _skillStep < MaxSkillStep()) return;
    if (characters::CharacterBaseCtrl* c = Ctrl(); c && c->ppData()) c->ppData()->Occupation = 0.0f;
}

// ---- SkillEntity_Charge

SkillEntity_Charge::~SkillEntity_Charge() {
    SkillEntity_Charge::Clear();
}

// Builds a Special definition that borrows the weapon's projectile, hit effect and sounds, so the
// charge looks and sounds like that weapon. A weapon without effect data gives empty names
// instead.
std::shared_ptr<RuneSkillData> SkillEntity_Charge::DefaultChargeSkill(const RuneSkillData& weapon) {
    const data::RuneFxData* w = weapon.RuneFxData().get();
    auto fx = std::make_shared<data::RuneFxData>("", w ? w->Projectile : "", w ? w->Hit : "", 0.0f, 0.0f,
                                                 "skill2", "0|0|0", 0, 1.0f);
    if (w) {
        fx->FxSound = w->FxSound;
        fx->HitSound = w->HitSound;
    }
    auto dt = std::make_shared<RuneSkillData>(
        weapon.SkillId() + "_charge", std::make_shared<data::ElementRuneData>(0, 0),
        std::make_shared<data::BuffRuneData>(), data::RuneSkillType::Special, data::FunctionType::Damage,
        DamageType::Fixed, 4.0f, 0.8f, std::make_shared<data::SpecialRuneData>(0, 0, 4.0f, 1, 6.0f, 8.0f),
        nullptr, fx, std::make_shared<data::PropertyRuneData>(), 1);
    dt->Thrust = 8.0f;
    dt->GetBuffList();
    return dt;
}

void SkillEntity_Charge::Init(characters::CharacterBaseCtrl* ctrl, const std::string& skillId) {
    // skillId is only handed to the base; the skill itself is found through the hero's weapon row.
    SkillEntityBase::Init(ctrl, skillId);
    auto* hero = dynamic_cast<characters::PlayerCtrl*>(ctrl);
    // Only a hero has a weapon; other owners' charge entities hold no skill and cast nothing.
    if (!hero || !hero->WponComponent()) return;
    const data::WeaponData* row = hero->WponComponent()->WponData();
    if (!row) return;
    ParseSkillTxt& registry = ParseSkillTxt::Instance();
    std::shared_ptr<RuneSkillData> weapon = registry.GetRuneSkillData(row->SkillId);
    if (!weapon) return;
    // A weapon skill "1001" looks for "1001_charge". A definition already in the registry wins;
    // otherwise the default is built and registered under that same key for later lookups.
    const std::string chargeId = weapon->SkillId() + "_charge";
    _runeSkillData = registry.GetRuneSkillData(chargeId);
    if (!_runeSkillData) {
        _runeSkillData = DefaultChargeSkill(*weapon);
        registry.AddDefinition(chargeId, _runeSkillData);
    }
    _cdTime = _runeSkillData->CD;
    // Only showing and hiding is wired here, as the charge indicator takes no move or update
    // events.
    if (hero == characters::PlayerCtrl::LocalPlayerInstance() && hero->Notify()) {
        _pointer = registry.GetPointer(*_runeSkillData);
        hero->Notify()->add(core::FightMsg::ActivePointer,
                            core::Bind(this, &SkillEntity_Charge::ActivePointer));
        _listening = true;
    }
}

void SkillEntity_Charge::Clear() {
    characters::CharacterBaseCtrl* c = Ctrl();
    if (_listening && c && c->Notify())
        c->Notify()->release(core::FightMsg::ActivePointer,
                             core::Bind(this, &SkillEntity_Charge::ActivePointer));
    _listening = false;
}

void SkillEntity_Charge::UseSkill(const std::string& atkId, const SkillTarget& target) {
    _state = SkillState::Execute;
    if (!_runeSkillData) return;
    // Unlike a castable skill, a new charge stops the previous one first, so two charges of one
    // entity do not run together.
    if (_skillMain) _skillMain->StopSkill();
    characters::CharacterBaseCtrl* c = Ctrl();
    _skillMain = ParseRuneSkill::ParseRune(c ? c->OwnerID() : atkId, *_runeSkillData);
    if (_skillMain) _skillMain->UseSkill(atkId, target, 1);
}

void SkillEntity_Charge::SkillSuccess() {
    if (_skillMain) _skillMain->SkillFinishSuccess();
    // Letting go of the finished cast keeps a later UseSkill or StopSkill call from stopping a
    // charge that already succeeded.
    _skillMain.reset();
}

void SkillEntity_Charge::ActivePointer(const bool& show, const std::string& id) {
    if (!_pointer || id != RuneSkillId()) return;
    if (show)
        _pointer->Show();
    else
        _pointer->Hide();
}

// ---- SkillEntity_Passive

void SkillEntity_Passive::Init(characters::CharacterBaseCtrl* ctrl, const std::string& skillId) {
    SkillEntityBase::Init(ctrl, skillId);
    ParseSkillTxt& registry = ParseSkillTxt::Instance();
    _runeSkillData = registry.GetRuneSkillData(skillId);
    if (!_runeSkillData) engine::Debug::LogError("被动技能 id = " + skillId + "，查无此id");
    auto row = registry.passiveSkillConfig.Dic.find(skillId);
    if (row != registry.passiveSkillConfig.Dic.end()) _configItem = row->second;
    // Both lookups must succeed. With only one found, its data is still stored, but Ready stays
    // false.
    _ready = _runeSkillData && row != registry.passiveSkillConfig.Dic.end();
    if (!_runeSkillData) return;
    _cdTime = _runeSkillData->CD;
    _skillRange = _runeSkillData->Distance;
}

void SkillEntity_Passive::UseSkill(const std::string& atkId, const SkillTarget& target) {
    _state = SkillState::Execute;
    if (!_runeSkillData) return;
    // Built under atkId, not the owner's id as in the other classes, and started at step 1 because
    // passives keep no step.
    _skillMain = ParseRuneSkill::ParseRune(atkId, *_runeSkillData);
    if (_skillMain) _skillMain->UseSkill(atkId, target, 1);
}

void SkillEntity_Passive::Clear() {
    characters::CharacterBaseCtrl* c = Ctrl();
    if (!c || !_runeSkillData || !_runeSkillData->StartBuffList()) return;
    // The buff id is rebuilt from the skill id and the effect type's number: skill "2001" with
    // effect type 3 removes "2001_3". It has to match the id the buff was added under. No
    // destructor calls this, so the holder must.
    for (const SkillEffect& e : *_runeSkillData->StartBuffList())
        c->BuffManager().RemoveBuffById(_runeSkillData->SkillId() + "_" +
                                        std::to_string(static_cast<int>(e.effectType)));
}

}  // namespace skills
