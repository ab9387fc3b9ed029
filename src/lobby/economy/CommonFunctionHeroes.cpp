/*
 * Works out hero prices, purchase records, gold income and player experience from the profile's
 * JSON texts and the data tables. A hero's price comes from its stored record or else from the
 * table, and the discount is applied on reading, so the record keeps the full price. Income is
 * summed over the counted heroes, scaled by the active effects, multiplied by the elapsed seconds
 * and paid in through ProcessingPlayerGD. Updates read a record, change it and write it back as
 * text, and the experience update sends its broadcasts only after saving.
 */
#include "lobby/economy/CommonFunction.h"

#include <cctype>
#include <string>
#include <vector>

#include "core/events/MgrBroadCast.h"
#include "core/json/JsonUtilityPlus.h"
#include "core/util/Check.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "lobby/GiftThrower.h"
#include "lobby/economy/ProfileJson.h"
#include "lobby/MgrNewMain.h"
#include "lobby/windows/LeastFormWnds.h"
#include "lobby/windows/WndNewMain.h"

namespace lobby {

namespace {

using data::GameDataManager;

// Added to the discount level to get the table row: level 3 reads row 203.
constexpr int kDiscountRowBase = 200;
constexpr int64_t kDigitBase = 1000;

size_t Index(CurrencyType unit) {
    return static_cast<size_t>(CurrencyIndex(unit));
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The gold discount of PlayerDiscountLevel taken off a price.
std::string Discounted(const std::string& price) {
    // A price of "0", no discount level or a missing row all leave the price text as it came.
    const int level = GameDataManager::PlayerDiscountLevel();
    if (price == "0" || level <= 0) return price;
    const auto* row = data::RefPrivilegeList::Instance().GetDataByID(kDiscountRowBase + level);
    if (!row) return price;
    const PriceText parsed = ParsePrice(price);
    // A row value of 0.1 leaves 0.9 of the price.
    const Decimal v = parsed.number * Decimal::FromFloat(1.0f - row->currencyGDIncome);
    if (parsed.unitText.empty()) return v.Round(0).ToString();
    if (v >= Decimal(1)) return v.Round(2).ToString() + parsed.unitText;
    const auto unit = CurrencyByName(parsed.unitText);
    if (!unit || *unit == CurrencyType::A)
        return core::FailWith("CommonFunction.GetModelPriceByModelId", "no unit below \"" + price + "\"",
                              price);
    const auto below = static_cast<CurrencyType>(static_cast<int>(*unit) - 1);
    // A discounted number under 1 is rewritten one unit lower: 1.05 times 0.9 is 0.945, shown as
    // 945 of the unit below. If that unit is A, the text is a bare whole number.
    const Decimal inBelow = v * Decimal(kDigitBase);
    if (below == CurrencyType::A) return inBelow.Round(0).ToString();
    return inBelow.Round(2).ToString() + Lower(CurrencyName(below));
}

std::string BasePrice(int modelId) {
    const auto* row = data::RefModelList::Instance().GetDataByID(modelId);
    // A hero missing from the table costs "0", which Discounted passes through unchanged.
    return row ? row->CurrencyGD : std::string("0");
}

// The hero levels the board's income counts: the board's list, else the stored board.
std::vector<int> CountedHeroLevels() {
    // An empty board list counts like a missing one, and the saved board is used instead.
    if (auto board = WndNewMain::Instance().BoardHeroLevels(); board && !board->empty()) return *board;
    std::vector<int> levels;
    const core::JsonValue stored =
        ReadProfileJson(GameDataManager::PlayerModelData(), "PlayerModelData").value_or(core::JsonValue());
    if (!stored.IsObject()) return levels;
    // The keys are only walked; the values are the levels. Two entries of the same level are both
    // listed, so each earns income.
    for (const auto& key : stored.GetKeys().value_or(std::vector<std::string>{}))
        levels.push_back(stored.Get(key).GetInt());
    return levels;
}

}  // namespace

// ---- heroes

core::JsonValue CommonFunction::GetModelJsonByModelId(int _modelId) {
    const core::JsonValue records =
        ReadProfileJson(GameDataManager::PlayerModelRecords(), "PlayerModelRecords")
            .value_or(core::JsonValue());
    // Callers test the result with IsNull to learn that a hero has no record.
    return records.Get(std::to_string(_modelId));
}

std::string CommonFunction::GetModelPriceByModelId(int _modelId) {
    const std::string stored = GameDataManager::PlayerModelRecords();
    // The stored price goes first because it grows with gold purchases; the table holds just the
    // starting price.
    if (!stored.empty()) {
        const core::JsonValue record = GetModelJsonByModelId(_modelId);
        if (!record.IsNull()) return Discounted(record.Get("GDPrice").GetString());
    }
    return Discounted(BasePrice(_modelId));
}

// The same rule for a caller that already holds the record, which saves parsing all records again.
// A null record means the table price.
std::string CommonFunction::GetModelPriceByModelJson(int _modelId, const core::JsonValue& _json) {
    if (_json.IsNull()) return Discounted(BasePrice(_modelId));
    return Discounted(_json.Get("GDPrice").GetString());
}

void CommonFunction::SetPlayerModelRecordsByModelId(int _modelId, ModelType _modelType) {
    core::JsonValue records = ReadProfileJson(GameDataManager::PlayerModelRecords(), "PlayerModelRecords")
                                  .value_or(core::JsonValue());
    const std::string key = std::to_string(_modelId);
    core::JsonValue record = records.Get(key);
    // Only existing records are updated. Without one, nothing is counted, the daily synthesis
    // number included.
    if (records.IsNull() || record.IsNull()) {
        core::ReportFault("CommonFunction.SetPlayerModelRecordsByModelId", "no record of hero " + key);
        return;
    }
    std::string price = record.Get("GDPrice").GetString();
    int gdBuy = record.Get("GDBuyCount").GetInt();
    int allBuy = record.Get("AllBuyCount").GetInt();
    int allHad = record.Get("AllHadCount").GetInt();
    // A gold purchase raises all three counters and the price, a diamond purchase two counters,
    // and any other listed way just the number owned.
    switch (_modelType) {
        case ModelType::GOLD:
            // The next price is the stored full price times ProgParams, so 100 with a factor of
            // 1.5 becomes 150. Working from the undiscounted text keeps a discount from building
            // up over purchases. If the row or the unit is missing, the price stays but the
            // purchase still counts.
            if (const auto* row = data::RefModelList::Instance().GetDataByID(_modelId)) {
                const PriceText parsed = ParsePrice(price);
                if (const auto unit = CurrencyByName(parsed.unitText))
                    price = CarryUp(parsed.number * Decimal::FromFloat(row->ProgParams), *unit, false);
                else
                    core::ReportFault("CommonFunction.SetPlayerModelRecordsByModelId",
                                      "no unit in \"" + price + "\"");
            }
            ++gdBuy;
            ++allBuy;
            ++allHad;
            break;
        case ModelType::DIAMOND:
            ++allBuy;
            ++allHad;
            break;
        case ModelType::ADS:
        case ModelType::GIFT:
        case ModelType::SYNTHESIS:
        case ModelType::OTHER:
            ++allHad;
            break;
    }
    if (_modelType == ModelType::SYNTHESIS)
        GameDataManager::SetPlayerDaliySynthesisNum(GameDataManager::PlayerDaliySynthesisNum() + 1);
    record.Add("GDPrice", core::JsonValue(price));
    record.Add("GDBuyCount", core::JsonValue(gdBuy));
    record.Add("AllBuyCount", core::JsonValue(allBuy));
    record.Add("AllHadCount", core::JsonValue(allHad));
    records.Add(key, record);
    GameDataManager::SetPlayerModelRecords(core::JsonUtilityPlus::ToString(records));
}

// Picks, from the comma-separated list of the player's highest hero, the entry that is cheapest
// for its level. If there is no such hero, the outputs stay at id 1 with empty texts; an empty
// list also leaves id 1 without a price but looks up its icon.
void CommonFunction::BestToBuyModel(int& itemId, std::string& itemIcon, std::string& itemPrice) {
    itemId = 1;
    itemPrice.clear();
    itemIcon.clear();
    const auto& models = data::RefModelList::Instance();
    const auto* top = models.GetDataByID(GameDataManager::PlayerMaxModelId());
    if (!top) return;
    bool first = true;
    std::string list = top->LowLvlBuy;
    size_t start = 0;
    // After the last entry start is set to size + 1, which ends the loop; the <= lets an empty
    // tail after a final comma pass through and be skipped.
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const std::string entry =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? list.size() + 1 : comma + 1;
        if (entry.empty()) continue;
        int level = 0;
        // std::stoi throws on text without a leading number and on values out of range. Such an
        // entry is reported and skipped, and the rest of the list still counts.
        try {
            level = std::stoi(entry);
        } catch (const std::exception&) {
            core::ReportFault("CommonFunction.BestToBuyModel",
                              "hero list entry \"" + entry + "\" is no number");
            continue;
        }
        // The first valid entry becomes the starting choice even without a stored record, since
        // its price can come from the table.
        if (first) {
            first = false;
            itemId = level;
            itemPrice = GetModelPriceByModelId(level);
            continue;
        }
        // A listed level without a stored price cannot be compared: it is skipped.
        const std::string candidate = GetModelJsonByModelId(level).Get("GDPrice").GetString();
        if (candidate.empty()) continue;
        // Replaces the choice only when it is strictly dearer after levelling, so on a tie the
        // earlier entry stays.
        if (AToBCanLarger(itemPrice, itemId, candidate, level)) {
            itemId = level;
            itemPrice = GetModelPriceByModelId(level);
        }
    }
    if (const auto* row = models.GetDataByID(itemId)) itemIcon = row->IconName;
}

// ---- income

std::string CommonFunction::GoldIncomePercentEffect(std::string_view _strPrice, bool _isSpeed) {
    if (_strPrice.empty()) return "0";
    const PriceText price = ParsePrice(_strPrice);
    const auto unit = CurrencyByName(price.unitText);
    if (!unit)
        return core::FailWith("CommonFunction.GoldIncomePercentEffect",
                              "no unit in \"" + std::string(_strPrice) + "\"", std::string("0"));
    // The percent factor applies in both modes, the speed factor only on request. Both are
    // multiplied in before CarryUp, so a boosted amount of 1000 or more changes unit once, at the
    // end.
    Decimal x = price.number * Decimal::FromFloat(GiftThrower::IncomePercentFloat());
    if (_isSpeed) x = x * Decimal::FromFloat(GiftThrower::IncomeSpeedFloat());
    return CarryUp(x, *unit, true);
}

std::string CommonFunction::GetModelIncome(int _itemLvl) {
    const auto* row = data::RefModelList::Instance().GetDataByID(_itemLvl);
    // An unknown level passes an empty text on, which comes back as "0".
    return GoldIncomePercentEffect(row ? row->CurrencyGDIncome : std::string(), false);
}

std::string CommonFunction::GetIncomeByPrice(std::string_view _price, int64_t _tempSec, float mul) {
    const PriceText price = ParsePrice(_price);
    const auto unit = CurrencyByName(price.unitText);
    if (!unit)
        return core::FailWith("CommonFunction.GetIncomeByPrice", "no unit in \"" + std::string(_price) + "\"",
                              std::string("0"));
    // Price times seconds times factor, carried once at the end: 2.5 for 60 seconds with a factor
    // of 2 is 300.
    return CarryUp(price.number * Decimal(_tempSec) * Decimal::FromFloat(mul), *unit, true);
}

std::string CommonFunction::GetModelIncomeGD(bool _isEffect) {
    // Sums per unit without carrying inside the loop, so an accumulator may grow well past 999
    // before the step below.
    GoldDigits acc{};
    const auto& models = data::RefModelList::Instance();
    for (int level : CountedHeroLevels()) {
        const auto* row = models.GetDataByID(level);
        if (!row) continue;
        const PriceText income = ParsePrice(row->SecondGDIncome);
        int whole = 0, thousandths = 0;
        // An income of 1.25 adds 1 to its own unit and 250 to the unit below; at A the fraction is
        // dropped, as in the balance.
        ProcessingPlayerGD2(income.number, whole, thousandths);
        const auto unit = CurrencyBySuffix(income.unitText);
        if (!unit) continue;
        acc[Index(*unit)] += whole;
        if (*unit != CurrencyType::A) acc[Index(*unit) - 1] += thousandths;
    }
    // One carry step: only the lowest accumulator of 1000 or more passes its thousands up.
    bool carried = false;
    for (size_t i = 0; i + 1 < acc.size(); ++i)
        if (acc[i] >= kDigitBase) {
            acc[i + 1] += acc[i] / kDigitBase;
            acc[i] %= kDigitBase;
            carried = true;
            break;
        }
    int64_t& top = acc[Index(CurrencyType::AG)];
    if (!carried && top > 999) top = 999;

    std::string text;
    // The test runs before the decrement, so i goes from the top index down to 1 and acc[i - 1]
    // stays in range. The fraction is rounded here, so 1 and 997 below give 2.00, where
    // GetPlayerGD would cut.
    for (size_t i = acc.size(); i-- > 1;)
        if (acc[i] >= 1) {
            const Decimal value = Decimal(acc[i]) + (Decimal(acc[i - 1]) / Decimal(kDigitBase)).Round(2);
            text = value.ToString() + std::string(CurrencySuffix(static_cast<CurrencyType>(i + 1)));
            break;
        }
    if (text.empty() && acc[0] >= 1) text = std::to_string(acc[0]);
    // Without the effect, an empty text means no income at all, and the caller tests for it. With
    // the effect that case becomes "0".
    if (!_isEffect) return text;
    return GoldIncomePercentEffect(text.empty() ? "0" : text, true);
}

std::string CommonFunction::GetIncomeFormLastTimeToNowBak(int64_t _tempSec, bool _isEffect) {
    const std::string perSecond = GetModelIncomeGD(_isEffect);
    if (perSecond.empty()) return perSecond;
    const PriceText price = ParsePrice(perSecond);
    const auto unit = CurrencyByName(price.unitText);
    if (!unit)
        return core::FailWith("CommonFunction.GetIncomeFormLastTimeToNowBak", "no unit in " + perSecond,
                              std::string());
    // Amounts that stay in A get the suffix "a" here: 5 per second for 60 seconds gives "300a".
    return CarryUp(price.number * Decimal(_tempSec), *unit, true, "a");
}

void CommonFunction::GetIncomeFormLastTimeToNow() {
    const int64_t now = MgrNewMain::OnGetNetWebTimeStamp();
    const int64_t stamp = GameDataManager::PlayerLastIncomeTimeStamp();
    if (now <= stamp) return;  // equal, or the clock went back: nothing accrues until it passes
    // The stamp moves before the payment, and the result of the payment is not checked, so a
    // stretch of time is never paid twice, even if the balance can't be updated.
    GameDataManager::SetPlayerLastIncomeTimeStamp(now);
    ProcessingPlayerGD(GetIncomeFormLastTimeToNowBak(now - stamp, true), true);
}

// ---- player level

void CommonFunction::RefreshAddLevelUpExp(int exp) {
    const auto parsed = ReadProfileJson(GameDataManager::PlayerLevelUpData(), "PlayerLevelUpData");
    if (!parsed) return;  // a damaged level record is kept for repair, not overwritten
    const core::JsonValue& stored = *parsed;
    int level = stored.Get("Level").GetInt();
    int total = stored.Get("Exp").GetInt() + exp;
    bool gained = false;
    // At most one level is gained per call, and the surplus stays in Exp: 90 plus 30 with 100
    // needed gives the next level and 20. Where the table has no row for the level, experience
    // just keeps adding up.
    if (const auto* row = data::RefLevelUpList::Instance().GetDataByID(level);
        row && total >= row->LvlUpExp) {
        WndNewbiePanel::Instance().CheckGuide();  // it still sees the old level
        ++level;
        total -= row->LvlUpExp;
        gained = true;
    }
    // Built from scratch, so the saved text holds these two keys and nothing else.
    core::JsonValue record = core::JsonValue::Object();
    record.Add("Level", core::JsonValue(level));
    record.Add("Exp", core::JsonValue(total));
    GameDataManager::SetPlayerLevelUpData(core::JsonUtilityPlus::ToString(record));
    // Set together with the saved record and before the broadcasts, so listeners find the new
    // level in both places.
    GiftThrower::playerLvl = level;
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshPlayerLevelUp);
    // Experience without a new level ends here, after the one refresh that each saved change
    // sends.
    if (!gained) return;
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshCombineData);
    WndNewLevelUp::Instance().OnSetData(level);
    if (level == 8 || level == 10)
        core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshPlayerRankData);
    // Uses the new level, so the step from 9 to 10 no longer checks for a waiting gift.
    if (level <= 9) GiftThrower::CheckWaittingGift();
}

}  // namespace lobby
