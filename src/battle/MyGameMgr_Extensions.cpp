/*
 * Fills the HUD holders from the scene's fields, drives the scoreboard's open and closed layout,
 * and hands the held objects to other code. The accessors go through each holder's static
 * instance, set when it wakes, so before that, or in a scene without the holder, they give null or
 * an empty list. The scoreboard state lives in one flag, which both the start and the button click
 * turn into a layout and a row count for the room data manager.
 */
#include "battle/MyGameMgr_Extensions.h"

#include "battle/ScenePath.h"
#include "engine/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/Selectable.h"
#include "hud/WndNewHandGuide.h"
#include "match/RoomDataManager.h"
#include "engine/Serialization.h"

namespace battle {

void MyGameMgr_Extensions_Lava::ApplyFields(const engine::FieldReader& fields) {
    newModeTimeText = FieldObject(*this, fields, "newModeTimeText");
    AliveCount = FieldObject(*this, fields, "AliveCount");
    WarlockTimeText = FieldObject(*this, fields, "WarlockTimeText");
}

void MyGameMgr_Extensions_Normal::ApplyFields(const engine::FieldReader& fields) {
    // Clearing first keeps a second application of the fields from doubling the seats.
    rebornPosTransList.clear();
    for (engine::GameObject* seat : FieldObjects(*this, fields, "rebornPosTransList"))
        rebornPosTransList.emplace_back(seat);
    rankPanelIsOpen = fields.Bool("rankPanelIsOpen", rankPanelIsOpen);
    rankPanelSwitchBtn = FieldObject(*this, fields, "rankPanelSwitchBtn");
    rankPanelSwitchObj_UP = FieldObject(*this, fields, "rankPanelSwitchObj_UP");
    rankPanelSwitchObj_DOWN = FieldObject(*this, fields, "rankPanelSwitchObj_DOWN");
}

// The step is not stored: while the guide has no animator the call does nothing, and the step is
// not applied later.
void MyGameMgr_Extensions_LavaGuide::SetStep(int step) {
    if (engine::Animator* guide = hud::WndNewHandGuide::GuideAnimator())
        guide->SetInteger(hud::WndNewHandGuide::kStepParameter, step);
}

void MyGameMgr_Extensions_Normal::Start() {
    // This count of 10 lasts only in a scene without the switch button; with one, LayOutPanel
    // replaces it by 12 or 5 before Start ends.
    if (match::RoomDataManager* rooms = match::RoomDataManager::instance()) rooms->RankShowCount = 10;
    engine::GameObject* button = rankPanelSwitchBtn.Get();
    if (!button) return;
    if (auto* click = button->GetComponent<engine::Button>()) {
        // The listener holds a handle, not a bare pointer, so a click after this holder is gone
        // does nothing.
        engine::Ref<MyGameMgr_Extensions_Normal> self(this);
        click->onClick.AddListener([self] {
            if (MyGameMgr_Extensions_Normal* holder = self.Get()) holder->PanelSwitch();
        });
    }
    LayOutPanel();
}

void MyGameMgr_Extensions_Normal::PanelSwitch() {
    rankPanelIsOpen = !rankPanelIsOpen;
    LayOutPanel();
}

void MyGameMgr_Extensions_Normal::LayOutPanel() {
    if (engine::GameObject* up = rankPanelSwitchObj_UP.Get()) up->SetActive(rankPanelIsOpen);
    if (engine::GameObject* down = rankPanelSwitchObj_DOWN.Get()) down->SetActive(!rankPanelIsOpen);
    if (match::RoomDataManager* rooms = match::RoomDataManager::instance()) {
        // The row count is set before the refresh, so the redraw comes after the new limit is in
        // place.
        rooms->RankShowCount = rankPanelIsOpen ? 12 : 5;
        rooms->RefreshShowData();
    }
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

// Returns a copy in seat order, so changing it leaves the holder's list alone. The tutorial's
// holder registers through the same instance, so its seats come out here too.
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
