/*
 * Runs the lobby's main screen: it wires the buttons to windows, match starts and hero purchases,
 * and repaints labels, red dots and the hero board from saved data. OnInit has to bind the view
 * first, and the refresh methods do nothing without one. Board items sit in _dicPetItemList under
 * their slot id, and buying, regrouping and the merge hint work from that map and from the grid
 * GetCombineCount picks. The view's Update drives the ticket refund, while timers and tweens drive
 * the hint hand, the menu slide and the short banners.
 */
#include "lobby/windows/WndNewMain.h"

#include <cstdio>

#include "core/audio/MgrMusic.h"
#include "core/events/MgrBroadCast.h"
#include "core/json/JsonUtilityPlus.h"
#include "core/util/CommonFunction.h"
#include "data/profile/GameDataManager.h"
#include "data/profile/GameDataParamName.h"
#include "data/tables/RefTables.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "lobby/DataAccess.h"
#include "lobby/GiftThrower.h"
#include "lobby/MgrNewMain.h"
#include "lobby/economy/CommonFunction.h"
#include "lobby/ui/MgrNewUI.h"
#include "lobby/widgets/UpAniMono.h"
#include "lobby/windows/WndNewHint.h"

namespace lobby {

namespace {

using Core = core::CommonFunction;
using data::GameDataManager;

constexpr int kToastNoGold = 1010;
constexpr int kToastBoardFull = 1012;
constexpr int kLockedText = 1065;

// A stored level below 1 counts as 1, so the unlock checks that use this have a usable level even
// before real progress is saved.
int PlayerLevel() {
    return std::max(
        1,
        GameDataManager::GetJson(data::GameDataParamName::gameDataPlayerLevelUpData).Get("Level").GetInt());
}

void SetText(const engine::Ref<engine::Text>& label, std::string_view text) {
    Core::SetText(label.Get(), text);
}
void SetActive(const engine::Ref<engine::GameObject>& obj, bool on) {
    Core::SetObjActive(obj.Get(), on);
}

// A name the UI manager has no window for makes the click do nothing.
void OpenWindow(std::string_view name) {
    if (BaseWnd* w = MgrNewUI::Instance().Window(name)) w->OnOpen();
}

// Fills the first {0} of a language text; the 3 is the length of that marker. With the text "Level
// {0}" and the argument "8" the result is "Level 8". A text without the marker comes back
// unchanged, so a translation lacking it still shows.
std::string Format(int languageId, std::string_view arg) {
    std::string text = LanguageText(languageId);
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, arg);
    return text;
}

}  // namespace

