// The leaderboard client against a loopback server that checks both signatures with a test
// salt: the rank entry's body and headers, the time stamp, the settings that turn traffic
// off, failing servers (one warning, no secret), and the rules for board answers.

#include "data/platform/LeaderboardWeb.h"

#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

#include "core/json/JsonUtilityPlus.h"
#include "core/json/JsonValue.h"
#include "core/util/CommonFunction.h"
#include "data/profile/GameDataManager.h"
#include "data/profile/MgrGameDataLogin.h"
#include "engine/Preferences.h"
#include "engine/Settings.h"
#include "engine/web/Md5.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

using core::CommonFunction;
using data::LeaderboardWeb;

namespace {

// Sends rank entries and board reads to HTTP servers inside the test process, then checks what
// arrived, what was logged and what outcome was reported. The fixture points the host, port and
// salt settings at its own server. WriteRankEntry starts a write and ticks the engine until
// onOutcome adds to the outcomes list. The server signs again with this same salt, so a wrong
// signature comes back as an "error" answer and turns the outcome into a failure. The tests of
// stamps, board answers and names call static functions and need no server.
const std::string kSalt = "test-salt-0123456789-0123456789-0123456789-abc";  // 46 characters

// Answers "ok" to a rank entry whose body and header signatures hold under kSalt, else "error".
void CheckSignatures(const testsupport::LoopbackServer::Received& r, httplib::Response& res) {
    core::JsonValue body = core::JsonUtilityPlus::ToObject(r.body);
    const std::string stamp = body.Get("Timestamp").GetString();
    // The signed text is the device id, rank, kill count, stamp and salt joined without
    // separators, so order and number format must match the client exactly. Rank 120 with 37 kills
    // contributes "12037". The rank is a JSON number and has to be turned into text first, while
    // the kill count is already text.
    const std::string bodySig = engine::Md5Hex(body.Get("DeviceUniqueId").GetString() +
                                               std::to_string(body.Get("PlayerRank").GetLong()) +
                                               body.Get("PlayerKillNum").GetString() + stamp + kSalt);
    // The header carries the same name as the body member but a different value: it covers the
    // stamp and the salt only.
    const bool ok = body.Get("SignatureVerify").GetString() == bodySig &&
                    r.Header("SignatureVerify") == engine::Md5Hex(stamp + kSalt);
    // Only the text changes here, not the status, so the client has to read the answer to notice a
    // rejected signature.
    res.set_content(ok ? "ok" : "error", "text/plain");
}

void Routes(testsupport::LoopbackServer& s) {
    s.Record(LeaderboardWeb::kRankEntryPath, 200, "ok", CheckSignatures);
    // Board reads are unsigned, so this route has a fixed answer and no check.
    s.Record(LeaderboardWeb::kRankBoardPath, 200,
             R"([{"RankId":1,"PlayerName":"Ann","PlayerRank":90,"DeviceUniqueId":"a"}])");
}

class LeaderboardTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Settings::Set(CommonFunction::kLeaderboardHostSetting, "127.0.0.1");
        // The server is a fixture member, built before SetUp runs, so its port is already known
        // here.
        engine::Settings::Set(CommonFunction::kLeaderboardPortSetting, std::to_string(server.port));
        engine::Settings::Set(CommonFunction::kMd5SignSetting, kSalt);
        LeaderboardWeb::onOutcome = [this](const data::LeaderboardOutcome& o) { outcomes.push_back(o); };
    }
    void TearDown() override {
        // The static hook captures this fixture; it is cleared first so that a late outcome cannot
        // reach a destroyed list.
        LeaderboardWeb::onOutcome = nullptr;
        engine::Settings::Reset();
        EngineTest::TearDown();
    }
    // Frames until `done`, within a generous bound of real time for the loopback reply.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 15) {
        // The deadline uses real time because the reply comes over a real socket. The default of
        // 15 seconds leaves room for the client's own limit of 5 seconds in the stalling case.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            E().Tick(1.0 / 60.0);
            // Gives the server and the network real time to work. Engine time can run far ahead: a
            // pass may take little more than 1 ms while the engine advances by about 17 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    data::LeaderboardOutcome WriteRankEntry() {
        // Taken before the call, so an outcome reported inside the call itself is also seen.
        const size_t before = outcomes.size();
        LeaderboardWeb::OnUpdatePlayerRankData();
        EXPECT_TRUE(PumpUntil([&] { return outcomes.size() > before; }));
        // EXPECT_TRUE lets the test go on after a timeout, and back() on an empty vector is
        // undefined, so a default outcome is returned in that case.
        return outcomes.empty() ? data::LeaderboardOutcome{} : outcomes.back();
    }
    std::string Warnings() const {
        std::string all;
        for (const auto& line : log->Lines())
            if (line.level == engine::LogLevel::Warning) all += line.text + "\n";
        return all;
    }
    // No line of the log holds the salt, a body or the device id.
    void ExpectNothingSecretLogged() {
        const std::string device = data::MgrGameDataLogin::DeviceUniqueId();
        for (const auto& line : log->Lines()) {
            EXPECT_EQ(line.text.find(kSalt), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(device), std::string::npos) << line.text;
            // Each entry body contains this member name, so finding it in a line would mean that a
            // body had been logged.
            EXPECT_EQ(line.text.find("Timestamp"), std::string::npos) << line.text;
        }
    }

    testsupport::LoopbackServer server{Routes};
    std::vector<data::LeaderboardOutcome> outcomes;
};

