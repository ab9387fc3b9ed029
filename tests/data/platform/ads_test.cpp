// The ad manager on the scripted ad stand-in: what pays, when, and what counts as an ad.

#include "data/platform/AdsManager.h"

#include "support/EngineFixture.h"

#include "data/platform/Android2Vessa.h"
#include "data/profile/GameDataManager.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Settings.h"
#include "engine/sdk/PlatformSdk.h"

#include <gtest/gtest.h>

using data::AdsManager;
using data::ADType;

namespace {

// Drives the ad manager frame by frame on scripted ads and compares three results: the caller's
// callback, the stored ad counters and the calls kept by the SDK recorder. SetUp writes the
// settings and reloads them before it creates the components. A test then sets readiness or an
// outcome, requests an ad, runs frames and reads the results. Outside the editor the outcome is
// known only after those frames. The counters and the recorder keep adding up within a test, so
// looped cases compare running totals.
class AdsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Settings::Set(engine::Settings::kPlatform, "android");
        engine::Settings::Set(engine::Settings::kAds, "scripted");
        engine::PlatformSdk::Get().ReloadSettings();
        auto* go = engine::GameObject::Create("Platform");
        go->AddComponent<data::Android2Vessa>();
        ads = go->AddComponent<AdsManager>();
        AdsManager::showHint = [this](int id) { hints.push_back(id); };
        sdk().ads().SetScriptedReady(true);
        Frames(1);
    }
    void TearDown() override {
        // The hook is static and its lambda captures this fixture, so it is cleared before the
        // fixture goes away; a later hint would otherwise write into a destroyed vector.
        AdsManager::showHint = nullptr;
        engine::Settings::Reset();
        EngineTest::TearDown();
    }
    engine::PlatformSdk& sdk() { return engine::PlatformSdk::Get(); }
    int AdsCounted() const { return data::GameDataManager::PlayerDaliyAdsNum(); }
    int WingsCounted() const { return engine::PlayerPrefs::GetInt(AdsManager::kWingsVideoCountKey, 0); }

    AdsManager* ads = nullptr;
    std::vector<int> hints;
};

TEST_F(AdsTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        engine::AdOutcome outcome;
        int paid;
    };
    const Case cases[] = {{engine::AdOutcome::Grant, 1}, {engine::AdOutcome::Abandon, 0}};
    // The total carries over between cases: 1 after Grant, and still 1 after Abandon.
    int counted = 0;
    for (const Case& c : cases) {
        sdk().ads().ScriptOutcome(c.outcome);
        int paid = 0;
        ads->ShowRewardVideo(ADType::NO_1, [&] { ++paid; });
        const size_t shown = sdk().recorder().Count("ads", "showRewardedVideo");
        Frames(6);  // under the 200 ms before the video is put on screen
        EXPECT_EQ(sdk().recorder().Count("ads", "showRewardedVideo"), shown);
        Frames(30);
        EXPECT_EQ(paid, c.paid);
        counted += c.paid;
        EXPECT_EQ(AdsCounted(), counted);
        EXPECT_EQ(WingsCounted(), counted);
        EXPECT_FALSE(ads->IsShowing());
        engine::Application::SimulateBackground(1.0);  // a later resume pays nothing more
        Frames(3);
        EXPECT_EQ(paid, c.paid);
    }
    // An abandoned video is still a shown one, so two shows and two events stand against a single
    // payment.
    EXPECT_EQ(sdk().recorder().Count("ads", "showRewardedVideo"), 2u);
    EXPECT_EQ(sdk().recorder().Count("social", "logAppEvent"), 2u);  // "fb_adsclick" per video
    EXPECT_TRUE(hints.empty());
}

