/*
 * Two constant tables tie window names to view objects in two hops: kLobbyWndSlots turns a window
 * name into a field name, and the position of that field in kRootViewFields is the index into the
 * root view's array. WndNewLastHero, for example, is slot 17, but its field stands at 31, so its
 * view is views[31]. Never use an index from one table in the other. A new window needs a row in
 * both tables and a higher count.
 */
#pragma once
// The 45 lobby windows in the order MgrNewUI binds them, each with the field of the root view
// (WndNewMono) that holds its view's scene object, and the root view's fields in their own
// declaration order (which differs from the binding order).

#include <array>
#include <string_view>

namespace lobby {

// Both views point at string literals, which live as long as the program, so slots can be copied
// freely.
struct WndSlot {
    std::string_view window;     // the window class
    std::string_view viewField;  // the root view's field
};

// Sizes both tables here and the view array of WndNewMono. Too many rows fail to compile, but too
// few compile and leave empty names at the end.
inline constexpr int kLobbyWndCount = 45;

// Row order is the order in which Init calls OnInit, so moving a row changes start-up order. The
// field can't be derived from the window name: WndNewResult2 pairs with wndNewResultMono2,
// WndNewbiePanel with wndNewbieMono, and a few fields begin with a capital W. The outer braces
// belong to std::array, the inner ones to the array it wraps.
inline constexpr std::array<WndSlot, kLobbyWndCount> kLobbyWndSlots = {{
    {"WndNewMain", "wndNewMainMono"},
    {"WndNewCommon", "wndNewCommonMono"},
    {"WndNewShop", "wndNewShopMono"},
    {"WndNewPurchase", "wndNewPurchaseMono"},
    {"WndNewSetting", "wndNewSettingMono"},
    {"WndNewRank", "wndNewRankMono"},
    {"WndNewEightDay", "wndNewEightDayMono"},
    {"WndNewResult", "wndNewResultMono"},
    {"WndNewResult2", "wndNewResultMono2"},
    {"WndNewLottery2Multiple", "WndNewLottery2MultipleMono"},
    {"WndNewLottery2", "wndNewLotteryMono2"},
    {"WndNewChance", "wndNewChanceMono"},
    {"WndNewChallenge", "wndNewChallengeMono"},
    {"WndNewQuest", "wndNewQuestMono"},
    {"WndNewRankReward", "wndNewRankRewardMono"},
    {"WndNewOffline", "wndNewOfflineMono"},
    {"WndNewTimeShop", "wndNewTimeShopMono"},
    {"WndNewLastHero", "wndNewLastHeroMono"},
    {"WndNewConfirmation", "wndNewConfirmationMono"},
    {"WndNewConfirmation2", "wndNewConfirmationMono2"},
    {"WndNewConfirmation3", "wndNewConfirmationMono3"},
    {"WndNewChangeName", "wndNewChangeNameMono"},
    {"WndNewTicket", "wndNewTicketMono"},
    {"WndNewUpgrade", "wndNewUpgradeMono"},
    {"WndNewHint", "wndNewHintMono"},
    {"WndNewWait", "wndNewWaitMono"},
    {"WndNewWait2", "wndNewWaitMono2"},
    {"WndNewWait3", "wndNewWaitMono3"},
    {"WndNewWait4", "wndNewWaitMono4"},
    {"WndNewSelect", "wndNewSelectMono"},
    {"WndNewLevelUp", "wndNewLevelUpMono"},
    {"WndNewUnLock", "wndNewUnLockMono"},
    {"WndNewGuidePanel", "WndNewGuidePanelMono"},
    {"WndNewHandGuide", "WndNewHandGuideMono"},
    {"WndNewFlyGift", "wndNewFlyGiftMono"},
    {"WndNewFlyGiftShow", "wndNewFlyGiftShowMono"},
    {"WndNewVideoGift", "wndNewVideoGiftMono"},
    {"WndNewSpeedUp", "wndNewSpeedUpMono"},
    {"WndNewbiePanel", "wndNewbieMono"},
    {"WndNewRewardShow", "wndNewRewardShowMono"},
    {"WndNewWingsSelect", "wndNewWingsSelectMono"},
    {"WndNewEnergy", "wndNewEnergyMono"},
    {"WndNewCapsuleToys", "wndNewCapsuleToysMono"},
    {"WndNewStartBuff", "wndNewStartBuffMono"},
    {"WndNewCountrySelect", "wndNewCountrySelectMono"},
}};

// These strings are the keys the root view reads from the layout and are compared exactly, case
// included. Reordering them is harmless to lookups, because loading and searching both go through
// this table; a misspelt entry leaves its window without a view.
inline constexpr std::array<std::string_view, kLobbyWndCount> kRootViewFields = {
    "wndNewCommonMono",        "wndNewMainMono",
    "wndNewShopMono",          "wndNewPurchaseMono",
    "wndNewSettingMono",       "wndNewRankMono",
    "wndNewEightDayMono",      "wndNewResultMono",
    "wndNewResultMono2",       "WndNewLottery2MultipleMono",
    "wndNewLotteryMono2",      "wndNewChanceMono",
    "wndNewChallengeMono",     "wndNewQuestMono",
    "wndNewRankRewardMono",    "wndNewOfflineMono",
    "wndNewTimeShopMono",      "wndNewTicketMono",
    "wndNewUpgradeMono",       "wndNewConfirmationMono",
    "wndNewConfirmationMono2", "wndNewConfirmationMono3",
    "wndNewChangeNameMono",    "wndNewHintMono",
    "wndNewWaitMono",          "wndNewWaitMono2",
    "wndNewWaitMono3",         "wndNewWaitMono4",
    "wndNewSelectMono",        "wndNewLevelUpMono",
    "wndNewUnLockMono",        "wndNewLastHeroMono",
    "WndNewGuidePanelMono",    "WndNewHandGuideMono",
    "wndNewFlyGiftMono",       "wndNewVideoGiftMono",
    "wndNewFlyGiftShowMono",   "wndNewSpeedUpMono",
    "wndNewbieMono",           "wndNewRewardShowMono",
    "wndNewWingsSelectMono",   "wndNewEnergyMono",
    "wndNewCapsuleToysMono",   "wndNewStartBuffMono",
    "wndNewCountrySelectMono",
};

}  // namespace lobby
