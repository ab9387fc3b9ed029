/*
 * Shows players gathering for a match. The view class finds the controls and builds ten slot
 * records, which the window class then fills. Opening resets the slots, refills the pool of free
 * slot numbers and sets the count to zero; each joining player then takes a number from that pool
 * at random and goes through UpdateInfo to the slot with that number. The pool is emptied again in
 * OnClose, so Update needs an open window to place anyone.
 */
#include "hud/WndNewWait.h"

#include "core/util/Check.h"
#include "core/util/CommonFunction.h"
#include "core/util/RandomTool.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "engine/ui/UiLayout.h"
#include "lobby/WaitItem.h"
#include "match/LaunchManager.h"
#include "net/Network.h"
#include "net/Room.h"

#include <string>

namespace hud {

namespace {

using core::CommonFunction;

std::string Language(int id) {
    return data::RefLanguageList::Instance().GetNewLanguage(id);
}

}  // namespace

std::string WndNewWaitMono::SlotPath(int n) {
    return "objList/item" + std::to_string(n);
}

void WndNewWaitMono::BindControls(engine::ViewBinder& binder) {
    // The layout goes in before any lookup, because the names bound below are its objects; an
    // existing Root is kept, so binding again adds no second copy.
    if (!gameObject().transform().Find("Root"))
        engine::UiLayout::Instantiate(kLayout, &gameObject().transform());
    Root = binder.Object("Root");
    binder.Bind("txtWaitTime", txtWaitTime);
    binder.Bind("txtWait_Language", txtWait_Language);
    binder.Bind("ReadyTxt", ReadyTxt);
    binder.Bind("CheckNum", CheckNum);
    binder.Bind("FillImage", FillImage);
    ItemPrefab = binder.Object("ItemPrefab");
    objList = binder.Object("objList");
    // A second binding starts the list afresh, so slot numbers stay unique and the references are
    // the new ones.
    _infoList.clear();
    const std::string root = "Root/";
    for (int n = 1; n <= kSlotCount; ++n) {
        // For n = 3 the icon is looked up at Root/objList/item3/imgItemIcon.
        const std::string slot = root + SlotPath(n);
        engine::Image* icon = binder.Control<engine::Image>(slot + "/imgItemIcon");
        engine::Image* flag = binder.Control<engine::Image>(slot + "/flagIcon");
        engine::GameObject* cover = binder.Object(slot + "/objCover");
        engine::Text* name = binder.Control<engine::Text>(slot + "/txtItemName");
        if (name) name->SetSupportRichText(false);  // nicknames are shown as they are
        _infoList.emplace_back(n, icon, flag, cover, name);
    }
}

void WndNewWait::OnInit(engine::GameObject* obj) {
    BaseWndSingleton::OnInit(obj);
    if (WndNewWaitMono* view = mono.Get()) view->EnsureBound();
}

void WndNewWait::OnOpen() {
    BaseWndSingleton::OnOpen();
    WndNewWaitMono* view = mono.Get();
    if (view) {
        // The grid starts hidden and comes back for the two lava room types alone, with each slot
        // covered and its icon and name hidden until a player takes it.
        CommonFunction::SetObjActive(view->objList.Get(), false);
        const data::RoomType type = data::GameDataManager::RoomType();
        if (type == data::RoomType::LavaRank || type == data::RoomType::LaveSeason) {
            CommonFunction::SetObjActive(view->objList.Get(), true);
            for (match::BattlePersonInfo& slot : view->_infoList) {
                if (engine::Image* icon = slot.imgItemIcon.Get()) icon->gameObject().SetActive(false);
                CommonFunction::SetObjActive(slot.objCover.Get(), true);
                if (engine::Text* name = slot.txtItemName.Get()) name->gameObject().SetActive(false);
            }
        }
    }
    _intList.clear();
    for (int n = 1; n <= WndNewWaitMono::kSlotCount; ++n) _intList.push_back(n);
    if (view) {
        CommonFunction::SetText(view->txtWait_Language.Get(), Language(kWaitText));
        CommonFunction::SetText(view->ReadyTxt.Get(), Language(kReadyText));
    }
    // Outside a room the total is 0, which gives an empty bar and 0/0.
    const net::Room* room = net::Network::CurrentRoom();
    RefreshNum(0, room ? room->MaxPlayers() : 0);
    // Opening this window restores the match's three video revives, which WndReborn spends.
    if (match::LaunchManager* launch = match::LaunchManager::instance())
        launch->gameRoomCanReviveForAdsNum = kRevivesPerMatch;
}

void WndNewWait::OnClose() {
    BaseWndSingleton::OnClose();
    _intList.clear();
}

// The cast comes before the division, so 3 of 10 gives 0.3 and not the integer 0.
void WndNewWait::RefreshNum(int num, int total) {
    WndNewWaitMono* view = mono.Get();
    if (!view) return;
    // A room without a maximum would divide by zero: its bar stays empty.
    const float fill = total > 0 ? static_cast<float>(num) / static_cast<float>(total) : 0.0f;
    if (engine::Image* bar = view->FillImage.Get()) bar->SetFillAmount(fill);
    CommonFunction::SetText(view->CheckNum.Get(), std::to_string(num) + "/" + std::to_string(total));
}

// With the pool empty, slot stays 0, a number no slot has: the joining row is still made, but the
// grid is unchanged.
void WndNewWait::Update(int modelId, const std::string& nickName, const std::string& country) {
    int slot = 0;
    if (core::Check(!_intList.empty(), "WndNewWait.Update",
                    "no free slot for " + nickName + " (the window is full or not open)")) {
        // The drawn position is an index into the pool; erasing its entry keeps two players off
        // the same slot. With 2, 5 and 9 left, position 1 gives slot 5 and leaves 2 and 9.
        const int p = core::RandomTool::Range(0, static_cast<int>(_intList.size()));
        slot = _intList[static_cast<size_t>(p)];
        _intList.erase(_intList.begin() + p);
    }
    WndNewWaitMono* view = mono.Get();
    if (!view) return;
    if (engine::GameObject* prefab = view->ItemPrefab.Get()) {
        engine::GameObject* row = engine::Instantiate(*prefab, &view->transform());
        row->SetActive(true);
        if (auto* item = row->GetComponent<lobby::WaitItem>()) item->Init(nickName);
    }
    if (slot > 0) UpdateInfo(slot, modelId, nickName, country);
}

void WndNewWait::UpdateInfo(int _index, int _modelId, const std::string& _nickName, const std::string& flag) {
    WndNewWaitMono* view = mono.Get();
    if (!view) return;
    for (match::BattlePersonInfo& slot : view->_infoList) {
        if (slot.index != _index) continue;
        CommonFunction::SetObjActive(slot.objCover.Get(), false);
        engine::Text* name = slot.txtItemName.Get();
        if (name) name->gameObject().SetActive(true);
        // A model without a table row leaves the icon as it was, while name and flag are still
        // set.
        if (const data::ModelData* hero = data::RefModelList::Instance().GetDataByID(_modelId)) {
            if (engine::Image* icon = slot.imgItemIcon.Get()) {
                icon->gameObject().SetActive(true);
                CommonFunction::SetIcon(icon, hero->IconName);
            }
        }
        CommonFunction::SetText(name, _nickName);
        CommonFunction::SetIcon(slot.flagIcon.Get(), flag);
        return;
    }
}

void WndNewWait::ActiveRoot(bool active) {
    if (WndNewWaitMono* view = mono.Get()) CommonFunction::SetObjActive(view->Root.Get(), active);
}

void WndNewWait::SetTextInfo(const std::string& _timesContent) {
    if (WndNewWaitMono* view = mono.Get()) CommonFunction::SetText(view->txtWaitTime.Get(), _timesContent);
}

}  // namespace hud
