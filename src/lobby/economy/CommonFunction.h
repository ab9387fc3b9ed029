#pragma once
// The lobby's economy operations: the big-number gold balance (twelve base-1000 digits in the
// profile), price strings, diamonds, and the fly effects that credit rewards. Static, like the
// core's CommonFunction, which cannot reach the lobby.
//
// Contents
//   balance        ProcessingPlayerGD (add or spend a price), GetTheGDByEnum, CanBuyByGD,
//                  GetPlayerGD (the counter's text), the stored digits
//   amounts        the unit carry-up and the operations built on it, short counts, price
//                  comparison across hero levels
//   diamonds, fly  ProcessingPlayerCT, GoldFlyEffect
//   heroes         prices with the discount, purchase records, the hero the buy button offers
//   income         the board's income per second, multipliers, income since the last payment
//   player level   merge experience, one level at most per call
//
// Every operation reads the stored balance, changes it and writes it back at once. Spending
// is exact: a price above the balance changes nothing, and so does a price whose unit is not
// one of the twelve (both are reported).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/JsonValue.h"
#include "lobby/economy/CurrencyType.h"
#include "lobby/economy/Decimal.h"

namespace engine {
class GameObject;
}

namespace lobby {

class GridBaseMono;
class WndNewMain;
struct MyBaseItem;

// How a hero was obtained.
enum class ModelType { GOLD = 1, DIAMOND = 2, ADS = 3, GIFT = 4, SYNTHESIS = 5, OTHER = 6 };

// The stored gold digits, index 0 for A up to 11 for AG; each a count of its unit.
using GoldDigits = std::array<int64_t, kCurrencyCount>;

class CommonFunction {
public:
    // ---- balance
    // Adds or spends the price string. Returns whether the balance changed (it is then saved
    // and UIRefreshCommonCurrency is sent).
    static bool ProcessingPlayerGD(std::string_view str, bool isAdd);
    // The whole part of |d| and its thousandths (12.3456: 12 and 346).
    static void ProcessingPlayerGD2(const Decimal& _d, int& _a, int& _b);
    // The balance in the unit of a suffix, rounded to 2 places (0 for an unknown suffix).
    static Decimal GetTheGDByEnum(std::optional<std::string_view> _enum);
    // Whether the balance is at least the price, compared exactly.
    static bool CanBuyByGD(std::string_view str);
    // The counter's text: two decimals cut in the highest unit from K up ("20.00k"), else the
    // whole A count, else "0".
    static std::string GetPlayerGD();
    // `d` cut (not rounded) to n places, always carrying n places.
    static Decimal CutDecimalWithN(const Decimal& d, int n);

    // The stored digits (all 0 when never stored or damaged).
    static GoldDigits ReadGoldDigits();
    // The same; none when the stored balance is damaged (reported).
    static std::optional<GoldDigits> TryReadGoldDigits();
    static void WriteGoldDigits(const GoldDigits& digits);
    // The exact value of a balance, in gold.
    static Decimal GoldValue(const GoldDigits& digits);

    // ---- amounts
    // The unit carry-up: a number in `unit` brought under 1000 by stepping up units (each step
    // divides by 1000 and rounds to 2 places; at AG it stops at 999.99), printed with 2 places
    // at most and the unit's suffix; at A, whole and followed by `suffixA`. `preRound` rounds
    // to 2 places first above A.
    static std::string CarryUp(Decimal x, CurrencyType unit, bool preRound, std::string_view suffixA = "");
    static std::string GoldIntToString(int64_t num);
    // The price times an integer, carried up; "0" for an empty price.
    static std::string GoldParams(std::string_view _strPrice, int64_t _multiple);
    // A count as short text with "K", "M" or "B" (12.3K, 1.2M, 123M; at most 2.1B).
    static std::string GetGoldValueToNewFormat(int64_t _value);
    // Whether price A for a level-ALvl hero is dearer than price B for a level-BLvl hero taken
    // per level-ALvl hero (one level up is worth two).
    static bool AToBCanLarger(std::string_view _A, int _ALvl, std::string_view _B, int _BLvl);