// Each table pairs a control name with the field it fills, split by control type because one list
// can hold only one kind of slot pointer. A new control needs a field and a row here; the name
// strings must stay in step with the view's layout.
void WndNewMainMono::BindControls(engine::ViewBinder& binder) {
    for (auto [name, slot] : std::initializer_list<std::pair<const char*, engine::Ref<engine::GameObject>*>>{
             {"btnBattle", &btnBattle},
             {"btnBattle2", &btnBattle2},
             {"objBattle2Disable", &objBattle2Disable},
             {"btnSeason", &btnSeason},
             {"btnSeasonDisable", &btnSeasonDisable},
             {"objBuyPetItem", &objBuyPetItem},
             {"btnShop", &btnShop},
             {"btnSetting", &btnSetting},
             {"btnEgg", &btnEgg},
             {"btnLeaderboard", &btnLeaderboard},
             {"btnWings", &btnWings},
             {"btnRewardAds", &btnRewardAds},
             {"btnChangeName", &btnChangeName},
             {"btnMenu", &btnMenu},
             {"btnMenu_BG", &btnMenu_BG},
             {"objQuest", &objQuest},
             {"btnEightDay", &btnEightDay},
             {"objRankReward", &objRankReward},
             {"objTimeShop", &objTimeShop},
             {"objSelect", &objSelect},
             {"objSelect2", &objSelect2},
             {"GoldBuffButton", &GoldBuffButton},
             {"btnDelete", &btnDelete},
             {"btnDeleteSelect", &btnDeleteSelect},
             {"objMenuRedDot", &objMenuRedDot},
             {"objTaskRedDot", &objTaskRedDot},
             {"objEightDayRedDot", &objEightDayRedDot},
             {"objRankRewardRedDot", &objRankRewardRedDot},
             {"objTimeShop_Reddot", &objTimeShop_Reddot},
             {"btnEgg_Reddot", &btnEgg_Reddot},
             {"objFree", &objFree},
             {"objFree2", &objFree2},
             {"objPanelMenu", &objPanelMenu},
             {"objFlyGold", &objFlyGold},
             {"objFlyDiamond", &objFlyDiamond},
             {"godEffectObj", &godEffectObj},
             {"handGuide", &handGuide},
             {"showBuffObj_Root", &showBuffObj_Root},
             {"showBuffObj_1", &showBuffObj_1},
             {"showBuffObj_2", &showBuffObj_2},
             {"showBuffObj_3", &showBuffObj_3},
             {"EffectSpeedX2", &EffectSpeedX2},
             {"EffectHeroX4", &EffectHeroX4},
             {"EffectSpeedX5", &EffectSpeedX5},
             {"Effect1DayGold", &Effect1DayGold},
             {"Effect4HourGold", &Effect4HourGold},
             {"Effect20Diamonds", &Effect20Diamonds},
             {"objGold", &objGold},
             {"objDiamond", &objDiamond},
             {"objParentFly", &objParentFly},
             {"petItemMono", &petItemMono},
             {"deleteModelEffect", &deleteModelEffect},
             {"objDeleteParentEffect", &objDeleteParentEffect},
             {"UpAniResultSHine", &UpAniResultSHine}})
        binder.Bind(name, *slot);
    for (auto [name, slot] : std::initializer_list<std::pair<const char*, engine::Ref<engine::Text>*>>{
             {"txtDiamond", &txtDiamond},
             {"txtGold", &txtGold},
             {"txtGoldIncome", &txtGoldIncome},
             {"txtIncomeName", &txtIncomeName},
             {"txtQuickenName", &txtQuickenName},
             {"txtPlayerName", &txtPlayerName},
             {"txtPlayerRank2", &txtPlayerRank2},
             {"txtRankName", &txtRankName},
             {"txtPlayerLevelUpFill", &txtPlayerLevelUpFill},
             {"txtBattle2Records", &txtBattle2Records},
             {"txtBattle2Count", &txtBattle2Count},
             {"txtBattle2DisableName", &txtBattle2DisableName},
             {"txtBattle2DisableDesc", &txtBattle2DisableDesc},
             {"txtSeasonDisableTips", &txtSeasonDisableTips},
             {"txtBattleName_Language", &txtBattleName_Language},
             {"txtBattleName_Language2", &txtBattleName_Language2},
             {"txtShopName_Language", &txtShopName_Language},
             {"txtSettingName", &txtSettingName},
             {"txtQuestName", &txtQuestName},
             {"txtTimeShopName", &txtTimeShopName},
             {"txtFree1_Language", &txtFree1_Language},
             {"txtFree2_Language", &txtFree2_Language},
             {"txtItemPrice", &txtItemPrice},
             {"txtReviveNum", &txtReviveNum},
             {"txt5xSpeedBuffButton", &txt5xSpeedBuffButton},
             {"EffectHeroX4_Language", &EffectHeroX4_Language},
             {"Effect1DayGold_Language", &Effect1DayGold_Language},
             {"Effect4HourGold_Language", &Effect4HourGold_Language},
             {"Effect20Diamonds_Language", &Effect20Diamonds_Language}})
        binder.Bind(name, *slot);
    for (auto [name, slot] : std::initializer_list<std::pair<const char*, engine::Ref<engine::Image>*>>{
             {"imgPlayerLevelUpFill", &imgPlayerLevelUpFill},
             {"imgRankBg", &imgRankBg},
             {"imgRankIcon", &imgRankIcon},
             {"imgItemIcon", &imgItemIcon},
             {"combineShadow_Img", &combineShadow_Img}})
        binder.Bind(name, *slot);
    binder.Bind("objUpAni", upAniMono);
    combineGuide = GetComponent<CombineGuideLogic>();
    // Emptied first so that binding again does not list a grid twice. Slots are built before the
    // grid is recorded, and its baseId is kept because SetCombineData compares it with the combine
    // count to choose the grid to show. A grid without a baseGridItem child is recorded with a
    // null there.
    _baseList.clear();
    for (GridBaseMono* grid : gameObject().GetComponentsInChildren<GridBaseMono>(true)) {
        grid->BuildSlots();
        engine::Transform* item = grid->transform().Find("baseGridItem");
        _baseList.push_back({grid->baseId, grid, item ? &item->gameObject() : nullptr});
    }
}

void WndNewMainMono::Update() {
    // The refund hangs on the launcher having gone idle, which is a state to be looked at and not
    // an event, so it is tested on each update. The test waits for InitDown.
    if (MgrNewUI::Instance().InitDown) WndNewMain::Instance().CheckTicketReturn();
}

// ---- the window

