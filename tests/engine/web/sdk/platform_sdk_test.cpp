// The SDK stand-ins behind the platform facade: ad outcomes from settings and from tests,
// the analytics check on a worker thread, social init, attribution's secret key, the
// native plug-in's toast and country, and the event log file.

#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/sdk/PlatformSdk.h"
#include "engine/Assets.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::AdMode;
using engine::AdOutcome;
using engine::PlatformSdk;
using engine::Settings;

// Fixture for the tests of the SDK facade. A test writes settings, then either rebuilds the engine
// or calls ReloadSettings so the SDK picks them up, runs frames, and compares what the callbacks
// recorded with the expected order. Settings live outside the engine and survive its destruction,
// which is what lets a test prepare them for the next engine.
class SdkTest : public testsupport::EngineTest {
protected:
    // The settings are static state, so a value such as the country "FR" would reach the next test
    // without the reset. It comes after the base teardown.
    void TearDown() override {
        EngineTest::TearDown();
        Settings::Reset();
    }
    // Listens to every rewarded-video callback, noting the real second it arrived at.
    void Listen() {
        engine::RewardedVideoListener l;
        // A factory for callbacks: the returned lambda reads the clock when the event fires, not
        // when it is registered. It keeps only the pointer to the text, which is fine for string
        // literals.
        auto note = [this](const char* what) {
            return [this, what] { journal.push_back(std::string(what) + "@" + Now()); };
        };
        l.onWillOpen = note("willOpen");
        l.onDidOpen = note("didOpen");
        l.onRewardGiven = note("given");
        l.onDidAbandon = note("abandon");
        l.onClosed = note("closed");
        // Failure and load entries carry no time stamp, so they compare the same whenever they
        // arrive.
        l.onShowFailed = [this](const std::string& why) { journal.push_back("failed:" + why); };
        l.onLoadSuccess = [this](const std::string&) { journal.push_back("loaded"); };
        l.onLoadFailed = [this](const std::string& why) { journal.push_back("loadFailed:" + why); };
        PlatformSdk::Get().ads().SetRewardedVideoListener(std::move(l));
    }
    // Truncates to whole seconds. The small addend absorbs rounding in summed frame times:
    // 1.9999999 would give "1", but with 0.000001 added it gives "2".
    std::string Now() const { return std::to_string(static_cast<int>(engine::Time::unscaledTime() + 1e-6)); }
    // Entries in order of arrival. Tests clear it between phases, so each comparison covers one
    // phase.
    std::vector<std::string> journal;
};

