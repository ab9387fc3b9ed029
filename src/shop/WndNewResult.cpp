/*
 * Fills the result windows after a match, works out what the local player earned and pays it out.
 * SetDataInit takes the match records, computes diamonds and gold, and stores them in the
 * preferences as owed. A return button then pays the plain amounts, or the video button multiplied
 * ones once the ad calls back; both go through Credit, which clears the owed record. If neither
 * happens, the hook added in RegisterShop pays the owed amounts when the scene with build index 0
 * loads. The normal window also changes streak, battle level and rank; the endless one updates the
 * best score.
 */
#include "shop/WndNewResult.h"

#include "core/events/MgrBroadCast.h"
#include "core/util/CommonFunction.h"
#include "data/platform/AdsManager.h"
#include "data/platform/Android2Vessa.h"
#include "data/platform/LeaderboardWeb.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"
#include "lobby/DataAccess.h"
#include "lobby/MgrNewMain.h"
#include "lobby/economy/CommonFunction.h"
#include "lobby/ui/MgrNewUI.h"
#include "match/LaunchManager.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace shop {

namespace {

using data::GameDataManager;

// An empty ref is skipped, so callers can fill a view that lacks some of its controls.
void SetText(const engine::Ref<engine::Text>& text, std::string_view value) {
    if (text) core::CommonFunction::SetText(text.Get(), value);
}

void SetShown(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}

// The whole text has to be a number that fits an int, otherwise the result is 0. "30" gives 30 and
// "-5" gives -5, while "+30", "30 " and an empty text give 0.
int ParseWhole(std::string_view text) {
    int v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && ptr == text.data() + text.size() ? v : 0;
}

// The tier of n rank points: GetCurrRank, else the last tier.
const data::RefNewRank* TierOf(int points) {
    auto& ranks = data::RefRankList::Instance();
    if (const data::RefNewRank* tier = ranks.GetCurrRank(points)) return tier;
    // Null is left for an empty table, so callers still have to check the result. The pointer
    // refers into the table itself.
    return ranks.refList.empty() ? nullptr : &ranks.refList.back();
}

std::string TierName(int points) {
    const data::RefNewRank* tier = TierOf(points);
    return tier ? tier->GetName() : std::string();
}

// The gold the hero in use earns in `seconds`, times `factor`; empty without the hero row.
std::string HeroGold(int64_t seconds, float factor) {
    const data::ModelData* hero =
        data::RefModelList::Instance().GetDataByID(GameDataManager::PlayerCurrModelId());
    // Zero or negative time gives an empty text as well, so a place with negative rewards brings
    // no gold.
    if (!hero || seconds <= 0) return {};
    return lobby::CommonFunction::GetIncomeByPrice(hero->SecondGDIncome, seconds, factor);
}

// Both exits pay the plain amounts; the video button the multiplied ones.
void WireButtons(WndNewResultMono* view, const std::function<void()>& onReturn,
                 const std::function<void()>& onVideo) {
    // The action is captured by value because the click handler outlives the references
    // WireButtons was given.
    auto click = [](const engine::Ref<engine::GameObject>& button, const std::function<void()>& action) {
        core::CommonFunction::SetButtonClick(button.Get(), [action](engine::GameObject*) { action(); });
    };
    click(view->objReturn, onReturn);
    click(view->objBack, onReturn);
    click(view->objAdsToLottery, onVideo);
}

void CloseIfOpen(lobby::BaseWnd& wnd) {
    wnd.OnClose();
}

}  // namespace

// ---- owed earnings

void ResultEarnings::SetOwed(int diamonds, const std::string& gold) {
    // Negative diamonds are stored as 0, so a lost place leaves no debt behind. The gold text is
    // stored as given.
    engine::PlayerPrefs::SetInt(kOwedDiamondsKey, std::max(0, diamonds));
    engine::PlayerPrefs::SetString(kOwedGoldKey, gold);
}

int ResultEarnings::OwedDiamonds() {
    return engine::PlayerPrefs::GetInt(kOwedDiamondsKey, 0);
}
std::string ResultEarnings::OwedGold() {
    return engine::PlayerPrefs::GetString(kOwedGoldKey, "");
}

