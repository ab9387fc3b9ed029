// Eliminations of the lava rank match, raised as the characters raise them (ModeMsg 403):
// ranks counted down from the players, the end when the local hero is out or one hero is
// left, the winner last with rank 1, the finish text, the hand-over 100 ms after the end and
// the room left 900 ms later; the revive window, its conditions, its count-down and a revive
// by the stand-in video, after which the match checks again whether it should end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LavaFixture.h"
#include "characters/LavaStandIn.h"
#include "data/platform/Android2Vessa.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "engine/GameObject.h"
#include "engine/sdk/PlatformSdk.h"
#include "hud/WndReborn.h"
#include "match/LaunchHooks.h"
#include "net/Network.h"

namespace {

class EliminationsTest : public lavatest::LavaTest {
protected:
    void SetUp() override {
        LavaTest::SetUp();
        EnterLavaMatch();
        HoldHeroes();
        RunToGo();
    }
    bool WindowOpen() {
        hud::WndReborn* w = hud::WndReborn::Instance();
        return w && w->gameObject().activeInHierarchy();
    }
};

TEST_F(EliminationsTest, NineRobotsOutRankTenToTwoAndTheLastHeroStandingWinsAndIsHandedOverLast) {
    std::vector<match::PlayerPrivateData> results;
    match::LaunchHooks::Get().openResults =
        [&](match::RoomType, const std::vector<match::PlayerPrivateData>& list) { results = list; };
    const std::vector<std::string> robots = RobotIds();
    const std::string localId = LocalId();
    ASSERT_EQ(robots.size(), 9u);
    for (size_t i = 0; i < robots.size(); ++i) {
        EXPECT_NE(Mode()->ModeState1(), battle::ModeState::End) << "ended before robot " << i + 1;
        Die(robots[i]);
    }
    EXPECT_EQ(Ranks(), (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(Mode()->AllDeathData().back().first, LocalId());
    EXPECT_EQ(Mode()->ModeState1(), battle::ModeState::End);
    EXPECT_EQ(Mode()->FinishText(), data::RefLanguageList::Instance().GetNewLanguage(1098));

    // 100 ms to the hand-over, 900 ms more to leaving the room, then the lobby and its results.
    const double end = E().time().time;
    FramesUntil([&] { return !L().allPlayerDataList.empty(); }, 60);
    EXPECT_NEAR(E().time().time - end, 0.1, 0.034);
    ASSERT_EQ(L().allPlayerDataList.size(), 10u);
    EXPECT_EQ(L().allPlayerDataList.back().Rank, 1);
    EXPECT_TRUE(net::Network::InRoom());
    FramesUntil([&] { return !net::Network::InRoom(); }, 120);
    EXPECT_NEAR(E().time().time - end, 1.0, 0.05);
    FramesUntil([&] { return !results.empty(); }, 600);
    ASSERT_EQ(results.size(), 10u);
    EXPECT_EQ(results.front().Rank, 10);
    EXPECT_EQ(results.back().PlayerID, localId);
}

TEST_F(EliminationsTest, TheLocalHeroOutWithoutAReviveEndsTheMatchAtOnceWithItsPlace) {
    struct Case {
        int robotsBefore;
        int rank;
        int finishTextId;  // 10th place gets the text of any other end, not an empty one
    };
    const Case cases[] = {{2, 8, 1105}, {0, 10, 101011}, {8, 2, 1099}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.robotsBefore);
        if (!first) {  // a fresh match per case
            TearDown();
            SetUp();
        }
        first = false;
        L().gameRoomCanReviveForAdsNum = 0;
        const std::vector<std::string> robots = RobotIds();
        for (int i = 0; i < c.robotsBefore; ++i) Die(robots[static_cast<size_t>(i)]);
        Die(LocalId());
        EXPECT_FALSE(WindowOpen());
        EXPECT_EQ(Mode()->ModeState1(), battle::ModeState::End);
        // The eliminated, then the winner when the local hero was second.
        const size_t listed = static_cast<size_t>(c.robotsBefore) + 1 + (c.rank == 2 ? 1 : 0);
        ASSERT_EQ(Mode()->AllDeathData().size(), listed);
        EXPECT_EQ(Mode()->AllDeathData()[static_cast<size_t>(c.robotsBefore)].second.Rank, c.rank);
        EXPECT_EQ(Mode()->FinishText(), data::RefLanguageList::Instance().GetNewLanguage(c.finishTextId));
        EXPECT_FALSE(Mode()->FinishText().empty());
    }
}

TEST_F(EliminationsTest, RepeatedUnknownAndLateEliminationsChangeNothing) {
    const std::vector<std::string> robots = RobotIds();
    Die(robots[0]);
    Die(robots[0]);
    Die("no-such-player");
    EXPECT_EQ(Ranks(), (std::vector<int>{10}));
    L().gameRoomCanReviveForAdsNum = 0;
    Die(LocalId());
    ASSERT_EQ(Mode()->ModeState1(), battle::ModeState::End);
    Die(robots[1]);
    EXPECT_EQ(Ranks(), (std::vector<int>{10, 9}));
}

TEST_F(EliminationsTest, TheReviveIsOfferedOnlyToTheLocalHeroOfARankedMatchWhileFewAreOut) {
    struct Case {
        bool local;
        data::RoomType roomType;
        int revivesLeft;
        int outBefore;
        bool offered;
    };
    const Case cases[] = {
        {true, data::RoomType::LavaRank, 3, 0, true},    {true, data::RoomType::LavaRank, 1, 5, true},
        {true, data::RoomType::LavaRank, 3, 6, false},   {true, data::RoomType::LavaRank, 0, 0, false},
        {true, data::RoomType::LaveSeason, 3, 0, false}, {false, data::RoomType::LavaRank, 3, 0, false},
    };
    const std::vector<std::string> robots = RobotIds();
    for (int i = 0; i < 6; ++i) Die(robots[static_cast<size_t>(i)]);
    match::RoomDataManager* rooms = match::RoomDataManager::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local << " " << static_cast<int>(c.roomType) << " "
                                        << c.revivesLeft << " " << c.outBefore);
        data::GameDataManager::SetRoomType(c.roomType);
        L().gameRoomCanReviveForAdsNum = c.revivesLeft;
        auto record = rooms->GetPlayerDataByPlayerId(c.local ? LocalId() : robots[8]);
        ASSERT_NE(record, nullptr);
        // Judged as if only the first `outBefore` eliminations had happened.
        battle::GameMode_WarlockBattle probe;
        for (int i = 0; i < c.outBefore; ++i)
            probe.PlayerMustDie(*rooms->GetPlayerDataByPlayerId(robots[static_cast<size_t>(i)]));
        EXPECT_EQ(probe.CanOfferRevive(*record), c.offered);
    }
}