TEST_F(AdsTest, SecondTapWhileAVideoShowsIsIgnoredAndTheFirstCallerIsPaid) {
    sdk().ads().Configure({engine::AdMode::Scripted, 0.5, true});
    sdk().ads().SetScriptedReady(true);
    int first = 0, second = 0;
    ads->ShowRewardVideo(ADType::NO_1, [&] { ++first; });
    // No frame has run yet, so this request meets a video that is pending but not on screen; the
    // third request covers the on-screen state.
    ads->ShowRewardVideo(ADType::NO_2, [&] { ++second; });
    Frames(20);
    ads->ShowRewardVideo(ADType::NO_2, [&] { ++second; });  // while it is on screen
    Frames(60);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(sdk().recorder().Count("ads", "showRewardedVideo"), 1u);
    EXPECT_EQ(AdsCounted(), 1);
}

TEST_F(AdsTest, NoVideoReadyShowsHint1113AndNeverPays) {
    sdk().ads().SetScriptedReady(false);
    int paid = 0;
    ads->ShowRewardVideo(ADType::NO_1, [&] { ++paid; });
    ads->ShowRewardVideo(ADType::NONE, [&] { ++paid; });  // the NONE slot is never ready
    // Returning from the background checks that a refused request left no callback waiting to be
    // paid on resume.
    engine::Application::SimulateBackground(1.0);
    Frames(30);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(hints, (std::vector<int>{AdsManager::kNoVideoHint, AdsManager::kNoVideoHint}));
    EXPECT_EQ(AdsCounted(), 0);
}

TEST_F(AdsTest, InterstitialCompletesOnReturnOnlyWhenOneWasShown) {
    struct Case {
        bool loaded;
        int ran;
    };
    const Case cases[] = {{false, 0}, {true, 1}};
    int counted = 0;
    // The unloaded case runs first: its callback is refused and must not run on this return or be
    // counted with the next, so the totals go 0, then 1.
    for (const Case& c : cases) {
        sdk().ads().SetScriptedReady(c.loaded);
        int ran = 0;
        EXPECT_EQ(ads->ShowIttVideo([&] { ++ran; }), c.loaded);
        Frames(10);
        engine::Application::SimulateBackground(1.0);
        Frames(10);
        EXPECT_EQ(ran, c.ran) << c.loaded;
        counted += c.ran;
        EXPECT_EQ(AdsCounted(), counted);
        EXPECT_EQ(WingsCounted(), counted);
    }
    EXPECT_EQ(sdk().recorder().Count("ads", "showInterstitial"), 1u);
}

TEST_F(AdsTest, InTheEditorEveryCallbackRunsAtOnceWithoutCounting) {
    // The manager was built under "android" and nothing is reloaded here, so this relies on the
    // platform being read at each request.
    engine::Settings::Set(engine::Settings::kPlatform, "editor");
    int ran = 0;
    ads->ShowRewardVideo(ADType::NO_1, [&] { ++ran; });
    EXPECT_TRUE(ads->ShowIttVideo([&] { ++ran; }));
    EXPECT_EQ(ran, 2);
    Frames(30);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(AdsCounted(), 0);
    EXPECT_EQ(sdk().recorder().Count("ads", "showRewardedVideo"), 0u);
}

TEST_F(AdsTest, PreparingASlotNamesItsEvent) {
    ads->LoadCustomAD(ADType::NO_7);
    EXPECT_EQ(ads->NowCustomADEvent(), "event_7");
    // Preparing NONE leaves the earlier slot's event name in place instead of clearing it.
    ads->LoadCustomAD(ADType::NONE);
    EXPECT_EQ(ads->NowCustomADEvent(), "event_7");
}

TEST_F(AdsTest, AFailedShowDoesNotBlockTheNextRequest) {
    sdk().ads().ScriptOutcome(engine::AdOutcome::Fail);
    int paid = 0;
    ads->ShowRewardVideo(ADType::NO_1, [&] { ++paid; });
    Frames(30);
    EXPECT_FALSE(ads->IsShowing());
    // No new outcome is scripted, yet this request pays: the Fail covers one show.
    ads->ShowRewardVideo(ADType::NO_1, [&] { ++paid; });
    Frames(30);
    EXPECT_EQ(paid, 1);
}

}  // namespace
