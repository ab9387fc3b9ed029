#pragma once
// The lobby main screen, the bottom of the window stack: the merge board, the buy button,
// the battle buttons, the slide-out menu, the currency, income and level labels, the red
// dots, the merge hint and the reward banners. It listens to nothing itself: the common bar
// forwards the lobby broadcasts to its refresh operations.

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "core/timers/TimerSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "lobby/board/MergeBoard.h"
#include "lobby/ui/BaseWndSingleton.h"
#include "lobby/ui/LobbyView.h"

namespace lobby {

class BtnScaleMono;

class WndNewMainMono : public LobbyView {
public:
    static constexpr const char* kTypeName = "WndNewMainMono";
    std::string_view TypeName() const override { return kTypeName; }

    // Buttons.
    engine::Ref<engine::GameObject> btnBattle, btnBattle2, objBattle2Disable, btnSeason, btnSeasonDisable,
        objBuyPetItem, btnShop, btnSetting, btnEgg, btnLeaderboard, btnWings, btnRewardAds, btnChangeName,
        btnMenu, btnMenu_BG, objQuest, btnEightDay, objRankReward, objTimeShop, objSelect, objSelect2,
        GoldBuffButton, btnDelete, btnDeleteSelect;
    // Labels.
    engine::Ref<engine::Text> txtDiamond, txtGold, txtGoldIncome, txtIncomeName, txtQuickenName,
        txtPlayerName, txtPlayerRank2, txtRankName, txtPlayerLevelUpFill, txtBattle2Records, txtBattle2Count,
        txtBattle2DisableName, txtBattle2DisableDesc, txtSeasonDisableTips, txtBattleName_Language,
        txtBattleName_Language2, txtShopName_Language, txtSettingName, txtQuestName, txtTimeShopName,
        txtFree1_Language, txtFree2_Language, txtItemPrice, txtReviveNum, txt5xSpeedBuffButton,
        EffectHeroX4_Language, Effect1DayGold_Language, Effect4HourGold_Language, Effect20Diamonds_Language;
    // Images.
    engine::Ref<engine::Image> imgPlayerLevelUpFill, imgRankBg, imgRankIcon, imgItemIcon, combineShadow_Img;
    // Red dots and badges.
    engine::Ref<engine::GameObject> objMenuRedDot, objTaskRedDot, objEightDayRedDot, objRankRewardRedDot,
        objTimeShop_Reddot, btnEgg_Reddot, objFree, objFree2;
    // Others.
    engine::Ref<engine::GameObject> objPanelMenu, objFlyGold, objFlyDiamond, godEffectObj, handGuide,
        showBuffObj_Root, showBuffObj_1, showBuffObj_2, showBuffObj_3, EffectSpeedX2, EffectHeroX4,
        EffectSpeedX5, Effect1DayGold, Effect4HourGold, Effect20Diamonds;
    int txtItemId = 1;
    // The fly effects' templates and parent, and the unused currency buttons.
    engine::Ref<engine::GameObject> objGold, objDiamond, objParentFly, btnDiamondAndGold, btnGoldCurrency,
        btnDiamondCurrency;
    // The board's controls.
    std::vector<MyGridBase> _baseList;
    engine::Ref<engine::GameObject> petItemMono, deleteModelEffect, objDeleteParentEffect, UpAniResultSHine;
    engine::Ref<class UpAniMono> upAniMono;
    engine::Ref<CombineGuideLogic> combineGuide;

protected:
    void BindControls(engine::ViewBinder& binder) override;
    void Update() override;
};

class WndNewMain : public BaseWndSingleton<WndNewMain, WndNewMainMono> {
public:
    static constexpr float kMenuOpenX = 90.0f;
    static constexpr float kMenuClosedX = -150.0f;

    bool _isClickMenu = false;
    bool _isCanClick = true;
    int _selectBattleMode = 1;
    core::TimerSystem::TimerPtr HandGuideTimer;
    std::map<int, engine::Ref<PetItemBase>> _dicPetItemList;
    core::TimerSystem::TimerPtr BuyToUpdateTimer;
    core::TimerSystem::TimerPtr BuyToCreateTimer;

    void OnInit(engine::GameObject* obj) override;

    // The hero levels standing on the board while its table holds entries; none while it is
    // empty (the stored board counts then).
    std::optional<std::vector<int>> BoardHeroLevels() const;
    // The hero standing on a slot id of the table; null for none or an egg.
    PetItemMoveMono* HeroAt(int slotId) const;

    // ---- buttons
    void OnClickBuyPetItem(engine::GameObject* obj = nullptr);
    void OnClickBattle(engine::GameObject* obj = nullptr);
    void OnClickBattle2(engine::GameObject* obj = nullptr);
    void OnClickMenu();
    void SetBattleMode();
    // The diamond purchase window (nothing calls it).
    void OnClickAddCurrencyCT(engine::GameObject* obj = nullptr);
    // The revive card count on txtReviveNum, in the big-number format (nothing calls it).
    void SetCardNumData();
    void OnSetInputNameReayOnly() {}
    // A ticket spent on an endless match that the launcher then dropped is given back; called
    // every frame by the view while the lobby is shown.
    void CheckTicketReturn();

    // ---- refresh operations
    void SetPlayerName();
    void SetPlayerRankData();
    void RefreshPlayerRights();
    void SetPlayerBattleRecords();
    void SetRedDot();
    void SetRedFree();
    void SetCurrencyCT();
    void SetCurrencyCT2();
    void SetCurrencyCT3();
    void SetPlayerLevelUp();
    void SetBestToBuyModelData();
    void RefreshBuffTimeText();
    void SetCombineData();
    void SetModelsData();
    void SetCombineShadow(bool open, const engine::Vec3& pos, std::string_view PicName);

    // ---- merge hint
    bool CheckAvailableCombine();
    void CheckHandGuideUpdate(int leftTimer);
    void ShowHand(engine::GameObject* _from, engine::GameObject* _to);

    // ---- banners
    void Open4HeroEffect(int count = 4);
    void OpenEffect2Speed();
    void OpenSpeedX5Effect();
    void OpenEffect1DayGold(int hours);
    void OpenEffect4HourGold(int hours);
    void OpenEffect20Diamonds(int count);
    void OpenShowBuff(int buffid);

    // The endless-mode ticket spent on the request now waiting on the launcher.
    bool ticketPending = false;

private:
    void ShowFor(engine::GameObject* obj, int ms);
    void OnHandGuideFire();
};

}  // namespace lobby
