#pragma once
// The one facade through which the game reaches the phone SDKs, all stand-ins in this build:
// ad mediation, analytics, attribution, social, and the application's native plug-in. Each
// records what it receives (recorder()); with the setting "sdk_log" (a file name, relative to
// the profile folder) the record is also appended to that file. Their outcomes come from
// settings, read when the facade is made and again by ReloadSettings:
//   "ads" (grant | never | abandon | scripted), "ads_delay" (seconds), "ads_cover_app",
//   "analytics_available", "social_available", "country"
// and tests may set them directly on each stand-in. SDK callbacks reach the game on the
// main thread, in this system's frame step (after the updates).

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/NativePlugin.h"
#include "engine/sdk/SdkRecorder.h"
#include "engine/sdk/Social.h"

namespace engine {

class PlatformSdk final : public EngineSystem {
public:
    static constexpr int kPriority = 40;
    static constexpr const char* kSdkLog = "sdk_log";
    static constexpr const char* kAdsCoverApp = "ads_cover_app";
    static constexpr const char* kAnalyticsAvailable = "analytics_available";
    static constexpr const char* kSocialAvailable = "social_available";

    // The live engine's facade, made on first use.
    static PlatformSdk& Get();

    PlatformSdk();
    ~PlatformSdk() override;

    AdMediation& ads() { return adMediation; }
    Analytics& analytics() { return analyticsSdk; }
    Attribution& attribution() { return attributionSdk; }
    Social& social() { return socialSdk; }
    NativePlugin& native() { return nativePlugin; }
    SdkRecorder& recorder() { return calls; }

    // The plug-in object of a native class; null (logged) for a class this build lacks.
    NativePlugin* NativeObject(std::string_view className);

    // Work a worker thread (an SDK continuation) hands to the main thread; it runs in the
    // next frame step. Any thread.
    void PostToMainThread(std::function<void()> work);

    void ReloadSettings();
    void Update() override;

private:
    SdkRecorder calls;  // first: the stand-ins record into it until they are gone
    AdMediation adMediation{calls};
    Analytics analyticsSdk{calls};
    Attribution attributionSdk{calls};
    Social socialSdk{calls};
    NativePlugin nativePlugin{calls};
    std::mutex postedMutex;
    std::vector<std::function<void()>> posted;
};

}  // namespace engine