void ResultEarnings::Credit(int diamonds, const std::string& gold) {
    // Both credits and the clearing happen in one step, so an interruption can neither lose
    // nor double them.
    if (diamonds > 0) GameDataManager::SetPlayerCurrencyCT(GameDataManager::PlayerCurrencyCT() + diamonds);
    if (!gold.empty()) lobby::CommonFunction::ProcessingPlayerGD(gold, true);
    // Without this, the next load of the scene with build index 0 would pay the same amounts again
    // through PayOwed.
    SetOwed(0, "");
    // Sent after both balances have changed, so that listeners refresh from the new amounts.
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshCommonCurrency);
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshCommonCurrency3);
}

bool ResultEarnings::PayOwed() {
    if (!HasOwed()) return false;
    // Both amounts are read before Credit runs. OwedGold returns its own string, which stays
    // intact while Credit clears the stored one.
    Credit(OwedDiamonds(), OwedGold());
    return true;
}

// ---- views

void WndNewResultItemMono::BindControls(engine::ViewBinder& binder) {
    binder.Bind("objRank_1", objRank_1);
    binder.Bind("objRank_2", objRank_2);
    binder.Bind("objRank_3", objRank_3);
    binder.Bind("txtOtherRankNum", txtOtherRankNum);
    binder.Bind("txtPlayerName", txtPlayerName);
    binder.Bind("txtAddRank", txtAddRank);
    binder.Bind("objToggle", objToggle);
    binder.Bind("imgFlag", imgFlag);
}

void WndNewResultMono::BindControls(engine::ViewBinder& binder) {
    binder.Bind("txtRank_Language", txtRank_Language);
    binder.Bind("txtRankNum", txtRankNum);
    binder.Bind("txtRankName", txtRankName);
    binder.Bind("txtReturnName_Language", txtReturnName_Language);
    binder.Bind("txtBack_Language", txtBack_Language);
    binder.Bind("txtTipsNum", txtTipsNum);
    binder.Bind("txtDiamondValue", txtDiamondValue);
    binder.Bind("txtGoldValue", txtGoldValue);
    binder.Bind("objGrid", objGrid);
    binder.Bind("objItem", objItem);
    binder.Bind("objReturn", objReturn);
    binder.Bind("objBack", objBack);
    binder.Bind("objAdsToLottery", objAdsToLottery);
    binder.Bind("objRankPanel", objRankPanel);
    binder.Bind("objTipsForFirst", objTipsForFirst);
    binder.Bind("objPanelTips", objPanelTips);
    binder.Bind("imgIcon_L", imgIcon_L);
    binder.Bind("imgIcon_M", imgIcon_M);
    binder.Bind("imgIcon_R", imgIcon_R);
    binder.Bind("objItemAni", objItemAni);
    binder.Bind("scorNum_01", scorNum_01);
    binder.Bind("scorNum_02", scorNum_02);
    binder.Bind("scorNum_03", scorNum_03);
}

// ---- shared

std::string PlaceText(int place) {
    if (GameDataManager::SystemLanguage() == "English") {
        if (place == 1) return "1st";
        if (place == 2) return "2nd";
        if (place == 3) return "3rd";
        // The "th" ending fits 4 to 10, and Settle passes places from 1 to 10.
        return std::to_string(place) + "th";
    }
    std::string format = lobby::LanguageText(1041);
    const size_t at = format.find("{0}");
    // A translation without the placeholder is returned as it is, without the number. Otherwise
    // the first "{0}", three characters long, gives way to the place.
    if (at == std::string::npos) return format;
    return format.replace(at, 3, std::to_string(place));
}

float WingsFightGain() {
    return 1.0f;
}

void WndNewResultItem::Init(engine::GameObject* obj) {
    BaseSubWndItem::Init(obj);
    // Runs after the base Init and only with a view. Without one the item still works, but SetData
    // fills just its row.
    if (mono) mono->EnsureBound();
}

