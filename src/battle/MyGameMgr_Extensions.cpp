#include "battle/MyGameMgr_Extensions.h"

#include "battle/ScenePath.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"

namespace battle {

void MyGameMgr_Extensions_Lava::ApplyFields(const engine::FieldReader& fields) {
    newModeTimeText = FieldObject(*this, fields, "newModeTimeText");
    AliveCount = FieldObject(*this, fields, "AliveCount");
    WarlockTimeText = FieldObject(*this, fields, "WarlockTimeText");
}

void MyGameMgr_Extensions_Normal::ApplyFields(const engine::FieldReader& fields) {
    rebornPosTransList.clear();
    for (engine::GameObject* seat : FieldObjects(*this, fields, "rebornPosTransList"))
        rebornPosTransList.emplace_back(seat);
    rankPanelIsOpen = fields.Bool("rankPanelIsOpen", rankPanelIsOpen);
}

engine::GameObject* MyGameMgr_Extensions::GetNewModeTimeText(const MyGameManager&) {
    auto* h = MyGameMgr_Extensions_Lava::instance();
    return h ? h->newModeTimeText.Get() : nullptr;
}

engine::GameObject* MyGameMgr_Extensions::GetAliveCountText(const MyGameManager&) {
    auto* h = MyGameMgr_Extensions_Lava::instance();
    return h ? h->AliveCount.Get() : nullptr;
}

engine::GameObject* MyGameMgr_Extensions::GetWarlockTimeText(const MyGameManager&) {
    auto* h = MyGameMgr_Extensions_Lava::instance();
    return h ? h->WarlockTimeText.Get() : nullptr;
}

std::vector<engine::Ref<engine::GameObject>> MyGameMgr_Extensions::GetRebornPositionList(
    const MyGameManager&) {
    auto* h = MyGameMgr_Extensions_Normal::instance();
    return h ? h->rebornPosTransList : std::vector<engine::Ref<engine::GameObject>>{};
}

std::vector<RebornPosition> MyGameMgr_Extensions::GetTeamRebornPositionList(const MyGameManager&) {
    auto* h = MyGameMgr_Extensions_Team::instance();
    return h ? h->teamRebornPositionList : std::vector<RebornPosition>{};
}

std::vector<engine::Ref<engine::GameObject>> MyGameMgr_Extensions::GetTowerCountTextList(
    const MyGameManager&) {
    auto* h = MyGameMgr_Extensions_Team::instance();
    return h ? h->towerCountTextList : std::vector<engine::Ref<engine::GameObject>>{};
}

}  // namespace battle
