// The profile's stored forms: defaults, the long, bool and array forms, and stored values
// that do not read as their form.

#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "data/profile/GameDataManager.h"
#include "data/profile/GameDataParamName.h"
#include "engine/Preferences.h"

namespace {

using data::GameDataManager;
using engine::PlayerPrefs;

// Checks how profile values are laid out in the preference store, mostly by writing through one of
// GameDataManager and PlayerPrefs and reading through the other. That fixes the key texts and
// stored forms, so a renamed key or changed format fails here before it loses players' saved data.
// The default checks need a store in which those keys were never written. Values that cannot be
// read must give the default, log an error naming the key and stay in the store unchanged.
class ProfileTest : public datatest::DataTest {};

TEST_F(ProfileTest, FreshStoreReadsTheDefaults) {
    // The getters are static and take no arguments, so plain function pointers can hold them.
    const std::pair<int (*)(), int> ints[] = {
        {GameDataManager::GuideLevel, 10},
        {GameDataManager::RankLevel, 1000},
        {GameDataManager::EndlessGameVideoGetCount, 2},
        {GameDataManager::PlayerMaxModelId, 1},
        {GameDataManager::PlayerCurrModelId, 1},
        {GameDataManager::MaxRankLevel, 1},
        {GameDataManager::IsTempData, 1},
        {GameDataManager::RetryInitData, 1},
        {GameDataManager::PlayerCurrencyCT, 0},
        {GameDataManager::PlayerCurrWingsId, 0},
    };
    for (auto [read, def] : ints) EXPECT_EQ(read(), def);
    EXPECT_EQ(GameDataManager::PlayerID(), "");
    EXPECT_EQ(GameDataManager::PlayerNickname(), "未设置昵称");
    EXPECT_EQ(GameDataManager::SystemLanguage(), "Chinese");
    EXPECT_EQ(GameDataManager::SystemMusic(), "1");
    EXPECT_EQ(GameDataManager::SystemMusicBg(), "1");
    EXPECT_EQ(GameDataManager::RoomType(), data::RoomType::LavaRank);
    EXPECT_FALSE(GameDataManager::IsOpenGuide());
    EXPECT_EQ(GameDataManager::SystemRegisterDate(), 0);
    // An unset income time reads as the current time, not 0, so both clock reads must fall within
    // the same second.
    EXPECT_EQ(GameDataManager::PlayerLastIncomeTimeStamp(), E().clock().UnixSeconds());  // "now"
    // A record never stored reads as JSON null, which callers can tell apart from an empty object.
    EXPECT_TRUE(GameDataManager::GetJson(data::GameDataParamName::gameDataPlayerGDData).IsNull());
    EXPECT_EQ(GameDataManager::GetPurchaseItemPriceString(data::PayItemType::Gift999), "");
}

TEST_F(ProfileTest, KeysAreExactTexts) {
    GameDataManager::SetSystemRegisterDate(1767225600);
    // The leading space belongs to the key. Trimming it would leave dates already saved under the
    // spaced key unread.
    EXPECT_TRUE(PlayerPrefs::HasKey(" GameData_SystemRegisterDate"));
    EXPECT_FALSE(PlayerPrefs::HasKey("GameData_SystemRegisterDate"));
    EXPECT_EQ(PlayerPrefs::GetString(" GameData_SystemRegisterDate"), "1767225600");
    GameDataManager::SetPlayerDaliyTasks("{}");
    // The key has a small "d" in "Gamedata" and spells "Daily" differently from the setter; the
    // stored spelling is the one to keep.
    EXPECT_TRUE(PlayerPrefs::HasKey("Gamedata_PlayerDailyTasks"));
    GameDataManager::SetRoomType(data::RoomType::LavaGuide);
    EXPECT_EQ(PlayerPrefs::GetInt("GameData_RoomType"), 11);
}

TEST_F(ProfileTest, GenericForms) {
    GameDataManager::SetLong("k", -5);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "-5");
    EXPECT_EQ(GameDataManager::GetLong("k", 0), -5);
    // Too large for a 32-bit int, which is why longs are kept as decimal text.
    GameDataManager::SetLong("big", 9000000000000LL);
    EXPECT_EQ(GameDataManager::GetLong("big", 0), 9000000000000LL);

