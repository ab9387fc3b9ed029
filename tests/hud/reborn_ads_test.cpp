// The revive window asks the ad manager for its video: the revive button shows only with a
// video ready, a granted video spends one revive, and a second tap while it plays is ignored.

#include "hud/WndReborn.h"

#include "support/EngineFixture.h"

#include "data/platform/AdsManager.h"
#include "data/platform/Android2Vessa.h"
#include "data/profile/GameDataManager.h"
#include "engine/GameObject.h"
#include "engine/Settings.h"
#include "engine/sdk/PlatformSdk.h"
#include "match/LaunchManager.h"

namespace {

// Each test opens the revive window in a small scene with scripted ads and checks its buttons or
// the result of a video. The set-up chooses the scripted mode and reloads the platform settings
// before it adds the ad components, then gives the window a launch manager and a room type to work
// with. The window's revive hook is replaced by one that counts, so a revive shows up as a number
// and needs no hero.
class RebornAdsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject::Create("TimerSystem")->AddComponent<core::TimerSystem>();
        engine::Settings::Set(engine::Settings::kAds, "scripted");
        engine::PlatformSdk::Get().ReloadSettings();
        auto* platform = engine::GameObject::Create("Android2Vessa");
        platform->AddComponent<data::Android2Vessa>();
        platform->AddComponent<data::AdsManager>();
        launch = engine::GameObject::Create("LaunchManager")->AddComponent<match::LaunchManager>();
        data::GameDataManager::SetRoomType(match::RoomType::LavaRank);
        hud::WndReborn::GetHooks() = {};
        hud::WndReborn::GetHooks().rebornLocalHero = [this] { ++reborn; };
        Frames(1);
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture and is reached through a static call, so it
        // must be dropped before the fixture is destroyed.
        hud::WndReborn::GetHooks() = {};
        engine::Settings::Reset();
        EngineTest::TearDown();
    }
    match::LaunchManager* launch = nullptr;
    int reborn = 0;
};

TEST_F(RebornAdsTest, TheReviveButtonFollowsTheAdManagersVideo) {
    // The window is opened once for each state, so its buttons have to be chosen afresh at every
    // Open. Just one of the two may show.
    for (bool ready : {false, true}) {
        engine::PlatformSdk::Get().ads().SetScriptedReady(ready);
        launch->gameRoomCanReviveForAdsNum = 3;
        hud::WndReborn& w = hud::WndReborn::Open();
        EXPECT_EQ(w.RebornButtonShown(), ready) << ready;
        EXPECT_EQ(w.RebornDisabledShown(), !ready) << ready;
        hud::WndReborn::Hide();
    }
}

TEST_F(RebornAdsTest, AGrantedVideoSpendsOneReviveAndASecondTapIsIgnored) {
    engine::PlatformSdk::Get().ads().SetScriptedReady(true);
    launch->gameRoomCanReviveForAdsNum = 3;
    hud::WndReborn& w = hud::WndReborn::Open();
    ASSERT_TRUE(w.RebornButtonShown());
    w.OnRebornForAds();
    w.OnRebornForAds();  // while the video shows
    // These frames let the scripted video play out and grant its reward. Two taps must still give
    // one revive and 3 - 1 = 2 left; a counted second tap would give 2 and 1.
    Frames(40);
    EXPECT_EQ(reborn, 1);
    EXPECT_EQ(launch->gameRoomCanReviveForAdsNum, 2);
    EXPECT_FALSE(w.gameObject().activeSelf());
}

}  // namespace
