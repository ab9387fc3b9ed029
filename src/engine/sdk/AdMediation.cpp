/*
 * Turns ad calls into timed events that Update plays back later. Start has to come first, because
 * Ready answers false until it has run. A load or show records itself, settles its result at once
 * and queues callbacks stamped with the engine's unscaled time; Update takes out the due ones and
 * runs them. Rewarded videos and interstitials share the showing flag, so one blocks the other
 * until its closing event has fired.
 */
#include "engine/sdk/AdMediation.h"

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Guard.h"
#include "engine/sdk/SdkRecorder.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

constexpr const char* kSdk = "ads";

// Without a live engine the clock reads 0, so events queued with no delay are still due at once.
double Now() {
    Engine* e = Engine::Current();
    return e ? e->time().unscaledTime : 0.0;
}

// Listener members are optional, and calling an empty std::function would throw, so an unset one
// is skipped here.
template <class F, class... A>
void Fire(const F& callback, const char* name, A&&... args) {
    if (callback) CallGuarded("ad mediation", name, [&] { callback(std::forward<A>(args)...); });
}

}  // namespace

AdMode ParseAdMode(std::string_view text, bool* known) {
    std::string t(text);
    // The cast to unsigned char matters: tolower is undefined for a negative char, which a
    // non-ASCII byte can be.
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (known) *known = true;
    if (t == "grant") return AdMode::Grant;
    if (t == "never") return AdMode::Never;
    if (t == "abandon") return AdMode::Abandon;
    if (t == "scripted") return AdMode::Scripted;
    if (known) *known = false;
    return AdMode::Grant;
}

void AdMediation::Start(std::string_view customerId, int zone, bool isChild, std::function<void()> onStartFinished) {
    recorder.Record(kSdk, "start",
                    std::string("customer id ") + (customerId.empty() ? "empty" : "given") + ", zone " +
                        std::to_string(zone) + (isChild ? ", child" : ", not a child"));
    started = true;
    Queue(Now(), [cb = std::move(onStartFinished)] { Fire(cb, "start finished"); });
}

bool AdMediation::Ready() const {
    if (!started) return false;
    switch (config.mode) {
        case AdMode::Grant:
        case AdMode::Abandon: return true;
        case AdMode::Never: return false;
        case AdMode::Scripted: return scriptedReady;
    }
    return false;
}

// Readiness is fixed at the call, so a mode changed before the next Update does not alter this
// answer. The listener is read only when the event fires.
void AdMediation::LoadRewardedVideo() {
    recorder.Record(kSdk, "loadRewardedVideo");
    const bool ready = Ready();
    Queue(Now(), [this, ready] {
        if (ready)
            Fire(listener.onLoadSuccess, "rewarded video loaded", std::string());
        else
            Fire(listener.onLoadFailed, "rewarded video load failed", std::string("no fill"));
    });
}

bool AdMediation::IsRewardedVideoLoaded() const { return Ready(); }

void AdMediation::ShowRewardedVideo(std::string_view placement) {
    recorder.Record(kSdk, "showRewardedVideo", placement);
    // A refused show leaves before the script is consulted, so it uses up no scripted outcome.
    if (showing || !Ready()) {
        std::string why = showing ? "an ad is already showing" : "no video is ready";
        Queue(Now(), [this, why] { Fire(listener.onShowFailed, "rewarded video show failed", why); });
        return;
    }
    AdOutcome outcome = config.mode == AdMode::Abandon ? AdOutcome::Abandon : AdOutcome::Grant;
    if (config.mode == AdMode::Scripted && !scripted.empty()) {
        outcome = scripted.front();
        scripted.pop_front();
    }
    if (outcome == AdOutcome::Fail) {
        // A scripted failure never sets showing, so another show may follow straight away.
        Queue(Now(), [this] { Fire(listener.onShowFailed, "rewarded video show failed", std::string("failed to show")); });
        return;
    }
    // Set at the call rather than when the ad opens, so a second show in the same frame is
    // refused.
    showing = true;
    Queue(Now(), [this] {
        Cover(true);
        Fire(listener.onWillOpen, "rewarded video will open");
        Fire(listener.onDidOpen, "rewarded video did open");
    });
    // With a delay of 2 and a show at time 10, the ad opens at the first Update from 10 on and
    // closes at the first from 12 on. With a delay of 0 both run in one Update, opening first
    // because it was queued first.
    Queue(Now() + config.delaySeconds, [this, outcome] {
        if (outcome == AdOutcome::Grant)
            Fire(listener.onRewardGiven, "reward given");
        else
            Fire(listener.onDidAbandon, "rewarded video abandoned");
        // Cleared before onClosed so that callback can show the next ad; the new ad's opening is
        // only queued, so it comes after Cover(false) below.
        showing = false;
        Fire(listener.onClosed, "rewarded video closed");
        Cover(false);
    });
}

bool AdMediation::IsInterstitialLoaded(std::string_view /*placement*/) const { return Ready(); }

void AdMediation::ShowInterstitial(std::string_view placement) {
    recorder.Record(kSdk, "showInterstitial", placement);
    if (showing || !Ready()) return;  // the SDK shows nothing and says nothing
    showing = true;
    Queue(Now(), [this] { Cover(true); });
    Queue(Now() + config.delaySeconds, [this] {
        showing = false;
        Cover(false);
    });
}

void AdMediation::Queue(double at, std::function<void()> fire) { events.push_back({at, std::move(fire)}); }

// The covering flag drops repeated calls, so the application is not paused or resumed twice in a
// row.
void AdMediation::Cover(bool covered) {
    if (!config.coverApp || covering == covered) return;
    covering = covered;
    if (covered)
        Application::Pause();
    else
        Application::Resume(0.0);
}

void AdMediation::Update() {
    const double now = Now();
    // A callback may queue more (a reload after a close); those wait for the next frame.
    std::vector<Event> due;
    // The predicate is true for events still to come, so those move to the front and the due ones
    // gather at the back. Being stable, it keeps queue order in both halves.
    auto split = std::stable_partition(events.begin(), events.end(), [now](const Event& e) { return e.at > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(events.end()));
    events.erase(split, events.end());
    for (Event& e : due) e.fire();
}

}  // namespace engine
