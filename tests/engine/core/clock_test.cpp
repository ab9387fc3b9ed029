/*
 * Checks calendar conversion and how wall time, real time and game time move apart. Conversions
 * are tested as pure functions on edge dates; the other tests advance the engine by frames, a
 * background gap or one long tick, then compare the clocks. Readings taken before a gap serve as
 * the baseline for it.
 */
#include "support/EngineFixture.h"

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

using namespace engine;

class ClockTest : public testsupport::EngineTest {};

TEST_F(ClockTest, CalendarConversionsAcrossEdges) {
    struct Case {
        int64_t unixMs;
        int y, mo, d, h, mi, s, dow;
    };
    // Weekdays count from Sunday as 0, so 1 January 1970, a Thursday, gives 4. The negative row
    // needs rounding down: one second before the epoch is 23:59:59 of the previous day.
    const Case cases[] = {
        {0, 1970, 1, 1, 0, 0, 0, 4},
        {951782400000LL, 2000, 2, 29, 0, 0, 0, 2},      // leap day
        {2147483648000LL, 2038, 1, 19, 3, 14, 8, 2},    // past the 32-bit second limit
        {-1000, 1969, 12, 31, 23, 59, 59, 3},
        {1798761599999LL, 2026, 12, 31, 23, 59, 59, 4},
    };
    for (const Case& c : cases) {
        LocalDateTime t = Clock::FromUnixMs(c.unixMs);
        EXPECT_EQ(t.year, c.y) << c.unixMs;
        EXPECT_EQ(t.month, c.mo) << c.unixMs;
        EXPECT_EQ(t.day, c.d) << c.unixMs;
        EXPECT_EQ(t.hour, c.h) << c.unixMs;
        EXPECT_EQ(t.minute, c.mi) << c.unixMs;
        EXPECT_EQ(t.second, c.s) << c.unixMs;
        EXPECT_EQ(t.dayOfWeek, c.dow) << c.unixMs;
        // The way back must be exact to the millisecond: the last row ends in 999, which the
        // fields compared above don't show.
        EXPECT_EQ(Clock::ToUnixMs(t), c.unixMs);
    }
}

TEST_F(ClockTest, SimulatedClockFollowsFramesAndTimeZone) {
    Clock& c = E().clock();
    c.SetSimulated(2147483647000LL);  // one second before the 32-bit rollover
    Seconds(2.0);
    EXPECT_EQ(c.UnixSeconds(), 2147483649LL);
    EXPECT_EQ(c.UtcNowTicks(), Clock::kTicksAt1970 + c.UtcNowMs() * Clock::kTicksPerMs);

    c.SetSimulated(Clock::ToUnixMs({2026, 12, 25, 20, 30, 0, 0}));
    c.SetTimeZoneOffsetMinutes(8 * 60);  // UTC+8: already the 26th
    // 20:30 UTC plus 8 hours is 04:30 the next day; minus 5 hours it is 15:30 on the same day.
    EXPECT_EQ(c.LocalNow().day, 26);
    EXPECT_EQ(c.LocalNow().hour, 4);
    c.SetTimeZoneOffsetMinutes(-5 * 60);
    EXPECT_EQ(c.LocalNow().day, 25);
    EXPECT_EQ(c.LocalNow().hour, 15);
}

TEST_F(ClockTest, BackgroundGapMovesWallAndRealTimeButNotGameTime) {
    struct W : Component {
        bool real = false, game = false;
        Routine Real() {
            co_await WaitForSecondsRealtime(10.0f);
            real = true;
        }
        Routine Game() {
            co_await WaitForSeconds(10.0f);
            game = true;
        }
    };
    auto* w = GameObject::Create("W")->AddComponent<W>();
    w->StartCoroutine(w->Real());
    w->StartCoroutine(w->Game());
    const int64_t wallBefore = E().clock().UtcNowMs();
    const float gameBefore = Time::time();
    E().SimulateBackground(60.0);
    // The coroutines need a frame to resume. The 60 second gap covers the 10 second realtime wait,
    // while the game wait has advanced by only this frame.
    Frames(1);
    EXPECT_TRUE(w->real);
    EXPECT_FALSE(w->game);
    EXPECT_GE(E().clock().UtcNowMs() - wallBefore, 60000);
    EXPECT_LT(Time::time() - gameBefore, 0.1f);
    EXPECT_GE(Time::realtimeSinceStartup(), 60.0f);
}

TEST_F(ClockTest, LongStallIsCappedForGameTimeAndPhysics) {
    E().Tick(5.0);
    // Game time takes only the capped step, while real time below keeps all five seconds.
    EXPECT_NEAR(Time::deltaTime(), Time::kMaximumDeltaTime, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 5.0f, 1e-4);
}
