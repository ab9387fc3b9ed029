// One seeded lava rank match from the battle button back to the lobby, every revive offer
// taken with the stand-in video: the digest of its final state (the ranked list with ranks
// and elimination times, the profile's energy) must not change across runs and build types.
//
// When a change to the match is meant to change the result, run this test, check the printed
// state by eye, and replace kDigest with the digest it reports.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "LavaFixture.h"
#include "support/Digest.h"
#include "data/profile/GameDataManager.h"
#include "engine/GameObject.h"
#include "hud/WndReborn.h"
#include "match/LaunchData.h"
#include "match/LaunchHooks.h"
#include "net/Network.h"

namespace {

constexpr const char* kDigest = "18c6776acf9b31d9";

using testsupport::Fnv1a;

class WholeMatchTest : public lavatest::LavaTest {};

TEST_F(WholeMatchTest, ASeededLavaRankMatchEndsInTheSameState) {
    std::vector<match::PlayerPrivateData> results;
    bool shown = false;
    match::LaunchHooks::Get().openResults = [&](match::RoomType,
                                                const std::vector<match::PlayerPrivateData>& list) {
        results = list;
        shown = true;
    };
    const int energyBefore = match::LaunchData::Energy();
    L().GameStartButton(match::RoomType::LavaRank);
    std::vector<double> eliminatedAt;
    std::string local;
    double goAt = -1.0;
    size_t deaths = 0;
    for (int frame = 0; frame < 60 * 400 && !shown; ++frame) {
        Frames(1);
        battle::GameMode_WarlockBattle* mode = Mode();
        if (!mode) continue;
        // The robots' rules stay off: they would outlive the last sinking, and without the
        // weapon skills nothing ends the match then. The lava alone decides it here.
        for (characters::PlayerCtrl* h : Heroes()) h->TestAI = h->isRobot();
        if (local.empty() && characters::PlayerCtrl::LocalPlayerInstance()) local = LocalId();
        if (goAt < 0.0 && mode->ModeState1() == battle::ModeState::Start) goAt = E().time().time;
        for (; deaths < mode->AllDeathData().size(); ++deaths) eliminatedAt.push_back(E().time().time - goAt);
        if (hud::WndReborn* w = hud::WndReborn::Instance(); w && w->gameObject().activeInHierarchy() &&
                                                            w->RebornButtonShown() &&
                                                            w->CountDown() == w->initSec)
            w->OnRebornForAds();
    }
    ASSERT_TRUE(shown) << "the match did not come back to the lobby";
    ASSERT_FALSE(results.empty());
    ASSERT_EQ(eliminatedAt.size(), results.size());
    std::string state;
    bool hasLocal = false;
    for (size_t i = 0; i < results.size(); ++i) {
        const auto& r = results[i];
        hasLocal = hasLocal || r.PlayerID == local;
        EXPECT_EQ(r.Rank, i + 1 == results.size() && r.Rank == 1 ? 1 : 10 - static_cast<int>(i));
        char line[128];
        std::snprintf(line, sizeof line, "%d %s %.3f\n", r.Rank, r.PlayerID.c_str(), eliminatedAt[i]);
        state += line;
    }
    EXPECT_TRUE(hasLocal);
    state +=
        "energy " + std::to_string(energyBefore) + " " + std::to_string(match::LaunchData::Energy()) + "\n";
    EXPECT_EQ(Fnv1a(state), kDigest) << state;
}

}  // namespace
