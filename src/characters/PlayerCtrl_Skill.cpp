// The hero's skill set-up: its weapon and skill component, the numbered skill events, its
// hero passive, and the skill test panel's two hooks.

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "characters/PlayerCtrl.h"
#include "core/util/Check.h"
#include "core/util/DebugGame.h"
#include "data/tables/RefTables.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "hud/PlayerButtonEventReg.h"
#include "net/NetworkView.h"
#include "skills/buffs/BaseHeroPassiveSkill.h"
#include "skills/casting/SkillComponent_Normal.h"
#include "skills/casting/SkillEntity.h"
#include "skills/casting/SkillMain.h"
#include "skills/casting/WeaponComponent.h"
#include "skills/events/BaseSkillEvent.h"
#include "skills/script/ParseSkillTxt.h"

namespace characters {

namespace {

constexpr const char* kTestRuneSkill = "3002400100000000";

bool OwnedHere(const engine::GameObject& go) {
    const net::NetworkView* view = net::NetworkView::Get(go);
    return view && view->IsMine();
}

// The numbered skill event class of an id, added to the object; null for an id outside the table.
skills::BaseSkillEvent* AddSkillEvent(engine::GameObject& go, int id) {
    switch (id) {
        case 1001:
        case 2001:
        case 2103:
        case 3001:
        case 3002:
        case 3102:
        case 4003:
        case 4004:
        case 4008:
        case 4101:
        case 6107:
        case 7002:
        case 9001:
        case 9007:
            return go.AddComponent<skills::SkillEvent_Shot>();
        case 1003:
        case 1004:
        case 1101:
        case 2002:
        case 2102:
        case 2104:
        case 3005:
        case 3101:
        case 4005:
        case 4007:
        case 6001:
        case 6004:
        case 6007:
        case 6009:
        case 6010:
        case 6101:
        case 6103:
        case 6104:
        case 6106:
        case 6108:
        case 7003:
        case 7004:
        case 7005:
            return go.AddComponent<skills::SkillEvent_CircleSK>();
        case 2004:
        case 2101:
        case 3003:
        case 3104:
        case 4002:
        case 6003:
        case 6005:
        case 6102:
        case 6105:
            return go.AddComponent<skills::SkillEvent_OnlyEffectSK>();
        case 1005:
        case 2008:
        case 3103:
            return go.AddComponent<skills::SkillEvent_ContinueSK>();
        case 1002:
            return go.AddComponent<skills::SkillEvent_ID1002>();
        case 1007:
            return go.AddComponent<skills::SkillEvent_ID1007>();
        case 2003:
        case 7001:
            return go.AddComponent<skills::SkillEvent_ID2003>();
        case 4001:
            return go.AddComponent<skills::SkillEvent_ID4001>();
        case 6002:
            return go.AddComponent<skills::SkillEvent_ID6002>();
        case 6006:
            return go.AddComponent<skills::SkillEvent_ID6006>();
        case 6008:
            return go.AddComponent<skills::SkillEvent_ID6008>();
        default:
            return nullptr;
    }
}

// Every buff goes, forced where the buff manager knows how.
template <class Manager>
void RemoveEveryBuff(Manager& buffs) {
    if constexpr (requires { buffs.RemoveAllBuff(true); }) {
        buffs.RemoveAllBuff(true);
    } else {
        for (int t = 0; t <= 80; ++t) buffs.RemoveBuffByType(static_cast<skills::SkillEffectType>(t));
    }
}

std::optional<int> ParseId(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
    return value;
}

// A skill id the component can build: registered, or a rune skill id of four rune ids.
bool KnownSkill(const std::string& id) {
    skills::ParseSkillTxt& registry = skills::ParseSkillTxt::Instance();
    return registry.GetRuneSkillData(id) || (id.size() == 16 && skills::ParseSkillTxt::SplitRuneSkillId(id));
}

// The weapon's attack id, or "" (with one engine error naming hero and id) when the weapon
// has no row or its skill is not a registered weapon skill.
std::string WeaponSkillOf(const PlayerCtrl& hero, const skills::WeaponComponent& weapon, int weaponId) {
    const data::WeaponData* row = weapon.WponData();
    if (!row) {
        engine::Debug::LogError("WeaponList: no row with id " + std::to_string(weaponId) + " for hero " +
                                hero.OwnerID() + "; the hero has no weapon skill");
        return {};
    }
    if (!skills::ParseSkillTxt::Instance().GetRuneSkillData(row->SkillId)) {
        engine::Debug::LogError("WeaponList: weapon " + std::to_string(weaponId) + " of hero " +
                                hero.OwnerID() + " names skill " + row->SkillId +
                                ", which is no weapon skill; it is skipped");
        return {};
    }
    return row->SkillId;
}

void StopCharge(skills::SkillComponentBase* component) {
    if (!component) return;
    if (skills::SkillEntity_Charge* charge = component->SkillEntityCharge())
        if (const std::shared_ptr<skills::SkillMain>& cast = charge->GetSkillMain()) cast->StopSkill();
}

void RebindControls(PlayerCtrl& hero) {
    if (hud::PlayerButtonEventReg* controls = hud::PlayerButtonEventReg::Instance()) controls->Init(&hero);
}

}  // namespace

void PlayerCtrl::InitPlayerSkill() {
    if (_skillComponent) _skillComponent->Clear();
    _wponComponent = std::make_unique<skills::WeaponComponent>();
    if (const data::ModelData* model = data::RefModelList::Instance().GetDataByID(_ppData->ModelId))
        _ppData->WeaponId = model->WeaponId;
    _wponComponent->Init(this, _ppData->WeaponId);
    if (OwnedHere(gameObject()))
        _skillComponent = std::make_unique<skills::SkillComponent_Normal>();
    else
        _skillComponent = std::make_unique<skills::SkillComponent_Normal_Third>();
    std::vector<std::string> ids;
    for (const std::string& runeId : _ppData->RuneSkillIDList) ids.push_back(runeId);
    if (std::string weaponSkill = WeaponSkillOf(*this, *_wponComponent, _ppData->WeaponId);
        !weaponSkill.empty())
        ids.push_back(std::move(weaponSkill));
    if (const data::ModelData* model = data::RefModelList::Instance().GetDataByID(_ppData->ModelId))
        ids.push_back(model->MoveSkillId);
    if (!_ppData->SkillIDList.empty()) ids.push_back(std::to_string(_ppData->SkillIDList.front()));
    skillIdList = ids;
    _skillComponent->Init(this, std::move(ids));
}

void PlayerCtrl::InitBaseEventWithID(int skillid) {
    if (auto it = baseSkillEventDic.find(skillid); it != baseSkillEventDic.end() && it->second) return;
    skills::BaseSkillEvent* event = AddSkillEvent(gameObject(), skillid);
    if (!event) {
        core::DebugGame::LogError("初始化技能事件出现未配置技能，未配置ID = " + std::to_string(skillid));
        return;
    }
    event->Init(skillid, this);
    baseSkillEventDic[skillid] = event;
}

void PlayerCtrl::InitSkillEvent(const std::vector<int>& skillList) {
    for (int skill : skillList)
        if (skill != 6003) InitBaseEventWithID(skill);
    if (!baseSkillEventDic.count(6003)) {
        auto* event = gameObject().AddComponent<skills::SkillEvent_OnlyEffectSK>();
        event->Init(6003, this);
        baseSkillEventDic[6003] = event;
    }
}

void PlayerCtrl::InitBaseHeroPassiveSkillByID(int passiveID) {
    engine::GameObject& go = gameObject();
    switch (passiveID) {
        case 80001:
            CreateOneAttackEffect(skills::AttackPoolType::ATK_SKILL_ID_80001, transform().position(), 999.0f);
            break;
        case 80002:
            beanCollectorRadius = 2.275f;
            break;
        case 80004:
            baseHeroPassiveSkill = go.AddComponent<skills::HeroPassive_80004>();
            break;
        case 80006:
            baseHeroPassiveSkill = go.AddComponent<skills::HeroPassive_80006>();
            break;
        case 80009:
            baseHeroPassiveSkill = go.AddComponent<skills::HeroPassive_80009>();
            if (!baseSkillEventDic.count(80009)) {
                auto* event = go.AddComponent<skills::SkillEvent_CircleSK>();
                event->Init(80009, this);
                baseSkillEventDic[80009] = event;
            }
            break;
        default:
            break;
    }
    if (auto* passive = dynamic_cast<skills::BaseHeroPassiveSkill*>(baseHeroPassiveSkill.Get()))
        passive->Init(this, passiveID);
}

void PlayerCtrl::TestChangeSkill(const std::vector<std::string>& wponId) {
    if (this != LocalPlayerInstance()) return;
    // Checked before anything is cleared: a bad call changes nothing.
    const std::optional<int> weapon = wponId.empty() ? std::nullopt : ParseId(wponId.front());
    const data::WeaponData* row = weapon ? data::RefWeaponList::Instance().GetDataByID(*weapon) : nullptr;
    if (!row || !skills::ParseSkillTxt::Instance().GetRuneSkillData(row->SkillId)) {
        core::ReportFault("PlayerCtrl.TestChangeSkill",
                          "no weapon skill for weapon \"" +
                              (wponId.empty() ? std::string() : wponId.front()) + "\"; the call is dropped");
        return;
    }
    _totalAddition->Clear();
    RemoveEveryBuff(*_buffManager);
    if (!_wponComponent) _wponComponent = std::make_unique<skills::WeaponComponent>();
    _wponComponent->Clear();
    _ppData->WeaponId = *weapon;
    _wponComponent->Init(this, *weapon);
    StopCharge(_skillComponent.get());
    if (!_skillComponent) _skillComponent = std::make_unique<skills::SkillComponent_Normal>();
    _skillComponent->Clear();
    skillIdList = {_wponComponent->WponData()->SkillId, kTestRuneSkill};
    _skillComponent->Init(this, skillIdList);
    RebindControls(*this);
}

void PlayerCtrl::SyncTestSkill(const std::vector<std::string>& skills) {
    for (const std::string& skill : skills)
        if (!KnownSkill(skill)) {
            core::ReportFault("PlayerCtrl.SyncTestSkill",
                              "skill \"" + skill + "\" cannot be built; the call is dropped");
            return;
        }
    _totalAddition->Clear();
    RemoveEveryBuff(*_buffManager);
    const bool local = this == LocalPlayerInstance();
    skills::SkillComponentBase* component = _skillComponent.get();
    // The local hero's component is the full one; a copy's is the third-party one.
    const bool full = dynamic_cast<skills::SkillComponent_Normal*>(component) != nullptr;
    const bool third = !full && dynamic_cast<skills::SkillComponent_Normal_Third*>(component) != nullptr;
    const bool fits = local ? full : third;
    if (!fits) return;
    StopCharge(component);
    component->Clear();
    skillIdList = skills;
    component->Init(this, skills);
    if (local) RebindControls(*this);
}

void PlayerCtrl::ChangeWeapon() {
    RemoveAIComponents();
    AI_Init();
}

}  // namespace characters
