/*
 * Holds the player's gold as one digit per currency unit in base 1000, saved as JSON text in the
 * profile, and turns it into and out of price texts such as a number with a unit suffix. A change
 * runs through ProcessingPlayerGD, which parses the price, splits it over two neighbouring digits,
 * carries, saves and then broadcasts. Plain reads count an unreadable balance as zero, while a
 * change refuses to touch it. CarryUp is the shared formatter that lifts an amount to its largest
 * fitting unit. Rewards with a fly effect are credited when the flight ends, not when it starts.
 */
#include "lobby/economy/CommonFunction.h"

#include <memory>
#include <string>

#include "core/events/MgrBroadCast.h"
#include "core/json/JsonUtilityPlus.h"
#include "core/json/JsonValue.h"
#include "core/timers/TimerSystem.h"
#include "core/util/Check.h"
#include "core/util/CommonFunction.h"
#include "core/util/NumberText.h"
#include "data/profile/GameDataManager.h"
#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "lobby/economy/ProfileJson.h"
#include "lobby/windows/WndNewHint.h"
#include "lobby/windows/WndNewMain.h"

namespace lobby {

namespace {

using data::GameDataManager;

constexpr int kTooFewDiamondsText = 1010;
constexpr int64_t kDigitBase = 1000;

size_t Index(CurrencyType unit) {
    return static_cast<size_t>(CurrencyIndex(unit));
}

// No range check here: a caller must rule out AG first, as CarryUp does before it steps up.
CurrencyType Above(CurrencyType unit) {
    return static_cast<CurrencyType>(static_cast<int>(unit) + 1);
}
// The mirror rule: A has nothing below it, so callers test for A or stop their loop at K.
CurrencyType Below(CurrencyType unit) {
    return static_cast<CurrencyType>(static_cast<int>(unit) - 1);
}

Decimal Thousandths(int64_t digit) {
    return Decimal(digit) / Decimal(kDigitBase);
}

// What ProcessingPlayerGD moves for a parsed price: the whole part into the unit, the
// thousandths into the unit below (dropped at A).
struct GoldMove {
    CurrencyType unit = CurrencyType::A;
    int whole = 0;
    int thousandths = 0;
    // The amount that will really move, so the balance check and the later subtraction agree. At A
    // the thousandths are left out here because they are not moved either.
    Decimal Value() const {
        Decimal value = Decimal(whole) * CurrencyWorth(unit);
        if (unit != CurrencyType::A) value = value + Decimal(thousandths) * CurrencyWorth(Below(unit));
        return value;
    }
};

}  // namespace

// ---- balance

std::optional<GoldDigits> CommonFunction::TryReadGoldDigits() {
    // Keeps two cases apart: nullopt means the saved text could not be read, while readable JSON
    // that is no object yields all zero digits. Code that writes afterwards needs that difference;
    // ReadGoldDigits gives it up.
    GoldDigits digits{};
    const auto json = ReadProfileJson(GameDataManager::PlayerGDData(), "PlayerGDData");
    if (!json) return std::nullopt;
    if (!json->IsObject()) return digits;
    for (size_t i = 0; i < digits.size(); ++i) digits[i] = json->Get(kCurrencyNames[i]).GetLong();
    return digits;
}

GoldDigits CommonFunction::ReadGoldDigits() {
    return TryReadGoldDigits().value_or(GoldDigits{});
}

void CommonFunction::WriteGoldDigits(const GoldDigits& digits) {
    // Starts from the saved object so that keys other than the unit names survive the write.
    // Unreadable text is replaced by a fresh object, so a caller that wants to keep it must check
    // with TryReadGoldDigits first.
    core::JsonValue json =
        ReadProfileJson(GameDataManager::PlayerGDData(), "PlayerGDData").value_or(core::JsonValue());
    if (!json.IsObject()) json = core::JsonValue::Object();
    for (size_t i = 0; i < digits.size(); ++i)
        json.Add(std::string(kCurrencyNames[i]), core::JsonValue(digits[i]));
    GameDataManager::SetPlayerGDData(core::JsonUtilityPlus::ToString(json));
}

Decimal CommonFunction::GoldValue(const GoldDigits& digits) {
    Decimal value;
    // Digit i belongs to the unit with enum value i + 1. The sum needs no carried digits: one
    // outside 0 to 999 still adds its correct worth.
    for (size_t i = 0; i < digits.size(); ++i)
        if (digits[i] != 0)
            value = value + Decimal(digits[i]) * CurrencyWorth(static_cast<CurrencyType>(i + 1));
    return value;
}

// Splits an amount for two neighbouring digits: 2.345 gives 2 and 345. The sign is dropped, so the
// caller decides the direction. Rounding can make the second part a full 1000, as 0.9996 gives 0
// and 1000, which the caller's carry has to absorb.
void CommonFunction::ProcessingPlayerGD2(const Decimal& _d, int& _a, int& _b) {
    _a = 0;
    _b = 0;
    const Decimal magnitude = _d.Abs();
    _a = magnitude.ToInt32().value_or(0);
    if (magnitude.Scale() == 0) return;
    const Decimal fraction = ((magnitude - Decimal(_a)) * Decimal(kDigitBase)).Round(0);
    _b = fraction.ToInt32().value_or(0);
}

// Returns true only after the new balance has been saved. Each false return leaves the stored gold
// untouched, and a price without digits fails without a report.
bool CommonFunction::ProcessingPlayerGD(std::string_view str, bool isAdd) {
    const PriceText price = ParsePrice(str);
    if (price.digits.empty()) return false;
    const auto unit = CurrencyBySuffix(price.unitText);
    if (!unit) {
        core::ReportFault("CommonFunction.ProcessingPlayerGD",
                          "no such gold unit in the price \"" + std::string(str) + "\"");
        return false;
    }
    GoldMove move{*unit, 0, 0};
    ProcessingPlayerGD2(price.number, move.whole, move.thousandths);
    auto stored = TryReadGoldDigits();
    if (!stored) return false;  // a damaged balance is kept for repair, not overwritten
    GoldDigits digits = *stored;
    // Compares whole values, not digit by digit, since a higher unit can pay for a lower one: with
    // 1 in K and 0 in A, a price of 500 is affordable.
    if (!isAdd && move.Value() > GoldValue(digits)) {
        core::ReportFault(
            "CommonFunction.ProcessingPlayerGD",
            "spending " + std::string(str) + " is more than the balance " + GoldValue(digits).ToString());
        return false;
    }
    const int64_t sign = isAdd ? 1 : -1;
    // Digits may leave the range 0 to 999 here until the pass below repairs them. Spending 1.5 K
    // from 2 K and 200 A gives 1 and -300; the borrow turns that into 0 and 700.
    digits[Index(move.unit)] += sign * move.whole;
    if (move.unit != CurrencyType::A) digits[Index(Below(move.unit))] += sign * move.thousandths;

    // One carry pass from A up to AF, each digit after the one below passed its carry.
    for (size_t i = 0; i + 1 < digits.size(); ++i) {
        // One step moves a single thousand, so the pass relies on stored digits of 0 to 999 and on
        // whole parts below 1000.
        if (digits[i] >= kDigitBase) {
            digits[i] -= kDigitBase;
            digits[i + 1] += 1;
        } else if (digits[i] < 0) {
            digits[i] += kDigitBase;
            digits[i + 1] -= 1;
        }
    }
    int64_t& top = digits[Index(CurrencyType::AG)];
    if (top > 999) top = 999;  // gold saturates at the top unit
    // A negative top digit means the borrowing ran past the last unit; the balance becomes zero
    // instead of negative.
    if (top < 0) digits.fill(0);

    // Saved before the broadcast, so a listener that reads the balance again finds the new one.
    WriteGoldDigits(digits);
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshCommonCurrency);
    return true;
}