TEST_F(SdkTest, RewardedVideoOutcomeComesFromTheSettings) {
    struct Case {
        const char* mode;
        const char* delay;
        bool ready;
        std::vector<std::string> afterOneFrame;
        // Holds just what arrives after the first frame, because the journal is cleared in
        // between.
        std::vector<std::string> afterThreeSeconds;
    };
    // With "grant" and a delay of 2, the ad opens in the first frame at second 0, and the reward
    // and the close follow at second 2. With "never" there is no opening, just the failure.
    const Case cases[] = {
        {"grant", "0", true, {"willOpen@0", "didOpen@0", "given@0", "closed@0"}, {}},
        {"grant", "2", true, {"willOpen@0", "didOpen@0"}, {"given@2", "closed@2"}},
        {"abandon", "1", true, {"willOpen@0", "didOpen@0"}, {"abandon@1", "closed@1"}},
        {"never", "0", false, {"failed:no video is ready"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " after " + c.delay + " s");
        // The old engine goes first: assigning over the pointer would construct the second while
        // the first still exists. The settings are written in between, so the new engine starts
        // with them.
        engine.reset();
        Settings::Set(Settings::kAds, c.mode);
        Settings::Set(Settings::kAdsDelay, c.delay);
        // The fixture's member named engine does not hide the namespace here, since a name before
        // :: is looked up among namespaces and types, not variables.
        engine = std::make_unique<engine::Engine>();
        journal.clear();
        // Registered again for every case, after the rebuild, so that the current SDK has the
        // listener.
        Listen();
        engine::AdMediation& ads = PlatformSdk::Get().ads();
        EXPECT_FALSE(ads.IsRewardedVideoLoaded());  // not before the SDK is started
        ads.Start("android-id", 0, false);
        EXPECT_EQ(ads.IsRewardedVideoLoaded(), c.ready);

        ads.ShowRewardedVideo("pluvo_video0");
        EXPECT_TRUE(journal.empty());  // never inside the call
        Frames(1);
        EXPECT_EQ(journal, c.afterOneFrame);
        journal.clear();
        // Longer than the largest delay in the table, 2 seconds, so every outcome is due by then.
        Seconds(3);
        EXPECT_EQ(journal, c.afterThreeSeconds);
        EXPECT_FALSE(ads.IsShowing());
        // Calls are counted, not successes: the "never" case also gives 1. The count does not add
        // up over the cases because each has its own engine.
        EXPECT_EQ(PlatformSdk::Get().recorder().Count("ads", "showRewardedVideo"), 1u);
    }
}

TEST_F(SdkTest, AnAdOnScreenPausesTheAppUntilItCloses) {
    struct PauseWatch : engine::Component {
        std::vector<std::string>* out = nullptr;
        void OnApplicationPause(bool paused) override { out->push_back(paused ? "pause" : "resume"); }
    };
    auto* watch = engine::GameObject::Create("Watch")->AddComponent<PauseWatch>();
    // Must be set before the first pause, since the handler dereferences it.
    watch->out = &journal;
    Settings::Set(Settings::kAdsDelay, "1");
    // Applies the new delay to the running engine, without a rebuild.
    PlatformSdk::Get().ReloadSettings();
    engine::AdMediation& ads = PlatformSdk::Get().ads();
    ads.Start("", 0, false);

    ads.ShowInterstitial("pluvo_tableplaque0");
    Frames(1);
    EXPECT_TRUE(engine::Application::isPaused());
    // Game time standing still does not hold the ad on screen.
    engine::Time::SetTimeScale(0.0f);
    // The ad opened one frame ago with a delay of 1 second, so 1.5 seconds take it past its end.
    Seconds(1.5);
    EXPECT_FALSE(engine::Application::isPaused());
    EXPECT_EQ(journal, (std::vector<std::string>{"pause", "resume"}));

    // Without covering, nothing is paused.
    Settings::Set(PlatformSdk::kAdsCoverApp, "false");
    // The time scale is still 0 from above. No ad listener is registered here, so any journal
    // entry could come only from the pause watcher.
    PlatformSdk::Get().ReloadSettings();
    journal.clear();
    ads.ShowInterstitial("pluvo_tableplaque0");
    Seconds(2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(SdkTest, ScriptedOutcomesAndASecondShowWhileOneIsOnScreen) {
    Listen();
    engine::AdMediation& ads = PlatformSdk::Get().ads();
    engine::AdConfig config;
    config.mode = AdMode::Scripted;
    config.delaySeconds = 1.0;
    config.coverApp = false;
    // Hands the configuration over directly, bypassing the settings.
    ads.Configure(config);
    ads.Start("", 0, false);
    EXPECT_FALSE(ads.IsRewardedVideoLoaded());
    ads.SetScriptedReady(true);
    // Outcomes are used up in order, one for each show that gets on screen or fails as scripted.
    // The refused show takes none: had it used up Fail, the third show would have been granted.
    ads.ScriptOutcome(AdOutcome::Abandon);
    ads.ScriptOutcome(AdOutcome::Fail);

    ads.ShowRewardedVideo("pluvo_video0");
    ads.ShowRewardedVideo("pluvo_video0");  // refused: one is on screen
    Seconds(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"willOpen@0", "didOpen@0", "failed:an ad is already showing",
                                                 "abandon@1", "closed@1"}));
    journal.clear();
    ads.ShowRewardedVideo("pluvo_video0");  // the scripted failure
    // Its answer is also deferred to the frame, and arrives after the failure requested before it.
    ads.LoadRewardedVideo();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"failed:failed to show", "loaded"}));
    journal.clear();
    ads.ShowRewardedVideo("pluvo_video0");  // nothing scripted: granted
    Seconds(2);
    EXPECT_EQ(journal.size(), 4u);
    // Compares the name without its time, which depends on how long the earlier phases ran.
    EXPECT_EQ(journal[2].substr(0, 5), "given");
}