void WndNewMain::OnInit(engine::GameObject* obj) {
    BaseWndSingleton::OnInit(obj);
    // A ticket still waiting on the launcher when the lobby scene went away bought a match.
    ticketPending = false;
    // Only the end of a menu slide sets _isCanClick back to true. A slide cut off with the old
    // scene would leave the menu dead, so both flags are reset here, ahead of the test for a view.
    _isClickMenu = false;
    _isCanClick = true;
    if (!mono) return;
    mono->EnsureBound();
    // Adapts handlers that take no argument to the button callback, which passes the clicked
    // object. The handler is moved into the stored closure, so it outlives this function.
    auto click = [](const engine::Ref<engine::GameObject>& o, std::function<void()> f) {
        Core::SetButtonClick(o.Get(), [f = std::move(f)](engine::GameObject*) { f(); });
    };
    // The 8 and 12 in these hints repeat the level limits that SetPlayerRankData uses to swap the
    // locked buttons for the real ones. Change them together, or the toast names the wrong level.
    click(mono->objBattle2Disable, [] { WndNewHint::Instance().Show(Format(kLockedText, "8")); });
    click(mono->btnSeasonDisable, [] { WndNewHint::Instance().Show(Format(kLockedText, "12")); });
    // The flag is saved before SetRedDot because SetRedDot reads it: with 0 still stored, the
    // shop's dot would be lit again. OnClickMenu runs first, as for the other menu entries, to
    // slide the menu away.
    click(mono->objTimeShop, [this] {
        OnClickMenu();
        engine::PlayerPrefs::SetInt("HasOpenTimeShop", 1);
        SetRedDot();
        OpenWindow("WndNewTimeShop");
    });
    click(mono->objSelect, [] { OpenWindow("WndNewSelect"); });
    click(mono->objSelect2, [] { OpenWindow("WndNewSelect"); });
    click(mono->GoldBuffButton, [] { OpenWindow("WndNewSpeedUp"); });
    click(mono->objBuyPetItem, [this] { OnClickBuyPetItem(); });
    click(mono->btnBattle, [this] { OnClickBattle(); });
    click(mono->btnBattle2, [this] { OnClickBattle2(); });
    click(mono->btnSeason, [] { OpenWindow("WndNewChallenge"); });
    click(mono->objRankReward, [this] {
        OnClickMenu();
        OpenWindow("WndNewRankReward");
    });
    // The shop opens only when both the model and the privilege tables have rows; until then the
    // click is ignored without a toast.
    click(mono->btnShop, [] {
        if (data::RefModelList::Instance().Count() > 0 && data::RefPrivilegeList::Instance().Count() > 0)
            OpenWindow("WndNewShop");
    });
    click(mono->btnSetting, [this] {
        OnClickMenu();
        OpenWindow("WndNewSetting");
    });
    click(mono->btnEgg, [] { OpenWindow("WndNewCapsuleToys"); });
    click(mono->btnLeaderboard, [] { OpenWindow("WndNewRank"); });
    click(mono->btnWings, [] { OpenWindow("WndNewWingsSelect"); });
    click(mono->btnRewardAds, [] { OpenWindow("WndNewLottery2"); });
    click(mono->btnChangeName, [] { OpenWindow("WndNewChangeName"); });
    click(mono->objQuest, [this] {
        OnClickMenu();
        OpenWindow("WndNewQuest");
    });
    click(mono->btnEightDay, [this] {
        OnClickMenu();
        OpenWindow("WndNewEightDay");
    });
    click(mono->btnMenu, [this] { OnClickMenu(); });
    // The backdrop toggles the menu just as the button does, so a tap outside the open panel
    // closes it. It starts hidden to agree with _isClickMenu being false.
    click(mono->btnMenu_BG, [this] { OnClickMenu(); });
    SetActive(mono->btnMenu_BG, false);
}

std::optional<std::vector<int>> WndNewMain::BoardHeroLevels() const {
    // No value means the board holds nothing at all, while an empty vector means it holds items
    // but no heroes. A board with heroes of level 2 and 5 and one other item gives just those two
    // levels.
    if (_dicPetItemList.empty()) return std::nullopt;
    std::vector<int> levels;
    for (const auto& [id, item] : _dicPetItemList)
        if (auto* hero = dynamic_cast<PetItemMoveMono*>(item.Get())) levels.push_back(hero->itemLvl);
    return levels;
}

PetItemMoveMono* WndNewMain::HeroAt(int slotId) const {
    // Null covers an unused slot id, an item that is gone and an item that is not a hero; a caller
    // cannot tell these apart.
    auto it = _dicPetItemList.find(slotId);
    return it == _dicPetItemList.end() ? nullptr : dynamic_cast<PetItemMoveMono*>(it->second.Get());
}

// ---- buttons

void WndNewMain::OnClickBuyPetItem(engine::GameObject*) {
    // The checks run from the mildest to the one that commits: room on the board, price, a
    // concrete slot, then the payment. A full board is reported before a lack of gold, and nothing
    // is paid until a slot has been found. GetCombineCount returns the capacity and also sets
    // grid.
    GridBaseMono* grid = nullptr;
    const int count = lobby::CommonFunction::GetCombineCount(grid);
    if (static_cast<int>(_dicPetItemList.size()) >= count) {
        WndNewHint::Instance().Show(kToastBoardFull);
        return;
    }
    // The hero on sale is the id SetBestToBuyModelData last stored in the view, and the price is
    // worked out again from that id, not read back from the label. Without a view, model 1 is
    // used.
    const int modelId = mono ? mono->txtItemId : 1;
    const std::string price = lobby::CommonFunction::GetModelPriceByModelId(modelId);
    if (!lobby::CommonFunction::CanBuyByGD(price)) {
        WndNewHint::Instance().Show(kToastNoGold);
        return;
    }
    MyBaseItem* slot = grid ? lobby::CommonFunction::GetAvailableCombine(grid, true) : nullptr;
    if (!slot) return;
    if (!lobby::CommonFunction::ProcessingPlayerGD(price, false)) return;
    // CanUpgradeHero receives place as a callback and passes in the level, which need not be the
    // one that was bought. The callback therefore keeps the slot's id and looks up the grid and
    // slot afresh when it runs, so it does not rely on pointers taken at the click. Records and
    // board data are saved before the model is created.
    const int slotId = slot->itemId;
    auto place = [this, slotId](int lvl) {
        GridBaseMono* g = nullptr;
        lobby::CommonFunction::GetCombineCount(g);
        MyBaseItem* s = g ? g->GetBaseItemByItemId(slotId) : nullptr;
        lobby::CommonFunction::SetPlayerModelRecordsByModelId(lvl, ModelType::GOLD);
        lobby::CommonFunction::SetPlayerModelsData(slotId, lvl, true);
        lobby::CommonFunction::CreateModel(s, lvl, mono ? mono->petItemMono.Get() : nullptr, *this);
    };
    // At guide step 1 the hero is placed directly, without going through CanUpgradeHero, so the
    // player gets exactly the model that was paid for. The guide then moves on to step 2.
    if (GameDataManager::HandGuideLevel() == 1) {
        place(modelId);
        GameDataManager::SetHandGuideLevel(2);
    } else {
        lobby::CommonFunction::CanUpgradeHero(modelId, place);
    }
}