    // ---- diamonds and fly effects
    // Adding: a diamond flies to the counter and the diamonds are credited when it lands
    // (_ac runs at once). Spending: toast 1010 when too few are held; else they are spent and
    // _ac runs. `_method` names the reason and is not used.
    static void ProcessingPlayerCT(int _value, bool isAdd, std::string_view _method,
                                   std::function<void()> _ac);
    // A coin flies to the gold counter and the price is credited when it lands.
    static void GoldFlyEffect(std::string_view _golds);

    // ---- heroes (hero id = merge level)
    // The gold price of a hero: its record's price, else the row's base price ("0" without
    // a row), less the gold discount of PlayerDiscountLevel.
    static std::string GetModelPriceByModelId(int _modelId);
    // The same from a record the caller holds (the null value: the row's base price).
    static std::string GetModelPriceByModelJson(int _modelId, const core::JsonValue& _json);
    // The stored purchase record of a hero, the null value when there is none.
    static core::JsonValue GetModelJsonByModelId(int _modelId);
    // Counts a hero of that level obtained; a gold purchase raises its price by ProgParams.
    static void SetPlayerModelRecordsByModelId(int _modelId, ModelType _modelType);
    // The hero the buy button offers (the cheapest per level of those the highest hero
    // reached lists), its icon and its discounted price.
    static void BestToBuyModel(int& itemId, std::string& itemIcon, std::string& itemPrice);

    // ---- income
    // The board's gold per second ("" for an empty board); with the multipliers when asked
    // ("0" then for an empty board).
    static std::string GetModelIncomeGD(bool _isEffect);
    // What one board slot with a hero of that level earns per income cycle.
    static std::string GetModelIncome(int _itemLvl);
    static std::string GoldIncomePercentEffect(std::string_view _strPrice, bool _isSpeed);
    static std::string GetIncomeByPrice(std::string_view _price, int64_t _tempSec, float mul);
    // What the whole board earns in that many seconds (whole gold at A carries the suffix "a").
    static std::string GetIncomeFormLastTimeToNowBak(int64_t _tempSec, bool _isEffect);
    // Pays the board's income since the stored stamp (nothing when the clock went back).
    static void GetIncomeFormLastTimeToNow();

    // ---- player level
    static void RefreshAddLevelUpExp(int exp);

    // ---- merge board (the main screen's grids and table)
    // The slot count of the player level (4 without a row) and its grid (null without one).
    static int GetCombineCount(GridBaseMono*& grid);
    // The first free slot of the grid (the active one when null); none while a match scene is
    // loaded, while the upgrade offer is open and before the lobby data is loaded.
    static MyBaseItem* GetAvailableCombine(GridBaseMono* grid, bool isCanChek);
    // Places a hero of that level on a free slot; nothing on no slot or a taken one.
    static void CreateModel(MyBaseItem* baseItem, int modelLvl, engine::GameObject* itemMono,
                            WndNewMain& window);
    // Sets (or removes) a slot of the stored board; adds batch their broadcasts over 100 ms.
    static void SetPlayerModelsData(int itemId, int itemLvl, bool isAdd);
    // A hero of that level was bought: 3 in 100 open the upgrade offer, else the level goes on.
    static void CanUpgradeHero(int lvl, std::function<void(int)> callback);
    // Whether a daily quest and an achievement are ready to claim.
    static void GetTaskRedDot(bool& redDot1, bool& redDot2);
    // The stored board (slot id -> level) in stored order; empty when it is no object.
    static core::JsonValue StoredBoard();

    // ---- the launcher
    // A match scene is loaded (the launcher's loaded-scene index is not the lobby's).
    static bool IsMatchSceneLoaded();
    // The launcher exists and is idle.
    static bool LauncherIdle();
    // Presses the launcher's start button for a room type; returns whether it took the
    // request (false without a launcher, while it is busy or when it refused).
    static bool StartMatch(int roomType);

    static constexpr int kFlyDelayMs = 100;
    static constexpr float kFlySeconds = 1.0f;
};

}  // namespace lobby
