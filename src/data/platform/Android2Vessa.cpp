/*
 * Forwards registration, login and level events to the SDK's services, and asks the native plugin
 * for the country code. Away from mobile platforms the reports return before they touch the SDK.
 */
#include "data/platform/Android2Vessa.h"

#include "engine/Device.h"
#include "engine/sdk/PlatformSdk.h"

namespace data {

void Android2Vessa::AppLog_Register() {
    if (!engine::Application::IsMobilePlatform()) return;
    engine::PlatformSdk& sdk = engine::PlatformSdk::Get();
    // Each service gets the registration under its own event name, so renaming one leaves the
    // other two as they are.
    sdk.social().LogAppEvent("fb_mobile_complete_registration");
    sdk.attribution().TrackEvent("af_complete_registration", {{"af_param_1", "null"}});
    sdk.analytics().LogEvent("Register");
}

void Android2Vessa::AppLog_UpdateLevel(int level) {
    if (!engine::Application::IsMobilePlatform()) return;
    engine::PlatformSdk::Get().analytics().LogEvent("Hero_HighestLevel", "param1", level);
}

void Android2Vessa::LoginReport() {
    if (!engine::Application::IsMobilePlatform()) return;
    engine::PlatformSdk& sdk = engine::PlatformSdk::Get();
    sdk.attribution().TrackEvent("af_login", {{"af_param_1", "null"}});
    sdk.analytics().LogEvent("Login");
}

std::string MyAndroidTools::GetCountryCode() {
    if (!engine::Application::IsAndroid()) return "US";
    // The plugin can be null, so the answer is "US" then, just as it is on platforms other than
    // Android.
    engine::NativePlugin* plugin = engine::PlatformSdk::Get().NativeObject(engine::NativePlugin::kClassName);
    return plugin ? plugin->CallString("GetCountryCode") : std::string("US");
}

}  // namespace data