void WndNewMain::OnClickBattle(engine::GameObject*) {
    // This mode costs no ticket, so the result of StartMatch does not matter here, unlike in
    // OnClickBattle2.
    lobby::CommonFunction::StartMatch(9);
}

void WndNewMain::OnClickBattle2(engine::GameObject*) {
    const int tickets = GameDataManager::PlayerRecordsCount();
    if (tickets <= 0) {
        OpenWindow("WndNewTicket");
        return;
    }
    // The ticket is spent only when the launcher takes the request; a request it ignores
    // costs nothing, and one it drops before the match scene loads is paid back.
    if (!lobby::CommonFunction::StartMatch(10)) return;
    GameDataManager::SetPlayerRecordsCount(tickets - 1);
    // Raised only once a ticket has really been taken, so CheckTicketReturn never pays back one
    // that was not spent. With 3 tickets a launch leaves 2, and a dropped launch brings the count
    // back to 3.
    ticketPending = true;
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshBattleRecords);
}

void WndNewMain::OnClickAddCurrencyCT(engine::GameObject*) {
    // This is the same one-shot and volume as the lobby dialogs' button sound. Without a music
    // manager the window still opens, silently.
    if (auto* music = core::MgrMusic::Instance()) music->SoundPlayShot(3, 1.0f);
    OpenWindow("WndNewPurchase");
}

void WndNewMain::SetCardNumData() {
    if (mono)
        SetText(mono->txtReviveNum,
                lobby::CommonFunction::GetGoldValueToNewFormat(GameDataManager::GameDataReviveCardNum()));
}

void WndNewMain::CheckTicketReturn() {
    // A busy launcher may still deliver the match, so no decision is taken until it is idle. If
    // the match scene did load, the flag simply stays set, and OnInit drops it when the lobby is
    // next built.
    if (!ticketPending || !lobby::CommonFunction::LauncherIdle() ||
        lobby::CommonFunction::IsMatchSceneLoaded())
        return;
    // Cleared before the refund so the next update cannot pay again. The count is read anew and
    // not restored from the click: if 3 became 2 and a ticket was gained meanwhile, the refund
    // makes it 4.
    ticketPending = false;
    GameDataManager::SetPlayerRecordsCount(GameDataManager::PlayerRecordsCount() + 1);
    engine::Debug::Log("WndNewMain: the endless match did not start; its ticket is given back");
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshBattleRecords);
}

void WndNewMain::SetBattleMode() {
    if (!mono) return;
    // Both buttons go off before one comes on, so they are not left showing together. Mode 1 shows
    // btnBattle; any other value shows btnBattle2.
    SetActive(mono->btnBattle, false);
    SetActive(mono->btnBattle2, false);
    SetActive(_selectBattleMode == 1 ? mono->btnBattle : mono->btnBattle2, true);
}

void WndNewMain::OnClickMenu() {
    if (!mono) return;
    // The flag still holds the state before this click, so the backdrop stays hidden while the
    // menu slides open and stays up while it slides shut; done then sets it to the new state.
    // Clicks during a slide stop at the next test.
    SetActive(mono->btnMenu_BG, _isClickMenu);
    if (!_isCanClick) return;
    _isCanClick = false;
    auto* panel =
        mono->objPanelMenu ? dynamic_cast<engine::RectTransform*>(&mono->objPanelMenu->transform()) : nullptr;
    const float from = _isClickMenu ? kMenuOpenX : kMenuClosedX;
    const float to = _isClickMenu ? kMenuClosedX : kMenuOpenX;
    // The state flips only when the slide has ended, which keeps the from and to positions of the
    // next click right. Without a panel there is nothing to slide, and done is called at once.
    auto done = [this] {
        _isClickMenu = !_isClickMenu;
        if (mono) SetActive(mono->btnMenu_BG, _isClickMenu);
        _isCanClick = true;
    };
    if (!panel) {
        done();
        return;
    }
    // The slide starts from the fixed x for the current state, not from wherever the panel happens
    // to be. The panel is held in a Ref and tested at each step, because it can be destroyed while
    // the tween runs.
    engine::Ref<engine::RectTransform> p = panel;
    float x = from;
    engine::Tweens::To([x]() mutable { return x; },
                       [p](float v) {
                           if (p) p->SetAnchoredPosition(engine::Vec2(v, 0.0f));
                       },
                       to, 0.15f)
        .SetEase(engine::Ease::Linear)
        .OnComplete(done);
}

