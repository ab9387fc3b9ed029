#include "hud/HpUIRoot.h"
#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "hud/CameraTools.h"
#include "hud/DeathPanel.h"
#include "hud/FollowTarget.h"
#include "hud/FxDuration.h"
#include "hud/PlayerButtonEventReg.h"
#include "hud/SheepLogic.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"

namespace hud {

void HpItem::Init(characters::CharacterBaseCtrl* c, float moveSkillCdTime) {
    character = c;
    MoveSkillCd = moveSkillCdTime;
    shown = true;
}

void HpItem::ClearData() {
    engine::Destroy(&gameObject());
}

HpItem* HpUIRoot::Get(const std::string& playerID) {
    if (!instance) engine::GameObject::Create("HpUIRoot")->AddComponent<HpUIRoot>();
    auto it = instance->bars.find(playerID);
    if (it != instance->bars.end())
        if (HpItem* bar = it->second.Get()) return bar;
    auto* go = engine::GameObject::Create("HpItem_" + playerID, &instance->transform());
    auto* bar = go->AddComponent<HpItem>();
    bar->Active(true);
    instance->bars[playerID] = bar;
    return bar;
}

void HpUIRoot::AddPlayer(characters::PlayerCtrl* pc) {
    if (!pc) return;
    if (!instance) engine::GameObject::Create("HpUIRoot")->AddComponent<HpUIRoot>();
    instance->teammates.try_emplace(pc->OwnerID(), true);
}

void HpUIRoot::Delete(const std::string& playerID) {
    auto it = bars.find(playerID);
    if (it == bars.end()) return;
    if (HpItem* bar = it->second.Get()) bar->ClearData();
    bars.erase(it);
}

void RegisterHudComponents() {
    RegisterBattleControls();
    engine::ComponentRegistry::Register<HpUIRoot>("HpUIRoot");
    engine::ComponentRegistry::Register<FollowTarget>("FollowTarget");
    engine::ComponentRegistry::Register<DeathPanel>(DeathPanel::kTypeName);
    FxDuration::Register();
    SheepLogic::Register();
    RegisterCameraTools();
}

}  // namespace hud