// Fills row first and the view second, so the caller can copy a complete row even when there is no
// view. A place without a record keeps its number and reward but has an empty name and no flag.
void WndNewResultItem::SetData(int _rank, const match::PlayerPrivateData* _ppDt, int) {
    _currPlayerRank = _rank;
    row = ResultRow{};
    row.place = _rank;
    // The record's own Rank picks the medal row when there is a record. WndNewResult passes
    // records whose Rank equals _rank, so both choices lead to the same row there.
    const data::RefMedalRankLevel* medal =
        data::RefMedalRankLevelList::Instance().GetDtByLevel(_ppDt ? _ppDt->Rank : _rank);
    if (medal) row.reward = medal->rewards;
    if (_ppDt) {
        row.name = data::LeaderboardWeb::PlainName(_ppDt->NickName);
        row.country = _ppDt->Country;
        row.local = _ppDt->PlayerID == GameDataManager::PlayerID();
    }
    WndNewResultItemMono* view = mono.Get();
    if (!view) return;
    SetShown(view->objRank_1, _rank == 1);
    SetShown(view->objRank_2, _rank == 2);
    SetShown(view->objRank_3, _rank == 3);
    if (view->txtOtherRankNum) {
        // Places 1 to 3 have their own objects above; from 4 on the number is written out instead.
        view->txtOtherRankNum->gameObject().SetActive(_rank > 3);
        if (_rank > 3) SetText(view->txtOtherRankNum, std::to_string(_rank));
    }
    SetShown(view->objToggle, row.local);
    SetShown(view->imgFlag, _ppDt != nullptr);
    if (_ppDt && view->imgFlag)
        core::CommonFunction::SetIcon(view->imgFlag->GetComponent<engine::Image>(), row.country);
    // Written without a record too, so a reused item does not keep the name of the player it
    // showed before.
    SetText(view->txtPlayerName, row.name);
    if (medal) SetText(view->txtAddRank, row.reward);
}

// Changes only the name; place, reward, flag and the local mark stay as SetData left them.
void WndNewResultItem::SetDataRefresh(const match::PlayerPrivateData& _ppDt) {
    row.name = data::LeaderboardWeb::PlainName(_ppDt.NickName);
    if (mono) SetText(mono->txtPlayerName, row.name);
}

// The two button sets exclude each other: with earnings the player chooses between video and plain
// return, without them only objBack remains. The names go into shown even when there is no view.
void ResultWindowBase::ShowButtons(WndNewResultMono* view, bool earned) {
    shown.buttons = earned ? std::vector<std::string>{"objAdsToLottery", "objReturn"}
                           : std::vector<std::string>{"objBack"};
    if (!view) return;
    SetShown(view->objAdsToLottery, earned);
    SetShown(view->objReturn, earned);
    SetShown(view->objBack, !earned);
    if (earned && view->objReturn) core::CommonFunction::SetFadeObj(view->objReturn.Get());
}

void ResultWindowBase::Pay(int diamonds, const std::string& gold) {
    ResultEarnings::Credit(diamonds, gold);
    // Reports what was really credited: Credit ignores negative diamonds, so they are passed on as
    // 0.
    if (onPaid) onPaid(std::max(0, diamonds), gold);
}

// Counts returns under key and asks for an interstitial once enough have passed. With every3rd,
// stored counts of 0 and 1 are only raised, so the third return finds 2 and asks; without it only
// 0 is passed over and the second return asks. onInterstitial hears false for a skipped return,
// otherwise the answer of ShowIttVideo.
void ResultWindowBase::CountReturn(const char* key, bool every3rd, const char* completedEvent) {
    const int count = engine::PlayerPrefs::GetInt(key, 0);
    if (every3rd ? count < 2 : count <= 0) {
        engine::PlayerPrefs::SetInt(key, count + 1);
        if (onInterstitial) onInterstitial(false);
        return;
    }
    data::AdsManager* ads = data::AdsManager::instance();
    // The count goes back to 0 only in the callback. If no ad comes, it stays at its limit and the
    // next return asks again. Both names are captured as bare pointers, so callers must pass text
    // that outlives the ad, such as a literal.
    const bool asked = ads && ads->ShowIttVideo([key, completedEvent] {
        engine::PlayerPrefs::SetInt(key, 0);
        data::Android2Vessa::FirebaseLogEvent(completedEvent);
    });
    if (onInterstitial) onInterstitial(asked);
}

