#pragma once
// The attribution SDK's stand-in: developer key, application id, start, and tracked events
// with their text values. The key is a secret (setting "attribution_dev_key"): it is held
// but never recorded, logged or returned.

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SdkRecorder;

struct AttributionEvent {
    std::string name;
    std::map<std::string, std::string> values;
    bool operator==(const AttributionEvent&) const = default;
};

class Attribution {
public:
    explicit Attribution(SdkRecorder& sink) : recorder(sink) {}

    // The developer key the settings hold ("" when none is configured).
    static std::string ConfiguredDevKey();

    void SetDevKey(std::string_view key);
    bool HasDevKey() const { return !devKey.empty(); }
    void SetAppId(std::string_view id);
    const std::string& AppId() const { return appId; }
    // Starts tracking; `callbackObject` names the scene object that would get its callbacks.
    void Start(std::string_view key, std::string_view callbackObject);
    bool IsStarted() const { return started; }

    void TrackEvent(std::string_view name, const std::map<std::string, std::string>& values);
    std::vector<AttributionEvent> Events() const;

private:
    SdkRecorder& recorder;
    std::string devKey;  // secret
    std::string appId;
    bool started = false;
    mutable std::mutex mutex;
    std::vector<AttributionEvent> events;
};

}  // namespace engine
