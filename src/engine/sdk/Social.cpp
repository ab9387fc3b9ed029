/*
 * Defers initialisation to Update: Init only stores the callbacks and sets a pending flag. Events
 * logged before then wait in a second list.
 */
#include "engine/sdk/Social.h"

#include "engine/Guard.h"
#include "engine/sdk/SdkRecorder.h"

namespace engine {

namespace {
constexpr const char* kSdk = "social";
}  // namespace

// A second Init before the next Update replaces both callbacks, and only one completion follows.
void Social::Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideUnity) {
    recorder.Record(kSdk, "init");
    initComplete = std::move(onInitComplete);
    hideUnity = std::move(onHideUnity);
    initPending = true;
}

void Social::ActivateApp() { recorder.Record(kSdk, "activateApp"); }

void Social::LogAppEvent(std::string_view name) {
    recorder.Record(kSdk, "logAppEvent", name);
    (initialized ? appEvents : waiting).emplace_back(name);
}

void Social::ShowOverlay(bool covering) {
    if (hideUnity) CallGuarded("social SDK", "hide/show callback", [&] { hideUnity(!covering); });
}

void Social::Update() {
    if (!initPending) return;
    initPending = false;
    // Availability is read at this step, not when Init was called.
    initialized = willInitialise;
    if (initialized) {
        // Waiting events move over before the callback runs, so events it logs come after them.
        appEvents.insert(appEvents.end(), waiting.begin(), waiting.end());
        waiting.clear();
    }
    if (initComplete) CallGuarded("social SDK", "init callback", [&] { initComplete(); });
}

}  // namespace engine