// ---- the normal window

void WndNewResult::OnInit(engine::GameObject* obj) {
    BaseWndSingleton::OnInit(obj);
    if (!mono) return;
    mono->EnsureBound();
    // Binding has to come first, because WireButtons reads the button refs at once. The callbacks
    // look the window up through Instance() when clicked.
    WireButtons(
        mono.Get(), [] { Instance().OnClickReturn(); }, [] { Instance().OnClickAdsToLottery(); });
}

void WndNewResult::OnOpen() {
    BaseWndSingleton::OnOpen();
    // Requests the ad type that OnClickAdsToLottery later shows, ahead of the click.
    if (auto* ads = data::AdsManager::instance()) ads->LoadCustomAD(data::ADType::NO_1);
    // The rows of the last match go with the list (their objects with them).
    for (WndNewResultItem& item : itemList) item.Discard();
    itemList.clear();
    _addCurrency = 0;
    _addGold.clear();
}

// Resets what the last match left, shows ten places, settles the local player's own and records
// the owed amounts. OnOpen has to come before this call, since it discards the rows and clears the
// amounts set here.
void WndNewResult::SetDataInit(const std::vector<match::PlayerPrivateData>& _dataList) {
    // Drops the bonus of an earlier win whose video was not watched, so it cannot be collected
    // with this match's reward.
    _acForAds = nullptr;
    _addCurrency = 0;
    _addGold.clear();
    if (auto* launch = match::LaunchManager::instance()) launch->HadBattleBuffFormAds = false;
    shown = ResultShown{};
    shown.window = "WndNewResult";
    WndNewResultMono* view = mono.Get();
    if (view) {
        SetText(view->txtRankNum, "");
        SetShown(view->objRankPanel, false);
        SetShown(view->objPanelTips, false);
        SetShown(view->objTipsForFirst, false);
        SetText(view->txtRank_Language, lobby::LanguageText(1042));
        SetText(view->txtReturnName_Language, lobby::LanguageText(1040));
        SetText(view->txtBack_Language, lobby::LanguageText(100201));
        SetText(view->txtTipsNum, lobby::LanguageText(1076));
    }
    // This is the tier before the match; Settle replaces it once the new rank points are known.
    shown.tier = TierName(GameDataManager::PlayerRank());
    if (view) SetText(view->txtRankName, shown.tier);
    if (!_dataList.empty()) {
        // Read before the loop because Settle changes the stored rank; the new points are computed
        // from this value.
        const int r0 = GameDataManager::PlayerRank();
        const std::string localId = GameDataManager::PlayerID();
        // Walks the places rather than the list, so the rows come out in order however the records
        // are sorted. A place nobody holds still gets a row, and with duplicate ranks the first
        // record wins.
        for (int p = 1; p <= 10; ++p) {
            const match::PlayerPrivateData* record = nullptr;
            for (const auto& r : _dataList)
                if (r.Rank == p) {
                    record = &r;
                    break;
                }
            // Items are created on first need. A second fill without OnOpen in between finds ten
            // items already there and reuses them.
            if (static_cast<int>(itemList.size()) < p) {
                WndNewResultItem& item = itemList.emplace_back();
                item.Init(view ? core::CommonFunction::GetItemWnd(view->objGrid.Get(), view->objItem.Get())
                               : nullptr);
            }
            WndNewResultItem& item = itemList[static_cast<size_t>(p - 1)];
            item.Show();
            item.SetData(p, record, r0);
            shown.rows.push_back(item.row);
            // Only the local player's place touches stored progress. A player who is missing from
            // the list or placed below 10 is not settled, so the amounts stay 0 and objBack is
            // shown.
            if (record && record->PlayerID == localId) Settle(p, *record, r0);
        }
    }
    // Losing places "earn" negative diamonds; nothing is paid for them, gold included.
    if (_addCurrency < 1) _addGold.clear();
    // Rewards of -5 show as "-5" here with "0" gold, while SetOwed below stores 0 diamonds.
    shown.diamonds = std::to_string(_addCurrency);
    shown.gold = _addCurrency < 1 ? "0" : (_addGold.empty() ? "0" : _addGold);
    if (view) {
        SetText(view->txtDiamondValue, shown.diamonds);
        SetText(view->txtGoldValue, shown.gold);
    }
    ShowButtons(view, _addCurrency >= 1);
    // Stored before any click, so PayOwed can still pay the plain amounts if the window goes away
    // without one.
    ResultEarnings::SetOwed(_addCurrency, _addGold);
}