// ---- refresh operations

void WndNewMain::SetPlayerName() {
    if (mono) SetText(mono->txtPlayerName, GameDataManager::PlayerNickname());
}

void WndNewMain::SetPlayerRankData() {
    if (!mono) return;
    // A rank with no row in the table leaves the previous rank texts and icons in place; the rest
    // of the screen is still refreshed.
    if (const data::RefNewRank* row =
            data::RefRankList::Instance().GetCurrRank(GameDataManager::PlayerRank())) {
        SetText(mono->txtPlayerRank2, LanguageText(1077) + row->GetName());
        SetText(mono->txtRankName, row->GetName());
        Core::SetIcon(mono->imgRankBg.Get(), row->bg);
        Core::SetIcon(mono->imgRankIcon.Get(), row->icon);
    }
    SetText(mono->txtBattleName_Language, LanguageText(1022));
    SetText(mono->txtBattleName_Language2, LanguageText(1023));
    SetText(mono->txtBattle2DisableName, LanguageText(1022));
    Core::SetObjRe_Active(mono->btnLeaderboard.Get());
    Core::SetObjRe_Active(mono->btnEightDay.Get());
    Core::SetObjRe_Active(mono->objRankReward.Get());
    // The level decides which entries are open. At level 9 the second battle button is live, the
    // time shop is hidden and the season button is locked; the time shop appears at 10 and the
    // season opens at 12.
    const int level = PlayerLevel();
    SetText(mono->txtBattle2DisableDesc, Format(kLockedText, "8"));
    // The live and locked buttons are all switched off before one of each pair is switched on.
    // SetBattleMode also switches btnBattle2, so the later of the two calls decides whether it
    // shows.
    SetActive(mono->btnBattle2, false);
    SetActive(mono->objBattle2Disable, false);
    SetActive(mono->objTimeShop, false);
    SetActive(level < 8 ? mono->objBattle2Disable : mono->btnBattle2, true);
    SetText(mono->txtShopName_Language, LanguageText(1001));
    if (level >= 10) SetActive(mono->objTimeShop, true);
    SetActive(mono->btnSeason, false);
    SetActive(mono->btnSeasonDisable, false);
    SetText(mono->txtSeasonDisableTips, Format(kLockedText, "12"));
    SetActive(level < 12 ? mono->btnSeasonDisable : mono->btnSeason, true);
    SetText(mono->txtSettingName, LanguageText(1067));
    SetText(mono->txtQuestName, LanguageText(1032));
    SetText(mono->txtTimeShopName, LanguageText(1066));
    SetText(mono->txtFree1_Language, LanguageText(1005));
    SetText(mono->txtFree2_Language, LanguageText(1005));
    Core::SetObjRe_Active(mono->btnEgg.Get());
}

void WndNewMain::RefreshPlayerRights() {
    if (!mono) return;
    // The cast drops the fraction, so 0.5 is added first to round to the nearest whole percent: a
    // product of 114.9999 shows as 115%, not 114%.
    SetText(mono->txtIncomeName,
            LanguageText(1024) + " x " +
                std::to_string(static_cast<int>(GiftThrower::IncomePercentFloat() * 100.0f + 0.5f)) + "%");
    SetText(mono->txtQuickenName,
            LanguageText(1025) + " x " +
                std::to_string(static_cast<int>(GiftThrower::IncomeSpeedFloat() * 100.0f + 0.5f)) + "%");
    SetCurrencyCT();
}

void WndNewMain::SetPlayerBattleRecords() {
    if (!mono) return;
    // The best result is kept as text, and an empty one means there is none yet, which gets its
    // own wording. In the count only the part before the slash changes: 3 tickets read "3/1".
    const std::string best = GameDataManager::PlayerRecordsMax();
    SetText(mono->txtBattle2Records, best.empty() ? LanguageText(1026) : LanguageText(1078) + best);
    SetText(mono->txtBattle2Count, std::to_string(GameDataManager::PlayerRecordsCount()) + "/1");
}

