#pragma once
// The analytics SDK's stand-in. Its dependency check completes on a worker thread, as the
// real one does: the continuation runs there, after the stand-in's own ready flag (an
// atomic the main thread may read at any time) is set. Events are recorded as received,
// from any thread; whether they count before the check is the caller's business.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

class SdkRecorder;

struct AnalyticsEvent {
    std::string name;
    std::string parameter;  // "" for a bare event
    int value = 0;
    bool operator==(const AnalyticsEvent&) const = default;
};

class Analytics {
public:
    static constexpr const char* kLoginEvent = "login";  // the SDK's predefined login event

    explicit Analytics(SdkRecorder& sink) : recorder(sink) {}
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // What the next dependency check reports (setting "analytics_available").
    void SetAvailable(bool value) { willBeAvailable = value; }

    // Starts the check; `continuation(available)` runs on the worker thread when it is done.
    // A second check waits for the first to finish.
    void CheckDependenciesAsync(std::function<void(bool available)> continuation);
    // True once a check has reported the SDK available. Any thread.
    bool IsReady() const { return ready.load(std::memory_order_acquire); }
    // Waits for a running check (and its continuation) to end.
    void WaitForCheck();

    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, std::string_view parameter, int value);
    void LogLoginEvent() { LogEvent(kLoginEvent); }
    std::vector<AnalyticsEvent> Events() const;

private:
    SdkRecorder& recorder;
    bool willBeAvailable = true;
    std::atomic<bool> ready{false};
    std::thread worker;
    mutable std::mutex mutex;
    std::vector<AnalyticsEvent> events;
};

}  // namespace engine
