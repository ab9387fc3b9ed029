// Energy: spending, adding, recovery by the second and by time away, and the refresh message.

#include <gtest/gtest.h>

#include <any>

#include "core/events/MgrBroadCast.h"
#include "core/util/CommonFunction.h"
#include "data/DataFixture.h"
#include "data/profile/EnergySystem.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"

namespace {

using data::EnergySystem;

// Counts openings of the energy window. It stands outside the fixture so that the opener lambda
// needs no capture; SetUp puts it back to 0 for each test.
int windowOpened = 0;

// Runs the energy component against stored preferences and a clock the test can move. The opener
// and the message handler are static registrations that outlive a test, so SetUp installs them and
// TearDown takes them out.
class EnergyTest : public datatest::DataTest {
protected:
    void SetUp() override {
        datatest::DataTest::SetUp();
        windowOpened = 0;
        EnergySystem::SetEnergyWindowOpener([] { ++windowOpened; });
        // Drops a handler left from before, so that messages counts each refresh once.
        core::MgrBroadCast::UnReginBroadCast(core::BroadCastType::UIRefreshEnergy);
        // The handler captures this, so it must be unregistered before the fixture object dies;
        // TearDown does that.
        core::MgrBroadCast::ReginBroadCast(core::BroadCastType::UIRefreshEnergy, [this](
                                                                                     const core::
                                                                                         BroadCastArgs& a) {
            // The message carries three ints: seconds to the next point, energy now and the
            // maximum. any_cast throws if a sender packs another type.
            last = {std::any_cast<int>(a.at(0)), std::any_cast<int>(a.at(1)), std::any_cast<int>(a.at(2))};
            ++messages;
        });
    }
    void TearDown() override {
        core::MgrBroadCast::UnReginBroadCast(core::BroadCastType::UIRefreshEnergy);
        EnergySystem::SetEnergyWindowOpener(nullptr);
        datatest::DataTest::TearDown();
    }
    // Stores the energy before the component exists, because the component reads it when it
    // starts. Saving the leaving time as now keeps start-up from adding recovery for time away.
    EnergySystem& Make(int energy) {
        engine::PlayerPrefs::SetInt(EnergySystem::kEnergyKey, energy);
        core::CommonFunction::SaveOutGameTime();
        engine::GameObject* go = engine::GameObject::Create("EnergySystem");
        EnergySystem* energySystem = go->AddComponent<EnergySystem>();
        Frames(1);  // start: one step at once
        // Messages sent by the start itself are not part of what a test counts.
        messages = 0;
        return *energySystem;
    }
    std::array<int, 3> last{};
    int messages = 0;
};

TEST_F(EnergyTest, AnEmptyStoreIsFull) {
    EXPECT_EQ(EnergySystem::Energy(), 40);
}

TEST_F(EnergyTest, CastAndAdd) {
    EnergySystem& energy = Make(5);
    EXPECT_EQ(EnergySystem::Ins(), &energy);
    EXPECT_TRUE(energy.Cast(5));
    EXPECT_EQ(energy.nowEnergy, 0);
    EXPECT_EQ(EnergySystem::Energy(), 0);
    // The start step may already have moved the counter, so the expected seconds left are derived
    // from it, not written as 360.
    EXPECT_EQ(last, (std::array<int, 3>{360 - energy.counter, 0, 40}));
    // With 0 left a cost of 5 is refused: nothing is taken and the window opens once.
    EXPECT_FALSE(energy.Cast(5));
    EXPECT_EQ(windowOpened, 1);
    EXPECT_EQ(energy.nowEnergy, 0);
    // A cost given back (a match that did not start) and an overflowing purchase.
    energy.Add(5);
    EXPECT_EQ(energy.nowEnergy, 5);
    energy.Add(100);
    EXPECT_EQ(energy.nowEnergy, 40);
    EXPECT_EQ(EnergySystem::Energy(), 40);
    // A negative amount does not work as a way to spend; the energy stays at 40.
    energy.Add(-10);
    EXPECT_EQ(energy.nowEnergy, 40);
}

TEST_F(EnergyTest, RecoveryByTheSecond) {
    EnergySystem& energy = Make(40);
    Seconds(1.0);
    EXPECT_EQ(energy.counter, 0);  // full: no count
    EXPECT_EQ(last, (std::array<int, 3>{360, 40, 40}));
    ASSERT_TRUE(energy.Cast(5));
    // One point takes 360 seconds: after 359 the energy is still 35, and the next second makes it
    // 36 and restarts the count.
    Seconds(359.0);
    EXPECT_EQ(energy.nowEnergy, 35);
    Seconds(1.0);
    EXPECT_EQ(energy.nowEnergy, 36);
    EXPECT_EQ(energy.counter, 0);
    EXPECT_GE(messages, 360);
}

TEST_F(EnergyTest, TimeAwayCountsByTheWallClock) {
    // Time away joins the running count and is divided by 360. 0 + 1000 gives 2 points and 280
    // left over; 10 + 700 gives 1 point and 350. The huge gap stops at 40 with the count at 0.
    const struct {
        int energy, counter, away, energyAfter, counterAfter;
    } cases[] = {
        {10, 0, 1000, 12, 280},
        {39, 10, 700, 40, 350},
        {10, 0, 0, 10, 0},
        {0, 0, 1000000000, 40, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        EnergySystem& energy = Make(c.energy);
        // Overwrites what the start step left, so that each case begins from an exact count.
        energy.counter = c.counter;
        const int64_t out = core::CommonFunction::NowUnixSeconds();
        E().clock().Jump(c.away);
        energy.CountTimeAway(out, core::CommonFunction::NowUnixSeconds());
        EXPECT_EQ(energy.nowEnergy, c.energyAfter);
        EXPECT_EQ(energy.counter, c.counterAfter);
        // The old component goes, and a frame passes, before the next round makes another.
        engine::Destroy(&energy.gameObject());
        Frames(1);
    }
}

TEST_F(EnergyTest, BackgroundTimeCountsOnReturn) {
    EnergySystem& energy = Make(10);
    engine::Application::Pause();
    // The leaving time is stamped during the pause, so the 1000 seconds until the return are
    // counted from here: 2 points.
    core::CommonFunction::SaveOutGameTime();
    engine::Application::Resume(1000.0);
    Frames(1);
    EXPECT_EQ(energy.nowEnergy, 12);
}

TEST_F(EnergyTest, AClockSetBackwardsGivesNothingAndNothingTwice) {
    EnergySystem& energy = Make(10);
    const int counter = energy.counter;
    const int64_t t0 = core::CommonFunction::NowUnixSeconds();
    energy.CountTimeAway(t0 + 5000, t0);  // the clock went back behind the last quit
    EXPECT_EQ(energy.nowEnergy, 10);
    EXPECT_EQ(energy.counter, counter);
    // An hour away counts once ...
    E().clock().Jump(3600);
    energy.CountTimeAway(t0, core::CommonFunction::NowUnixSeconds());
    EXPECT_EQ(energy.nowEnergy, 20);
    // ... and setting the clock back an hour and forward again gives it no second time.
    E().clock().Jump(-3600);
    // The arguments alone span 3600 seconds, worth 10 points, so the component has to remember up
    // to which moment it has already counted.
    energy.CountTimeAway(t0 - 3600, core::CommonFunction::NowUnixSeconds());
    E().clock().Jump(3600);
    energy.CountTimeAway(t0, core::CommonFunction::NowUnixSeconds());
    EXPECT_EQ(energy.nowEnergy, 20);
}

TEST_F(EnergyTest, StartUpCountsTheTimeSinceTheLastQuit) {
    engine::PlayerPrefs::SetInt(EnergySystem::kEnergyKey, 10);
    // Make would stamp the leaving time as now, so this test writes it itself, as Unix seconds in
    // text. 720 seconds are 2 points, from 10 to 12.
    engine::PlayerPrefs::SetString(core::CommonFunction::kOutGameTimeKey,
                                   std::to_string(core::CommonFunction::NowUnixSeconds() - 720));
    engine::GameObject* go = engine::GameObject::Create("EnergySystem");
    EnergySystem* energy = go->AddComponent<EnergySystem>();
    Frames(1);
    EXPECT_EQ(energy->nowEnergy, 12);
}

}  // namespace
