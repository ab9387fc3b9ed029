#include "battle/MyGameMgr_Extensions.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"

namespace battle {

void MyGameMgr_Extensions_Lava::ApplyFields(const engine::FieldReader& fields) {
    if (fields.Has("newModeTimeText")) newModeTimeText = fields.Object("newModeTimeText");
    if (fields.Has("AliveCount")) AliveCount = fields.Object("AliveCount");
    if (fields.Has("WarlockTimeText")) WarlockTimeText = fields.Object("WarlockTimeText");
}

void MyGameMgr_Extensions_Normal::ApplyFields(const engine::FieldReader& fields) {
    rebornPosTransList.clear();
    for (engine::GameObject* seat : fields.Objects("rebornPosTransList")) rebornPosTransList.emplace_back(seat);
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

std::vector<engine::Ref<engine::GameObject>> MyGameMgr_Extensions::GetRebornPositionList(const MyGameManager&) {
    auto* h = MyGameMgr_Extensions_Normal::instance();
    return h ? h->rebornPosTransList : std::vector<engine::Ref<engine::GameObject>>{};
}

std::vector<RebornPosition> MyGameMgr_Extensions::GetTeamRebornPositionList(const MyGameManager&) {
    auto* h = MyGameMgr_Extensions_Team::instance();
    return h ? h->teamRebornPositionList : std::vector<RebornPosition>{};
}

std::vector<engine::Ref<engine::GameObject>> MyGameMgr_Extensions::GetTowerCountTextList(const MyGameManager&) {
    auto* h = MyGameMgr_Extensions_Team::instance();
    return h ? h->towerCountTextList : std::vector<engine::Ref<engine::GameObject>>{};
}

}  // namespace battle
