/*
 * Holds the attribution key, application id and started flag, and keeps tracked events under a
 * mutex. Calls also go to the recorder, where the key appears only as given or empty.
 */
#include "engine/sdk/Attribution.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/sdk/SdkRecorder.h"

namespace engine {

namespace {
constexpr const char* kSdk = "attribution";
}  // namespace

std::string Attribution::ConfiguredDevKey() { return Settings::GetString(Settings::kAttributionDevKey); }

void Attribution::SetDevKey(std::string_view key) {
    devKey = key;
    recorder.Record(kSdk, "setDevKey", key.empty() ? "empty" : "given");
}

void Attribution::SetAppId(std::string_view id) {
    appId = id;
    recorder.Record(kSdk, "setAppId", id);
}

void Attribution::Start(std::string_view key, std::string_view callbackObject) {
    // An empty key keeps the one set earlier. After SetDevKey with a real key, Start with an empty
    // one records "key empty" yet gives no warning, since the warning looks at the stored key.
    if (!key.empty()) devKey = key;
    recorder.Record(kSdk, "start", std::string(key.empty() ? "key empty" : "key given") + ", callbacks to " +
                                       std::string(callbackObject));
    if (devKey.empty()) Debug::LogWarning("Attribution started without a developer key; it tracks nothing real");
    started = true;
}

void Attribution::TrackEvent(std::string_view name, const std::map<std::string, std::string>& values) {
    std::string detail(name);
    // The map iterates in key order, so "win" with b=2 and a=1 is recorded as "win a=1 b=2".
    for (const auto& [k, v] : values) detail += " " + k + "=" + v;
    recorder.Record(kSdk, "trackEvent", detail);
    std::lock_guard lock(mutex);
    events.push_back({std::string(name), values});
}

std::vector<AttributionEvent> Attribution::Events() const {
    std::lock_guard lock(mutex);
    return events;
}

}  // namespace engine
