// The merge board's shared operations: the active grid, free slots, placing heroes, the
// stored board and its batched broadcasts, the upgrade offer draw and the quest red dots;
// and the lobby's reach into the match launcher.

#include "lobby/economy/CommonFunction.h"

#include "core/events/MgrBroadCast.h"
#include "core/json/JsonUtilityPlus.h"
#include "core/util/RandomTool.h"
#include "data/profile/GameDataManager.h"
#include "data/profile/GameDataParamName.h"
#include "data/tables/RefTables.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "lobby/MgrNewMain.h"
#include "lobby/board/MergeBoard.h"
#include "lobby/economy/ProfileJson.h"
#include "lobby/windows/LeastFormWnds.h"
#include "lobby/windows/WndNewMain.h"
#include "match/LaunchManager.h"

namespace lobby {

namespace {

using data::GameDataManager;

constexpr int kBatchMs = 100;
constexpr int kUpgradeFrom = 970;  // draws 970..1000 of 1..1000 open the offer

// Each call drops the pending timer and starts the wait again, so a burst fires once, after its
// last call: calls at 0, 60 and 120 ms give one run at about 220 ms. The caller owns the handle,
// and separate handles batch separately. Without a timer system `fire` runs at once, inside the
// caller.
void Restart(core::TimerSystem::TimerPtr& timer, std::function<void()> fire) {
    auto* timers = core::TimerSystem::Inst();
    if (!timers) {
        fire();
        return;
    }
    if (timer) timers->Remove(timer);
    timer = timers->AddTimer(kBatchMs, std::move(fire));
}

}  // namespace

// `grid` is overwritten in every case, so a value passed in is lost. It comes back null when the
// main screen has no view or no entry's `baseId` equals the count; the count is still returned
// then.
int CommonFunction::GetCombineCount(GridBaseMono*& grid) {
    grid = nullptr;
    const core::JsonValue level =
        GameDataManager::GetJson(data::GameDataParamName::gameDataPlayerLevelUpData);
    const data::LevelUpData* row = data::RefLevelUpList::Instance().GetDataByID(level.Get("Level").GetInt());
    const int count = row ? row->ModelCount : data::LevelUpData::kDefaultModelCount;
    if (auto* view = WndNewMain::Instance().mono.Get())
        for (MyGridBase& entry : view->_baseList)
            if (entry.baseId == count) {
                grid = entry.baseMono.Get();
                break;
            }
    return count;
}

// The second argument is ignored. The result points into the grid's own `_list`, so it must not be
// kept across a `BuildSlots`, which builds that list anew.
MyBaseItem* CommonFunction::GetAvailableCombine(GridBaseMono* grid, bool) {
    if (IsMatchSceneLoaded() || WndNewUpgrade::Instance().isOpen) return nullptr;
    if (MgrNewMain* main = MgrNewMain::instance(); !main || !main->_hasCheckCombine) return nullptr;
    if (!grid) GetCombineCount(grid);
    if (!grid) return nullptr;
    const auto& table = WndNewMain::Instance()._dicPetItemList;
    // Slots are tried in display order. Having a key in the table makes a slot taken, even when
    // the key maps to null, which is how a reservation made by `CreateModel` is respected.
    for (MyBaseItem& slot : grid->_list)
        if (slot.itemObj && !table.count(slot.itemId)) return &slot;
    return nullptr;
}

// Fills the window's table but does not call `SetPlayerModelsData`, so saving the new hero to the
// stored board is a separate step.
void CommonFunction::CreateModel(MyBaseItem* baseItem, int modelLvl, engine::GameObject* itemMono,
                                 WndNewMain& window) {
    if (!baseItem) {
        engine::Debug::LogError("CreateModel: no slot for a level-" + std::to_string(modelLvl) + " hero");
        return;
    }
    auto& table = window._dicPetItemList;
    if (table.count(baseItem->itemId)) {
        engine::Debug::LogError("CreateModel: slot " + std::to_string(baseItem->itemId) + " is taken");
    } else if (!itemMono || !baseItem->itemParent) {
        engine::Debug::LogError("CreateModel: no hero template or slot holder");
    } else {
        // Instantiating and activating the copy can run component code. With the key already
        // present, a search for a free slot made meanwhile passes over this one. Readers of the
        // table must therefore expect null entries.
        table[baseItem->itemId] = nullptr;  // reserved while the hero is made
        engine::GameObject* copy = engine::Instantiate(*itemMono, &baseItem->itemParent->transform());
        copy->transform().SetLocalScale(engine::Vec3(1.0f));
        copy->transform().SetLocalPosition(engine::Vec3(0.0f));
        copy->SetActive(true);
        auto* hero = copy->GetComponent<PetItemMoveMono>();
        if (!hero) {
            engine::Debug::LogError("CreateModel: the hero template has no PetItemMoveMono");
            // Gives the reservation back; otherwise the slot would count as taken with no hero on
            // it.
            table.erase(baseItem->itemId);
            engine::Destroy(copy);
        } else {
            hero->index = hero->itemId = baseItem->itemId;
            hero->itemType = PetItemType::HERO;
            hero->itemLvl = modelLvl;
            hero->OnRefreshReplace(modelLvl);
            table[baseItem->itemId] = hero;
            // The timer lives in the window, so heroes created in quick succession share one pair
            // of red-dot broadcasts.
            Restart(window.BuyToCreateTimer, [] {
                core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshRedFree);
                core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshRedDot);
            });
        }
    }
    // Reached after a taken slot or a missing template too; only the null slot returns before it.
    window.CheckHandGuideUpdate(10000);
}