// Applies the local player's place to the stored progress. Streak and battle level move before the
// medal lookup, so they change even for a place without a medal row; rank and earnings need that
// row.
void WndNewResult::Settle(int place, const match::PlayerPrivateData& record, int r0) {
    WndNewResultMono* view = mono.Get();
    shown.place = place;
    shown.placeText = PlaceText(place);
    if (view) SetText(view->txtRankNum, shown.placeText);
    if (place == 1) {
        GameDataManager::SetBattleWinningStreak(GameDataManager::BattleWinningStreak() + 1);
        GameDataManager::SetBattleLevel(GameDataManager::BattleLevel() + 1);
        if (view) SetShown(view->objTipsForFirst, true);
    } else {
        // Any place but the first takes one step off the streak instead of resetting it. The
        // battle level below stops at -5: from -5, max(-5, -6) leaves it there.
        GameDataManager::SetBattleWinningStreak(GameDataManager::BattleWinningStreak() - 1);
        GameDataManager::SetBattleLevel(std::max(-5, GameDataManager::BattleLevel() - 1));
        const int top = GameDataManager::PlayerMaxModelId();
        const auto& heroes = data::RefModelList::Instance();
        if (top < heroes.Count()) {
            // The hero reached either side of the next one; an icon without its row stays.
            const data::ModelData* reached = heroes.GetDataByID(top);
            const data::ModelData* next = heroes.GetDataByID(top + 1);
            shown.tips = {reached ? reached->IconName : "", next ? next->IconName : "",
                          reached ? reached->IconName : ""};
            if (view) {
                SetShown(view->objPanelTips, true);
                if (reached) {
                    core::CommonFunction::SetIcon(view->imgIcon_L.Get(), reached->IconName);
                    core::CommonFunction::SetIcon(view->imgIcon_R.Get(), reached->IconName);
                }
                if (next) core::CommonFunction::SetIcon(view->imgIcon_M.Get(), next->IconName);
            }
        }
    }
    const data::RefMedalRankLevel* medal = data::RefMedalRankLevelList::Instance().GetDtByLevel(place);
    if (!medal) {
        _addCurrency = 0;
        _addGold.clear();
        return;
    }
    // Rewards that are not a whole number count as 0 here, though the list row still shows the
    // text unchanged.
    _addCurrency = ParseWhole(medal->rewards);
    // Each diamond brings ten seconds of the hero's income, so 30 diamonds bring 300 seconds. The
    // cast comes before the multiplication so that it is done in 64 bits.
    _addGold = HeroGold(static_cast<int64_t>(_addCurrency) * 10, WingsFightGain());
    (void)record;  // its kills go to the custom reports, which record nothing
    if (view) SetShown(view->objRankPanel, true);
    // Rank points stop at 0: 3 points with an exp of -5 give 0, not -2.
    const int r1 = std::max(0, r0 + medal->exp);
    GameDataManager::SetPlayerRank(r1);
    // Both refreshes follow SetPlayerRank, so what they update can read the new points.
    lobby::MgrNewMain::OnUpdatePlayerRankData();
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshPlayerRankData);
    if (const data::RefNewRank* tier = TierOf(r1)) {
        // The highest tier reached only rises here; losing points later does not lower it.
        if (tier->itemId > GameDataManager::MaxRankLevel()) GameDataManager::SetMaxRankLevel(tier->itemId);
        shown.tier = tier->GetName();
        if (view) SetText(view->txtRankName, shown.tier);
    }
    // Only first place prepares this bonus, and only the video reward runs it. It reads the rank
    // when it runs, so the extra point is added on top of the points stored above.
    if (place == 1)
        _acForAds = [] {
            GameDataManager::SetPlayerRank(GameDataManager::PlayerRank() + 1);
            lobby::MgrNewMain::OnUpdatePlayerRankData();
            core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshPlayerRankData);
        };
}