// The balance expressed in one unit, built from that digit and its two neighbours. With 2 above,
// 12 in the unit and 340 below, the result is 2000 + 12 + 0.34 = 2012.34. A missing or unknown
// unit gives zero.
Decimal CommonFunction::GetTheGDByEnum(std::optional<std::string_view> _enum) {
    if (!_enum) return Decimal();
    const auto unit = CurrencyBySuffix(*_enum);
    if (!unit) return Decimal();
    const GoldDigits digits = ReadGoldDigits();
    const size_t u = Index(*unit);
    Decimal value(digits[u]);
    if (*unit != CurrencyType::AG) value = value + Decimal(digits[u + 1]) * Decimal(kDigitBase);
    if (*unit != CurrencyType::A) value = value + Thousandths(digits[u - 1]);
    // Digits two or more units higher are not converted exactly. One that is filled adds a flat
    // 999000, once, so the result then only says that there is plenty.
    for (size_t higher = u + 2; higher < digits.size(); ++higher)
        if (digits[higher] >= 1) {
            value = value + Decimal(999000);
            break;
        }
    return value.Round(2);
}

// Compares full values across units and changes nothing. An unknown unit is a quiet false, and an
// unreadable balance counts as zero gold.
bool CommonFunction::CanBuyByGD(std::string_view str) {
    const PriceText price = ParsePrice(str);
    const auto unit = CurrencyBySuffix(price.unitText);
    if (!unit) return false;
    return GoldValue(ReadGoldDigits()) >= price.number * CurrencyWorth(*unit);
}