// An unreadable board comes back as the null value here, so a caller that must tell damage from
// absence reads the profile itself, as `SetPlayerModelsData` does.
core::JsonValue CommonFunction::StoredBoard() {
    return ReadProfileJson(GameDataManager::PlayerModelData(), "PlayerModelData").value_or(core::JsonValue());
}

void CommonFunction::SetPlayerModelsData(int itemId, int itemLvl, bool isAdd) {
    auto stored = ReadProfileJson(GameDataManager::PlayerModelData(), "PlayerModelData");
    if (!stored) return;  // a damaged board is kept for repair, never overwritten
    // A stored value that reads well but is no object is replaced by a fresh, empty board.
    core::JsonValue blob = stored->IsObject() ? *stored : core::JsonValue::Object();
    const std::string key = std::to_string(itemId);
    if (isAdd)
        blob.Add(key, core::JsonValue(itemLvl));
    else
        blob.Remove(key);
    GameDataManager::SetPlayerModelData(core::JsonUtilityPlus::ToString(blob));
    // A removal saves but sends nothing, so a caller that needs the currency or buy button
    // refreshed after one has to see to it.
    if (isAdd)
        Restart(WndNewMain::Instance().BuyToUpdateTimer, [] {
            core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshCommonCurrency);
            core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshBestToBuyModelData);
        });
}

void CommonFunction::CanUpgradeHero(int lvl, std::function<void(int)> callback) {
    const int draw = engine::Random::Range(1, 1001);
    // 969 still goes straight on with the level, while 970 opens the offer: 31 draws of 1000, or
    // 3.1%.
    if (draw < kUpgradeFrom) {
        if (callback) callback(lvl);
        return;
    }
    // The callback is captured by value because the offer may answer after this function has
    // returned.
    WndNewUpgrade::Instance().OnData(lvl, [callback](int level) {
        if (callback) callback(level);
    });
}

// One ready entry is enough for a dot, so each loop stops at its first hit. The two dots are
// worked out independently.
void CommonFunction::GetTaskRedDot(bool& redDot1, bool& redDot2) {
    redDot1 = redDot2 = false;
    const core::JsonValue daily = core::JsonUtilityPlus::ToObject(GameDataManager::PlayerDaliyTasks());
    if (daily.IsObject())
        for (const std::string& key : daily.GetKeys().value_or(std::vector<std::string>{})) {
            const core::JsonValue entry = daily.Get(key);
            // An entry with any status other than 0 cannot light the dot, however high its
            // counter.
            if (entry.Get("TaskStatus").GetInt() != 0) continue;
            const data::RefTask* row =
                data::RefTaskList::Instance().GetTaskInfoByTaskId(entry.Get("TaskId").GetInt());
            if (!row) continue;
            const int type = entry.Get("TaskType").GetInt();
            int counter = 0;
            // Daily quests of one type share one counter: at 5 merges, type 1 quests asking for 3
            // and for 5 are both ready. Other types are skipped, since their counter of 0 would
            // satisfy a `taskCount` of 0.
            if (type == 1)
                counter = GameDataManager::PlayerDaliySynthesisNum();
            else if (type == 2)
                counter = GameDataManager::PlayerDaliyAdsNum();
            else
                continue;
            if (counter >= row->taskCount) {
                redDot1 = true;
                break;
            }
        }
    const core::JsonValue lasting = core::JsonUtilityPlus::ToObject(GameDataManager::PlayerTasks());
    const core::JsonValue records = core::JsonUtilityPlus::ToObject(GameDataManager::PlayerModelRecords());
    if (lasting.IsObject())
        for (const std::string& key : lasting.GetKeys().value_or(std::vector<std::string>{})) {
            const core::JsonValue entry = lasting.Get(key);
            if (entry.Get("TaskStatus").GetInt() != 0) continue;
            const data::RefTask* row =
                data::RefTaskList::Instance().GetTaskInfoByTaskId(entry.Get("TaskId").GetInt());
            if (!row) continue;
            // Progress comes from the purchase record of the hero named by the row, keyed by its
            // id as text. Without a record the achievement is not ready, whatever its `taskCount`.
            const core::JsonValue record = records.Get(std::to_string(row->taskModel));
            if (record.IsNull()) continue;
            if (record.Get("AllHadCount").GetInt() >= row->taskCount) {
                redDot2 = true;
                break;
            }
        }
}

// `nowLevel` is static, so this also answers when no launcher exists.
bool CommonFunction::IsMatchSceneLoaded() {
    return match::LaunchManager::nowLevel != 0;
}

bool CommonFunction::LauncherIdle() {
    match::LaunchManager* launcher = match::LaunchManager::instance();
    return launcher && launcher->gameRoomState == match::GameRoomState::None;
}

bool CommonFunction::StartMatch(int roomType) {
    match::LaunchManager* launcher = match::LaunchManager::instance();
    if (!launcher) {
        engine::Debug::LogError("StartMatch: no launcher");
        return false;
    }
    if (launcher->gameRoomState != match::GameRoomState::None) return false;
    launcher->GameStartButton(static_cast<match::RoomType>(roomType));
    // Acceptance is read from the room state: a launcher still at `None` after the press has
    // refused. This relies on `GameStartButton` changing the state before it returns.
    return launcher->gameRoomState != match::GameRoomState::None;
}

}  // namespace lobby