void WndNewMain::SetRedDot() {
    if (!mono) return;
    const int64_t now = MgrNewMain::OnGetNetWebTimeStamp();
    const int today = Core::GetDateTime(now);
    const int signedDay = GameDataManager::SystemLoginDate();
    bool daily = false, achievement = false;
    lobby::CommonFunction::GetTaskRedDot(daily, achievement);
    bool rankReward = false;
    // One row with status 1 is enough to make a rank reward count as waiting.
    const core::JsonValue records = core::JsonUtilityPlus::ToObject(GameDataManager::PlayerRankRewardData());
    for (const data::RefNewRank* row : data::RefRankList::Instance().GetRankRewardList(records))
        rankReward = rankReward || (row && row->rankStatus == 1);
    const bool any = daily || achievement || rankReward;
    // A day later than the last sign-in lights the menu and eight-day dots even if no task or
    // reward is waiting. Otherwise the menu dot depends on those alone.
    if (today > signedDay) {
        SetActive(mono->objMenuRedDot, true);
        SetActive(mono->objEightDayRedDot, true);
        SetActive(mono->objTaskRedDot, any);
        SetActive(mono->objRankRewardRedDot, rankReward);
    } else {
        if (any) {
            SetActive(mono->objMenuRedDot, true);
            SetActive(mono->objTaskRedDot, true);
        } else {
            SetActive(mono->objTaskRedDot, false);
            SetActive(mono->objMenuRedDot, false);
            SetActive(mono->objRankRewardRedDot, false);
        }
        SetActive(mono->objEightDayRedDot, false);
    }
    // This has to follow the branches above, since it may light a menu dot they have just put out.
    // At level 10 with the time shop never opened and nothing else waiting, the menu dot ends up
    // on.
    SetActive(mono->objTimeShop_Reddot, false);
    if (PlayerLevel() >= 10 && engine::PlayerPrefs::GetInt("HasOpenTimeShop", 0) == 0) {
        SetActive(mono->objMenuRedDot, true);
        SetActive(mono->objTimeShop_Reddot, true);
    }
}

void WndNewMain::SetRedFree() {
    if (!mono) return;
    const std::string today = Core::Getxxxx_xx_xx_Date();
    // The free mark needs a best model above 7 and a wait of more than 180 since the last reward.
    // With a reward stamped 1000 it is still off at 1180 and comes on at 1181.
    if (GameDataManager::PlayerMaxModelId() > 7)
        SetActive(mono->objFree,
                  GameDataManager::SystemAdsRewardDate() + 180 < MgrNewMain::OnGetNetWebTimeStamp());
    else
        SetActive(mono->objFree, false);
    // The first call on a new day refills the count to 3; later calls that day find today's date
    // stored and leave the count alone. The default "NULL" equals no date, so a fresh install is
    // refilled too.
    if (engine::PlayerPrefs::GetString("Lottery2RecoverDate", "NULL") != today) {
        engine::PlayerPrefs::SetString("Lottery2RecoverDate", today);
        GameDataManager::SetPlayerAdsRewardCount(3);
    }
    SetActive(mono->objFree2, GameDataManager::PlayerAdsRewardCount() > 0);
    // The same daily refill under its own key, so the two counters do not affect each other. The
    // key must keep this exact spelling: a changed key would find no stored date and refill the
    // count once more.
    if (engine::PlayerPrefs::GetString("CaptsuleToysRecoverDate", "NULL") != today) {
        engine::PlayerPrefs::SetString("CaptsuleToysRecoverDate", today);
        GameDataManager::SetPlayerCapsuleToysRewardCount(3);
    }
    SetActive(mono->btnEgg_Reddot, GameDataManager::PlayerCapsuleToysRewardCount() > 0);
}

void WndNewMain::SetCurrencyCT() {
    if (!mono) return;
    SetText(mono->txtDiamond,
            lobby::CommonFunction::GetGoldValueToNewFormat(GameDataManager::PlayerCurrencyCT()));
    SetText(mono->txtGold, lobby::CommonFunction::GetPlayerGD());
    SetText(mono->txtGoldIncome, lobby::CommonFunction::GetModelIncomeGD(true) + "/" + LanguageText(1011));
}

void WndNewMain::SetCurrencyCT2() {
    // Despite the name no amount changes here: this and SetCurrencyCT3 only show a flying-currency
    // effect for one second.
    if (mono) ShowFor(mono->objFlyDiamond.Get(), 1000);
}
void WndNewMain::SetCurrencyCT3() {
    if (mono) ShowFor(mono->objFlyGold.Get(), 1000);
}

void WndNewMain::SetPlayerLevelUp() {
    if (!mono) return;
    const core::JsonValue level =
        GameDataManager::GetJson(data::GameDataParamName::gameDataPlayerLevelUpData);
    const int lvl = std::max(1, level.Get("Level").GetInt());
    SetText(mono->txtPlayerLevelUpFill, std::to_string(lvl));
    // The bar shows the share of the level's experience already earned: 30 of 120 fills 0.25. A
    // level that needs no experience gives an empty bar instead of a division by zero, and a level
    // without a row leaves the bar as it was.
    if (const data::LevelUpData* row = data::RefLevelUpList::Instance().GetDataByID(lvl);
        row && mono->imgPlayerLevelUpFill)
        mono->imgPlayerLevelUpFill->SetFillAmount(
            row->LvlUpExp > 0 ? static_cast<float>(level.Get("Exp").GetInt()) / row->LvlUpExp : 0.0f);
}

void WndNewMain::SetBestToBuyModelData() {
    if (!mono) return;
    int id = 1;
    std::string icon, price;
    lobby::CommonFunction::BestToBuyModel(id, icon, price);
    // Stored along with the icon and price because OnClickBuyPetItem buys this id; setting only
    // the visible parts would sell a different hero from the one shown.
    mono->txtItemId = id;
    Core::SetIcon(mono->imgItemIcon.Get(), icon);
    SetText(mono->txtItemPrice, price);
}