Decimal CommonFunction::CutDecimalWithN(const Decimal& d, int n) {
    const std::string printed = d.ToString();
    const size_t point = printed.find('.');
    // Cuts the printed digits instead of rounding: 0.129 with n = 2 becomes 0.12. For n = 0 the
    // point itself goes too. A shorter number falls through and is padded.
    if (point != std::string::npos && printed.size() - point - 1 >= static_cast<size_t>(n))
        return Decimal::Parse(printed.substr(0, n == 0 ? point : point + 1 + static_cast<size_t>(n)))
            .value_or(Decimal());
    return d + Decimal::FromParts(0, n);  // the sum carries the larger scale: exactly n places
}

std::string CommonFunction::GetPlayerGD() {
    const GoldDigits digits = ReadGoldDigits();
    // Finds the highest filled unit and stops at K, so the unit below exists. The fraction is cut
    // so that the text doesn't overstate the balance: 1 and 999 below show as 1.99, not 2.00.
    for (int u = static_cast<int>(CurrencyType::AG); u >= static_cast<int>(CurrencyType::K); --u) {
        const auto unit = static_cast<CurrencyType>(u);
        if (digits[Index(unit)] < 1) continue;
        const Decimal shown =
            Decimal(digits[Index(unit)]) + CutDecimalWithN(Thousandths(digits[Index(Below(unit))]), 2);
        return shown.ToString() + std::string(CurrencySuffix(unit));
    }
    // Below K the amount is a bare whole number without a suffix.
    const int64_t a = digits[Index(CurrencyType::A)];
    return a < 1 ? "0" : std::to_string(a);
}

// ---- amounts

std::string CommonFunction::CarryUp(Decimal x, CurrencyType unit, bool preRound, std::string_view suffixA) {
    static const Decimal kThousand(kDigitBase);
    static const Decimal kTopValue = *Decimal::Parse("999.99");
    // Rounds before the comparison so that 999.996 becomes 1000.00 and moves up a unit; otherwise
    // the final rounding would print 1000.00 in the old one. A is exempt because it is printed
    // without decimals.
    if (preRound && unit != CurrencyType::A) x = x.Round(2);
    while (x >= kThousand) {
        // There is no unit above AG, so larger amounts are pinned at 999.99.
        if (unit == CurrencyType::AG) {
            x = kTopValue;
            break;
        }
        // Rounding inside the loop lets a rounded value carry again: 999999 in A becomes 1000.00
        // in the next unit, then 1.00 in the one after.
        x = (x / kThousand).Round(2);
        unit = Above(unit);
    }
    if (unit == CurrencyType::A) return x.Round(0).ToString() + std::string(suffixA);
    return x.Round(2).ToString() + std::string(CurrencySuffix(unit));
}

