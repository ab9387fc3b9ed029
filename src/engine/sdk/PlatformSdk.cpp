#include "engine/sdk/PlatformSdk.h"

#include "engine/Device.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/Settings.h"

#include <algorithm>
#include <filesystem>

namespace engine {

PlatformSdk& PlatformSdk::Get() { return Engine::Get().Service<PlatformSdk>(); }

// The settings are defined before ReloadSettings reads them.
PlatformSdk::PlatformSdk() {
    Settings::Define(kSdkLog, "");
    Settings::Define(kAdsCoverApp, "true");
    Settings::Define(kAnalyticsAvailable, "true");
    Settings::Define(kSocialAvailable, "true");
    ReloadSettings();
}

// Members are destroyed in reverse order, so the posted list and its mutex would go before
// analyticsSdk joined its worker in its own destructor.
PlatformSdk::~PlatformSdk() {
    // The analytics check may still run a continuation; it ends before anything it might
    // touch goes away.
    analyticsSdk.WaitForCheck();
}

void PlatformSdk::ReloadSettings() {
    AdConfig ad;
    bool known = true;
    const std::string mode = Settings::GetString(Settings::kAds, "grant");
    ad.mode = ParseAdMode(mode, &known);
    if (!known) Settings::ReportBadValue(Settings::kAds, mode, "grant, never, abandon or scripted", "grant");
    // A negative delay becomes 0.
    ad.delaySeconds = std::max(0.0f, Settings::GetFloat(Settings::kAdsDelay, 0.0f));
    ad.coverApp = Settings::GetBool(kAdsCoverApp, true);
    adMediation.Configure(ad);
    analyticsSdk.SetAvailable(Settings::GetBool(kAnalyticsAvailable, true));
    socialSdk.SetWillInitialise(Settings::GetBool(kSocialAvailable, true));
    nativePlugin.SetCountryCode(Settings::GetString(Settings::kCountry, "US"));

    std::filesystem::path file = Settings::GetString(kSdkLog);
    // An absolute path is used as it stands; a relative one such as "sdk.log" goes under the
    // profile folder.
    if (!file.empty() && file.is_relative()) {
        const std::filesystem::path profile = Application::persistentDataPath();
        if (profile.empty()) {
            Debug::LogWarning("setting 'sdk_log': no profile folder to put \"" + file.string() +
                              "\" in; SDK events are kept in memory only");
            file.clear();
        } else {
            file = profile / file;
        }
    }
    // An unchanged file is not reopened. After a failed open LogFile() is empty, so the next
    // reload tries again.
    if (file != calls.LogFile()) calls.SetLogFile(file);
}

NativePlugin* PlatformSdk::NativeObject(std::string_view className) {
    if (className == NativePlugin::kClassName) return &nativePlugin;
    Debug::LogError("No native class \"" + std::string(className) + "\" in this build");
    return nullptr;
}

void PlatformSdk::PostToMainThread(std::function<void()> work) {
    std::lock_guard lock(postedMutex);
    posted.push_back(std::move(work));
}

void PlatformSdk::Update() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(postedMutex);
        // Swapping keeps the lock short and lets the work itself call PostToMainThread without
        // deadlock; what it posts waits for the next Update.
        work.swap(posted);
    }
    for (auto& w : work) CallGuarded("platform SDK", "posted work", w);
    socialSdk.Update();
    adMediation.Update();
}

}  // namespace engine