TEST(LeaderboardStamp, HoursComeTwiceWithoutLeadingZeros) {
    struct Case {
        int hour, minute;
        const char* stamp;
    };
    // The stamp is year, month, day, hour on the 24-hour clock, hour on the 12-hour clock, minute,
    // second and millisecond. Both hours go without padding, the other parts with it. 14:05:09.123
    // gives 20260312, 14, 2, 05, 09, 123. Midnight gives 0 then 12, and noon gives 12 twice, so
    // the length varies with the hour.
    const Case cases[] = {
        {0, 5,
         "2026031201205"
         "09123"},
        {9, 5,
         "202603129905"
         "09123"},
        {12, 5,
         "20260312121205"
         "09123"},
        {14, 5,
         "2026031214205"
         "09123"},
        {23, 59,
         "20260312231159"
         "09123"},
    };
    for (const Case& c : cases) {
        engine::LocalDateTime t;
        t.year = 2026, t.month = 3, t.day = 12, t.hour = c.hour, t.minute = c.minute, t.second = 9;
        t.millisecond = 123;
        EXPECT_EQ(LeaderboardWeb::Timestamp(t), c.stamp) << c.hour << ":" << c.minute;
    }
}

TEST_F(LeaderboardTest, RankEntryIsSignedAndCarriesTheProfile) {
    struct Case {
        const char* nickname;
        int rank;
        const char* recordsMax;
        const char* sentName;
        const char* sentKills;
    };
    const Case cases[] = {
        {"Mira", 120, "37", "Mira", "37"},
        {"   ", 0, "", "", "0"},  // a blank nickname goes as "", no best count as "0"
        {"Zoë \"Z\"", 5, "999", "Zoë \"Z\"", "999"},
    };
    size_t seen = 0;
    for (const Case& c : cases) {
        data::GameDataManager::SetPlayerNickname(c.nickname);
        data::GameDataManager::SetPlayerRank(c.rank);
        data::GameDataManager::SetPlayerRecordsMax(c.recordsMax);
        const data::LeaderboardOutcome o = WriteRankEntry();
        EXPECT_TRUE(o.sent);
        // The route says "ok" only when both signatures hold, so this reason also proves the
        // signing for the case.
        EXPECT_EQ(o.reason, "sent, status 200") << c.nickname;
        auto received = server.ReceivedRequests();
        // The server keeps requests across cases, so each write must add exactly one. ASSERT stops
        // the test before back() could be called on an empty list.
        ASSERT_EQ(received.size(), ++seen);
        const auto& r = received.back();
        EXPECT_EQ(r.path, LeaderboardWeb::kRankEntryPath);
        EXPECT_EQ(r.Header("Content-Type"), "application/json");
        EXPECT_EQ(r.Header("charset"), "utf-8");
        core::JsonValue body = core::JsonUtilityPlus::ToObject(r.body);
        const std::vector<std::string> members = {"DeviceUniqueId", "PlayerName", "PlayerRank",
                                                  "PlayerKillNum",  "Timestamp",  "SignatureVerify"};
        // Vectors compare in order, so this fixes the order of the members as well as their names.
        EXPECT_EQ(body.GetKeys().value_or(std::vector<std::string>{}), members);
        EXPECT_EQ(body.Get("DeviceUniqueId").GetString(), data::MgrGameDataLogin::DeviceUniqueId());
        EXPECT_EQ(body.Get("PlayerName").GetString(), c.sentName);
        // The two counts differ in type on the wire: the rank is a JSON integer, the kill count a
        // string.
        EXPECT_EQ(body.Get("PlayerRank").GetValueType(), core::JsonValueType::Integer);
        EXPECT_EQ(body.Get("PlayerRank").GetLong(), c.rank);
        EXPECT_EQ(body.Get("PlayerKillNum").GetValueType(), core::JsonValueType::String);
        EXPECT_EQ(body.Get("PlayerKillNum").GetString(), c.sentKills);
        EXPECT_EQ(r.body.find(kSalt), std::string::npos);
    }
    EXPECT_FALSE(log->Contains(engine::LogLevel::Warning, "leaderboard")) << Warnings();
}