std::string CommonFunction::GoldIntToString(int64_t num) {
    return CarryUp(Decimal(num), CurrencyType::A, false);
}

std::string CommonFunction::GoldParams(std::string_view _strPrice, int64_t _multiple) {
    if (_strPrice.empty()) return "0";
    // The unit is looked up with CurrencyByName here, where the balance methods use
    // CurrencyBySuffix. The multiple is applied before the carry, so 500 times 3 leaves A for the
    // next unit.
    const PriceText price = ParsePrice(_strPrice);
    const auto unit = CurrencyByName(price.unitText);
    if (!unit)
        return core::FailWith("CommonFunction.GoldParams",
                              "no such gold unit in \"" + std::string(_strPrice) + "\"", std::string("0"));
    return CarryUp(price.number * Decimal(_multiple), *unit, true);
}

std::string CommonFunction::GetGoldValueToNewFormat(int64_t _value) {
    // A formatter of its own with the letters K, M and B, independent of the currency units. Input
    // is capped at 2100000000, and values under 1000, negative ones included, are printed as they
    // are.
    if (_value > 2100000000) _value = 2100000000;
    float x = 0.0f;
    const char* letter = nullptr;
    if (_value >= 1000000000) {
        x = static_cast<float>(_value) / 1e9f;
        letter = "B";
    } else if (_value >= 1000000) {
        x = static_cast<float>(_value) / 1e6f;
        letter = "M";
    } else if (_value >= 1000) {
        x = static_cast<float>(_value) / 1e3f;
        letter = "K";
    } else {
        return std::to_string(_value);
    }
    std::string text = core::numtext::FormatGeneral(static_cast<double>(x), 7);
    if (const size_t point = text.find('.'); point != std::string::npos) {
        // Keeps one decimal by cutting, and drops it when the text is still longer than four
        // characters: 12345 gives 12.3K, 123456 gives 123K.
        text.resize(std::min(text.size(), point + 2));
        if (text.size() > 4) text.resize(point);
    }
    return text + letter;
}

// Tells whether A costs more than B once B's price is brought to A's level. With A at level 3 for
// 100 and B at level 5 for 360, B comes to 360 / 4 = 90, so the answer is true. Equal prices give
// false.
bool CommonFunction::AToBCanLarger(std::string_view _A, int _ALvl, std::string_view _B, int _BLvl) {
    const PriceText a = ParsePrice(_A);
    const PriceText b = ParsePrice(_B);
    const auto ua = CurrencyByName(a.unitText);
    auto ub = CurrencyByName(b.unitText);
    if (!ua || !ub)
        return core::FailWith(
            "CommonFunction.AToBCanLarger",
            "no such gold unit in \"" + std::string(_A) + "\" or \"" + std::string(_B) + "\"", false);
    Decimal perHero = b.number;
    if (b.plain) {
        // A hero one level up is worth two of the level below.
        for (int steps = _BLvl - _ALvl; steps > 0; --steps) perHero = perHero / Decimal(2);
        for (int steps = _BLvl - _ALvl; steps < 0; ++steps) perHero = perHero * Decimal(2);
    }
    // An int, because a price under 1 in A steps down to 0, which is no currency unit but still
    // compares as smaller than each of them.
    int unitB = static_cast<int>(*ub);
    if (perHero < Decimal(1)) {
        perHero = perHero * Decimal(kDigitBase);
        --unitB;
    }
    // Different units settle the matter alone, which holds as long as both numbers are under 1000.
    if (static_cast<int>(*ua) != unitB) return unitB < static_cast<int>(*ua);
    return a.number > perHero;
}

