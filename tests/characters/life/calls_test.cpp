// The hero's remote calls with what a caller may send: state pairs and counter arrays that
// name no state, motions and positions that are not finite, levels out of range, health set
// below zero, score credits near the int limits; the ten synchronised values; areas and the
// charge threshold.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "HeroFixture.h"
#include "net/NetworkStream.h"
#include "net/NetworkView.h"

namespace {

using characters::PlayerCtrl;
using characters::PlayerState;

// Sends calls to one local hero through its network view, or straight to its methods, and reads
// the hero's fields afterwards. The tests read results right after SendRpc without running a
// frame, so they rely on the offline room delivering a call to RpcTarget::All before SendRpc
// returns.
class CallsTest : public herotest::HeroTest {
protected:
    // The order matters: the base opens the room, the hero is made in it, and the view is fetched
    // once set-up is done.
    void SetUp() override {
        HeroTest::SetUp();
        hero = Hero("player-1", false);
        SetUpAll();
        view = net::NetworkView::Get(hero->gameObject());
        ASSERT_NE(view, nullptr);
    }
    PlayerCtrl* hero = nullptr;
    net::NetworkView* view = nullptr;
};

TEST_F(CallsTest, StateCallsThatNameNoStateAreDroppedWhole) {
    struct Case {
        const char* name;
        net::IntGrid pairs;
        bool applied;
    };
    // A pair is a counter index and its new value: {0, 1} sets Normal to 1 and {20, 0} sets Vacuum
    // to 0. With 40 counters the valid indexes are 0 to 39. The second case starts with a valid
    // pair, so it shows that one bad pair discards the good ones too.
    const Case cases[] = {
        {"the timer buff's pairs", {{0, 1}, {20, 0}}, true},
        {"an index past the counters", {{0, 1}, {40, 7}}, false},
        {"a negative index", {{-1, 7}}, false},
        {"a pair of three", {{4, 1, 9}}, false},
        {"an empty pair", {{}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case writes a 3, so a counter that was touched stands out.
        hero->playerStateNum().fill(3);
        view->SendRpc(PlayerCtrl::Method_RPC_ChangeTargetState, net::RpcTarget::All, c.pairs);
        EXPECT_EQ(hero->StateCount(PlayerState::Normal), c.applied ? 1 : 3);
        EXPECT_EQ(hero->StateCount(PlayerState::Vacuum), c.applied ? 0 : 3);
        EXPECT_EQ(hero->playerStateNum()[39], 3);
    }
    // Only an array of exactly 40 counters is accepted; 39 and 41 sit on either side. Copying just
    // the part that fits would turn Normal into 1.
    for (size_t n : {size_t{0}, size_t{39}, size_t{41}, size_t{1000}}) {
        hero->playerStateNum().fill(3);
        view->SendRpc(PlayerCtrl::Method_RPC_RefreshStateUI, net::RpcTarget::All, std::vector<int32_t>(n, 1));
        EXPECT_EQ(hero->StateCount(PlayerState::Normal), 3) << n << " counters";
    }
    view->SendRpc(PlayerCtrl::Method_RPC_RefreshStateUI, net::RpcTarget::All, std::vector<int32_t>(40, 1));
    EXPECT_EQ(hero->StateCount(PlayerState::Freeze), 1);
}

TEST_F(CallsTest, MotionsAndPositionsThatAreNotFiniteAreDropped) {
    const engine::Vec3 at = hero->transform().position();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A NaN that reached the position would stay there, since adding any later motion to it gives
    // NaN again.
    view->SendRpc(PlayerCtrl::Method_RPC_ConstraintMove, net::RpcTarget::All, engine::Vec3(nan, 0.0f, 0.0f));
    view->SendRpc(PlayerCtrl::Method_RPC_ChangePos, net::RpcTarget::All, engine::Vec3(0.0f, inf, 0.0f), true);
    EXPECT_EQ(hero->transform().position(), at);
    // A finite motion still goes through, so the calls above were dropped for their values and not
    // because the hero cannot move.
    view->SendRpc(PlayerCtrl::Method_RPC_ConstraintMove, net::RpcTarget::All, engine::Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(hero->transform().position().x, at.x + 1.0f, 1e-4f);
}

TEST_F(CallsTest, HealthAndLevelsStayWithinTheirBounds) {
    const int max = hero->ppData()->playerMaxHealth;
    // The healing checks come before the death below, because a dead hero takes no healing.
    view->SendRpc(PlayerCtrl::Method_RPC_AddHP, net::RpcTarget::All, int32_t{1000000}, std::string("0"));
    EXPECT_EQ(hero->health, max);
    view->SendRpc(PlayerCtrl::Method_RPC_HealthChange, net::RpcTarget::All, int32_t{INT32_MAX},
                  std::string("0"));
    EXPECT_EQ(hero->health, max);
    // Level 99 is not stored as sent but brought down to 5.
    view->SendRpc(PlayerCtrl::Method_RPC_RefreshLevel, net::RpcTarget::All, int32_t{99});
    EXPECT_EQ(hero->ppData()->Level, 5);
    EXPECT_FLOAT_EQ(hero->InitPressTime, 5.0f);
    // A negative health is a death, not a living hero that no hit can reach.
    view->SendRpc(PlayerCtrl::Method_RPC_HealthChange, net::RpcTarget::All, int32_t{-50}, std::string("0"));
    EXPECT_EQ(hero->health, 0);
    EXPECT_TRUE(hero->HasDead());
    view->SendRpc(PlayerCtrl::Method_RPC_AddHP, net::RpcTarget::All, int32_t{10}, std::string("0"));
    EXPECT_EQ(hero->health, 0) << "a dead hero is not healed";
}

TEST_F(CallsTest, ScoreCreditsNearTheLimitsDoNotOverflow) {
    hero->SetPpDataScoreStr(std::to_string(INT32_MAX) + "@0@0");
    hero->playerScore = INT32_MAX;
    // Adding INT32_MAX to itself gives 4,294,967,294, which does not fit an int and would come out
    // as -2 if it wrapped. Both the score string and playerScore must stay at 2,147,483,647.
    hero->AddScoreToPlayer({INT32_MAX, 0, 0, INT32_MAX});
    EXPECT_EQ(hero->ppDataScoreStr(), std::to_string(INT32_MAX) + "@0@0");
    EXPECT_EQ(hero->playerScore, INT32_MAX);
}

TEST_F(CallsTest, TheTenSynchronisedValuesRoundTrip) {
    // The numbers differ from one another, so two values read in the wrong order would fail the
    // comparison.
    hero->health = 77;
    hero->playerExp = 5;
    hero->playerScore = 12;
    hero->playerLevel = 3;
    hero->playerCrystalNum = 4;
    hero->playerPing = 9;
    hero->SetPpDataScoreStr("2@0@1");
    net::NetworkStream out(true);
    hero->OnNetworkSerializeView(out, net::RpcInfo{});
    EXPECT_EQ(out.Count(), 10u);
    // The copy starts as a robot with another id, so the owner and robot checks pass only if those
    // two values travel in the stream as well.
    PlayerCtrl* copy = Hero("999999999", true);
    SetUpAll();
    net::NetworkStream in = net::NetworkStream::ReaderOf(out);
    copy->OnNetworkSerializeView(in, net::RpcInfo{});
    EXPECT_EQ(copy->OwnerID(), "player-1");
    EXPECT_FALSE(copy->isRobot());
    EXPECT_EQ(copy->health, 77);
    EXPECT_EQ(copy->playerScore, 12);
    EXPECT_EQ(copy->playerLevel, 3);
    EXPECT_EQ(copy->playerCrystalNum, 4);
    EXPECT_EQ(copy->ppDataScoreStr(), "2@0@1");
    EXPECT_EQ(copy->playerPing, 9);
}

TEST_F(CallsTest, AreasCountEachEntryAndTheChargeCountsPastItsThreshold) {
    hero->PlayerChangeArea("3", true);
    hero->PlayerChangeArea("3", true);
    // Two entries and one exit leave a single "3": leaving removes one entry, not each entry with
    // that name.
    hero->PlayerChangeArea("3", false);
    EXPECT_EQ(hero->AreaNumberList, (std::vector<std::string>{"3"}));
    struct Case {
        float init, press, truly;
    };
    // The result is press minus 0.35, but only once press reaches init plus 0.35; before that it
    // is 0. With init 1.25 the mark is 1.6, so 1.5 gives 0 and 1.6 gives 1.25.
    for (const Case& c : {Case{0.0f, 0.34f, 0.0f}, Case{0.0f, 0.35f, 0.0f}, Case{0.0f, 0.36f, 0.01f},
                          Case{1.25f, 1.5f, 0.0f}, Case{1.25f, 1.6f, 1.25f}}) {
        hero->InitPressTime = c.init;
        hero->PressTime = c.press;
        // Differences such as 0.36 - 0.35 are not exact in floats, hence the tolerance.
        EXPECT_NEAR(hero->TrullyPressTime(), c.truly, 1e-4f) << c.init << " " << c.press;
    }
}

}  // namespace
