#pragma once
// The ad mediation SDK's stand-in. It answers the calls the game makes (start, rewarded
// video load / ready / show on a placement, interstitial ready / show) and plays the SDK's
// callbacks back on the main thread, from the platform facade's frame step, never inside
// the call that caused them. What happens comes from its configuration (the settings "ads",
// "ads_delay" and "ads_cover_app", or a test):
//   Grant     a video is always ready; a shown one opens at the next frame and, after the
//             delay, reports the reward given and closes
//   Never     nothing is ever ready; a load reports failure, a show fails
//   Abandon   a video is ready; a shown one opens and, after the delay, is abandoned and
//             closes without a reward
//   Scripted  readiness and each show's outcome come from the test (SetScriptedReady,
//             ScriptOutcome; a show with nothing scripted grants)
// While an ad covers the app (the default, like a phone), the application is paused when it
// opens and resumed when it closes.

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SdkRecorder;

enum class AdMode { Grant, Never, Abandon, Scripted };
enum class AdOutcome { Grant, Abandon, Fail };

// "grant", "never", "abandon", "scripted" (any case); Grant, with *known false, otherwise.
AdMode ParseAdMode(std::string_view text, bool* known = nullptr);

struct AdConfig {
    AdMode mode = AdMode::Grant;
    double delaySeconds = 0.0;  // real seconds from a show to its reward (or abandon) and close
    bool coverApp = true;       // pause the application while an ad is on screen
};

struct RewardedVideoListener {
    std::function<void(const std::string& message)> onLoadSuccess;
    std::function<void(const std::string& message)> onLoadFailed;
    std::function<void()> onWillOpen;
    std::function<void()> onDidOpen;
    std::function<void()> onDidClick;
    std::function<void()> onDidAbandon;
    std::function<void()> onRewardGiven;
    std::function<void()> onClosed;
    std::function<void(const std::string& message)> onShowFailed;
};

class AdMediation {
public:
    explicit AdMediation(SdkRecorder& sink) : recorder(sink) {}

    void Configure(const AdConfig& value) { config = value; }
    const AdConfig& Config() const { return config; }

    // The customer id is recorded as given or not, never its value (it identifies the device).
    void Start(std::string_view customerId, int zone, bool isChild, std::function<void()> onStartFinished = {});
    bool IsStarted() const { return started; }
    void SetRewardedVideoListener(RewardedVideoListener value) { listener = std::move(value); }

    void LoadRewardedVideo();
    bool IsRewardedVideoLoaded() const;
    void ShowRewardedVideo(std::string_view placement);
    bool IsInterstitialLoaded(std::string_view placement) const;
    void ShowInterstitial(std::string_view placement);
    // An ad is on screen (from its show until it closes).
    bool IsShowing() const { return showing; }

    void SetScriptedReady(bool ready) { scriptedReady = ready; }
    void ScriptOutcome(AdOutcome outcome) { scripted.push_back(outcome); }

    // Fires what is due; the platform facade calls it each frame. Times are the engine's
    // unscaled time, so a time scale of 0 does not hold an ad on screen.
    void Update();

private:
    struct Event {
        double at;
        std::function<void()> fire;
    };
    void Queue(double at, std::function<void()> fire);
    void Cover(bool covered);
    bool Ready() const;

    SdkRecorder& recorder;
    AdConfig config;
    RewardedVideoListener listener;
    std::vector<Event> events;  // in the order they were queued; fired in that order when due
    std::deque<AdOutcome> scripted;
    bool started = false;
    bool showing = false;
    bool scriptedReady = false;
    bool covering = false;
};

}  // namespace engine