void WndNewMain::RefreshBuffTimeText() {
    if (!mono) return;
    const int left = engine::PlayerPrefs::GetInt(GiftThrower::kSpeedUpTimeKey, 0);
    if (left > 0) {
        char text[16];
        // 125 seconds show as "02:05". The width of two pads but does not cut, so 6000 seconds
        // become "100:00"; even the largest int needs only 11 characters, which fits the buffer.
        std::snprintf(text, sizeof text, "%02d:%02d", left / 60, left % 60);
        SetText(mono->txt5xSpeedBuffButton, text);
    } else {
        SetText(mono->txt5xSpeedBuffButton, "x5");
    }
}

void WndNewMain::SetCombineShadow(bool open, const engine::Vec3& pos, std::string_view PicName) {
    if (!mono || !mono->combineShadow_Img) return;
    engine::GameObject& shadow = mono->combineShadow_Img->gameObject();
    // An empty picture name counts as closed. When opening, the shadow is moved before it is
    // switched on, so it does not appear at its previous place.
    if (!open || PicName.empty()) {
        shadow.SetActive(false);
        return;
    }
    shadow.transform().SetPosition(pos);
    shadow.SetActive(true);
    Core::SetIcon(mono->combineShadow_Img.Get(), PicName);
}

// ---- the board

void WndNewMain::SetCombineData() {
    if (!mono) return;
    GridBaseMono* grid = nullptr;
    const int count = lobby::CommonFunction::GetCombineCount(grid);
    // Grids are told apart by capacity: with a count of 8 only the grid whose baseId is 8 stays
    // active.
    for (MyGridBase& entry : mono->_baseList) {
        const bool on = entry.baseId == count;
        if (entry.baseMono) entry.baseMono->gameObject().SetActive(on);
        SetActive(entry.baseGridItem, on);
    }
    // An empty map means nothing has been placed yet, so the board is built from the save.
    // Otherwise the existing items are kept and only moved to the grid now in use.
    if (_dicPetItemList.empty()) {
        SetModelsData();
        return;
    }
    if (!grid) return;
    // Items keep their slot id across grids, so the hero in slot 3 of the old grid goes to slot 3
    // of the new one. Zeroing the local position after the change of parent puts it exactly on its
    // slot.
    for (MyBaseItem& slot : grid->_list) {
        auto it = _dicPetItemList.find(slot.itemId);
        if (it == _dicPetItemList.end() || !it->second || !slot.itemParent) continue;
        if (it->second->itemType == PetItemType::NONE) continue;
        it->second->transform().SetParent(&slot.itemParent->transform(), false);
        it->second->transform().SetLocalPosition(engine::Vec3(0.0f));
    }
}

void WndNewMain::SetModelsData() {
    GridBaseMono* grid = nullptr;
    lobby::CommonFunction::GetCombineCount(grid);
    if (!grid || !mono) return;
    const core::JsonValue blob = lobby::CommonFunction::StoredBoard();
    if (blob.IsObject()) {
        // The save maps slot ids to levels, both as text: key "3" with value "5" puts a level 5
        // hero in slot 3. A key that is not a number or has no slot in this grid is skipped, while
        // an unreadable level becomes 1, so the hero is not lost.
        for (const std::string& key : blob.GetKeys().value_or(std::vector<std::string>{})) {
            int id = 0;
            if (std::sscanf(key.c_str(), "%d", &id) != 1) continue;
            MyBaseItem* slot = grid->GetBaseItemByItemId(id);
            if (!slot) continue;
            // The slot is emptied first so a reload does not stack a second model on the old one.
            // Counting down keeps the remaining indexes valid if a child leaves the list as it is
            // destroyed.
            if (slot->itemParent)
                for (int i = slot->itemParent->transform().childCount() - 1; i >= 0; --i)
                    engine::Destroy(&slot->itemParent->transform().GetChild(i)->gameObject());
            int lvl = 0;
            const std::string value = blob.Get(key).GetString();
            if (std::sscanf(value.c_str(), "%d", &lvl) != 1) lvl = 1;
            lobby::CommonFunction::CreateModel(slot, lvl, mono->petItemMono.Get(), *this);
        }
    }
    CheckHandGuideUpdate(10000);
}

// ---- merge hint

bool WndNewMain::CheckAvailableCombine() {
    // True means there is no room left, not that a merge exists: either the items reach the
    // capacity or no free slot is found. The merge hint is meant for that moment.
    GridBaseMono* grid = nullptr;
    const int count = lobby::CommonFunction::GetCombineCount(grid);
    return static_cast<int>(_dicPetItemList.size()) >= count ||
           !lobby::CommonFunction::GetAvailableCombine(grid, true);
}

void WndNewMain::CheckHandGuideUpdate(int leftTimer) {
    // Each call on a full board restarts the wait, and only one timer is kept. On a board with
    // room nothing is armed, but a timer already running is left alone; OnHandGuideFire tests the
    // board again for that reason.
    if (!CheckAvailableCombine()) return;
    auto* timers = core::TimerSystem::Inst();
    if (!timers) return;
    if (HandGuideTimer) timers->Remove(HandGuideTimer);
    HandGuideTimer = timers->AddTimer(leftTimer, [this] { OnHandGuideFire(); });
}

