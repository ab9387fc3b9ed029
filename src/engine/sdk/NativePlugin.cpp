/*
 * Dispatches plug-in calls by exact, case-sensitive method name. The call is recorded before the
 * name is looked up, so unknown methods appear in the record too.
 */
#include "engine/sdk/NativePlugin.h"

#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/sdk/SdkRecorder.h"

namespace engine {

namespace {
constexpr const char* kSdk = "native";
}  // namespace

bool NativePlugin::CallBool(std::string_view method, std::string_view argument) {
    recorder.Record(kSdk, method, argument);
    if (method == "showToast") {
        const std::string text(argument);
        // Stored before the sink runs, so the toast is kept even when no sink is set or the sink
        // fails.
        toasts.push_back(text);
        if (toastSink) CallGuarded("native plug-in", "toast sink", [&] { toastSink(text); });
        return true;
    }
    Debug::LogError(std::string(kClassName) + " has no boolean method \"" + std::string(method) + "\"");
    return false;
}

std::string NativePlugin::CallString(std::string_view method) {
    recorder.Record(kSdk, method);
    if (method == "GetCountryCode") return country;
    Debug::LogError(std::string(kClassName) + " has no text method \"" + std::string(method) + "\"");
    return {};
}

}  // namespace engine
