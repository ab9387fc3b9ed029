// The player record and its JSON form in the room, and the typed room properties.

#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "core/json/JsonUtilityPlus.h"
#include "core/json/JsonWriter.h"
#include "core/timers/MgrTimeDelegate.h"

#include <memory>

namespace {

using match::PlayerPrivateData;
using match::RoomDataExtensions;
using Ext = match::RoomDataExtensions;

// Each test runs inside a newly created ten-seat room. The fatal assertion matters: if room
// creation fails in SetUp, googletest skips the test body, so nothing goes on to use Room()
// without a room.
class RecordTest : public matchtest::MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        net::RoomOptions options;
        options.maxPlayers = 10;
        ASSERT_TRUE(net::Network::CreateRoom("r", options));
    }
};

// Writes one record, checks the raw text under its "ID_" + PlayerID key, then reads it back. The
// quotes in the nickname expose a missing or doubled escape.
TEST_F(RecordTest, StoredTextIsEscapedOnceAndReadsBackWithEmptyListsAsEmptyStrings) {
    PlayerPrivateData record;
    record.PlayerID = "999999999";
    record.NickName = "Ann \"the\" Bot";
    record.ModelId = 7;
    record.TeamID = 10003;
    record.isRobot = true;
    record.Country = "FR";
    record.SkillIDList = {1001};
    record.RuneSkillIDList = {"", "", ""};
    record.ScoreArray = {2, 1, 3};
    Ext::WriteRecord(*Room(), record);

    const std::string stored = *Ext::GetJson(*Room(), "ID_999999999");
    const std::string json = core::JsonWriter::Write(record.ToJson());
    EXPECT_EQ(stored, core::JsonUtilityPlus::EscapeJavascriptString(json));
    // passiveSkillIdList was left unset, and an empty list is written as "" rather than [].
    // RuneSkillIDList is a different case: its three empty entries must come back as three.
    EXPECT_NE(json.find("\"passiveSkillIdList\":\"\""), std::string::npos) << json;
    EXPECT_EQ(json.find("AIConfig"), std::string::npos);

    auto back = Ext::ReadRecord(*Room(), "999999999");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->NickName, record.NickName);
    EXPECT_EQ(back->ModelId, 7);
    EXPECT_EQ(back->TeamID, 10003);
    EXPECT_TRUE(back->isRobot);
    EXPECT_EQ(back->Country, "FR");
    EXPECT_EQ(back->SkillIDList, std::vector<int>{1001});
    EXPECT_EQ(back->RuneSkillIDList, (std::vector<std::string>{"", "", ""}));
    EXPECT_TRUE(back->passiveSkillIdList.empty());
    EXPECT_EQ(back->ScoreArray, (std::array<int, 3>{2, 1, 3}));
    // RankSort is not set above, so only its range, 0 to 99, can be pinned.
    EXPECT_GE(back->RankSort, 0);
    EXPECT_LT(back->RankSort, 100);
}

TEST_F(RecordTest, BrokenRecordIsReportedAndSkippedNotThrown) {
    // With the C++ escapes resolved, this is escaped like a stored record but cut off before the
    // first value. Together with the empty text below, two of the three entries yield no record.
    Ext::SetJson(*Room(), "ID_bad", "{\\\"PlayerID\\\":");
    PlayerPrivateData good;
    good.PlayerID = "good";
    Ext::WriteRecord(*Room(), good);
    Ext::SetJson(*Room(), "ID_empty", "");
    std::vector<PlayerPrivateData> records;
    ASSERT_NO_THROW(records = Ext::ReadRecords(*Room()));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].PlayerID, "good");
    EXPECT_FALSE(Ext::ReadRecord(*Room(), "bad"));
}

TEST_F(RecordTest, RebornClearsOneLifeAndKeepsTheScore) {
    PlayerPrivateData record;
    record.ScoreArray = {4, 1, 2};
    record.DamageList = {{"a", 10}};
    record.wasKilledby_ID = "a";
    record.lastHitPlayerID = "a";
    // The return value is the streak including this kill, so 1, then 2.
    EXPECT_EQ(record.AddContinuousKill(), 1);
    EXPECT_EQ(record.AddContinuousKill(), 2);
    record.OnReborn();
    EXPECT_TRUE(record.DamageList.empty());
    EXPECT_EQ(record.ContinuousKill, 0);
    // Both ids go back to "0", the text for nobody, not to an empty string.
    EXPECT_EQ(record.wasKilledby_ID, "0");
    EXPECT_EQ(record.lastHitPlayerID, "0");
    EXPECT_EQ(record.ScoreArray, (std::array<int, 3>{4, 1, 2}));
}

TEST_F(RecordTest, StartTimeReadsTheCreationTextThenTheFillersInteger) {
    Ext::SetJson(*Room(), Ext::RoomStartTime, "0");
    EXPECT_EQ(Ext::GetRoomStartTime(*Room()), 0);
    Ext::SetRoomStartTime(*Room(), 42);
    EXPECT_EQ(Ext::GetRoomStartTime(*Room()), 42);
    EXPECT_EQ(Ext::GetRoomBossCreatedTimes(*Room()), 0);  // absent counts as none
    Ext::SetRoomBossCreatedTimes(*Room(), 5);
    // Calls with 5 and 1 must leave 2, neither the last argument nor the sum of 6: the count rises
    // by one per call.
    Ext::SetRoomBossCreatedTimes(*Room(), 1);
    EXPECT_EQ(Ext::GetRoomBossCreatedTimes(*Room()), 2);
}

}  // namespace

namespace {

TEST_F(RecordTest, StreakResetReachesOnlyARecordThatStillLives) {
    auto& delegates = core::MgrTimeDelegate::Instance();
    delegates.InitLogout();
    PlayerPrivateData kept;
    kept.AddContinuousKill();
    auto gone = std::make_unique<PlayerPrivateData>();
    gone->AddContinuousKill();
    // The copy takes over the streak of 1 but no pending reset. Destroying the original before the
    // clock runs leaves a reset whose record is gone.
    PlayerPrivateData copy = *gone;  // a copy is not the record the reset was filed for
    gone.reset();
    // The game never drives this clock; a caller that does must not reach a dead record.
    for (int step = 0; step < 210; ++step) delegates.OnInvokeRepeating();
    EXPECT_EQ(kept.ContinuousKill, 0);
    EXPECT_EQ(copy.ContinuousKill, 1);
    delegates.InitLogout();
}

}  // namespace