void WndNewResult::OnClickReturn() {
    CloseIfOpen(*this);
    // objBack leads here as well, with nothing earned, so the event depends on the amount.
    if (_addCurrency > 0) data::Android2Vessa::FirebaseLogEvent("BattleReward_NoAds");
    Pay(_addCurrency, _addGold);
    // Pay receives _addGold by reference, so it may be cleared only afterwards. With both amounts
    // gone, a second click on either button pays nothing.
    _addCurrency = 0;
    _addGold.clear();
    CountReturn(kForceAdKey, true, "ForcedAds_Battle");
}

void WndNewResult::OnClickAdsToLottery() {
    if (_addCurrency == 0) return;
    data::AdsManager* ads = data::AdsManager::instance();
    // Nothing is paid or closed until the ad calls this back. Without an ads manager the click has
    // no effect and the plain return stays available.
    auto reward = [this] {
        if (_acForAds) _acForAds();
        // Cleared after use, so a repeated callback cannot add the extra rank point twice.
        _acForAds = nullptr;
        // A watched video restarts the count in CountReturn, so two more returns pass before an
        // interstitial is asked for.
        engine::PlayerPrefs::SetInt(kForceAdKey, 0);
        data::Android2Vessa::FirebaseLogEvent("BattleReward_Ads");
        if (mono) SetShown(mono->objAdsToLottery, false);
        CloseIfOpen(*this);
        // Uses the income helper as a multiplier: the gold earned takes the place of the income
        // per second and 5 that of the seconds. Changing _multiple therefore affects only the
        // diamonds in this window.
        const std::string gold =
            _addGold.empty() ? std::string() : lobby::CommonFunction::GetIncomeByPrice(_addGold, 5, 1.0f);
        // Credit clears the owed plain amounts, so the multiplied ones replace them instead of
        // adding to them.
        Pay(_addCurrency * _multiple, gold);
        _addCurrency = 0;
        _addGold.clear();
    };
    if (ads) ads->ShowRewardVideo(data::ADType::NO_1, reward);
}

// ---- the endless window

void WndNewResult2::OnInit(engine::GameObject* obj) {
    BaseWndSingleton::OnInit(obj);
    if (!mono) return;
    mono->EnsureBound();
    WireButtons(
        mono.Get(), [] { Instance().OnClickReturn(); }, [] { Instance().OnClickAdsToLottery(); });
}

void WndNewResult2::OnOpen() {
    BaseWndSingleton::OnOpen();
    if (auto* ads = data::AdsManager::instance()) ads->LoadCustomAD(data::ADType::NO_1);
}

void WndNewResult2::OnClose() {
    // SetDataInit may have stored a new best score, so the records are refreshed whenever the
    // window closes.
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshBattleRecords);
    BaseWndSingleton::OnClose();
}

// Gives the texture offset at which a counter digit comes to rest. Digits 1 to 9 map to 5.0 minus
// a tenth of the digit, so 7 gives 4.3, while 0 maps to 4.0. Any other index gives 0, which is
// where the tween starts.
float WndNewResult2::ReturnFloatByIndex(int _index) {
    static constexpr float offsets[] = {4.0f, 4.9f, 4.8f, 4.7f, 4.6f, 4.5f, 4.4f, 4.3f, 4.2f, 4.1f};
    return _index >= 0 && _index <= 9 ? offsets[_index] : 0.0f;
}

