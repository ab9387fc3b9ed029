// The POST and GET routines against a loopback server on an ephemeral port, with the frame
// loop running; the MD5 signature helper, the salt setting and the small clock and bit helpers.

#include "core/util/CommonFunction.h"

#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/RoutineScheduler.h"
#include "engine/Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using core::CommonFunction;

namespace {

// The routes these tests use.
void AddRoutes(testsupport::LoopbackServer& s) {
    s.Answer("/ok", 200, "[{\"RankId\":1}]");
    s.Answer("/error", 200, "error");
    s.Answer("/empty", 200, "");
    s.Answer("/missing", 404, "not here");
    s.Answer("/broken", 500, "oops");
    s.Echo("/echo");
    s.Slow("/slow");
}


class Host : public engine::Component {};

class WebFunctionsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = engine::GameObject::Create("MgrNewMain")->AddComponent<Host>();
    }
    // Runs frames until `done` holds; a generous bound on real time for the loopback reply.
    bool PumpUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            E().Tick(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Runs the routine on the host to its end; every callback text is collected.
    void RunToEnd(engine::Routine routine) {
        engine::RoutineHandle handle = host->StartCoroutine(std::move(routine));
        ASSERT_TRUE(PumpUntil([&] { return !E().routines().IsRunning(handle); }));
    }
    CommonFunction::WebCallback Collect() {
        return [this](const std::string& text) { answers.push_back(text); };
    }
    static CommonFunction::WebHeaders JsonHeaders() {
        return {{"Content-Type", "application/json"}, {"charset", "utf-8"}, {"SignatureVerify", "ABC"}};
    }

    testsupport::LoopbackServer server{AddRoutes};
    Host* host = nullptr;
    std::vector<std::string> answers;
};

TEST_F(WebFunctionsTest, PostCallsBackOnlyForA200WithTextAndGetAlwaysOnce) {
    struct Case {
        const char* path;
        std::optional<std::string> post;  // what Post hands back, if anything
        std::string get;                  // what Get hands back
    };
    const Case cases[] = {
        {"/ok", "[{\"RankId\":1}]", "[{\"RankId\":1}]"},
        {"/error", "error", "error"},  // the caller decides what "error" means
        {"/empty", std::nullopt, ""},
        {"/missing", std::nullopt, ""},
        {"/broken", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        answers.clear();
        RunToEnd(CommonFunction::Post(server.Url(c.path), {}, JsonHeaders(), Collect()));
        if (c.post) {
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0], *c.post);
        } else {
            EXPECT_TRUE(answers.empty());
        }
        answers.clear();
        RunToEnd(CommonFunction::Get(server.Url(c.path), {}, {}, Collect()));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], c.get);
    }
    // Without a callback the request still goes and the routine ends quietly.
    RunToEnd(CommonFunction::Post(server.Url("/ok"), {}, JsonHeaders(), {}));
}

TEST_F(WebFunctionsTest, PostSendsBodyAndHeadersAndAnswersOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    std::thread::id callbackThread;
    const std::string body = R"({"PlayerName":"é"})";
    RunToEnd(CommonFunction::Post(server.Url("/echo"), std::vector<uint8_t>(body.begin(), body.end()),
                                  JsonHeaders(), [&](const std::string& text) {
                                      callbackThread = std::this_thread::get_id();
                                      answers.push_back(text);
                                  }));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "POST|" + body + "|application/json|utf-8|ABC");
    EXPECT_EQ(callbackThread, mainThread);

    // No body at all: the reads send none.
    answers.clear();
    RunToEnd(CommonFunction::Post(server.Url("/echo"), {}, JsonHeaders(), Collect()));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "POST||application/json|utf-8|ABC");
}

TEST_F(WebFunctionsTest, NoAnswerEndsPostSilentlyAndGetWithTheEmptyText) {
    const std::string url = server.Url("/ok");
    server.Stop();  // the port now refuses
    RunToEnd(CommonFunction::Post(url, {}, JsonHeaders(), Collect()));
    EXPECT_TRUE(answers.empty());
    RunToEnd(CommonFunction::Get(url, {}, {}, Collect()));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "");
}

TEST_F(WebFunctionsTest, GetGivesUpOnASlowServerAfterItsTimeOut) {
    const auto start = std::chrono::steady_clock::now();
    RunToEnd(CommonFunction::Get(server.Url("/slow"), {}, {}, Collect()));
    server.Release();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "");
    // The 1 s time-out, not the server's 10 s hold, ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
}

TEST_F(WebFunctionsTest, RequestOfADestroyedComponentCallsNothingBack) {
    host->StartCoroutine(CommonFunction::Post(server.Url("/slow"), {}, JsonHeaders(), Collect()));
    engine::Destroy(&host->gameObject());
    Frames(1);
    server.Release();
    Frames(120);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(E().routines().RunningCount(), 0u);
}

TEST(WebSignatures, UserMd5IsUpperCaseHexOfTheUtf8Bytes) {
    struct Case {
        const char* text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"\xC3\xA9", "66DDCD97CFDEABB2F6FB8A999B4BC76F"},  // e with an acute accent
    };
    for (const Case& c : cases) EXPECT_EQ(CommonFunction::UserMd5(c.text), c.digest) << '"' << c.text << '"';
}

TEST(WebSignatures, SaltComesFromASecretSetting) {
    const std::string salt(46, 'k');
    engine::Settings::Set(CommonFunction::kMd5SignSetting, salt);
    EXPECT_EQ(CommonFunction::md5Sign(), salt);
    EXPECT_TRUE(engine::Settings::IsSecret(CommonFunction::kMd5SignSetting));
    EXPECT_EQ(engine::Settings::Describe().find(salt), std::string::npos);
    engine::Settings::Unset(CommonFunction::kMd5SignSetting);
    EXPECT_EQ(CommonFunction::md5Sign(), "");
}

TEST(WebSignatures, SwapEndianReversesTheLowFourBytes) {
    struct Case {
        uint64_t x;
        uint32_t swapped;
    };
    const Case cases[] = {
        {1u, 16777216u},
        {0xFFFFFFFF00000001ull, 16777216u},  // the high half is dropped
        {0x12345678u, 0x78563412u},
        {0u, 0u},
    };
    for (const Case& c : cases) EXPECT_EQ(CommonFunction::swapEndian(c.x), c.swapped) << c.x;
    EXPECT_EQ(CommonFunction::getWebTime(), 0);
}

class WebDateTest : public testsupport::EngineTest {};

TEST_F(WebDateTest, WebDateIsTodaysLocalDate) {
    // 2026-03-04 20:30:00 UTC: still the 4th in UTC, already the 5th at UTC+8.
    E().clock().SetSimulated(int64_t{1772656200} * 1000);
    E().clock().SetTimeZoneOffsetMinutes(0);
    EXPECT_EQ(CommonFunction::getWebDate(), 20260304);
    E().clock().SetTimeZoneOffsetMinutes(8 * 60);
    EXPECT_EQ(CommonFunction::getWebDate(), 20260305);
}

}  // namespace