TEST_F(LeaderboardTest, SettingsThatKeepWritesHome) {
    struct Case {
        const char* host;
        const char* port;
        const char* salt;
        const char* reason;
        engine::LogLevel level;
        const char* said;  // the one line about it
    };
    // An empty host turns traffic off and is logged at the plain level, while the other three are
    // warnings. Each row breaks one setting and keeps the others usable, so the reason can come
    // only from that one.
    const Case cases[] = {
        {"", "9966", "s", "not sent: no host", engine::LogLevel::Log, "no host is set"},
        {"http://x/", "9966", "s", "not sent: bad host", engine::LogLevel::Warning, "leaderboard_host"},
        {"127.0.0.1", "99999", "s", "not sent: bad port", engine::LogLevel::Warning, "leaderboard_port"},
        {"127.0.0.1", "9966", "", "not sent: no salt", engine::LogLevel::Warning,
         "leaderboard_salt is empty"},
    };
    for (const Case& c : cases) {
        // Cleared once per case and not per try, so the count below covers both tries.
        log->Clear();
        engine::Settings::Set(CommonFunction::kLeaderboardHostSetting, c.host);
        engine::Settings::Set(CommonFunction::kLeaderboardPortSetting, c.port);
        engine::Settings::Set(CommonFunction::kMd5SignSetting, c.salt);
        for (int i = 0; i < 2; ++i) {  // said once, however often it is tried
            LeaderboardWeb::OnUpdatePlayerRankData();
            // No frames are pumped: a write stopped by its settings reports its outcome before the
            // call returns.
            EXPECT_FALSE(outcomes.back().sent);
            EXPECT_EQ(outcomes.back().reason, c.reason);
        }
        size_t said = 0;
        for (const auto& line : log->Lines())
            if (line.text.find(c.said) != std::string::npos && line.level == c.level) ++said;
        EXPECT_EQ(said, 1u) << c.reason;
    }
    EXPECT_TRUE(server.ReceivedRequests().empty());
    // A salt of the wrong length still signs, and is warned about once.
    log->Clear();
    engine::Settings::Set(CommonFunction::kLeaderboardHostSetting, "127.0.0.1");
    engine::Settings::Set(CommonFunction::kLeaderboardPortSetting, std::to_string(server.port));
    // The server still checks against kSalt, so entries signed with these five characters are
    // delivered and then answered with "error".
    engine::Settings::Set(CommonFunction::kMd5SignSetting, "short");
    WriteRankEntry();
    WriteRankEntry();
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 3u);  // the length, then two "error" answers
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "not 46 characters"));
    ExpectNothingSecretLogged();
}