TEST_F(EliminationsTest, TheReviveWindowCountsDownEightSecondsThenTheLocalHeroIsOut) {
    Die(LocalId());
    ASSERT_TRUE(WindowOpen());
    EXPECT_EQ(Mode()->ModeState1(), battle::ModeState::Pause);
    EXPECT_TRUE(Mode()->AllDeathData().empty());
    // Other heroes are ranked while the window is open, but cannot end the match.
    Die(RobotIds()[0]);
    EXPECT_EQ(Ranks(), (std::vector<int>{10}));
    std::vector<int> shown;
    const double opened = E().time().time;
    while (Mode()->ModeState1() == battle::ModeState::Pause && E().time().time - opened < 10.0) {
        const int now = hud::WndReborn::Instance()->CountDown();
        if (shown.empty() || shown.back() != now) shown.push_back(now);
        Frames(1);
    }
    EXPECT_EQ(shown, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_NEAR(E().time().time - opened, 8.0, 0.05);
    EXPECT_EQ(Mode()->ModeState1(), battle::ModeState::End);
    EXPECT_EQ(Ranks(), (std::vector<int>{10, 9}));
}

TEST_F(EliminationsTest, ARevivedHeroPlaysOnAndTheMatchEndsIfOnlyItIsLeft) {
    Die(LocalId());
    ASSERT_TRUE(WindowOpen());
    // Every robot goes down while the window is open.
    for (const std::string& id : RobotIds()) Die(id);
    EXPECT_EQ(Mode()->ModeState1(), battle::ModeState::Pause);
    hud::WndReborn::Instance()->OnRebornForAds();
    FramesUntil([&] { return !WindowOpen(); }, 60);
    EXPECT_EQ(L().gameRoomCanReviveForAdsNum, 2);
    EXPECT_FALSE(characters::IsDead(*characters::PlayerCtrl::LocalPlayerInstance()));
    // The revive resumed the match, which then found one hero left: the revived one wins.
    EXPECT_EQ(Mode()->ModeState1(), battle::ModeState::End);
    ASSERT_EQ(Mode()->AllDeathData().size(), 10u);
    EXPECT_EQ(Mode()->AllDeathData().back().first, LocalId());
    EXPECT_EQ(Mode()->AllDeathData().back().second.Rank, 1);
}

TEST_F(EliminationsTest, AfterARevivedHeroFallsAgainItGetsItsRankThen) {
    Die(LocalId());
    hud::WndReborn::Instance()->OnRebornForAds();
    FramesUntil([&] { return !WindowOpen(); }, 60);
    ASSERT_EQ(Mode()->ModeState1(), battle::ModeState::Start);
    Die(RobotIds()[0]);
    L().gameRoomCanReviveForAdsNum = 0;
    // A reborn hero is invincible for its first 3 s; the fall comes after.
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    FramesUntil([&] { return local->StateCount(characters::PlayerState::Invincible) == 0; }, 240);
    characters::OnDamageStandIn(*local, 99999, "0");
    EXPECT_EQ(Ranks(), (std::vector<int>{10, 9}));
    EXPECT_EQ(Mode()->AllDeathData().back().first, LocalId());
    EXPECT_EQ(Mode()->ModeState1(), battle::ModeState::End);
}

}  // namespace

