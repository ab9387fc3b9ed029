// The platform bridge: retention days across years, and the reachability watch in the lobby
// and in a match.

#include "data/platform/Android2Vessa.h"

#include "support/EngineFixture.h"

#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Settings.h"
#include "engine/ui/UiRegistry.h"
#include "engine/sdk/PlatformSdk.h"

#include <gtest/gtest.h>

using data::Android2Vessa;

namespace {

class BridgeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUiComponents();
        engine::Settings::Set(engine::Settings::kPlatform, "android");
    }
    void TearDown() override {
        Android2Vessa::hooks = {};
        engine::Settings::Reset();
        EngineTest::TearDown();
    }
    Android2Vessa* MakeBridge() {
        auto* bridge = engine::GameObject::Create("Android2Vessa")->AddComponent<Android2Vessa>();
        Frames(1);
        return bridge;
    }
    // 2025-12-31 + `days`, at noon UTC (the clock's zone is UTC).
    void SetDay(int days) { E().clock().SetSimulated((int64_t{1767182400} + days * 86400LL) * 1000); }
    size_t Retention(const char* name) {
        size_t n = 0;
        for (const auto& call : engine::PlatformSdk::Get().recorder().CallsOf("social"))
            if (call.detail == name) ++n;
        return n;
    }
};

TEST(BridgeRetention, DaysAreRealDaysAcrossYears) {
    struct Case {
        int first, day, days;
    };
    const Case cases[] = {
        {2026001, 2026002, 1},  // the next day
        {2026010, 2026016, 6},  // the sixth day after
        {2025365, 2026001, 1},  // 31 December, then 1 January
        {2024366, 2025001, 1},  // a leap year's last day
        {2025360, 2026002, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(Android2Vessa::RetentionDays(c.first, c.day), c.days) << c.first;
}

TEST_F(BridgeTest, RetentionEventsOnTheFirstStartOfADay) {
    struct Case {
        int day;  // days after 31 December 2025
        const char* event;
    };
    SetDay(0);
    MakeBridge();  // first start ever: both keys are today, nothing is sent
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Android2Vessa::kFirstDayKey, 0), 2025365);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Android2Vessa::kLastDayKey, 0), 2025365);
    EXPECT_EQ(Retention("fb_r2") + Retention("fb_r3") + Retention("fb_r7"), 0u);
    const Case cases[] = {{1, "fb_r2"}, {1, nullptr}, {2, "fb_r3"}, {6, "fb_r7"}};
    size_t sent = 0;
    for (const Case& c : cases) {
        engine::Destroy(&Android2Vessa::instance()->gameObject());
        Frames(1);
        SetDay(c.day);
        MakeBridge();
        if (c.event) {
            EXPECT_EQ(Retention(c.event), 1u) << c.day;
        }
        sent += c.event ? 1 : 0;
        EXPECT_EQ(Retention("fb_r2") + Retention("fb_r3") + Retention("fb_r7"), sent) << c.day;
    }
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Android2Vessa::kLastDayKey, 0), 2026006);  // the key keeps its form
}

TEST_F(BridgeTest, LostConnectionShowsTheHintAndEndsAMatch) {
    struct Case {
        bool inMatch;
        int roomType;
        bool handsOver;
    };
    const Case cases[] = {
        {false, 9, false},  // the lobby: the hint only
        {true, 9, true},    // a lava rank match: the ranking, then the lobby
        {true, 8, true},    // a season match hands over its ranking too
        {true, 10, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> calls;
        Android2Vessa::hooks.battleManagerExists = [&] { return c.inMatch; };
        Android2Vessa::hooks.roomType = [&] { return c.roomType; };
        Android2Vessa::hooks.forceOutRoom = [&] { calls.push_back("ForceOutRoom"); };
        Android2Vessa::hooks.leaveRoom = [&] { calls.push_back("LeaveRoom"); };
        Android2Vessa* bridge = Android2Vessa::instance() ? Android2Vessa::instance() : MakeBridge();
        engine::Settings::Set(engine::Settings::kReachability, "none");
        Frames(Android2Vessa::kReachabilityFrames + 1);
        EXPECT_TRUE(bridge->OfflineHintShown());
        std::vector<std::string> expected;
        if (c.handsOver) expected = {"ForceOutRoom", "LeaveRoom"};
        EXPECT_EQ(calls, expected) << c.roomType << " " << c.inMatch;
        Frames(Android2Vessa::kReachabilityFrames * 2);  // acted on once
        EXPECT_EQ(calls, expected);
        engine::Settings::Set(engine::Settings::kReachability, "carrier");
        Frames(Android2Vessa::kReachabilityFrames + 1);
        EXPECT_FALSE(bridge->OfflineHintShown());
    }
}

TEST_F(BridgeTest, BackKeyTogglesTheHintAndTheConnectingOverlayComesAndGoes) {
    Android2Vessa* bridge = MakeBridge();
    for (bool shown : {true, false}) {
        engine::Application::PressBack();
        Frames(2);
        EXPECT_EQ(bridge->EscHintShown(), shown);
    }
    bridge->OpenConnectingWnd();
    bridge->OpenConnectingWnd();  // one overlay at most
    EXPECT_TRUE(bridge->ConnectingShown());
    bridge->CloseConnectingWnd();
    EXPECT_FALSE(bridge->ConnectingShown());
}

}  // namespace