TEST_F(SdkTest, AnalyticsCheckFinishesOnAWorkerThreadAndSetsTheFlag) {
    for (bool available : {true, false}) {
        SCOPED_TRACE(available ? "available" : "unavailable");
        engine.reset();
        Settings::Set(PlatformSdk::kAnalyticsAvailable, available ? "true" : "false");
        engine = std::make_unique<engine::Engine>();
        engine::Analytics& analytics = PlatformSdk::Get().analytics();
        const auto mainThread = std::this_thread::get_id();
        std::atomic<bool> gameFlag{false};
        std::thread::id continuationThread;
        // Starts as the opposite of the expected result, so a callback that never runs is noticed
        // even when the expected answer is false.
        bool reported = !available;

        // The lambda refers to locals of this loop pass, so the check has to end before the pass
        // does; WaitForCheck below sees to that.
        analytics.CheckDependenciesAsync([&](bool ok) {
            continuationThread = std::this_thread::get_id();
            reported = ok;
            // Stored last: once the main thread sees true, the two plain variables above are
            // already written.
            gameFlag.store(ok);
        });
        // The main thread reads the flag while frames run; the check ends without us.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Skipped when unavailable, because the flag would stay false and the loop would run for
        // the full 10 seconds.
        while (available && !gameFlag.load() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The plain variables written by the worker are read only after this wait.
        analytics.WaitForCheck();
        EXPECT_EQ(gameFlag.load(), available);
        EXPECT_EQ(analytics.IsReady(), available);
        EXPECT_EQ(reported, available);
        EXPECT_NE(continuationThread, mainThread);
    }
    // This is the engine of the last pass, where analytics is unavailable; events are recorded all
    // the same. An event without a parameter is stored with an empty name and 0.
    engine::Analytics& analytics = PlatformSdk::Get().analytics();
    analytics.LogEvent("Battle_Count");
    analytics.LogEvent("Hero_HighestLevel", "param1", 7);
    analytics.LogLoginEvent();
    EXPECT_EQ(analytics.Events(), (std::vector<engine::AnalyticsEvent>{
                                      {"Battle_Count", "", 0}, {"Hero_HighestLevel", "param1", 7}, {"login", "", 0}}));
}

TEST_F(SdkTest, SocialInitCompletesOnTheNextFrameAndReportsItsOutcome) {
    for (bool available : {true, false}) {
        SCOPED_TRACE(available ? "available" : "never initialises");
        engine.reset();
        Settings::Set(PlatformSdk::kSocialAvailable, available ? "true" : "false");
        engine = std::make_unique<engine::Engine>();
        engine::Social& social = PlatformSdk::Get().social();
        std::vector<std::string> seen;
        social.LogAppEvent("fb_r2");  // before the SDK is ready: it waits
        // The completion callback runs for failure too, so it has to ask IsInitialized, which must
        // already be settled by then.
        social.Init([&] { seen.push_back(social.IsInitialized() ? "ready" : "failed"); },
                    [&](bool shown) { seen.push_back(shown ? "shown" : "hidden"); });
        social.LogAppEvent("fb_adsclick");
        EXPECT_TRUE(seen.empty());
        EXPECT_TRUE(social.AppEvents().empty());
        Frames(1);
        const std::vector<std::string> both{"fb_r2", "fb_adsclick"};
        // Success moves the waiting events over in the order they were logged; failure leaves them
        // waiting.
        EXPECT_EQ(social.AppEvents(), available ? both : std::vector<std::string>{});
        EXPECT_EQ(social.WaitingAppEvents(), available ? std::vector<std::string>{} : both);
        social.ShowOverlay(true);
        social.ShowOverlay(false);
        // The flag tells whether the game is shown, the reverse of the overlay: opening the
        // overlay gives "hidden". No frame runs in between, so these callbacks come inside the
        // call.
        EXPECT_EQ(seen, (std::vector<std::string>{available ? "ready" : "failed", "hidden", "shown"}));
        Frames(3);
        EXPECT_EQ(seen.size(), 3u);  // init completes once
    }
}

TEST_F(SdkTest, NativePluginShowsToastsThroughTheSinkAndAnswersTheCountry) {
    PlatformSdk& sdk = PlatformSdk::Get();
    engine::NativePlugin* plugin = sdk.NativeObject("com.tolv.tools.Vessa2Android");
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(sdk.NativeObject("com.other.Plugin"), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "com.other.Plugin"));

    std::vector<std::string> shown;
    plugin->SetToastSink([&](const std::string& text) { shown.push_back(text); });
    EXPECT_TRUE(plugin->CallBool("showToast", "Saved"));
    EXPECT_EQ(shown, std::vector<std::string>{"Saved"});
    EXPECT_EQ(plugin->Toasts(), std::vector<std::string>{"Saved"});
    EXPECT_EQ(plugin->CallString("GetCountryCode"), "US");

    Settings::Set(Settings::kCountry, "FR");
    sdk.ReloadSettings();
    // The plug-in pointer obtained before the reload is still in use and gives the new country.
    EXPECT_EQ(plugin->CallString("GetCountryCode"), "FR");

    EXPECT_FALSE(plugin->CallBool("vibrate", ""));
    EXPECT_EQ(plugin->CallString("GetAndroidId"), "");
    // One error for the unknown class, and one each for the two unknown methods, which otherwise
    // answer false and an empty string.
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 3u);
}