TEST_F(LeaderboardTest, FailingServersGiveOneWarningEachAndNoRetry) {
    // Port 1 on the loopback address: privileged, so no test server can be listening there
    // (an ephemeral port once closed may be taken again by a test running beside this one).
    const int closedPort = 1;
    testsupport::LoopbackServer bad{
        [](testsupport::LoopbackServer& s) { s.Answer(LeaderboardWeb::kRankEntryPath, 500, "oops"); }};
    testsupport::LoopbackServer erring{[](testsupport::LoopbackServer& s) {
        // The status is 200, so this case fails on its text alone, and that text is quoted in the
        // reason.
        s.Answer(LeaderboardWeb::kRankEntryPath, 200, "errorDeviceUniqueId");
    }};
    testsupport::LoopbackServer stalling{
        [](testsupport::LoopbackServer& s) { s.Slow(LeaderboardWeb::kRankEntryPath); }};
    struct Case {
        int port;
        const char* reason;
    };
    const Case cases[] = {
        {closedPort, "failed: refused"},
        {bad.port, "failed: status 500"},
        {erring.port, "failed: answered \"errorDeviceUniqueId\""},
        {stalling.port, "failed: no answer within 5 s"},
    };
    for (const Case& c : cases) {
        log->Clear();
        // The port changes between writes on a running client, so it has to be read anew for each
        // one.
        engine::Settings::Set(CommonFunction::kLeaderboardPortSetting, std::to_string(c.port));
        const data::LeaderboardOutcome o = WriteRankEntry();
        EXPECT_EQ(o.reason, c.reason);
        EXPECT_EQ(log->Count(engine::LogLevel::Warning), 1u) << c.reason << "\n" << Warnings();
        EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "rank entry write failed")) << c.reason;
        ExpectNothingSecretLogged();
        // Engine time, well past the 5-second limit, so a delayed retry would have had its chance
        // to start.
        Seconds(10);  // no second attempt follows
        EXPECT_EQ(LeaderboardWeb::InFlight(), 0);
    }
    stalling.Release();
    // Counted at the server after every case has run, so a retry that had already finished would
    // show up here too.
    EXPECT_EQ(bad.requests.load(), 1);
    // A refused write, then one the server takes: the second carries the current totals.
    engine::Settings::Set(CommonFunction::kLeaderboardPortSetting, std::to_string(closedPort));
    // The refused entry with rank 10 must not be queued and sent later. The fixture's server has
    // seen no request in this test so far, so the one it receives must hold 25.
    data::GameDataManager::SetPlayerRank(10);
    EXPECT_EQ(WriteRankEntry().reason, "failed: refused");
    engine::Settings::Set(CommonFunction::kLeaderboardPortSetting, std::to_string(server.port));
    data::GameDataManager::SetPlayerRank(25);
    EXPECT_EQ(WriteRankEntry().reason, "sent, status 200");
    auto received = server.ReceivedRequests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(core::JsonUtilityPlus::ToObject(received[0].body).Get("PlayerRank").GetLong(), 25);
}

TEST_F(LeaderboardTest, BoardReadsAreUnsignedAndGoWithoutASalt) {
    // The same empty salt stops a rank entry with "not sent: no salt"; a read has to go through
    // regardless.
    engine::Settings::Set(CommonFunction::kMd5SignSetting, "");
    bool got = false;
    data::LeaderboardBoard board;
    LeaderboardWeb::ReadBoard("1", [&](const data::LeaderboardBoard& b) {
        board = b;
        got = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return got; }));
    ASSERT_EQ(board.rows.size(), 1u);
    EXPECT_EQ(board.rows[0].name, "Ann");
    auto received = server.ReceivedRequests();
    ASSERT_EQ(received.size(), 1u);
    // A read names the device in a header, since it has no body to carry the id.
    EXPECT_EQ(received[0].Header("DeviceUniqueId"), data::MgrGameDataLogin::DeviceUniqueId());
    EXPECT_EQ(received[0].Header("SignatureVerify"), "");
    EXPECT_TRUE(received[0].body.empty());
}