namespace {

TEST_F(EliminationsTest, ComingBackFromTheBackgroundHandsTheRankingSoFarOverWithTheLocalHeroLast) {
    const std::vector<std::string> robots = RobotIds();
    const std::string localId = LocalId();
    Die(robots[0]);
    Die(robots[1]);
    E().SimulateBackground(5.0);
    FramesUntil([&] { return !net::Network::InRoom(); }, 60);
    ASSERT_EQ(L().allPlayerDataList.size(), 3u);
    EXPECT_EQ(L().allPlayerDataList[0].Rank, 10);
    EXPECT_EQ(L().allPlayerDataList[1].Rank, 9);
    EXPECT_EQ(L().allPlayerDataList[2].PlayerID, localId);
    EXPECT_EQ(L().allPlayerDataList[2].Rank, 8);
}

}  // namespace

namespace {

bool Logged(const std::string& name) {
    for (const auto& e : engine::PlatformSdk::Get().analytics().Events())
        if (e.name == name) return true;
    return false;
}

TEST_F(EliminationsTest, AVideoReviveIsReportedToAnalytics) {
    // The bridge starts the analytics stand-in, which reports itself usable from a worker thread.
    if (!data::Android2Vessa::instance())
        engine::GameObject::Create("bridge")->AddComponent<data::Android2Vessa>();
    Frames(1);
    engine::PlatformSdk::Get().analytics().WaitForCheck();
    ASSERT_TRUE(engine::PlatformSdk::Get().analytics().IsReady());
    Die(LocalId());
    ASSERT_TRUE(WindowOpen());
    EXPECT_FALSE(Logged("BattleRevive_Ads"));
    hud::WndReborn::Instance()->OnRebornForAds();
    FramesUntil([&] { return !WindowOpen(); }, 60);
    EXPECT_TRUE(Logged("BattleRevive_Ads"));
}

TEST_F(EliminationsTest, TheEndlessWindowOffersAStrongerHeroOnADrawOfThirtyOrLess) {
    data::GameDataManager::SetRoomType(data::RoomType::LavaRankDeadFight);
    auto record = characters::PlayerCtrl::LocalPlayerInstance()->ppData();
    const int k = data::RefModelList::Instance().Count();
    struct Case {
        int model;
        int offered;  // the model offered on a low draw; 0: none
    };
    const Case cases[] = {{1, 3}, {k - 1, k}, {k, 0}};
    for (const Case& c : cases) {
        record->ModelId = c.model;
        bool low = false, high = false;
        for (int i = 0; i < 40 && !(low && high); ++i) {
            hud::WndReborn& w = hud::WndReborn::Open();
            ASSERT_TRUE(w.RebornButtonShown());
            const bool draw = w.CurrTempIndex() <= hud::WndReborn::kStrongerHeroChance;
            (draw ? low : high) = true;
            EXPECT_EQ(w.HeroPanelShown(), draw && c.offered > 0) << c.model << " drew " << w.CurrTempIndex();
            if (w.HeroPanelShown()) {
                EXPECT_EQ(w.HeroName(), data::RefModelList::Instance().GetDataByID(c.offered)->GetName());
            }
            hud::WndReborn::Hide();
        }
        EXPECT_TRUE(low && high) << c.model;
    }
    data::GameDataManager::SetRoomType(data::RoomType::LavaRank);
}

}  // namespace
