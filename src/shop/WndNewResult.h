#pragma once
// The results windows of a finished match: WndNewResult (the ranked lava battle) and
// WndNewResult2 (the endless mode). Filling one settles the match into the profile (win
// streak, battle level, rank points and top tier, or the best endless kill count), posts the
// rank leaderboard entry, and works out the diamonds and gold earned; leaving it pays them,
// plainly (return or back) or multiplied after a rewarded video.
//
// What a window shows is kept in `shown` as well as written to its bound view, so the
// runner and the tests read it without a layout.
//
// Earnings stay owed in the profile from the moment they are worked out until their credit
// lands, so closing the app on the window (or in the middle of a payout) loses nothing: the
// next lobby start pays what is owed, plainly (ResultEarnings::PayOwed).

#include <functional>
#include <string>
#include <vector>

#include "core/timers/TimerSystem.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "lobby/ui/BaseSubWndItem.h"
#include "lobby/ui/BaseWndSingleton.h"
#include "lobby/ui/LobbyView.h"
#include "match/PlayerPrivateData.h"

namespace shop {

// The earnings of a results window not yet credited, kept in the profile.
class ResultEarnings {
public:
    static constexpr const char* kOwedDiamondsKey = "WndNewResult_OwedDiamonds";
    static constexpr const char* kOwedGoldKey = "WndNewResult_OwedGold";

    static void SetOwed(int diamonds, const std::string& gold);
    static int OwedDiamonds();
    static std::string OwedGold();
    static bool HasOwed() { return OwedDiamonds() > 0 || !OwedGold().empty(); }
    // Credits diamonds and gold at once and clears what is owed in the same step.
    static void Credit(int diamonds, const std::string& gold);
    // Pays what an earlier run left owed, plainly; true when something was owed.
    static bool PayOwed();
};

class WndNewResultItemMono : public lobby::LobbyView {
public:
    static constexpr const char* kTypeName = "WndNewResultItemMono";
    std::string_view TypeName() const override { return kTypeName; }
    engine::Ref<engine::GameObject> objRank_1, objRank_2, objRank_3, objToggle, objFlyGrail;
    engine::Ref<engine::Text> txtOtherRankNum, txtPlayerName, txtAddRank;
    engine::Ref<engine::GameObject> imgFlag;

protected:
    void BindControls(engine::ViewBinder& binder) override;
};

class WndNewResultMono : public lobby::LobbyView {
public:
    static constexpr const char* kTypeName = "WndNewResultMono";
    std::string_view TypeName() const override { return kTypeName; }
    engine::Ref<engine::Text> txtRank_Language, txtRankNum, txtRankName, txtReturnName_Language,
        txtBack_Language, txtTipsNum, txtDiamondValue, txtGoldValue;
    engine::Ref<engine::GameObject> objGrid, objItem, objReturn, objBack, objAdsToLottery, objRankPanel,
        objTipsForFirst, objPanelTips;
    // The hero tip after a lost match: the highest hero reached either side of the next one.
    engine::Ref<engine::Image> imgIcon_L, imgIcon_M, imgIcon_R;
    // Endless only: the counter's animator and the meshes of its hundreds, tens and ones digit.
    engine::Ref<engine::GameObject> objItemAni, scorNum_01, scorNum_02, scorNum_03;

protected:
    void BindControls(engine::ViewBinder& binder) override;
};

// One ranking row as shown.
struct ResultRow {
    int place = 0;
    std::string name;     // plain text; empty for a place no record holds
    std::string country;  // flag sprite name; empty without a record
    std::string reward;   // the medal row's rewards of the place
    bool local = false;   // the local player's row (highlighted)
};

// What a results window shows.
struct ResultShown {
    std::string window;  // "WndNewResult" | "WndNewResult2"
    int place = 0;       // the local player's place; 0 when not in the list
    std::string placeText, tier;
    std::vector<ResultRow> rows;
    std::string diamonds = "0", gold = "0";
    std::vector<std::string> buttons;  // "objAdsToLottery", "objReturn", "objBack"
    std::string counter;               // endless: the three digits shown
    std::vector<std::string> tips;     // the hero tip's icons, left, middle, right; empty when hidden
};

// One row, a copy of the window's template `objItem` under `objGrid` (no view: only `row`).
class WndNewResultItem : public lobby::BaseSubWndItem<WndNewResultItemMono> {
public:
    int _currPlayerRank = 10;
    ResultRow row;
    void Init(engine::GameObject* obj) override;
    // Fills the row for a place and its record (null when no record holds the place).
    void SetData(int _rank, const match::PlayerPrivateData* _ppDt, int _playerRank);
    // Writes the record's nickname into the row (nothing calls it).
    void SetDataRefresh(const match::PlayerPrivateData& _ppDt);
};

// Shared by both windows: the fields, the buttons and the interstitial count.
class ResultWindowBase {
public:
    int _addCurrency = 0;  // diamonds earned
    std::string _addGold;  // gold earned, big-number text; empty when none
    ResultShown shown;