TEST(LeaderboardBoardAnswer, AnyTextGivesOnlyWellTypedRows) {
    struct Case {
        std::string answer;
        size_t rows;
        std::optional<size_t> own;
    };
    // RankId is text here and a number in the Routes answer, and both are accepted. PlayerRank is
    // stricter: the case with "5" as text loses its row.
    const std::string good = R"({"RankId":"1","PlayerName":"A","PlayerRank":5,"DeviceUniqueId":"me"})";
    // One element more than the 100 rows that are kept. All carry the own id, so the own row is
    // the last one kept, at index 99.
    std::string hundredAndOne = "[";
    for (int i = 0; i < 101; ++i) hundredAndOne += (i ? "," : "") + good;
    hundredAndOne += "]";
    // Bad elements are skipped one by one and do not spoil the array: of the five in the mixed
    // case only the last is well typed, and its own index is 0 because indexes count kept rows.
    const Case cases[] = {
        {"error", 0, std::nullopt},
        {"errorDeviceUniqueId", 0, std::nullopt},
        {"not json at all", 0, std::nullopt},
        {R"({"RankId":1})", 0, std::nullopt},  // an object, not an array
        {"[]", 0, std::nullopt},
        {R"([1,"x",null,{"RankId":2,"PlayerName":3,"PlayerRank":1,"DeviceUniqueId":"b"},)" + good + "]", 1,
         0},
        {R"([{"RankId":1,"PlayerName":"A","PlayerRank":"5","DeviceUniqueId":"b"}])", 0, std::nullopt},
        {"[" + good + "," + good + "]", 2, 1},  // the later own element is the own row
        {hundredAndOne, 100, 99},
    };
    for (const Case& c : cases) {
        data::LeaderboardBoard b = LeaderboardWeb::ParseBoard(c.answer, "me");
        EXPECT_EQ(b.rows.size(), c.rows) << c.answer.substr(0, 60);
        EXPECT_EQ(b.own, c.own) << c.answer.substr(0, 60);
    }
}

TEST(LeaderboardBoardAnswer, NamesArePlainShortText) {
    struct Case {
        std::string in, out;
    };
    // Control characters are removed, not replaced by spaces, so "A\nB\tC" closes up to "ABC".
    // Long names are cut from 40 to 32 characters. In the fifth case the complete two-byte letter
    // stays and the lone lead byte after it goes.
    const Case cases[] = {
        {"Ann", "Ann"},
        {"A\nB\tC\x7F", "ABC"},
        {"<color=red>x</color>", "<color=red>x</color>"},  // shown as plain text, not markup
        {std::string(40, 'x'), std::string(32, 'x')},
        {"\xC3\xA9\xC3", "\xC3\xA9"},  // a cut sequence is dropped
        {"\xC2\x85"
         "ok",
         "ok"},  // a C1 control character
    };
    for (const Case& c : cases) EXPECT_EQ(LeaderboardWeb::PlainName(c.in), c.out) << c.in;
}

class RankFlagTest : public testsupport::EngineTest {};

TEST_F(RankFlagTest, FlagsStayPerIdAndTheStoreKeepsTheNewestThousand) {
    int draws = 0;
    // Odd draws give "DE" and even ones "FR", so a second draw for "first" would show as a changed
    // flag. The lambda refers to a local counter, which is why the source is reset at the end of
    // the test.
    CommonFunction::SetRandomCountrySource([&] { return ++draws % 2 ? "DE" : "FR"; });
    EXPECT_EQ(CommonFunction::GetOtherFlag("first"), "DE");
    EXPECT_EQ(CommonFunction::GetOtherFlag("first"), "DE");  // remembered, no new draw
    EXPECT_EQ(draws, 1);
    // With "first" already stored, these ids make one more than the limit, so exactly one entry
    // has to go.
    for (int i = 0; i < CommonFunction::kRankFlagMaxIds; ++i)
        CommonFunction::GetOtherFlag("id" + std::to_string(i));
    // The stored text is read directly, because asking GetOtherFlag for "first" again would draw a
    // new flag and store it.
    core::JsonValue store =
        core::JsonUtilityPlus::ToObject(engine::PlayerPrefs::GetString("RankFlagJson", ""));
    auto keys = store.GetKeys().value_or(std::vector<std::string>{});
    ASSERT_EQ(keys.size(), static_cast<size_t>(CommonFunction::kRankFlagMaxIds));
    EXPECT_FALSE(store.HasKey("first"));  // the oldest went first
    EXPECT_EQ(keys.back(), "id999");
    CommonFunction::SetRandomCountrySource(nullptr);
}

}  // namespace