// ---- diamonds and fly effects

namespace {

// A copy of the template flies from the fly parent to the counter; `land` runs once, when it
// lands. When there is no lobby to fly in, or the flight is cut short (the lobby scene went
// away), `land` runs anyway, so no reward is lost.
void Fly(bool diamond, std::function<void()> land) {
    // The flag is shared by all copies of this closure in the timers and the tween, so whichever
    // fires first pays and the rest do nothing. It is set before land runs, so a nested call can't
    // pay twice.
    auto once = [landed = std::make_shared<bool>(false), land = std::move(land)] {
        if (*landed) return;
        *landed = true;
        land();
    };
    auto& view = WndNewMain::Instance().mono;
    auto* timers = core::TimerSystem::Inst();
    engine::GameObject* templ = !view ? nullptr : diamond ? view->objDiamond.Get() : view->objGold.Get();
    engine::GameObject* parent = view ? view->objParentFly.Get() : nullptr;
    if (!templ || !parent || !timers) {
        once();
        return;
    }
    engine::GameObject* copy = core::CommonFunction::GetItemWnd(parent, templ);
    if (!copy) {
        once();
        return;
    }
    copy->transform().SetLocalPosition(engine::Vec3(0.0f));
    copy->transform().SetLocalScale(engine::Vec3(1.0f));
    copy->SetActive(true);
    engine::Ref<engine::GameObject> flying = copy;
    engine::Ref<engine::Text> label = diamond ? view->txtDiamond : view->txtGold;
    timers->AddTimer(CommonFunction::kFlyDelayMs, [flying, label, once] {
        // Both are tested again because either may have gone during the delay. If only the label
        // is gone, the copy has no target, so it is removed and the reward paid at once.
        if (!flying || !label) {
            if (flying) engine::Destroy(flying.Get());
            once();
            return;
        }
        engine::Tweens::Move(flying->transform(), label->transform().position(), CommonFunction::kFlySeconds)
            .OnComplete([flying, once] {
                if (flying) engine::Destroy(flying.Get());
                once();
            });
    });
    // The copy dies with the lobby scene, and its flight with it: pay then.
    const int latest =
        CommonFunction::kFlyDelayMs + static_cast<int>(CommonFunction::kFlySeconds * 1000) + 500;
    // Fires half a second after the planned landing. A copy that still exists is left to finish
    // its own flight; after a normal landing the shared flag makes this call harmless.
    timers->AddTimer(latest, [flying, once] {
        if (flying) return;
        once();
    });
}

}  // namespace

// Adding credits the diamonds on landing, yet _ac runs right after the flight starts, so it can't
// count on the new balance. When spending, _ac runs only after the deduction, and too few diamonds
// show a hint and skip it.
void CommonFunction::ProcessingPlayerCT(int _value, bool isAdd, std::string_view, std::function<void()> _ac) {
    if (isAdd) {
        Fly(true, [_value] {
            core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshCommonCurrency2);
            // The balance is read at landing time, so diamonds spent during the flight stay spent.
            GameDataManager::SetPlayerCurrencyCT(GameDataManager::PlayerCurrencyCT() + _value);
            core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshCommonCurrency);
        });
        if (_ac) _ac();
        return;
    }
    if (GameDataManager::PlayerCurrencyCT() < _value) {
        WndNewHint::Instance().Show(kTooFewDiamondsText);
        return;
    }
    GameDataManager::SetPlayerCurrencyCT(GameDataManager::PlayerCurrencyCT() - _value);
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshCommonCurrency);
    if (_ac) _ac();
}

void CommonFunction::GoldFlyEffect(std::string_view _golds) {
    // The text is copied into a string because the view may not outlive the flight.
    Fly(false, [golds = std::string(_golds)] {
        core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshCommonCurrency3);
        ProcessingPlayerGD(golds, true);
    });
}

}  // namespace lobby