TEST_F(SdkTest, EventLogFileGetsEveryCallButNoSecret) {
    testsupport::TempDir profile;
    // Set before the reload, since the log's file name is resolved against this directory.
    engine::Application::SetPersistentDataPath(profile.path());
    Settings::Set(PlatformSdk::kSdkLog, "sdk-events.log");
    Settings::Set(Settings::kAttributionDevKey, "k3yK3yk3yK3yk3yK3yk3yK");
    PlatformSdk& sdk = PlatformSdk::Get();
    sdk.ReloadSettings();

    engine::Attribution& attribution = sdk.attribution();
    EXPECT_EQ(engine::Attribution::ConfiguredDevKey(), "k3yK3yk3yK3yk3yK3yk3yK");
    attribution.SetDevKey(engine::Attribution::ConfiguredDevKey());
    attribution.SetAppId("com.lava.arena");
    attribution.Start(engine::Attribution::ConfiguredDevKey(), "Android2Vessa");
    attribution.TrackEvent("af_login", {{"af_param_1", "null"}});
    sdk.native().CallBool("showToast", "two\nlines");
    sdk.ads().Start("device-1234", 0, false);

    // A missing file reads as empty text, which makes the two searches for expected lines fail.
    const std::string file = engine::ReadFileText(profile.path() / "sdk-events.log").value_or("");
    EXPECT_NE(file.find("attribution\ttrackEvent\taf_login af_param_1=null\n"), std::string::npos) << file;
    // The line break in the toast became a space, keeping one call to one line.
    EXPECT_NE(file.find("native\tshowToast\ttwo lines\n"), std::string::npos) << file;
    EXPECT_EQ(file.find("k3yK3y"), std::string::npos);
    EXPECT_EQ(file.find("device-1234"), std::string::npos);
    // Four attribution calls, one toast and one ads start; reading the configured key adds none.
    EXPECT_EQ(sdk.recorder().Calls().size(), 6u);
    EXPECT_TRUE(attribution.HasDevKey());
    EXPECT_EQ(attribution.Events().size(), 1u);
}

TEST_F(SdkTest, WorkPostedFromAnotherThreadRunsOnTheMainThread) {
    PlatformSdk& sdk = PlatformSdk::Get();
    const auto mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    // Joining at once guarantees the work is queued before the frame below runs.
    std::thread([&] { sdk.PostToMainThread([&] { ranOn = std::this_thread::get_id(); }); }).join();
    // A default id means the work has not run yet: posting only queues it.
    EXPECT_EQ(ranOn, std::thread::id());
    Frames(1);
    EXPECT_EQ(ranOn, mainThread);
}

}  // namespace