    // Told what each exit paid and whether an interstitial was asked for (the runner).
    static inline std::function<void(int diamonds, const std::string& gold)> onPaid;
    static inline std::function<void(bool shown)> onInterstitial;

protected:
    void ShowButtons(WndNewResultMono* view, bool earned);
    void Pay(int diamonds, const std::string& gold);
    // Counts a return; asks for the interstitial when the count says so.
    void CountReturn(const char* key, bool every3rd, const char* completedEvent);
};

class WndNewResult : public lobby::BaseWndSingleton<WndNewResult, WndNewResultMono>, public ResultWindowBase {
public:
    static constexpr int kMultiple = 5;
    static constexpr const char* kForceAdKey = "NormBattle_ForceADCount";
    int _multiple = kMultiple;
    std::vector<WndNewResultItem> itemList;
    std::function<void()> _acForAds;  // the first place's extra rank point, with the video only

    void OnInit(engine::GameObject* obj) override;
    void OnOpen() override;
    void SetDataInit(const std::vector<match::PlayerPrivateData>& _dataList);
    void OnClickReturn();
    void OnClickAdsToLottery();

private:
    void Settle(int place, const match::PlayerPrivateData& record, int r0);
};

class WndNewResult2 : public lobby::BaseWndSingleton<WndNewResult2, WndNewResultMono>,
                      public ResultWindowBase {
public:
    static constexpr int kMultiple = 3;
    static constexpr const char* kForceAdKey = "EndlessBattle_ForceADCount";
    int _multiple = kMultiple;

    void OnInit(engine::GameObject* obj) override;
    void OnOpen() override;
    void OnClose() override;
    void SetDataInit(const std::vector<match::PlayerPrivateData>& _dataList);
    void OnClickReturn();
    void OnClickAdsToLottery();
    // Texture offset of a digit on the kill counter.
    static float ReturnFloatByIndex(int _index);
    // The counter's three digits of a kill count (capped at 999).
    static std::string CounterDigits(int kills);

private:
    core::TimerSystem::TimerPtr counterTimer;
    // Runs each digit mesh's texture offset up to its digit (300 ms after the fill).
    void StartCounter(const std::string& digits);
};

// The season challenge's results window, in its least form until the challenge windows
// are built: it logs the list it is handed and settles nothing.
class WndNewChallenge {
public:
    static WndNewChallenge& Instance() {
        static WndNewChallenge window;
        return window;
    }
    void OnOpen() {}
    void SetDataInit(const std::vector<match::PlayerPrivateData>& _dataList);
};

// The place text: "1st", "2nd", "3rd", "{0}th" in English, else text 1041 with the place.
std::string PlaceText(int place);
// The least form of the wings window's battle gain (no wings window yet): 1.
float WingsFightGain();

// Registers the windows and views with the lobby, and pays owed earnings when the lobby
// scene loads.
void RegisterShop();

}  // namespace shop