void WndNewMain::OnHandGuideFire() {
    HandGuideTimer.reset();
    if (!CheckAvailableCombine()) return;
    std::vector<PetItemMoveMono*> heroes;
    const int top = data::RefModelList::Instance().Count();
    for (const auto& [id, item] : _dicPetItemList) {
        // A missing item, an empty type or a gift anywhere on the board calls off the whole hint;
        // it is not just skipped. Heroes at the top level are left out as they have no next model:
        // with 50 models, a pair at 49 can be hinted but not one at 50.
        if (!item || item->itemType == PetItemType::NONE || item->itemType == PetItemType::GIFT) return;
        if (auto* hero = dynamic_cast<PetItemMoveMono*>(item.Get()); hero && hero->itemLvl < top)
            heroes.push_back(hero);
    }
    GridBaseMono* grid = nullptr;
    lobby::CommonFunction::GetCombineCount(grid);
    if (!grid) return;
    // The first match for the earliest hero wins. Levels 2, 5, 5, 2 give the two 2s at the ends,
    // not the neighbouring 5s. If no pair exists, no timer is armed, and the hint rests until
    // CheckHandGuideUpdate is called again.
    for (size_t i = 0; i < heroes.size(); ++i)
        for (size_t j = i + 1; j < heroes.size(); ++j)
            if (heroes[i]->itemLvl == heroes[j]->itemLvl) {
                MyBaseItem* a = grid->GetBaseItemByItemId(heroes[i]->itemId);
                MyBaseItem* b = grid->GetBaseItemByItemId(heroes[j]->itemId);
                if (a && b) ShowHand(a->itemObj.Get(), b->itemObj.Get());
                return;
            }
}

void WndNewMain::ShowHand(engine::GameObject* _from, engine::GameObject* _to) {
    if (!mono || !mono->handGuide || !_from || !_to) return;
    engine::GameObject& hand = *mono->handGuide;
    hand.transform().SetPosition(_from->transform().position());
    hand.SetActive(true);
    // The hand may be destroyed during its one-second move, so the callback tests a Ref to it. It
    // then asks for another round after 2000 ms, which repeats the hint about every three seconds
    // while the board stays full and a pair remains.
    engine::Ref<engine::GameObject> h = &hand;
    engine::Tweens::Move(hand.transform(), _to->transform().position(), 1.0f).OnComplete([this, h] {
        if (h) h->SetActive(false);
        CheckHandGuideUpdate(2000);
    });
}

// ---- banners

void WndNewMain::ShowFor(engine::GameObject* obj, int ms) {
    if (!obj) return;
    obj->SetActive(true);
    // The timer can outlast the object, so it holds a Ref and tests it before hiding. Without a
    // timer service the object stays visible.
    engine::Ref<engine::GameObject> ref = obj;
    if (auto* timers = core::TimerSystem::Inst())
        timers->AddTimer(ms, [ref] {
            if (ref) ref->SetActive(false);
        });
}

void WndNewMain::Open4HeroEffect(int count) {
    if (!mono) return;
    SetText(mono->EffectHeroX4_Language, LanguageText(1002) + "x" + std::to_string(count));
    ShowFor(mono->EffectHeroX4.Get(), 1000);
}
void WndNewMain::OpenEffect2Speed() {
    if (mono) ShowFor(mono->EffectSpeedX2.Get(), 1000);
}
void WndNewMain::OpenSpeedX5Effect() {
    if (mono) ShowFor(mono->EffectSpeedX5.Get(), 1000);
}
void WndNewMain::OpenEffect1DayGold(int hours) {
    if (!mono) return;
    // Both gold banners use language text 1052 and differ only in the hours put into it and in the
    // object shown.
    SetText(mono->Effect1DayGold_Language, Format(1052, std::to_string(hours)));
    ShowFor(mono->Effect1DayGold.Get(), 1000);
}
void WndNewMain::OpenEffect4HourGold(int hours) {
    if (!mono) return;
    SetText(mono->Effect4HourGold_Language, Format(1052, std::to_string(hours)));
    ShowFor(mono->Effect4HourGold.Get(), 1000);
}
void WndNewMain::OpenEffect20Diamonds(int count) {
    if (!mono) return;
    SetText(mono->Effect20Diamonds_Language, LanguageText(1054) + "x" + std::to_string(count));
    ShowFor(mono->Effect20Diamonds.Get(), 1000);
}
void WndNewMain::OpenShowBuff(int buffid) {
    if (!mono) return;
    // An id of 1, 2 or 3 picks one picture and hides the others; any other id shows the root with
    // none of them. The pictures are set before the root appears, and the root alone is hidden
    // after 1.5 seconds.
    SetActive(mono->showBuffObj_1, buffid == 1);
    SetActive(mono->showBuffObj_2, buffid == 2);
    SetActive(mono->showBuffObj_3, buffid == 3);
    ShowFor(mono->showBuffObj_Root.Get(), 1500);
}

}  // namespace lobby