// The clamp guarantees exactly three digits, which fit the buffer with its terminator and match
// the three meshes StartCounter fills. 7 gives "007", 1500 gives "999" and -1 gives "000".
std::string WndNewResult2::CounterDigits(int kills) {
    const int n = std::clamp(kills, 0, 999);
    char text[4];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

// Uses just the local player's record and builds no list of rows. Without such a record the
// counter stays "000", both amounts stay empty and only objBack is shown.
void WndNewResult2::SetDataInit(const std::vector<match::PlayerPrivateData>& _dataList) {
    _addCurrency = 0;
    _addGold.clear();
    if (auto* launch = match::LaunchManager::instance()) launch->HadBattleBuffFormAds = false;
    shown = ResultShown{};
    shown.window = "WndNewResult2";
    shown.counter = "000";
    WndNewResultMono* view = mono.Get();
    shown.tier = TierName(GameDataManager::PlayerRank());
    if (view) {
        SetShown(view->objRankPanel, false);
        SetText(view->txtRank_Language, lobby::LanguageText(1043));
        SetText(view->txtReturnName_Language, lobby::LanguageText(1040));
        SetText(view->txtBack_Language, lobby::LanguageText(100201));
        SetText(view->txtTipsNum, lobby::LanguageText(1019));
        SetText(view->txtRankName, shown.tier);
    }
    const std::string localId = GameDataManager::PlayerID();
    for (const auto& record : _dataList) {
        if (record.PlayerID != localId) continue;
        shown.place = record.Rank;
        shown.counter = CounterDigits(record.PlayerScore);
        if (view && view->objItemAni)
            if (auto* animator = view->objItemAni->GetComponent<engine::Animator>()) {
                animator->Play("Endless_ani_start");
                animator->Play("Endless_ani");
            }
        StartCounter(shown.counter);
        // The best score is stored as text, and an empty text means there is none yet, so even a
        // first score of 0 is saved. After that only a higher score replaces it.
        const std::string best = GameDataManager::PlayerRecordsMax();
        if (best.empty() || ParseWhole(best) < record.PlayerScore)
            GameDataManager::SetPlayerRecordsMax(std::to_string(record.PlayerScore));
        lobby::MgrNewMain::OnUpdatePlayerRankData();
        if (record.PlayerScore > 0) {
            // One diamond per point up to 100, while gold has no cap here and brings a minute of
            // income per point: 150 points give 100 diamonds and the income of 9000 seconds.
            _addCurrency = std::min(record.PlayerScore, 100);
            _addGold = HeroGold(static_cast<int64_t>(record.PlayerScore) * 60, WingsFightGain());
        }
        break;
    }
    shown.diamonds = std::to_string(_addCurrency);
    shown.gold = _addGold.empty() ? "0" : _addGold;
    if (view) {
        SetText(view->txtDiamondValue, shown.diamonds);
        SetText(view->txtGoldValue, shown.gold);
    }
    // Either amount counts as earned. The gold is empty when the hero's row is missing, even
    // though there are diamonds to pay.
    ShowButtons(view, !(_addCurrency <= 0 && _addGold.empty()));
    ResultEarnings::SetOwed(_addCurrency, _addGold);
}

// Starts the three digit meshes rolling after a delay. Without a timer system nothing rolls, but
// the digits are still kept in shown.counter.
void WndNewResult2::StartCounter(const std::string& digits) {
    core::TimerSystem* timers = core::TimerSystem::Inst();
    if (!timers) return;
    // Removes a timer still waiting from an earlier fill, which would otherwise roll the meshes to
    // the old digits.
    if (counterTimer) timers->Remove(counterTimer);
    // The digits are captured by value because the caller passes a reference to shown.counter,
    // which the next fill resets.
    counterTimer = timers->AddTimer(300, [this, digits] {
        // The timer has fired, so the handle is dropped and the next StartCounter does not try to
        // remove it.
        counterTimer.reset();
        WndNewResultMono* view = mono.Get();
        if (!view) return;
        if (view->objItemAni)
            if (auto* animator = view->objItemAni->GetComponent<engine::Animator>())
                animator->Play("Endless_ani_end");
        const engine::Ref<engine::GameObject>* meshes[] = {&view->scorNum_01, &view->scorNum_02,
                                                           &view->scorNum_03};
        // A mesh without a renderer or material is skipped, and the other digits still roll.
        for (size_t i = 0; i < 3; ++i) {
            engine::GameObject* mesh = meshes[i]->Get();
            auto* renderer = mesh ? mesh->GetComponent<engine::MeshRenderer>() : nullptr;
            if (!renderer) continue;
            std::shared_ptr<engine::Material> material = renderer->material();
            if (!material) continue;
            const float to = ReturnFloatByIndex(digits[i] - '0');
            // Both tween callbacks share this value and keep it alive after the timer callback has
            // returned.
            auto value = std::make_shared<float>(0.0f);
            engine::Tweens::To([value] { return *value; },
                               [value, material](float v) {
                                   *value = v;
                                   material->SetMainTextureOffset(engine::Vec2(0.0f, v));
                               },
                               to, 2.0f)
                .SetEase(engine::Ease::OutQuart)
                .SetLink(mesh);
        }
    });
}

void WndNewResult2::OnClickReturn() {
    CloseIfOpen(*this);
    Pay(_addCurrency, _addGold);
    _addCurrency = 0;
    _addGold.clear();
    data::Android2Vessa::FirebaseLogEvent("EndlessReward_NoAds");
    // Passing false makes the window skip one return and ask for the interstitial on the second.
    CountReturn(kForceAdKey, false, "ForcedAds_Endless");
}

void WndNewResult2::OnClickAdsToLottery() {
    // The same condition under which ShowButtons hides the video button, so a click after payment
    // ends here.
    if (_addCurrency <= 0 && _addGold.empty()) return;
    data::AdsManager* ads = data::AdsManager::instance();
    auto reward = [this] {
        engine::PlayerPrefs::SetInt(kForceAdKey, 0);
        data::Android2Vessa::FirebaseLogEvent("EndlessReward_Ads");
        CloseIfOpen(*this);
        // Unlike the normal window, this one multiplies gold and diamonds by the same _multiple.
        const std::string gold = _addGold.empty()
                                     ? std::string()
                                     : lobby::CommonFunction::GetIncomeByPrice(_addGold, _multiple, 1.0f);
        Pay(_addCurrency > 0 ? _addCurrency * _multiple : 0, gold);
        _addCurrency = 0;
        _addGold.clear();
    };
    if (ads) ads->ShowRewardVideo(data::ADType::NO_1, reward);
}

// Only logs the records and changes no amounts or progress. A single record of rank 1 and ID "a"
// ends the line with "1 records: 1.a".
void WndNewChallenge::SetDataInit(const std::vector<match::PlayerPrivateData>& _dataList) {
    std::string line = "WndNewChallenge.SetDataInit: " + std::to_string(_dataList.size()) + " records:";
    for (const auto& r : _dataList) line += " " + std::to_string(r.Rank) + "." + r.PlayerID;
    engine::Debug::Log(line);
}

// Connects the windows to the lobby by name. A fill and its window are registered under the same
// string, so renaming one means renaming the other.
void RegisterShop() {
    lobby::MgrNewMain::RegisterResultsFill("WndNewResult",
                                           [](const std::vector<match::PlayerPrivateData>& list) {
                                               WndNewResult::Instance().SetDataInit(list);
                                           });
    lobby::MgrNewMain::RegisterResultsFill("WndNewResult2",
                                           [](const std::vector<match::PlayerPrivateData>& list) {
                                               WndNewResult2::Instance().SetDataInit(list);
                                           });
    lobby::MgrNewMain::RegisterResultsFill("WndNewChallenge",
                                           [](const std::vector<match::PlayerPrivateData>& list) {
                                               WndNewChallenge::Instance().SetDataInit(list);
                                           });
    lobby::RegisterView<WndNewResultMono>();
    lobby::RegisterView<WndNewResultItemMono>();
    lobby::MgrNewUI::RegisterWindow("WndNewResult",
                                    []() -> lobby::BaseWnd& { return WndNewResult::Instance(); });
    lobby::MgrNewUI::RegisterWindow("WndNewResult2",
                                    []() -> lobby::BaseWnd& { return WndNewResult2::Instance(); });
    // The hook needs a current engine at this moment; without one it is not added and owed
    // earnings are not paid on scene load.
    if (engine::Engine* engine = engine::Engine::Current())
        engine->scenes().AddSceneLoaded([](const engine::Scene& scene, engine::LoadSceneMode) {
            if (scene.buildIndex == 0) ResultEarnings::PayOwed();
        });
}

}  // namespace shop