    GameDataManager::SetBool("flag", true);
    // "Bool" is added to the caller's key and the value is the word "True". Reading ignores case,
    // and any other text, such as "yes", or a missing key gives false.
    EXPECT_EQ(PlayerPrefs::GetString("flagBool"), "True");
    EXPECT_TRUE(GameDataManager::GetBool("flag"));
    PlayerPrefs::SetString("otherBool", "TRUE");
    EXPECT_TRUE(GameDataManager::GetBool("other"));
    PlayerPrefs::SetString("brokenBool", "yes");
    EXPECT_FALSE(GameDataManager::GetBool("broken"));
    EXPECT_FALSE(GameDataManager::GetBool("never"));

    GameDataManager::SetIntArray("a", {7, 8});
    EXPECT_EQ(PlayerPrefs::GetInt("aIntArray0"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("aIntArray1"), 8);
    // The length sits under the key without an index, beside the numbered elements: 2 here for
    // indexes 0 and 1.
    EXPECT_EQ(PlayerPrefs::GetInt("aIntArray"), 2);
    EXPECT_EQ(GameDataManager::GetIntArray("a"), (std::vector<int>{7, 8}));
    // A missing array reads as one default element and not as empty, so its size does not tell
    // whether it was stored.
    EXPECT_EQ(GameDataManager::GetIntArray("never"), (std::vector<int>{0}));
    EXPECT_EQ(GameDataManager::GetStringArray("never").size(), 1u);
    GameDataManager::SetFloatArray("f", {0.5f});
    EXPECT_EQ(GameDataManager::GetFloatArray("f"), (std::vector<float>{0.5f}));
    GameDataManager::SetPayItemPriceString("Diamond1", "$1");
    EXPECT_EQ(PlayerPrefs::GetString("Diamond1_Price_ID"), "$1");
}

TEST_F(ProfileTest, UnreadableStoredValuesAreReportedAndReadAsTheDefault) {
    struct Case {
        const char* label;
        std::function<void()> store;
        std::function<void()> check;
        const char* key;
    };
    // Partly readable values are refused whole: "12x" gives 0 and not 12. The twenty-digit number
    // exceeds the 64-bit maximum of about 9.2e18 and falls back to that getter's own default, the
    // current time. The gold record lacks its closing brace and reads as null.
    const Case cases[] = {
        {"long that is no number", [] { PlayerPrefs::SetString("GameData_PlayerSeasonTime", "12x"); },
         [] { EXPECT_EQ(GameDataManager::PlayerSeasonTime(), 0); }, "GameData_PlayerSeasonTime"},
        {"long out of range",
         [] { PlayerPrefs::SetString("GameDataPlayerLastIncomeTimeStamp", "99999999999999999999"); },
         [this] { EXPECT_EQ(GameDataManager::PlayerLastIncomeTimeStamp(), E().clock().UnixSeconds()); },
         "GameDataPlayerLastIncomeTimeStamp"},
        {"diamonds stored as a text", [] { PlayerPrefs::SetString("GameData_PlayerCT", "lots"); },
         [] { EXPECT_EQ(GameDataManager::PlayerCurrencyCT(), 0); }, "GameData_PlayerCT"},
        {"gold record that does not parse",
         [] { PlayerPrefs::SetString("GameDataPlayerGDData", "{\"K\":2"); },
         [] { EXPECT_TRUE(GameDataManager::GetJson("GameDataPlayerGDData").IsNull()); },
         "GameDataPlayerGDData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this, an error logged by an earlier case could satisfy the check for this one.
        log->Clear();
        c.store();
        // Captured between the store and the read, so the comparison below catches a getter that
        // rewrites or deletes a bad entry.
        const std::string stored = PlayerPrefs::GetString(c.key, "<int>");
        c.check();
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.key));
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "<int>"), stored);  // left as it was
    }
}

TEST_F(ProfileTest, CleanAllKeyRemovesEveryPreference) {
    // These two keys are written past GameDataManager, to show that the clean-up is not limited to
    // keys set through it.
    PlayerPrefs::SetInt("EnergySystem_Energy", 3);
    PlayerPrefs::SetString("WndNewTicket_TicketRecoverDate", "20260101");
    GameDataManager::SetPlayerID("device");
    GameDataManager::CleanAllKey();
    EXPECT_FALSE(PlayerPrefs::HasKey("EnergySystem_Energy"));
    EXPECT_FALSE(PlayerPrefs::HasKey("WndNewTicket_TicketRecoverDate"));
    EXPECT_EQ(GameDataManager::PlayerID(), "");
}

}  // namespace
